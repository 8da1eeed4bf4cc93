// Every step dialog, and every dialog they, the menus and the Results open,
// as a user opens it on a laptop screen, under Xvfb with a window manager
// (openbox) and the Command Line shown: 1366 x 768, or 1920 x 1080 at 150 %
// (run once more with QT_SCALE_FACTOR 1.5). Each dialog opens whole inside
// the available screen, title bar included; its buttons stand outside any
// scroll area and inside the dialog; its body scrolls only when the dialog
// could not be taller. Every dialog, and every Results page, is left as
// build/artifacts/<prefix>-<name>.png for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "cpt/cpt_import.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/validation.h"
#include "support/desktop_test.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/results/grlweap_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using testing::save_screen;

bool inside_scroll_area(const QWidget* w, const QWidget* dialog) {
  for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
    if (qobject_cast<const QScrollArea*>(p)) return true;
  return false;
}

// The frame with the borders the window system gives the window now: the
// widget's own frameGeometry keeps those of its last move, which may precede
// the frame.
QRect frame_of(const QWidget& w) {
  return w.windowHandle() ? w.geometry().marginsAdded(w.windowHandle()->frameMargins())
                          : w.frameGeometry();
}

QString describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until the dialog is shown, framed by the window manager and fitted
// to that frame.
void settle(QWidget& dialog) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame_of(dialog) != dialog.geometry(); }, 3000));
  QTest::qWait(400);
}

// The checks of one shown dialog. A dialog without a button box has its
// buttons in a row of its own: those outside any scroll area count.
// scrolls_whole_body: its scroll areas are bodies (scroll_body), which
// scroll only when the screen cannot hold them.
void expect_fits(QWidget& dialog, bool scrolls_whole_body = true) {
  // Inside by the margin fitting keeps, which a panel of the desktop the
  // screen here lacks would take away.
  const QRect available = dialog.screen()->availableGeometry();
  const QRect frame = frame_of(dialog);
  const QRect room = available.adjusted(12, 12, -12, -12);
  EXPECT_TRUE(room.contains(frame))
      << "frame " << describe(frame).toStdString() << " outside " << describe(room).toStdString();
  EXPECT_GT(frame.height(), dialog.height()) << "no title bar: the window manager did not frame it";

  const QRect inside = dialog.rect();
  std::vector<QAbstractButton*> footer;
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (box->isVisibleTo(&dialog) && box->window() == &dialog)
      for (QAbstractButton* b : box->buttons()) footer.push_back(b);
  if (footer.empty())
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (!inside_scroll_area(b, &dialog) && b->window() == &dialog) footer.push_back(b);
  int footer_buttons = 0;
  for (QAbstractButton* b : footer) {
    if (!b->isVisibleTo(&dialog)) continue;
    ++footer_buttons;
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_FALSE(inside_scroll_area(b, &dialog)) << "a footer button scrolls with the body";
    const QRect shown(b->mapTo(&dialog, QPoint(0, 0)), b->size());
    EXPECT_TRUE(inside.contains(shown)) << describe(shown).toStdString();
    EXPECT_GE(b->width(), b->minimumSizeHint().width()) << "its text is cut";
  }
  EXPECT_GT(footer_buttons, 0);
  if (!scrolls_whole_body) return;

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

// Checks the dialog, shown as the user sees it, leaves it as
// <prefix>-<name>.png and closes it.
void check_shown(QDialog& dialog, const QString& name, bool scrolls_whole_body = true) {
  SCOPED_TRACE(name.toStdString());
  settle(dialog);
  expect_fits(dialog, scrolls_whole_body);
  EXPECT_TRUE(save_screen(dialog, testing::screen_prefix() + "-" + name + ".png"));
  dialog.reject();
}

// Checks the next modal dialog over before, as check_shown, once it is up;
// open then runs the dialog's own loop. Fails when no dialog opens.
void check_next_modal(const QString& name, const std::function<void()>& open,
                      bool scrolls_whole_body = true) {
  const bool seen =
      testing::in_next_modal([&](QDialog& d) { check_shown(d, name, scrolls_whole_body); }, open);
  QTest::qWait(100);
  EXPECT_TRUE(seen) << name.toStdString() << " did not open";
}

base::Json with_sounding(base::Json p) {
  std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/examples/sounding.csv");
  std::stringstream text;
  text << in.rdbuf();
  cpt::ReadSettings settings;
  settings.first_row = 2;
  p["cpt"] = base::Json::array();
  for (const cpt::Reading& r : cpt::read(text.str(), settings).rows)
    p["cpt"].push_back({{"depth", r.depth}, {"qc", r.qc}, {"fs", r.fs}, {"u2", r.u2}});
  return p;
}

// The window maximized with the project's results (unless results is false),
// the Command Line shown beside it.
void show_with_results(MainWindow& w, bool results = true) {
  if (results)
    w.set_analysis_result(std::make_shared<const base::Json>(engine::analyze(w.project())));
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(400);
  testing::command_toggle(w)->setChecked(true);
  ASSERT_NE(testing::command_line(w), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::command_line(w)));
  QTest::qWait(300);
}

