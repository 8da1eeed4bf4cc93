// Every step dialog as a user opens it on a laptop screen, under Xvfb with a
// window manager (openbox) and the Command Line shown: 1366 x 768, or the
// same program at 150 % (QT_SCALE_FACTOR 1.5, compiled in as
// TARVEX_SCREEN_SCALE). Each dialog opens whole inside the available screen,
// title bar included; its buttons stand outside any scroll area and inside the
// dialog; its body scrolls only when the dialog could not be taller. Every
// dialog, and every Results page, is left as build/artifacts/<prefix>-<step>.png
// for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/validation.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "support/window_manager.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"

#ifndef TARVEX_SCREEN_SCALE
#define TARVEX_SCREEN_SCALE ""
#endif

namespace tarvex::ui {
namespace {

QString prefix() {
  return std::string(TARVEX_SCREEN_SCALE).empty() ? QStringLiteral("laptop-1366")
                                                  : QStringLiteral("scaled-150");
}

bool inside_scroll_area(const QWidget* w, const QWidget* dialog) {
  for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
    if (qobject_cast<const QScrollArea*>(p)) return true;
  return false;
}

QString describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until the dialog is shown, framed by the window manager and fitted
// to that frame.
void settle(QWidget& dialog) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 3000));
  QTest::qWait(400);
}

// The checks of one shown dialog.
void expect_fits(QWidget& dialog) {
  const QRect available = dialog.screen()->availableGeometry();
  const QRect frame = dialog.frameGeometry();
  EXPECT_TRUE(available.contains(frame)) << "frame " << describe(frame).toStdString() << " outside "
                                         << describe(available).toStdString();
  EXPECT_GT(frame.height(), dialog.height()) << "no title bar: the window manager did not frame it";

  const QRect inside = dialog.rect();
  int footer_buttons = 0;
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
    if (!box->isVisibleTo(&dialog)) continue;
    for (QAbstractButton* b : box->buttons()) {
      if (!b->isVisibleTo(&dialog)) continue;
      ++footer_buttons;
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_FALSE(inside_scroll_area(b, &dialog)) << "a footer button scrolls with the body";
      const QRect shown(b->mapTo(&dialog, QPoint(0, 0)), b->size());
      EXPECT_TRUE(inside.contains(shown)) << describe(shown).toStdString();
      EXPECT_GE(b->width(), b->minimumSizeHint().width()) << "its text is cut";
    }
  }
  EXPECT_GT(footer_buttons, 0);

  // A body that scrolls is one the screen could not hold: the dialog is then
  // as tall as fitting lets it be.
  const int tallest = std::max(240, available.height() - 72);
  for (QScrollArea* area : dialog.findChildren<QScrollArea*>()) {
    if (!area->isVisible() || !area->widgetResizable() || inside_scroll_area(area, &dialog))
      continue;
    if (area->verticalScrollBar()->maximum() > 0) {
      EXPECT_GE(dialog.height(), tallest - 2) << "the body scrolls in a dialog that could grow";
    }
  }
}

bool save_screen(QWidget& any, const QString& name) {
  const QPixmap screen = any.screen()->grabWindow(0);
  return !screen.isNull() && screen.save(testing::artifact_path(name));
}

class DialogsLaptop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::string(TARVEX_SCREEN_SCALE).empty())
      qputenv("QT_SCALE_FACTOR", QByteArray(TARVEX_SCREEN_SCALE));
  }
  void SetUp() override {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
      GTEST_SKIP() << "the screen needs a display (it runs under Xvfb)";
    testing::styled_app();
    manager_ = std::make_unique<testing::WindowManager>();
    if (!manager_->running()) GTEST_SKIP() << "no window manager (openbox) for title bars";
  }
  void TearDown() override { manager_.reset(); }

 private:
  testing::ScratchUserEnvironment user_;
  std::unique_ptr<testing::WindowManager> manager_;
};

