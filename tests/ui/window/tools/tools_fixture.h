#pragma once
// The window tests of the Help entries, the Report Builder entry, the model
// image and section editing: the main window fixture (message boxes answered
// and remembered, history in a scratch folder) plus the records the window
// writes for the log, and the window's menu entries by text.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>

#include <cstring>

#include "modal.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::testing {

class ToolsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    current_ = this;
    previous_handler_ = qInstallMessageHandler(&ToolsTest::capture);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_handler_);
    current_ = nullptr;
    WindowTest::TearDown();
  }

  int log_records() const { return static_cast<int>(logged.size()); }

  // The entry of a menu of the window's menu bar (or of one of its submenus).
  static QAction* entry(ui::MainWindow& w, const QString& menu, const QString& text) {
    for (QAction* m : w.menuBar()->actions()) {
      if (m->text() != menu) continue;
      for (QAction* a : m->menu()->actions()) {
        if (a->text() == text) return a;
      }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
  }

  QStringList logged;  // the window's records for the log ("tarvex"), in order

 private:
  static void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_ && context.category && std::strcmp(context.category, "tarvex") == 0 &&
        type == QtCriticalMsg)
      current_->logged << text;
  }

  static inline ToolsTest* current_ = nullptr;
  QtMessageHandler previous_handler_ = nullptr;
};

}  // namespace tarvex::testing

namespace tarvex::ui {
using testing::on_next_modal;
}  // namespace tarvex::ui
