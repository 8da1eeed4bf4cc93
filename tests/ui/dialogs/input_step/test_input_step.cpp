// The input step dialog on a real main window: typing into Project
// Information and committing it as one undo step, Cancel putting the view
// back, every refusal of OK, building without side effects and the first
// show's size.
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "input_step_fixture.h"
#include "model/drafts.h"
#include "model/examples.h"
#include "model/project.h"
#include "model/validation.h"
#include "script/equivalent.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

using base::Json;
using InputStep = testing::WindowTest;

FoundationDialog* project_dialog(MainWindow& w) {
  return dynamic_cast<FoundationDialog*>(w.open_step("project"));
}

TEST_F(InputStep, ProjectInformationTypedIsOneUndoStepWithItsCommands) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  FoundationDialog* d = project_dialog(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Project Information");
  ASSERT_TRUE(testing::show_active(*d));
  const auto before = history().size();

  testing::title_edit(*d)->setFocus();
  testing::press(Qt::Key_A, Qt::ControlModifier);
  testing::type_text("  Pier 4  ");
  testing::press(Qt::Key_Tab);
  ASSERT_EQ(testing::focused(), testing::company_edit(*d));
  testing::type_text("Korvane");
  testing::press(Qt::Key_Tab);
  ASSERT_EQ(testing::focused(), testing::description_edit(*d));
  testing::description_edit(*d)->selectAll();
  testing::type_text("Line one");
  testing::press(Qt::Key_Return);
  testing::type_text("Line two");
  auto* designer = d->findChild<QLineEdit*>("input_engineer");
  ASSERT_NE(designer, nullptr);
  QTest::mouseClick(designer, Qt::LeftButton);
  ASSERT_EQ(testing::focused(), designer);
  testing::type_text("A. Tanoto");
  testing::press(Qt::Key_Tab);
  ASSERT_EQ(testing::focused(), d->findChild<QLineEdit*>("input_date"));
  testing::type_text("2025-01-31");
  // The drawing follows the draft while typing; the project waits for OK.
  EXPECT_TRUE(base::value_equals(w.project(), old));
  testing::press(Qt::Key_Return);

  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(testing::ended(w, *d));
  const Json& info = w.project()["info"];
  EXPECT_EQ(info["name"], "  Pier 4  ");
  EXPECT_EQ(info["company"], "Korvane");
  EXPECT_EQ(info["notes"], "Line one\nLine two");
  EXPECT_EQ(info["engineer"], "A. Tanoto");
  EXPECT_EQ(info["date"], "2025-01-31");
  EXPECT_EQ(info["number"], old["info"]["number"]);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_TRUE(base::value_equals(w.document().undo_stack().back(), old));

  const script::EquivalentResult expected = script::equivalent_commands(old, w.project());
  const auto entries = history();
  ASSERT_EQ(entries.size(), before + expected.commands.size());
  for (std::size_t i = 0; i < expected.commands.size(); ++i) {
    const Json& e = entries[before + i];
    EXPECT_EQ(e["cmd"], expected.commands[i]);
    EXPECT_EQ(e["src"], "gui");
    EXPECT_EQ(e["ok"], true);
    // The command language trims a set value, so the padded title is not
    // replayed exactly and the window says so in the output.
    EXPECT_EQ(e["out"], expected.exact ? "" : "could not be replayed exactly");
  }
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), old));
}

