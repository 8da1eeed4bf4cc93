#include <stdlib.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/exception_hook.h"
#include "base/failure_report.h"
#include "base/errors.h"
#include "log_fixture.h"

namespace {

namespace app = tarvex::app;
using tarvex::testing::CaughtErrorStream;
using tarvex::testing::LogTest;
using tarvex::testing::read_bytes;

int g_argc = 1;
char g_arg0[] = "test_app_hook";
char* g_argv[] = {g_arg0, nullptr};

std::unique_ptr<app::Application> make_application() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return std::make_unique<app::Application>(g_argc, g_argv);
}

void run_event_loop_turns() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

struct Box {
  QWidget* parent;
  QString title;
  QString text;
};

class HookTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    err_ = std::make_unique<CaughtErrorStream>(env_.root() / "stderr.txt");
    app::setup_logging();
    saved_handler_ = app::set_unhandled_failure_handler(
        [this](std::exception_ptr e) { passed_on_.push_back(tarvex::base::failure_report(e)); });
    saved_box_ = app::error_box();
    app::error_box() = [this](QWidget* parent, const QString& title, const QString& text) {
      boxes_.push_back({parent, title, text});
    };
    hook_ = app::install_excepthook([this] { return now_; });
  }
  void TearDown() override {
    app::set_unhandled_failure_handler(saved_handler_);
    app::error_box() = saved_box_;
    LogTest::TearDown();
    err_.reset();
  }

  int error_records() const {
    const std::string log = read_bytes(own_log());
    int n = 0;
    const std::string record = "  ERROR   tarvex: Unhandled exception in the user interface\n";
    for (std::size_t at = log.find(record); at != std::string::npos; at = log.find(record, at + 1))
      ++n;
    return n;
  }
  std::string box_text(const std::string& what) const {
    return "The last action could not be completed:\n" + what +
           "\n\nThe details were written to the log file:\n" + own_log().native();
  }

  std::unique_ptr<CaughtErrorStream> err_;
  app::FailureHandler saved_handler_;
  app::ErrorBox saved_box_;
  std::shared_ptr<app::ExceptionHook> hook_;
  std::vector<std::string> passed_on_;
  std::vector<Box> boxes_;
  double now_ = 1000.0;
};

TEST_F(HookTest, TwoSlotFailuresInOneCycleGiveTwoRecordsAndOneBox) {
  auto application = make_application();
  QTimer::singleShot(0, [] { throw tarvex::SystemError("first"); });
  QTimer::singleShot(0, [] { throw tarvex::InputError("second"); });
  run_event_loop_turns();

  EXPECT_EQ(error_records(), 2);
  const std::string log = read_bytes(own_log());
  EXPECT_NE(log.find("interface\nOSError: first\n"), std::string::npos) << log;
  EXPECT_NE(log.find("interface\nValueError: second\n"), std::string::npos) << log;
  EXPECT_EQ(passed_on_, (std::vector<std::string>{"OSError: first", "ValueError: second"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Unexpected error");
  EXPECT_EQ(boxes_[0].text.toStdString(), box_text("OSError: first"));
  EXPECT_EQ(boxes_[0].parent, nullptr);  // no active window
}

TEST_F(HookTest, OneBoxEveryFiveSecondsAtMost) {
  auto application = make_application();
  struct Step {
    double now;
    bool box;
  };
  const Step steps[] = {
      {1000.0, true},     // the first failure always shows a box
      {1004.999, false},  // within 5 s of that box
      {1005.0, true},     // 5 s on
      {1009.5, false},   {1010.0, true},
  };
  std::size_t boxes = 0;
  for (const Step& s : steps) {
    now_ = s.now;
    hook_->hook(std::make_exception_ptr(tarvex::SystemError("again")));
    EXPECT_EQ(boxes_.size(), boxes) << s.now;  // never inside the failing callback
    run_event_loop_turns();
    if (s.box) ++boxes;
    EXPECT_EQ(boxes_.size(), boxes) << s.now;
  }
  EXPECT_EQ(error_records(), 5);
}

TEST_F(HookTest, FailureBeforeTheApplicationIsLoggedAndPassedOnWithoutABox) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  app::handle_unhandled_failure(std::make_exception_ptr(tarvex::SystemError("too early")));
  EXPECT_EQ(error_records(), 1);
  EXPECT_EQ(passed_on_, std::vector<std::string>{"OSError: too early"});
  auto application = make_application();
  run_event_loop_turns();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HookTest, MultiLineMessageShownWhole) {
  auto application = make_application();
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  hook_->hook(std::make_exception_ptr(std::runtime_error("line one\nline two\n\nline four")));
  run_event_loop_turns();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.toStdString(),
            box_text("std::runtime_error: line one\nline two\n\nline four"));
  EXPECT_EQ(boxes_[0].parent, QApplication::activeWindow());
}

// Fails on its first user event and counts the events it handles.
class FailingReceiver : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (handled++ == 0) throw tarvex::NotFoundError("no such row");
    return true;
  }
};

TEST_F(HookTest, AFailingEventHandlerEndsOnlyThatCallback) {
  auto application = make_application();
  FailingReceiver receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  run_event_loop_turns();
  EXPECT_EQ(receiver.handled, 2);  // the loop went on to the second event
  EXPECT_EQ(error_records(), 1);
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(HookTest, FailuresOfThePreviousHandlerAndTheBoxAreIgnored) {
  auto application = make_application();
  app::set_unhandled_failure_handler([](std::exception_ptr) { throw std::runtime_error("x"); });
  auto hook = app::install_excepthook([this] { return now_; });
  app::error_box() = [](QWidget*, const QString&, const QString&) {
    throw std::runtime_error("no box");
  };
  EXPECT_NO_THROW(hook->hook(std::make_exception_ptr(tarvex::SystemError("first"))));
  EXPECT_NO_THROW(run_event_loop_turns());
  EXPECT_EQ(error_records(), 1);
}

TEST_F(HookTest, TheProcessEntryReachesTheInstalledHook) {
  EXPECT_TRUE(app::pass_to_excepthook(std::make_exception_ptr(tarvex::SystemError("from entry"))));
  EXPECT_EQ(error_records(), 1);
  EXPECT_EQ(passed_on_, std::vector<std::string>{"OSError: from entry"});
}

TEST_F(HookTest, DefaultBoxIsCriticalAndPlain) {
  auto application = make_application();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      format = box->textFormat();
      QDir().mkpath(TARVEX_BINARY_DIR "/artifacts");
      box->grab().save(TARVEX_BINARY_DIR "/artifacts/unexpected_error_box.png");
      box->done(0);
    }
  });
  const QString shown =
      QString::fromStdString(box_text("ValueError: <b>not bold</b>\nsecond line"));
  saved_box_(nullptr, "Unexpected error", shown);
  EXPECT_EQ(title, "Unexpected error");
  EXPECT_EQ(text, shown);
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(format, Qt::PlainText);  // markup in a message is shown as written
}

}  // namespace