using DialogsLaptop = testing::DesktopTest;

// The scroll area that holds a step dialog's body.
QScrollArea* body_of(QDialog& d) {
  for (QScrollArea* area : d.findChildren<QScrollArea*>())
    if (area->widgetResizable() && !inside_scroll_area(area, &d)) return area;
  return nullptr;
}

// Where w stands in the body's visible part.
QRect in_viewport(const QWidget* w, const QScrollArea* body) {
  return {w->mapTo(body->viewport(), QPoint(0, 0)), w->size()};
}

// The tallest a table may be for its rows: the header, the rows and one
// spare row for the next one, and at a fractional scale the pixel a dialog
// keeps for the window system's rounding of its height.
int rows_and_one(const QTableWidget* t) {
  const double ratio = t->screen()->devicePixelRatio();
  return t->horizontalHeader()->height() +
         (t->rowCount() + 1) * t->verticalHeader()->defaultSectionSize() + 2 * t->frameWidth() + 2 +
         (ratio != std::floor(ratio) ? 1 : 0);
}

// The rows of table all show, and it is no taller than they and one more.
void expect_sized_to_rows(const InputTable& table) {
  EXPECT_EQ(table.t->verticalScrollBar()->maximum(), 0) << "rows hidden in the table";
  EXPECT_LE(table.t->height(), rows_and_one(table.t)) << table.t->rowCount() << " rows";
}

// Empty room under the lowest shown part of the body, in its visible part.
int room_below(QScrollArea* body) {
  int bottom = 0;
  for (const QWidget* w : body->widget()->findChildren<QWidget*>())
    if (w->isVisible() && !w->isWindow()) bottom = std::max(bottom, in_viewport(w, body).bottom());
  return body->viewport()->height() - 1 - bottom;
}

// The body shows all it holds: no scroll bar, and every frame (group box,
// tab page) and the visual guides whole in its visible part, each guide as
// tall as its picture asks within its bounds.
void expect_whole_body(QScrollArea* body) {
  EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body scrolls";
  EXPECT_FALSE(body->verticalScrollBar()->isVisible()) << "a scroll bar shows";
  std::vector<QWidget*> frames;
  for (QGroupBox* box : body->widget()->findChildren<QGroupBox*>()) frames.push_back(box);
  for (QTabWidget* tabs : body->widget()->findChildren<QTabWidget*>()) frames.push_back(tabs);
  for (const QWidget* frame : frames) {
    if (!frame->isVisible()) continue;
    SCOPED_TRACE(frame->objectName().toStdString());
    const QRect shown = in_viewport(frame, body);
    EXPECT_TRUE(body->viewport()->rect().contains(shown))
        << "a frame is cut: " << describe(shown).toStdString() << " in "
        << describe(body->viewport()->rect()).toStdString();
    if (const auto* guide = dynamic_cast<const GuideSlot*>(frame)) {
      EXPECT_GE(guide->height(), std::min(guide->sizeHint().height(), guide->maximumHeight()))
          << "the guide is squeezed";
    }
  }
}

// The driven example with its one section an H pile.
base::Json h_pile_project() {
  base::Json p = model::example_project("driven");
  base::Json& s = p["sections"][0];
  s["name"] = "H pile";
  s["shape"] = "H section";
  s["diameter"] = 0.36;
  s["width"] = 0.37;
  s["area"] = 0.0114;
  s["perimeter"] = 2.1;
  s["base_area"] = 0.13;
  s["material"] = "Steel";
  s["modulus"] = 210000.0;
  s["unit_weight"] = 78.5;
  return p;
}