TEST_F(InputStep, CancelPutsProjectViewAndPendingFitBack) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  // The construction's fit has not run yet: it is still owed.
  ASSERT_TRUE(w.view_fit_pending());
  FoundationDialog* d = project_dialog(w);
  ASSERT_NE(d, nullptr);
  const QTransform transform = w.model_view()->transform();
  const QPointF center_point =
      w.model_view()->mapToScene(w.model_view()->viewport()->rect().center());
  ASSERT_TRUE(testing::show_active(*d));
  QTest::qWait(20);
  EXPECT_FALSE(w.view_fit_pending());

  const int revision = window_view(w).canvas_revision;
  testing::title_edit(*d)->setFocus();
  testing::type_text("X");
  EXPECT_GT(window_view(w).canvas_revision, revision);  // the draft is drawn live
  EXPECT_EQ(d->draft["info"]["name"], old["info"]["name"].get<std::string>() + "X");
  w.model_view()->scale(2.5, 2.5);
  w.model_view()->centerOn(w.model_view()->mapToScene(QPoint(5, 5)));
  const auto before = history().size();
  testing::press(Qt::Key_Escape);

  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_TRUE(base::value_equals(w.project(), old));
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(history().size(), before);
  EXPECT_EQ(w.model_view()->transform(), transform);
  const QPointF now = w.model_view()->mapToScene(w.model_view()->viewport()->rect().center());
  EXPECT_NEAR(now.x(), center_point.x(), 1.0);
  EXPECT_NEAR(now.y(), center_point.y(), 1.0);
  EXPECT_TRUE(w.view_fit_pending());
  // Ended: a late change draws nothing.
  const int after = window_view(w).canvas_revision;
  d->changed();
  EXPECT_EQ(window_view(w).canvas_revision, after);
}

TEST_F(InputStep, WindowWithoutPendingFitKeepsNone) {
  MainWindow w(model::example_project("driven"));
  QTest::qWait(10);
  ASSERT_FALSE(w.view_fit_pending());
  FoundationDialog d(w, "project");
  w.view_fit_pending() = true;  // owed meanwhile: Cancel puts back the none of before
  d.reject();
  EXPECT_FALSE(w.view_fit_pending());
}

// One OK case: how the dialog is prepared, then what OK must end in.
struct OkCase {
  const char* name;
  const char* example;  // "driven" or "blank"
  std::function<void(MainWindow&, FoundationDialog&)> prepare;
  QString refusal;  // empty: the dialog closes as accepted
  std::size_t undo_entries;
  const char* step = "project";  // the dialog's step, whose findings hold up OK
};

// A section of no length: a finding of the sections step, a value its field takes.
Json zero_length(Json doc) {
  doc["sections"][0]["length"] = 0.0;
  return doc;
}

const double INF = std::numeric_limits<double>::infinity();

// A table inside the panel, for the cell marks.
QTableWidget* panel_table(FoundationDialog& d) {
  auto* t = new QTableWidget(1, 1);
  t->setItem(0, 0, new QTableWidgetItem("3"));
  testing::step_panel(d)->layout()->addWidget(t);
  return t;
}

