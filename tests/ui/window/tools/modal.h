#pragma once
// For tests of code that runs a dialog modally (exec) and returns when it
// closes: act runs on that dialog once it is on screen. A dialog still open
// 3 s after act is rejected and the test fails, so a dialog that does not
// close never hangs the suite.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvex::testing {

inline void on_next_modal(std::function<void(QDialog&)> act) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, clock, act = std::move(act)] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!shown || !shown->isVisible()) {
      if (clock->elapsed() > 5000) {
        poll->stop();
        poll->deleteLater();
        ADD_FAILURE() << "no modal dialog came up";
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    QPointer<QDialog> dialog = shown;
    act(*shown);
    QTimer::singleShot(3000, qApp, [dialog] {
      if (dialog && dialog->isVisible()) {
        ADD_FAILURE() << "the dialog \"" << dialog->windowTitle().toStdString() << "\" stayed open";
        dialog->reject();
      }
    });
  });
  poll->start(5);
}

}  // namespace tarvex::testing