// The section editor on an H section, opened on one or turned into one from
// the circular section it opened on: whole on the screen, each of its tabs
// shown without scrolling and without a frame cut. Left as
// <prefix>-h-section.png and <prefix>-h-section-typed.png.
TEST_F(DialogsLaptop, TheHSectionEditorOpensWholeOnEveryTab) {
  const struct {
    const char* name;
    bool opened_on_h;
  } cases[] = {{"h-section", true}, {"h-section-typed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w(c.opened_on_h ? h_pile_project() : model::example_project("driven"));
    show_with_results(w, false);
    if (HasFatalFailure()) return;
    auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    testing::sections_table(*d)->selectRow(0);
    const bool seen = testing::in_next_modal(
        [&](QDialog& e) {
          settle(e);
          if (!c.opened_on_h) {
            QComboBox* type = testing::shape_combo(e);
            type->setCurrentIndex(type->findData("H section"));
            QTest::qWait(400);
          }
          ASSERT_EQ(testing::shape_combo(e)->currentData().toString(), "H section");
          QScrollArea* body = body_of(e);
          ASSERT_NE(body, nullptr);
          QTabWidget* tabs = testing::section_tabs(e);
          for (int tab = tabs->count() - 1; tab >= 0; --tab) {
            SCOPED_TRACE(tabs->tabText(tab).toStdString());
            tabs->setCurrentIndex(tab);
            QTest::qWait(150);
            expect_whole_body(body);
          }
          expect_fits(e);
          EXPECT_TRUE(save_screen(e, testing::screen_prefix() + "-" + c.name + ".png"));
          e.reject();
        },
        [&] { d->section_edit(); });
    EXPECT_TRUE(seen) << "the section editor did not open";
    d->reject();
    QTest::qWait(100);
  }
}

// Program Options with the downdrag hint, shown as it opens or once the box
// is ticked: the Analysis page whole with the hint and the guide, nothing
// scrolled. Left as <prefix>-program-options-downdrag.png and
// <prefix>-program-options-downdrag-ticked.png.
TEST_F(DialogsLaptop, ProgramOptionsFitWithTheDowndragHint) {
  const struct {
    const char* name;
    bool downdrag_at_opening;
  } cases[] = {{"program-options-downdrag", true}, {"program-options-downdrag-ticked", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::Json p = model::example_project("driven");
    p["options"]["downdrag"] = c.downdrag_at_opening;
    MainWindow w(p);
    show_with_results(w, false);
    if (HasFatalFailure()) return;
    auto* d = dynamic_cast<FoundationDialog*>(w.open_step("options"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    OptionsDialog options(*d);
    options.show();
    settle(options);
    auto* downdrag = options.findChild<QCheckBox*>("downdrag");
    auto* hint = options.findChild<QLabel*>("downdrag_hint");
    auto* stack = options.findChild<QStackedWidget*>("page_stack");
    ASSERT_TRUE(downdrag && hint && stack);
    ASSERT_EQ(downdrag->isChecked(), c.downdrag_at_opening);
    if (!c.downdrag_at_opening) {
      downdrag->setChecked(true);
      QTest::qWait(400);
    }
    ASSERT_TRUE(hint->isVisible());
    auto* page = qobject_cast<QScrollArea*>(stack->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->viewport()->rect().contains(in_viewport(hint, page))) << "the hint is cut";
    expect_whole_body(page);
    expect_fits(options);
    EXPECT_TRUE(save_screen(options, testing::screen_prefix() + "-" + c.name + ".png"));
    options.reject();
    d->reject();
    QTest::qWait(100);
  }
}

// Loading with one load case and with three: the table as tall as its rows
// and one spare row, no empty table body under them; the guide whole under
// it and nothing scrolled. Left as <prefix>-loads-1-row.png and
// <prefix>-loads-3-rows.png.
TEST_F(DialogsLaptop, LoadingSizesItsTableToItsRows) {
  for (const int cases : {1, 3}) {
    const std::string name = cases == 1 ? "loads-1-row" : "loads-3-rows";
    SCOPED_TRACE(name);
    base::Json p = model::example_project("driven");
    base::Json loads = base::Json::array();
    for (int i = 0; i < cases; ++i)
      loads.push_back({{"name", "LC " + std::to_string(i + 1)},
                       {"load", 400.0 * (i + 1)},
                       {"tip_movement", 0.002 * (i + 1)}});
    p["loads"] = loads;
    MainWindow w(p);
    show_with_results(w, false);
    if (HasFatalFailure()) return;
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("loads"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    auto* table = d->findChild<InputTable*>("load_table");
    QScrollArea* body = body_of(*d);
    ASSERT_TRUE(table && body);
    ASSERT_EQ(table->t->rowCount(), cases);
    expect_sized_to_rows(*table);
    expect_whole_body(body);
    expect_fits(*d);
    EXPECT_TRUE(
        save_screen(*d, testing::screen_prefix() + "-" + QString::fromStdString(name) + ".png"));
    d->reject();
    QTest::qWait(100);
  }
}

base::Json one_row_steps() {
  base::Json p = model::example_project("driven");
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  p["modifiers"] = base::Json::array(
      {{{"depth", 0.0}, {"shaft", 0.8}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}}});
  p["load_test"] = base::Json::array({{{"load", 400.0}, {"movement", 0.004}}});
  return p;
}

// The Loading step beside the Command Line: the whole guide shows under the
// load table, which is as tall as its load cases and one to add, before and
// after cases are added; the body needs no scrolling. Left as
// <prefix>-loads-guide.png.
TEST_F(DialogsLaptop, TheLoadingGuideShowsWholeUnderATableOfItsRows) {
  MainWindow w(model::example_project("driven"));
  show_with_results(w);
  if (HasFatalFailure()) return;
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("loads"));
  ASSERT_NE(d, nullptr);
  settle(*d);
  auto* guide = d->findChild<GuideSlot*>("load_guide");
  auto* table = d->findChild<InputTable*>("load_table");
  QScrollArea* body = body_of(*d);
  ASSERT_TRUE(guide && table && body);
  // The example's two cases, then one more while the screen has room for it.
  const int tallest = std::max(240, d->screen()->availableGeometry().height() - 72);
  for (int cases = 2; cases <= 4; ++cases) {
    SCOPED_TRACE(std::to_string(cases) + " load cases");
    if (cases > 2) {
      if (d->height() + table->t->verticalHeader()->defaultSectionSize() > tallest) break;
      table->action_buttons().value("Add Row")->click();
      QTest::qWait(300);
    }
    ASSERT_EQ(table->t->rowCount(), cases);
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body scrolls";
    ASSERT_TRUE(guide->isVisible());
    EXPECT_GE(guide->height(), std::min(guide->sizeHint().height(), guide->maximumHeight()))
        << "the guide is squeezed";
    EXPECT_TRUE(body->viewport()->rect().contains(in_viewport(guide, body)))
        << "the guide is cut: " << describe(in_viewport(guide, body)).toStdString() << " in "
        << describe(body->viewport()->rect()).toStdString();
    expect_sized_to_rows(*table);
    expect_fits(*d);
  }
  EXPECT_TRUE(save_screen(*d, testing::screen_prefix() + "-loads-guide.png"));
  d->reject();
}

// Load Test and Modifiers with one row: each table is as tall as its row,
// the dialog as tall as its contents with the guide shown or hidden, and it
// grows with rows added. Left as <prefix>-modifiers-one-row.png and
// <prefix>-load_test-one-row.png.
TEST_F(DialogsLaptop, OneRowTablesLeaveNoEmptyBodyBelowThem) {
  MainWindow w(one_row_steps());
  show_with_results(w, false);  // one load-test point is too few to run
  if (HasFatalFailure()) return;
  for (const auto& [key, name] : {std::pair{"modifiers", "modifiers_table"},
                                  std::pair{"load_test", "test_table"}}) {
    SCOPED_TRACE(key);
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step(key));
    ASSERT_NE(d, nullptr);
    settle(*d);
    auto* table = d->findChild<InputTable*>(name);
    auto* guides = d->findChild<QCheckBox*>("ShowVisualGuide");
    QScrollArea* body = body_of(*d);
    ASSERT_TRUE(table && guides && body);
    ASSERT_EQ(table->t->rowCount(), 1);
    ASSERT_TRUE(guides->isChecked());
    EXPECT_TRUE(save_screen(*d, testing::screen_prefix() + "-" + key + "-one-row.png"));
    for (const bool shown : {true, false, true}) {
      SCOPED_TRACE(shown ? "guide shown" : "guide hidden");
      guides->setChecked(shown);
      QTest::qWait(300);
      expect_sized_to_rows(*table);
      EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body scrolls";
      EXPECT_LE(room_below(body), 24) << "empty room under the body";
    }
    for (int i = 0; i < 3; ++i) table->action_buttons().value("Add Row")->click();
    QTest::qWait(300);
    SCOPED_TRACE("four rows");
    expect_sized_to_rows(*table);
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the dialog did not grow";
    EXPECT_LE(room_below(body), 24);
    expect_fits(*d);
    d->reject();
    QTest::qWait(100);
  }
}

TEST_F(DialogsLaptop, EveryStepOpensWholeBesideTheCommandLine) {
  base::Json project = model::example_project("driven");
  project["capacity"]["methods"] = {"API", "USACE", "FHWA", "Revised Lambda"};
  MainWindow w(project);
  show_with_results(w);
  if (HasFatalFailure()) return;

  for (const Step& step : STEPS) {
    const std::string key(step.key);
    SCOPED_TRACE(key);
    QDialog* d = w.open_step(key);
    if (!d) continue;  // not a step of this project
    settle(*d);
    expect_fits(*d);
    EXPECT_TRUE(
        save_screen(*d, testing::screen_prefix() + "-" + QString::fromStdString(key) + ".png"));
    if (key == "results") {
      auto* results = dynamic_cast<WorkflowDialog*>(d);
      ASSERT_NE(results, nullptr);
      ASSERT_NE(results->findChild<ResultsWidget*>("result_widget"), nullptr);
      QTreeWidget* pages =
          results->findChild<ResultsWidget*>("result_widget")
              ->findChild<QTreeWidget*>("result_tree");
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
        EXPECT_TRUE(
            save_screen(*d, testing::screen_prefix() + "-results-" + file.toLower() + ".png"));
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
  std::atomic<bool> released{false};
  std::atomic<bool> counted{false};
  testing::ServicesFake fake;
  fake.analysis = [&](const base::Json& p, const engine::CancelFn& cancel,
                      const engine::ProgressFn& progress) {
    progress("Tip-movement step 40/89");
    counted = true;
    while (!released) {
      engine::check_cancel(cancel);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return engine::analyze(p);
  };
  MainWindow w(model::example_project("driven"), fake.services());
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(300);
  w.run_analysis();
  QProgressDialog* busy = w.findChild<QProgressDialog*>();
  ASSERT_NE(busy, nullptr);
  settle(*busy);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counted.load(); }, 5000));
  QTest::qWait(100);
  EXPECT_GT(frame_of(*busy).height(), busy->height()) << "no title bar";
  EXPECT_TRUE(busy->screen()->availableGeometry().contains(frame_of(*busy)));
  // Within the few pixels by which its borders differ from the window's.
  const QPoint off = frame_of(*busy).center() - frame_of(w).center();
  EXPECT_LE(std::abs(off.x()), 4) << "not centred on the window";
  EXPECT_LE(std::abs(off.y()), 4) << "not centred on the window";
  auto* bar = busy->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 89);
  EXPECT_EQ(bar->value(), 39);
  EXPECT_TRUE(save_screen(w, testing::screen_prefix() + "-analysis-running.png"));
  released = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.running_analysis() == nullptr; }, 20000));
  QTest::qWait(50);
}