TEST_F(InputStep, OkRefusesOrCommitsAsItMust) {
  const std::vector<OkCase> cases{
      {"untouched", "driven", [](MainWindow&, FoundationDialog&) {}, "", 0},
      {"edited", "driven",
       [](MainWindow&, FoundationDialog& d) { testing::title_edit(d)->setText("T"); }, "", 1},
      {"marked field, values unchanged", "driven",
       [](MainWindow&, FoundationDialog& d) { mark_field(testing::company_edit(d), false); },
       FoundationDialog::MARKED + " Company.", 0},
      {"marked cell", "driven",
       [](MainWindow&, FoundationDialog& d) {
         const std::map<std::string, std::string> colors{{"error_bg", LIGHT.at("error_bg")},
                                                         {"error", LIGHT.at("error")}};
         mark_cell_error(panel_table(d)->item(0, 0), "bad", colors);
       },
       FoundationDialog::MARKED + " Column 1, row 1: bad", 0},
      {"a cell only coloured like an error", "driven",
       [](MainWindow&, FoundationDialog& d) {
         panel_table(d)->item(0, 0)->setBackground(QColor("#FAE8E6"));
         testing::title_edit(d)->setText("T");
       },
       "", 1},
      {"infinity in the draft", "driven",
       [](MainWindow&, FoundationDialog& d) { d.draft["sections"][0]["length"] = INF; },
       FoundationDialog::NON_FINITE, 0},
      {"another step's finding", "driven",
       [](MainWindow&, FoundationDialog& d) {
         d.draft = zero_length(d.draft);
         testing::title_edit(d)->setText("T");
       },
       "", 1},
      // The commit a typed set goes through: a value below its field's range.
      {"a value its field refuses", "driven",
       [](MainWindow&, FoundationDialog& d) {
         d.draft["sections"][0]["length"] = -1.0;
         testing::title_edit(d)->setText("T");
       },
       "Length of Section must be between 0 and 10000 m.", 0},
      {"mark beats finding", "driven",
       [](MainWindow&, FoundationDialog& d) {
         d.draft = zero_length(d.draft);
         mark_field(testing::free_length_edit(d), false);
       },
       FoundationDialog::MARKED + " Pile Length Above Ground (free).", 0, "sections"},
      {"project applied while open", "driven",
       [](MainWindow& w, FoundationDialog& d) {
         Json other = w.project();
         other["info"]["company"] = "Elsewhere";
         w.apply_project(other);
         testing::title_edit(d)->setText("T");
       },
       FoundationDialog::CHANGED_OUTSIDE, 1},
      {"blank project untouched", "blank", [](MainWindow&, FoundationDialog&) {}, "", 0},
      {"blank project, a title typed and taken back", "blank",
       [](MainWindow&, FoundationDialog& d) {
         testing::title_edit(d)->setText("T");
         testing::title_edit(d)->setText("");
       },
       "", 1},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w(std::string(c.example) == "blank" ? model::new_project()
                                                   : model::example_project(c.example));
    FoundationDialog d(w, c.step);
    d.show();
    c.prepare(w, d);
    const Json before = w.project();
    const auto undo_before = w.document().undo_stack().size();
    testing::ok_button(d)->click();
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_TRUE(testing::refusal_line(d)->isHidden());
      EXPECT_TRUE(testing::ended(w, d));
    } else {
      EXPECT_TRUE(d.isVisible());
      EXPECT_FALSE(testing::refusal_line(d)->isHidden());
      EXPECT_EQ(testing::refusal_line(d)->text(), c.refusal);
      EXPECT_TRUE(base::value_equals(w.project(), before));
      d.draft = model::convert(w.project(), d.system);  // a draft the window can draw
      EXPECT_FALSE(testing::ended(w, d));
    }
    EXPECT_EQ(w.document().undo_stack().size(), c.undo_entries) << undo_before;
  }
}

TEST_F(InputStep, BlankClearedByTheFirstChangeOnly) {
  MainWindow w(model::new_project());
  FoundationDialog d(w, "project");
  const int revision = window_view(w).canvas_revision;
  d.changed();  // the draft still as built: drawn, _blank kept
  EXPECT_GT(window_view(w).canvas_revision, revision);
  EXPECT_EQ(d.draft["_blank"], true);
  testing::title_edit(d)->setText("T");
  testing::title_edit(d)->setText("");
  EXPECT_EQ(d.draft["_blank"], false);
  testing::ok_button(d)->click();
  EXPECT_EQ(w.project()["_blank"], false);
  EXPECT_EQ(w.project()["info"]["name"], "");
}

