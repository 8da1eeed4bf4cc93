#pragma once
// A window manager (openbox) on the test's display for as long as the object
// lives: title bars, frames and placement as on a desktop. Nothing runs when
// openbox is missing; running() tells.
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace tarvex::testing {

class WindowManager {
 public:
  WindowManager() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) return;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(openbox);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start();
    if (!process_->waitForStarted(5000)) {
      process_.reset();
      return;
    }
    QTest::qWait(500);  // it takes over the display's root window
    if (process_->state() != QProcess::Running) process_.reset();
  }
  ~WindowManager() {
    if (!process_) return;
    process_->terminate();
    if (!process_->waitForFinished(5000)) process_->kill();
    process_->waitForFinished(1000);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool running() const { return process_ != nullptr; }

 private:
  std::unique_ptr<QProcess> process_;
};

}  // namespace tarvex::testing