// The dialogs the steps, the menus and the Results open, each as the user
// opens it, beside the Command Line: whole on the screen with their buttons.
TEST_F(DialogsLaptop, EveryOtherDialogOpensWholeBesideTheCommandLine) {
  base::Json project = with_sounding(model::example_project("driven"));
  MainWindow w(project);
  show_with_results(w);
  if (HasFatalFailure()) return;

  check_next_modal("about", [&] { w.show_about(); });
  check_next_modal("workflow-guide", [&] { w.show_help(); });
  check_next_modal(
      "batch", [&] { w.open_batch(); }, false);
  if (QDialog* report = w.show_report()) check_shown(*report, "report-builder", false);

  {
    auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    testing::sections_table(*d)->selectRow(0);
    check_next_modal("section-editor", [&] { d->section_edit(); });
    d->reject();
  }
  {
    auto* d = dynamic_cast<FoundationDialog*>(w.open_step("materials"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    testing::materials_table(*d)->selectRow(0);
    check_next_modal("soil-editor", [&] { d->material_edit(); });
    SoilEngineDialog engine(d->draft["materials"][0], "SI", d, d->draft);
    engine.show();
    check_shown(engine, "soil-engine-parameters", false);
    d->reject();
  }
  {
    auto* d = dynamic_cast<FoundationDialog*>(w.open_step("options"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    OptionsDialog options(*d);
    options.show();
    check_shown(options, "program-options-editor");
    options.show();
    settle(options);
    check_next_modal(
        "cpt-measurements", [&] { options.open_cpt(); }, false);
    options.reject();
    d->reject();
  }
  {
    CptInterpretDialog cpt(project, &w);
    cpt.show();
    check_shown(cpt, "cpt-interpretation", false);
  }
  {
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("transfer"));
    ASSERT_NE(d, nullptr);
    settle(*d);
    check_next_modal(
        "tip-curve-editor", [&] { step_of<TransferStep>(*d).edit_tip_curve(); }, false);
    d->reject();
  }
  {
    GrlweapDialog grlweap(w.project(), "SI", &w);
    grlweap.show();
    check_shown(grlweap, "grlweap-export", false);
  }
}

}  // namespace
}  // namespace tarvex::ui