TEST_F(InputStep, OnlyTheFirstOwnFindingShowsThenTheNext) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "sections");  // findings are matched against the dialog's step
  d.draft["sections"][0]["length"] = -1.0;
  d.draft["sections"][0]["diameter"] = -1.0;
  const model::Findings findings =
      model::validate(model::canonical_draft(d.draft, d.system, w.project()));
  std::vector<std::string> own;
  for (const auto& f : findings)
    if (f.step == "sections") own.push_back(f.message);
  ASSERT_GE(own.size(), 2u);
  d.show();
  testing::ok_button(d)->click();
  EXPECT_EQ(testing::refusal_line(d)->text().toStdString(), own[0]);
  d.draft["sections"][0]["length"] = w.project()["sections"][0]["length"];
  const model::Findings rest =
      model::validate(model::canonical_draft(d.draft, d.system, w.project()));
  std::string next;
  for (const auto& f : rest)
    if (f.step == "sections" && next.empty()) next = f.message;
  ASSERT_FALSE(next.empty());
  ASSERT_NE(next, own[0]);
  testing::ok_button(d)->click();
  EXPECT_EQ(testing::refusal_line(d)->text().toStdString(), next);
  EXPECT_FALSE(testing::ended(w, d));
  EXPECT_TRUE(w.document().undo_stack().empty());
}

TEST_F(InputStep, TextStillBeingTypedIsHandedOverFirst) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "project");
  ASSERT_TRUE(testing::show_active(d));
  auto* date = d.findChild<QLineEdit*>("input_date");
  date->setFocus();
  testing::type_text("2026");
  d.accept();
  EXPECT_EQ(w.project()["info"]["date"], "2026");
}

TEST_F(InputStep, EveryStepBuildsQuietlyAndTakesItsSizeOnFirstShow) {
  for (const Step& step : STEPS) {
    if (!step.panel) continue;
    const std::string key(step.key);
    SCOPED_TRACE(key);
    MainWindow w(model::example_project("driven"));
    QTest::qWait(5);
    const Json old = w.project();
    const int revision = window_view(w).canvas_revision;
    FoundationDialog d(w, key);
    EXPECT_EQ(window_view(w).canvas_revision, revision);
    EXPECT_TRUE(base::value_equals(w.project(), old));
    EXPECT_EQ(d.findChildren<QWidget*>("StepPanel").size(), 1);
    // The panel is the one the growth rule measures: its tables count.
    EXPECT_EQ(d.uncut_width() > 0,
              !testing::step_panel(d)->findChildren<QTableWidget*>().isEmpty());
    EXPECT_EQ(d.windowModality(), Qt::WindowModal);
    EXPECT_FALSE(d.isVisible());

    // Filling: bound fields write nothing and draw nothing. Every field takes
    // a text at the first field fill() writes into (each shows a stale text
    // first, so that fill() changes it).
    const QList<QLineEdit*> edits = testing::step_panel(d)->findChildren<QLineEdit*>();
    bool typed = false;
    std::vector<QMetaObject::Connection> typing;
    for (QLineEdit* le : edits) {
      const QSignalBlocker quiet(le);
      le->setText("stale");
      typing.push_back(QObject::connect(le, &QLineEdit::textChanged, &d, [&] {
        if (typed) return;
        typed = true;
        for (QLineEdit* other : edits) other->setText("while filling");
      }));
    }
    d.fill();
    for (const QMetaObject::Connection& c : typing) QObject::disconnect(c);
    EXPECT_EQ(typed, !edits.isEmpty());
    EXPECT_TRUE(base::value_equals(d.draft, model::convert(w.project(), d.system)));
    EXPECT_EQ(window_view(w).canvas_revision, revision);
    // Built and filled, the dialog draws each change.
    EXPECT_FALSE(testing::ended(w, d));

    d.show();
    QTest::qWait(20);
    // The step's size, unless the screen is smaller (offscreen: 800 x 600).
    const QRect screen = d.screen()->availableGeometry();
    const int fit_w = std::max(300, screen.width() - 48);
    const int fit_h = std::max(240, screen.height() - 72);
    EXPECT_EQ(d.minimumWidth(), std::min(step.width, fit_w));
    EXPECT_GE(d.width(), std::min(step.width, fit_w));
    EXPECT_GE(d.height(), std::min(step.height, fit_h));
    for (QAbstractButton* b : testing::button_box(d)->buttons())
      EXPECT_EQ(b->width(), std::max(75, b->sizeHint().width()));
    for (QPushButton* b : testing::step_panel(d)->findChildren<QPushButton*>())
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();

    // Dragged larger, it stays; shown again, it keeps its size.
    d.resize(std::min(d.width() + 60, screen.width() - 40),
             std::min(d.height() + 40, screen.height() - 60));
    const QSize dragged = d.size();
    QCoreApplication::postEvent(&d, new QEvent(QEvent::LayoutRequest));
    QTest::qWait(10);
    EXPECT_EQ(d.size(), dragged);
    d.settle_initial_layout();  // the first show's sizing is done once
    EXPECT_EQ(d.size(), dragged);
    d.hide();
    d.show();
    QTest::qWait(20);
    EXPECT_EQ(d.size(), dragged);
    for (QAbstractButton* b : testing::button_box(d)->buttons())
      EXPECT_EQ(b->width(), std::max(75, b->sizeHint().width()));

    d.reject();
    const int after = window_view(w).canvas_revision;
    d.changed();
    EXPECT_EQ(window_view(w).canvas_revision, after);
    EXPECT_TRUE(base::value_equals(w.project(), old));
  }
}

