#pragma once
// A Command Line test's surroundings: the main window fixture (scratch
// per-user folder, recording on, message boxes answered), a real window on
// the driven example with its Command Line switched on, typing into the
// panel, answering the file chooser and reading the history back.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "log_lines.h"
#include "model/examples.h"
#include "panel_widgets.h"
#include "script/command_history.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::testing {

// One history entry as the tests compare it.
struct Entry {
  std::string src;
  std::string cmd;
  bool ok = true;
  std::string out;
  bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.src << ", \"" << e.cmd << "\", " << e.ok << ", \"" << e.out << "\"}";
}

inline Entry entry_of(const base::Json& e) {
  return {e.value("src", ""), e.value("cmd", ""), e.value("ok", true), e.value("out", "")};
}

class PanelTest : public WindowTest {
 public:
  using WindowTest::answers;
  using WindowTest::asked;

  // A window on doc with its Command Line created (and shown).
  std::unique_ptr<ui::MainWindow> open_window(
      const base::Json& doc = model::example_project("driven")) {
    auto w = std::make_unique<ui::MainWindow>(doc);
    w->set_command_line_shown(true);
    return w;
  }
  static ui::CommandPanel& panel_of(ui::MainWindow& w) { return *command_line(w)->panel; }

  // Types the line into the input and presses Return.
  static void type(ui::CommandPanel& panel, const QString& line) {
    ui::command_input(panel)->setFocus();
    QTest::keyClicks(ui::command_input(panel), line);
    QTest::keyClick(ui::command_input(panel), Qt::Key_Return);
  }

  // The next file chooser that opens gets file (empty: Cancel).
  void answer_file_chooser(const QString& file) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, file, this] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!chooser) return;
      timer->stop();
      timer->deleteLater();
      choosers_seen.push_back(chooser->windowTitle());
      if (file.isEmpty()) {
        chooser->reject();
      } else {
        chooser->selectFile(file);
        static_cast<QDialog*>(chooser)->accept();  // QFileDialog's own is protected
      }
    });
    timer->start();
  }

  // The entries recorded from position on.
  std::vector<Entry> entries_since(std::size_t position) const {
    const std::vector<base::Json> all = history();
    std::vector<Entry> out;
    for (std::size_t i = position; i < all.size(); ++i) {
      EXPECT_EQ(all[i].value("pid", 0LL), static_cast<long long>(::getpid())) << all[i].dump();
      out.push_back(entry_of(all[i]));
    }
    return out;
  }

  std::vector<QString> choosers_seen;
};

}  // namespace tarvex::testing
