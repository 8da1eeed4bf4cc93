// An assistant's call while the window waits for its user: "Save changes?"
// of an open typed in the Command Line, any dialog run modally, a step
// dialog holding the user's edits. The call is held and changes nothing
// until the user has answered; one that waits too long is told that the
// window waits for its user. A step dialog without edits, a progress dialog
// or the Report Builder leave calls running.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <optional>

#include "mcp/bridge.h"
#include "mcp/live_server.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/window/cmdline/log_lines.h"
#include "ui/window/cmdline/panel_widgets.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Reply = std::optional<Json>;

constexpr const char* PIPE = "tarvex-live-question-test";

// One tool call through the socket, on a thread of its own.
std::future<Reply> call_async(const std::string& command) {
  return std::async(std::launch::async, [command] {
    return mcp::client_call("tarvex_command", Json{{"command", command}});
  });
}

// The call's reply, the event loop turning meanwhile.
Reply reply_of(std::future<Reply>& call) {
  while (call.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return call.get();
}

// Types line into the Command Line and presses Return.
void type_line(CommandPanel& panel, const QString& line) {
  command_input(panel)->setFocus();
  QTest::keyClicks(command_input(panel), line);
  QTest::keyClick(command_input(panel), Qt::Key_Return);
}

class OpenQuestion : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ::setenv("TARVEX_MCP_PIPE", PIPE, 1);
    // The question of this test is shown and answered by a click; every
    // other box is answered as the fixture does.
    previous_ = message_box::set_answerer([this](const message_box::Request& r) {
      asked.push_back(r.title + " | " + r.text);
      if (r.icon == QMessageBox::Question) return std::optional<int>();
      return std::optional<int>(QMessageBox::Close);
    });
  }
  void TearDown() override {
    message_box::set_answerer(previous_);
    ::unsetenv("TARVEX_MCP_PIPE");
    WindowTest::TearDown();
  }

  // Runs during at the first turn of the event loop that finds a modal
  // box up.
  static void when_a_box_is_up(std::function<void(QMessageBox&)> during) {
    auto* look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, look, [look, during] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      look->stop();
      look->deleteLater();
      during(*box);
    });
    look->start(10);
  }

  testing::ScratchFolder files;

 private:
  message_box::Answerer previous_;
};

// The case of the report: unsaved changes, `open` typed in the Command
// Line, and an assistant setting the name while "Save changes?" is up.
TEST_F(OpenQuestion, ACallDuringTheUnsavedQuestionWaitsForTheAnswer) {
  const std::string file = (files / "tour1.tvxp").string();
  model::save_project(file, model::example_project("drilled"));
  MainWindow w(model::example_project("driven"));
  ASSERT_TRUE(window_view(w).bridge_listening);
  w.set_command_line_shown(true);
  Json changed = w.project();
  changed["info"]["name"] = "Mine";
  w.apply_project(changed);
  const QString title = w.windowTitle();
  CommandPanel& panel = *testing::command_line(w)->panel;

  bool box_seen = false;
  Reply refused;
  std::future<Reply> held;
  when_a_box_is_up([&](QMessageBox& box) {
    box_seen = true;
    EXPECT_EQ(box.text(), "Save changes to the current project?");
    // A call while nobody answers: after the wait, the sentence, and the
    // project, its stacks and the title as they were.
    std::future<Reply> first = call_async("set info.name Assistant");
    refused = reply_of(first);
    EXPECT_EQ(w.project()["info"]["name"], "Mine");
    EXPECT_EQ(w.document().undo_stack().size(), 1u);
    EXPECT_EQ(w.windowTitle(), title);
    // A call the user answers in time: held until the answer.
    held = call_async("set info.name Assistant");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_view(w).bridge_held == 1; }, 5000));
    QTest::qWait(3 * mcp::LiveServer::HOLD_LOOK_MS);
    EXPECT_EQ(w.project()["info"]["name"], "Mine");
    box.button(QMessageBox::Discard)->click();
  });
  type_line(panel, "open \"" + QString::fromStdString(file) + "\"");
  ASSERT_TRUE(box_seen);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, (Json{{"ok", false}, {"error", std::string(mcp::WAITING_FOR_USER)}}));
  // The open ran first, on the user's Discard; the held call then changed
  // the project the user sees now, one undo step.
  EXPECT_EQ(w.current_file(), file);
  ASSERT_TRUE(held.valid());
  const Reply after = reply_of(held);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ((*after)["ok"], true) << after->dump();
  EXPECT_EQ(w.project()["info"]["name"], "Assistant");
  EXPECT_EQ(w.project()["options"]["installation"],
            model::example_project("drilled")["options"]["installation"]);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(window_view(w).bridge_held, 0);
}

// What counts as waiting for the user: the window's own modal dialogs that
// go on working do not.
TEST_F(OpenQuestion, WhichModalWindowsHoldTheBridge) {
  MainWindow w(model::example_project("driven"));
  EXPECT_FALSE(waiting_for_user());

  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    bool waits;
  };
  const std::vector<Case> cases{
      {"a dialog run modally",
       [&] {
         auto* d = new QDialog(&w);
         d->setModal(true);
         return d;
       },
       true},
      {"a window-modal dialog of the window",
       [&] {
         auto* d = new QDialog(&w);
         d->setWindowModality(Qt::WindowModal);
         return d;
       },
       true},
      {"a step dialog", [&] { return static_cast<QWidget*>(w.open_step("loads")); }, false},
      {"a step dialog holding an edit",
       [&] {
         auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("output"));
         if (!d) return static_cast<QWidget*>(nullptr);
         d->step_draft()["output_curve_offset"] = 0.05;
         d->changed();
         return static_cast<QWidget*>(d);
       },
       true},
      {"a step dialog whose edit is taken back",
       [&] {
         auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("output"));
         if (!d) return static_cast<QWidget*>(nullptr);
         const Json before = d->step_draft();
         d->step_draft()["output_curve_offset"] = 0.05;
         d->changed();
         d->step_draft() = before;
         d->changed();
         return static_cast<QWidget*>(d);
       },
       false},
      {"a progress dialog",
       [&] {
         auto* d = new QProgressDialog("Working", "Cancel", 0, 0, &w);
         d->setWindowModality(Qt::ApplicationModal);
         return static_cast<QWidget*>(d);
       },
       false},
      {"the Report Builder", [&] { return static_cast<QWidget*>(w.show_report()); }, false},
  };
  for (const Case& c : cases) {
    QWidget* shown = c.open();
    ASSERT_NE(shown, nullptr) << c.name;
    shown->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == shown; }, 5000))
        << c.name;
    EXPECT_EQ(waiting_for_user(), c.waits) << c.name;
    // A question over the dialog is what the user answers now.
    bool over = false;
    when_a_box_is_up([&](QMessageBox& box) {
      over = waiting_for_user();
      box.button(QMessageBox::No)->click();
    });
    message_box::question(shown, "Question", "Go on?");
    EXPECT_TRUE(over) << c.name;
    shown->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != shown; }, 5000))
        << c.name;
  }
  EXPECT_FALSE(waiting_for_user());
}

}  // namespace
}  // namespace tarvex::ui