TEST_F(InputStep, WindowOpensTheDialogForItsStepsAndTheNoticeForOthers) {
  MainWindow w(model::example_project("driven"));
  QDialog* d = w.open_step("project");
  EXPECT_NE(dynamic_cast<FoundationDialog*>(d), nullptr);
  d->reject();
  QDialog* other = w.open_step("analysis");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(dynamic_cast<FoundationDialog*>(other), nullptr);
  other->reject();
}

TEST_F(InputStep, InfoWithoutDesignerOrDateShowsEmptyAndTypingCreatesTheKey) {
  Json doc = model::example_project("driven");
  doc["info"].erase("engineer");
  doc["info"].erase("date");
  MainWindow w(doc);
  FoundationDialog d(w, "project");
  auto* designer = d.findChild<QLineEdit*>("input_engineer");
  auto* date = d.findChild<QLineEdit*>("input_date");
  ASSERT_NE(designer, nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(designer->text(), "");
  // The date is free text: no date format is offered that nothing checks.
  EXPECT_EQ(date->placeholderText(), "");
  EXPECT_EQ(testing::title_edit(d)->text().toStdString(), doc["info"]["name"].get<std::string>());
  EXPECT_EQ(testing::description_edit(d)->toPlainText().toStdString(),
            doc["info"]["notes"].get<std::string>());
  EXPECT_FALSE(d.draft["info"].contains("date"));
  date->setText("not a date");
  EXPECT_EQ(d.draft["info"]["date"], "not a date");
  date->setText("2025-13-45");
  EXPECT_EQ(d.draft["info"]["date"], "2025-13-45");
  EXPECT_FALSE(field_marked(date));
  // Captions: the field grid's labels, with their colon.
  QStringList captions;
  for (QLabel* l : testing::step_panel(d)->findChildren<QLabel*>())
    if (l->objectName() == "FieldLabel") captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Title:", "Company:", "Description:", "Designer:", "Date:"}));
}

TEST_F(InputStep, PileViewFollowsTheDraft) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "project");
  Json second = d.draft["sections"][0];
  d.draft["sections"][0]["length"] = 10.0;
  second["length"] = 5.0;
  d.draft["sections"].push_back(second);
  const PileView v = d.proj();
  ASSERT_EQ(v.sections.size(), 2u);
  EXPECT_EQ(v.units, "SI");
  EXPECT_EQ(v.sections[0].top, 0.0);
  EXPECT_EQ(v.sections[0].bottom, 10.0);
  EXPECT_EQ(v.sections[1].top, 10.0);
  EXPECT_EQ(v.sections[1].bottom, 15.0);
  d.draft["sections"] = Json::array();
  EXPECT_TRUE(d.proj().sections.empty());
}

}  // namespace
}  // namespace tarvex::ui
