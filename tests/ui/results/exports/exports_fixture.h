#pragma once
// Shared by the export tests: the driven example and its result, a host over
// them whose save dialog and message boxes the test answers, and the boxes
// that were shown.
#include <QString>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "model/reader.h"
#include "support/qt_app.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/results/export_host.h"

namespace tarvex::testing {

inline const std::string EXAMPLES = TARVEX_SOURCE_DIR "/examples/";

inline const base::Json& driven_project() {
  static const base::Json project = model::load_project(EXAMPLES + "driven.tvxp");
  return project;
}

inline const engine::Result& driven_result() {
  static const engine::Result result = engine::analyze(driven_project());
  return result;
}

// One box that was shown, and what the test answered.
struct ShownBox {
  QMessageBox::Icon icon;
  QString title;
  QString text;
  QMessageBox::StandardButton default_button;
  QWidget* parent;
};

// Answers every box (questions with the queued answers, then No; others
// with Ok) and keeps what each one said, for one test.
class Boxes {
 public:
  Boxes() {
    previous_ = ui::message_box::set_answerer(
        [this](const ui::message_box::Request& r) -> std::optional<int> {
          shown.push_back({r.icon, r.title, r.text, r.default_button, r.parent});
          if (r.icon != QMessageBox::Question) return QMessageBox::Ok;
          if (answers.empty()) return QMessageBox::No;
          const QMessageBox::StandardButton answer = answers.front();
          answers.pop_front();
          return answer;
        });
  }
  ~Boxes() { ui::message_box::set_answerer(previous_); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  std::vector<ShownBox> shown;
  std::deque<QMessageBox::StandardButton> answers;

 private:
  ui::message_box::Answerer previous_;
};

// One call of the save dialog.
struct AskedFile {
  QWidget* parent;
  QString title;
  QString proposed;
  QString filter;
};

// A host over the driven example: titled by project_file (empty: untitled),
// its save dialog answered with answer (empty: cancelled).
struct TestHost {
  QWidget widget;
  ui::ExportHost host;
  QString project_file;
  QString answer;
  std::vector<AskedFile> asked;
  std::vector<QString> statuses;
  base::Json project = driven_project();

  TestHost() {
    host.win.current_file = [this] { return project_file; };
    host.win.project = [this] { return project; };
    host.win.set_status = [this](const QString& text) { statuses.push_back(text); };
    host.result = driven_result();
    host.widget = &widget;
    host.save_file = [this](QWidget* parent, const QString& title, const QString& proposed,
                            const QString& filter) {
      asked.push_back({parent, title, proposed, filter});
      return answer;
    };
  }
};

inline QString qpath(const std::filesystem::path& path) {
  return QString::fromStdString(path.native());
}

}  // namespace tarvex::testing
