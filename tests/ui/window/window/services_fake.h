#pragma once
// A test's stand-ins for a main window's services, given at construction:
// the window calls through services() into this object, which the test owns
// and changes while the window lives. Every file chooser is answered from a
// queue and every question is kept, so no dialog ever opens. The equivalent
// commands, the step dialogs and the image writer are the functions set
// here at the time of each call (empty: the window's own); the analysis and
// the report builder take part when set before services() is called (empty
// then: the window's own), and may be replaced later but not emptied; the
// analysis runs on the run's own thread. Message boxes are answered apart
// (message_box::set_answerer; WindowTest in window_fixture.h).
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/analysis/result.h"
#include "script/equivalent.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::testing {

struct ServicesFake {
  // One question a file chooser was asked.
  struct FileQuestion {
    QWidget* parent = nullptr;  // the window for its own open and save dialogs
    QString title;              // empty for the window's open and save dialogs
    QString proposed;           // the name or path the window proposed
    QString filters;            // empty for the window's open and save dialogs
  };
  // A file chooser: answers front first, then "" (cancelled) once none is left.
  struct FileChooser {
    std::deque<QString> answers;
    std::vector<FileQuestion> asked;

    QString answer(FileQuestion question) {
      asked.push_back(std::move(question));
      if (answers.empty()) return QString();
      QString a = answers.front();
      answers.pop_front();
      return a;
    }
  };

  FileChooser open_file;    // File > Open
  FileChooser save_file;    // Save, Save As and the Save of the unsaved-changes question
  FileChooser report_file;  // the file of a report export
  FileChooser image_file;   // the file of the model image

  ui::AnalyzeFn analysis;
  std::function<script::EquivalentResult(const base::Json&, const base::Json&)> equivalent_commands;
  // ui::own_step_dialog is the window's own, for a factory to hand keys on to.
  std::function<QDialog*(ui::MainWindow&, const std::string& key)> step_dialog;
  std::function<void(const report::ReportInput&, const base::Json& choices,
                     report::DocumentSink& sink, const std::function<bool()>& cancel)>
      report_builder;
  std::function<bool(const QImage& image, QIODevice& device)> image_writer;

  // Services that forward to this object, which must outlive the window.
  ui::MainWindow::Services services() {
    ui::MainWindow::Services s;
    s.open_file_dialog = [this](ui::MainWindow& w, const QString& suggested) {
      return open_file.answer({.parent = &w, .title = {}, .proposed = suggested, .filters = {}});
    };
    s.save_file_dialog = [this](ui::MainWindow& w, const QString& suggested) {
      return save_file.answer({.parent = &w, .title = {}, .proposed = suggested, .filters = {}});
    };
    s.report_save_dialog = [this](QWidget* parent, const QString& title, const QString& proposed,
                                  const QString& filters) {
      return report_file.answer(
          {.parent = parent, .title = title, .proposed = proposed, .filters = filters});
    };
    s.ask_export_file = [this](QWidget* parent, const QString& title, const QString& proposed,
                               const QString& filters) {
      return image_file.answer(
          {.parent = parent, .title = title, .proposed = proposed, .filters = filters});
    };
    if (analysis)
      s.analysis_function = [this](const base::Json& project, const engine::CancelFn& cancel,
                                   const engine::ProgressFn& progress) {
        return analysis(project, cancel, progress);
      };
    s.equivalent_commands = [this](const base::Json& before, const base::Json& after) {
      return equivalent_commands ? equivalent_commands(before, after)
                                 : script::equivalent_commands(before, after);
    };
    s.step_dialog_factory = [this](ui::MainWindow& w, const std::string& key) {
      return step_dialog ? step_dialog(w, key) : ui::own_step_dialog(w, key);
    };
    if (report_builder)
      s.report_builder = [this](const report::ReportInput& input, const base::Json& choices,
                                report::DocumentSink& sink, const std::function<bool()>& cancel) {
        report_builder(input, choices, sink, cancel);
      };
    s.image_writer = [this](const QImage& image, QIODevice& device) {
      return image_writer ? image_writer(image, device) : ui::write_png_image(image, device);
    };
    return s;
  }
};

}  // namespace tarvex::testing