TEST_F(DialogsLaptop, EveryStepOpensWholeBesideTheCommandLine) {
  base::Json project = model::example_project("driven");
  project["capacity"]["methods"] = {"API", "USACE", "FHWA", "Revised Lambda"};
  MainWindow w(project);
  w.analysis_result = std::make_shared<const base::Json>(engine::analyze(w.project));
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(400);
  w.tgl_cmd->setChecked(true);
  ASSERT_NE(w.cmd_win, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.cmd_win));
  QTest::qWait(300);

  for (const Step& step : STEPS) {
    const std::string key(step.key);
    SCOPED_TRACE(key);
    QDialog* d = w.open_step(key);
    if (!d) continue;  // not a step of this project
    settle(*d);
    expect_fits(*d);
    EXPECT_TRUE(save_screen(*d, prefix() + "-" + QString::fromStdString(key) + ".png"));
    if (key == "results") {
      auto* results = dynamic_cast<WorkflowDialog*>(d);
      ASSERT_NE(results, nullptr);
      ASSERT_NE(results->result_widget, nullptr);
      QTreeWidget* pages = results->result_widget->navigation;
      for (QTreeWidgetItemIterator it(pages); *it; ++it) {
        const QString page = (*it)->text(0);
        // The pages, and the graphs whose legends and parts mattered.
        if ((*it)->parent() && page != "Combined capacity" && page != "Soil / pile movement")
          continue;
        SCOPED_TRACE(page.toStdString());
        pages->setCurrentItem(*it);
        QTest::qWait(150);
        for (QWidget* plot : d->findChildren<QWidget*>()) {
          if (!plot->isVisible() || !plot->inherits("QCustomPlot")) continue;
          EXPECT_GE(plot->height(), plot->minimumSizeHint().height()) << "a plot is cut";
          const QRect shown(plot->mapTo(d, QPoint(0, 0)), plot->size());
          EXPECT_TRUE(d->rect().contains(shown)) << describe(shown).toStdString();
        }
        QString file = page;
        file.replace(QRegularExpression("[^A-Za-z]+"), "-");
        EXPECT_TRUE(save_screen(*d, prefix() + "-results-" + file.toLower() + ".png"));
      }
    }
    d->reject();
    QTest::qWait(100);
  }
}

// The busy dialog of a run, with a window manager: framed with its title
// bar, centred on the window, its bar counting the engine's steps. Left as
// <prefix>-analysis-running.png.
TEST_F(DialogsLaptop, TheBusyDialogStandsFramedOnTheWindowCountingSteps) {
  MainWindow w(model::example_project("driven"));
  std::atomic<bool> released{false};
  std::atomic<bool> counted{false};
  w.analysis_function = [&](const base::Json& p, const engine::CancelFn& cancel,
                            const engine::ProgressFn& progress) {
    progress("Tip-movement step 40/89");
    counted = true;
    while (!released) {
      engine::check_cancel(cancel);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return engine::analyze(p);
  };
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(300);
  w.run_analysis();
  QProgressDialog* busy = w.analysis_progress;
  ASSERT_NE(busy, nullptr);
  settle(*busy);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counted.load(); }, 5000));
  QTest::qWait(100);
  EXPECT_GT(busy->frameGeometry().height(), busy->height()) << "no title bar";
  EXPECT_TRUE(busy->screen()->availableGeometry().contains(busy->frameGeometry()));
  // Within the few pixels by which its borders differ from the window's.
  const QPoint off = busy->frameGeometry().center() - w.frameGeometry().center();
  EXPECT_LE(std::abs(off.x()), 4) << "not centred on the window";
  EXPECT_LE(std::abs(off.y()), 4) << "not centred on the window";
  auto* bar = busy->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 89);
  EXPECT_EQ(bar->value(), 39);
  EXPECT_TRUE(save_screen(w, prefix() + "-analysis-running.png"));
  released = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.analysis_worker == nullptr; }, 20000));
  QTest::qWait(50);
}

}  // namespace
}  // namespace tarvex::ui
