// The Program Options step on a real main window, offscreen: the summary,
// the options dialog opened from it (Apply, OK, Cancel), and the greying
// rules of the dialog's pages.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <string>
#include <vector>

#include "model/examples.h"
#include "options_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/artwork/vector_art.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/widgets/guide_slot.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::OptionsOn;
using Options = testing::WindowTest;
using O = OptionsDialog;

const QString NEW_SUMMARY =
    "<b>Analysis:</b> Capacity + Settlement<br><b>Units:</b> SI<br><b>Installation:</b> Driven "
    "pile<br><b>Loading:</b> Compression / Head load<br><b>Additional input:</b> None";

FoundationDialog* open(MainWindow& w) {
  return dynamic_cast<FoundationDialog*>(w.open_step("options"));
}

// A real click on a button the user can see, near its left end, where a
// radio button or check box has its mark; a button on a page not shown (or
// of a dialog not shown) is clicked through its own click().
void click(QAbstractButton* b) {
  if (b->isVisible())
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
  else b->click();
}

TEST_F(Options, UnitsToUsAppliedThenOkIsOneUndoEntryWithExactNumbers) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Program Options");
  ASSERT_TRUE(testing::show_active(*d));
  EXPECT_EQ(testing::options_summary(*d)->text(), NEW_SUMMARY);
  EXPECT_EQ(testing::options_summary(*d)->objectName(), "ResultCard");
  const auto before = history().size();
  const auto undo_before = w.document().undo_stack().size();

  bool ran = false;
  testing::on_options_dialog(
      [&](O& o) {
        EXPECT_EQ(o.windowTitle(), "Program Options and Settings");
        EXPECT_EQ(testing::page_stack(o)->currentIndex(), 0);
        QListWidget* list = testing::category_list(o);
        ASSERT_EQ(list->item(1)->text(), "Units");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        QTest::qWait(10);
        EXPECT_EQ(testing::page_stack(o)->currentIndex(), 1);
        QRadioButton* us = testing::radio(o, "units_us");
        EXPECT_EQ(us->text(), "US Customary (inches, feet, kips)");
        click(us);
        EXPECT_EQ(o.working_copy()["options"]["units"], "US");
        EXPECT_EQ(d->system, "SI");  // converted only by Apply
        EXPECT_EQ(testing::unit_of(*testing::form(o, "axial_form"), "shaft_start"), "m");

        // A mark of the test's own in the 2-D drawing: the next drawing clears it.
        QPointer<QGraphicsTextItem> mark = w.model_view()->scene()->addText("mark");
        click(testing::box_button(o, QDialogButtonBox::Apply));
        EXPECT_TRUE(o.isVisible());
        EXPECT_EQ(testing::refusal(o)->text(), "");
        EXPECT_EQ(d->system, "US");
        EXPECT_EQ(d->draft["options"]["units"], "US");
        EXPECT_TRUE(testing::options_summary(*d)->text().contains("<b>Units:</b> US<br>"));
        EXPECT_EQ(testing::unit_of(*testing::form(o, "axial_form"), "shaft_start"), "ft");
        EXPECT_EQ(testing::unit_of(*testing::form(o, "axial_form"), "increment"), "ft");
        EXPECT_EQ(testing::unit_of(*testing::form(o, "elevation_form"), "surface_elevation"), "ft");
        EXPECT_TRUE(mark.isNull()) << "Apply draws the draft again";
        // Every section length, now shown in feet.
        ASSERT_EQ(d->draft["sections"].size(), old["sections"].size());
        for (std::size_t i = 0; i < old["sections"].size(); ++i)
          EXPECT_NEAR(d->draft["sections"][i]["length"].get<double>(),
                      old["sections"][i]["length"].get<double>() / 0.3048, 1e-9);

        const Json applied = d->draft;
        click(testing::box_button(o, QDialogButtonBox::Apply));
        EXPECT_EQ(testing::first_bit_difference(d->draft, applied), "");
        EXPECT_EQ(testing::first_bit_difference(o.working_copy(), applied), "");
        click(testing::box_button(o, QDialogButtonBox::Ok));
        EXPECT_FALSE(o.isVisible());
        EXPECT_EQ(o.result(), QDialog::Accepted);
      },
      &ran);
  click(testing::edit_button(*d));
  ASSERT_TRUE(ran);
  EXPECT_EQ(w.project(), old);  // only the step's OK reaches the project
  EXPECT_TRUE(testing::options_summary(*d)->text().contains("<b>Units:</b> US<br>"));

  click(testing::ok_button(*d));
  EXPECT_FALSE(d->isVisible());
  Json expected = old;
  expected["options"]["units"] = "US";
  EXPECT_EQ(testing::first_bit_difference(w.project(), expected), "");
  EXPECT_EQ(w.document().undo_stack().size(), undo_before + 1);
  const auto entries = history();
  ASSERT_EQ(entries.size(), before + 1);
  EXPECT_EQ(entries.back()["cmd"].get<std::string>().rfind("units", 0), 0u)
      << entries.back().dump();
  EXPECT_EQ(entries.back()["src"], "gui");

  w.undo();
  EXPECT_EQ(testing::first_bit_difference(w.project(), old), "");
}

TEST_F(Options, StepCancelAfterApplyKeepsTheProject) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testing::show_active(*d));
  const auto before = history().size();
  bool ran = false;
  testing::on_options_dialog(
      [&](O& o) {
        click(testing::radio(o, "units_us"));
        click(testing::box_button(o, QDialogButtonBox::Apply));
        EXPECT_EQ(d->system, "US");
        click(testing::box_button(o, QDialogButtonBox::Cancel));
      },
      &ran);
  click(testing::edit_button(*d));
  ASSERT_TRUE(ran);
  EXPECT_EQ(d->system, "US");  // an Apply stays with the step after Cancel
  click(testing::button_box(*d)->button(QDialogButtonBox::Cancel));
  EXPECT_TRUE(base::value_equals(w.project(), old));
  EXPECT_EQ(history().size(), before);
}

Json driven() { return model::example_project("driven"); }

// One situation of the dialog: how the project differs, what is done, and
// what must then hold.
struct Case {
  const char* name;
  std::function<void(Json&)> setup;
  std::function<void(O&, FoundationDialog&)> check;
};

bool greyed_with(QWidget* w, const QString& reason) {
  return w && !w->isEnabled() && w->toolTip() == reason;
}

QLabel* label_of(const InputForm& form, const char* key) { return form.field_labels().value(key); }

// The settings of the load-settlement response, greyed in Capacity mode.
const char* const RESPONSE_BOXES[] = {"downdrag", "modifiers", "load_test"};

TEST_F(Options, PagesGreyAndRestrictAsTheSettingsAsk) {
  const Json base_project = driven();
  const std::vector<Case> cases = {
      {"drilled shaft opens in settlement, draft untouched",
       [](Json& p) {
         p["options"]["installation"] = "Drilled shaft";
         p["options"]["mode"] = "combined";
       },
       [](O& o, FoundationDialog& d) {
         EXPECT_TRUE(testing::radio(o, "mode_settlement")->isChecked());
         // The greyed modes say why.
         for (const char* mode : {"combined", "capacity"})
           EXPECT_TRUE(greyed_with(testing::radio(o, QString("mode_") + mode),
                                   "Drilled shafts use Settlement mode in this version."))
               << mode;
         EXPECT_EQ(testing::guide(o, "installation_guide")->art()->artwork_name(),
                   "options-drilled");
         EXPECT_EQ(o.working_copy()["options"]["mode"], "settlement");
         EXPECT_EQ(d.draft["options"]["mode"], "combined");
         // Settlement greys the capacity step.
         EXPECT_TRUE(
             greyed_with(testing::form(o, "axial_form")->widget("increment"), O::NO_CAPACITY));
       }},
      {"driven after drilled frees both modes, keeps settlement",
       [](Json& p) { p["options"]["installation"] = "Drilled shaft"; },
       [](O& o, FoundationDialog&) {
         click(testing::radio(o, "installation_driven_pile"));
         EXPECT_EQ(o.working_copy()["options"]["installation"], "Driven pile");
         for (const char* mode : {"combined", "capacity"}) {
           EXPECT_TRUE(testing::radio(o, QString("mode_") + mode)->isEnabled()) << mode;
           EXPECT_EQ(testing::radio(o, QString("mode_") + mode)->toolTip(), "") << mode;
         }
         EXPECT_TRUE(testing::radio(o, "mode_settlement")->isChecked());
         EXPECT_EQ(testing::guide(o, "installation_guide")->art()->artwork_name(),
                   "options-driven");
       }},
      {"capacity greys the response settings",
       [](Json& p) {
         p["options"]["downdrag"] = true;
         p["options"]["load_test"] = true;
       },
       [](O& o, FoundationDialog&) {
         EXPECT_TRUE(testing::form(o, "solver_form")->widget("tolerance")->isEnabled());
         click(testing::radio(o, "mode_capacity"));
         EXPECT_EQ(o.working_copy()["options"]["mode"], "capacity");
         for (const char* name : {"control_head_load", "control_tip_movement"})
           EXPECT_TRUE(greyed_with(testing::radio(o, name), O::NO_RESPONSE)) << name;
         for (const char* name : {"shaft_source_automatic", "shaft_source_manual",
                                  "tip_source_automatic", "tip_source_manual"})
           EXPECT_TRUE(greyed_with(testing::radio(o, name), O::NO_RESPONSE)) << name;
         for (const char* k : {"max_iterations", "tolerance"}) {
           EXPECT_TRUE(greyed_with(testing::form(o, "solver_form")->widget(k), O::NO_RESPONSE))
               << k;
           EXPECT_FALSE(label_of(*testing::form(o, "solver_form"), k)->isEnabled()) << k;
         }
         EXPECT_TRUE(testing::form(o, "solver_form")->widget("increments")->isEnabled());
         for (const char* name : RESPONSE_BOXES)
           EXPECT_TRUE(greyed_with(testing::check_box(o, name), O::NEEDS_RESPONSE)) << name;
         EXPECT_TRUE(testing::check_box(o, "downdrag")->isChecked());
         EXPECT_TRUE(testing::check_box(o, "load_test")->isChecked());
         EXPECT_EQ(o.working_copy()["options"]["downdrag"], true);
         // Back to combined: all of it usable again.
         click(testing::radio(o, "mode_combined"));
         for (const char* name : RESPONSE_BOXES) {
           QCheckBox* b = testing::check_box(o, name);
           EXPECT_TRUE(b->isEnabled() && b->toolTip() == "") << name;
         }
         EXPECT_TRUE(testing::form(o, "solver_form")->widget("tolerance")->isEnabled());
       }},
      {"settlement greys the capacity step and frees Signed", [](Json&) {},
       [](O& o, FoundationDialog&) {
         QRadioButton* s = testing::radio(o, "direction_signed");
         EXPECT_TRUE(greyed_with(s, O::SIGNED_ALONE));
         EXPECT_TRUE(testing::form(o, "axial_form")->widget("increment")->isEnabled());
         click(testing::radio(o, "mode_settlement"));
         EXPECT_TRUE(
             greyed_with(testing::form(o, "axial_form")->widget("increment"), O::NO_CAPACITY));
         EXPECT_FALSE(label_of(*testing::form(o, "axial_form"), "increment")->isEnabled());
         EXPECT_TRUE(s->isEnabled());
         EXPECT_EQ(s->toolTip(), "");
         click(s);
         EXPECT_EQ(o.working_copy()["loading"]["direction"], "Signed");
       }},
      {"a signed draft keeps Signed usable in every mode",
       [](Json& p) { p["loading"]["direction"] = "Signed"; },
       [](O& o, FoundationDialog&) {
         QRadioButton* s = testing::radio(o, "direction_signed");
         for (const char* mode : {"combined", "capacity", "settlement", "combined"}) {
           click(testing::radio(o, QString("mode_") + mode));
           EXPECT_TRUE(s->isEnabled() && s->isChecked()) << mode;
           EXPECT_EQ(s->toolTip(), std::string(mode) == "settlement" ? "" : O::SIGNED_ALONE);
         }
       }},
      {"uplift factor is read for Uplift only", [](Json&) {},
       [](O& o, FoundationDialog&) {
         EXPECT_TRUE(
             greyed_with(testing::form(o, "axial_form")->widget("uplift_factor"), O::UPLIFT_ONLY));
         EXPECT_EQ(label_of(*testing::form(o, "axial_form"), "uplift_factor")->toolTip(),
                   O::UPLIFT_ONLY);
         click(testing::radio(o, "direction_uplift"));
         EXPECT_TRUE(testing::form(o, "axial_form")->widget("uplift_factor")->isEnabled());
         EXPECT_TRUE(label_of(*testing::form(o, "axial_form"), "uplift_factor")->isEnabled());
       }},
      {"CPT Data follows Input CPT Measurements", [](Json&) {},
       [](O& o, FoundationDialog&) {
         EXPECT_EQ(testing::cpt_data_button(o)->text(), "CPT Data\u2026");
         EXPECT_TRUE(greyed_with(testing::cpt_data_button(o), O::NEEDS_CPT));
         QCheckBox* cpt = nullptr;
         for (QCheckBox* b : o.findChildren<QCheckBox*>())
           if (b->text() == "Input CPT Measurements") cpt = b;
         ASSERT_NE(cpt, nullptr);
         click(cpt);
         EXPECT_EQ(o.working_copy()["options"]["cpt"], true);
         EXPECT_TRUE(testing::cpt_data_button(o)->isEnabled());
         click(cpt);
         EXPECT_TRUE(greyed_with(testing::cpt_data_button(o), O::NEEDS_CPT));
       }},
      {"surface elevation follows Use elevations",
       [](Json& p) { p["options"]["surface_elevation"] = 12.5; },
       [](O& o, FoundationDialog&) {
         QWidget* field = testing::form(o, "elevation_form")->widget("surface_elevation");
         EXPECT_TRUE(greyed_with(field, O::NEEDS_ELEVATION));
         QCheckBox* use = nullptr;
         for (QCheckBox* b : o.findChildren<QCheckBox*>())
           if (b->text() == "Use elevations instead of depths") use = b;
         ASSERT_NE(use, nullptr);
         click(use);
         EXPECT_EQ(o.working_copy()["options"]["use_elevation"], true);
         EXPECT_TRUE(field->isEnabled());
         click(use);
         EXPECT_TRUE(greyed_with(field, O::NEEDS_ELEVATION));
         EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), "12.5");
       }},
      {"loading guide follows direction and control", [](Json&) {},
       [](O& o, FoundationDialog&) {
         EXPECT_EQ(testing::guide(o, "loading_guide")->context()->text(),
                   "Compression \u00b7 Head load");
         click(testing::radio(o, "direction_uplift"));
         click(testing::radio(o, "control_tip_movement"));
         EXPECT_EQ(o.working_copy()["loading"]["control"], "Tip movement");
         EXPECT_EQ(testing::guide(o, "loading_guide")->context()->text(),
                   "Uplift \u00b7 Tip movement");
         EXPECT_EQ(testing::guide(o, "loading_guide")->art()->artwork_name(),
                   "loading-uplift-movement");
         click(testing::radio(o, "mode_settlement"));
         click(testing::radio(o, "direction_signed"));
         click(testing::radio(o, "control_head_load"));
         EXPECT_EQ(testing::guide(o, "loading_guide")->art()->artwork_name(),
                   "loading-compression-load");
       }},
      {"US then Cancel hands nothing over", [](Json&) {},
       [](O& o, FoundationDialog& d) {
         const Json draft = d.draft;
         click(testing::radio(o, "units_us"));
         click(testing::box_button(o, QDialogButtonBox::Cancel));
         EXPECT_EQ(d.system, "SI");
         EXPECT_EQ(d.draft, draft);
       }},
      {"US, Apply, Cancel keeps the conversion", [](Json&) {},
       [](O& o, FoundationDialog& d) {
         click(testing::radio(o, "units_us"));
         click(testing::box_button(o, QDialogButtonBox::Apply));
         EXPECT_EQ(testing::unit_of(*testing::form(o, "axial_form"), "shaft_start"), "ft");
         const Json applied = d.draft;
         click(testing::box_button(o, QDialogButtonBox::Cancel));
         EXPECT_EQ(d.system, "US");
         EXPECT_EQ(d.draft, applied);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json project = base_project;
    c.setup(project);
    OptionsOn on(project);
    ASSERT_NE(on.dialog, nullptr);
    c.check(*on.dialog, *on.step);
  }
}

TEST_F(Options, OkRefusesATolerangeOutsideItsBounds) {
  for (const char* typed : {"0", "0.2", "abc"}) {
    SCOPED_TRACE(typed);
    OptionsOn on(driven());
    O& o = *on.dialog;
    const Json draft = on.step->draft;
    o.show();
    auto* tol = qobject_cast<QLineEdit*>(testing::form(o, "solver_form")->widget("tolerance"));
    ASSERT_NE(tol, nullptr);
    tol->setText(typed);
    click(testing::box_button(o, QDialogButtonBox::Ok));
    // The headline, the field and what it holds.
    const QString said = testing::refusal(o)->text();
    EXPECT_TRUE(said.startsWith(O::SOLVER_INPUT + " Convergence")) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QString("Current value: ") + typed)) << said.toStdString();
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(on.step->draft, draft);
  }
}

TEST_F(Options, SummaryListsAdditionalInputAndShowsValuesLiterally) {
  struct Row {
    std::vector<const char*> on;
    QString extra;
  };
  for (const Row& r : std::vector<Row>{{{"cpt", "downdrag"}, "CPT data, Soil settlement"},
                                       {{"load_test", "modifiers", "downdrag", "cpt"},
                                        "CPT data, Soil settlement, Modifiers, Load test"},
                                       {{"modifiers"}, "Modifiers"}}) {
    Json p = driven();
    for (const char* k : r.on) p["options"][k] = true;
    MainWindow w(p);
    FoundationDialog* d = open(w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(
        testing::options_summary(*d)->text().endsWith("<b>Additional input:</b> " + r.extra))
        << testing::options_summary(*d)->text().toStdString();
  }

  Json p = driven();
  p["loading"]["direction"] = "<img src=\"x.png\">";
  MainWindow w(p);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(testing::options_summary(*d)->text().contains(
      "<b>Loading:</b> &lt;img src=&quot;x.png&quot;&gt; / Head load"));
  // An unknown stored direction checks no radio and is handed back as it was.
  OptionsDialog o(*d);
  for (const char* name : {"direction_compression", "direction_uplift", "direction_signed"})
    EXPECT_FALSE(testing::radio(o, name)->isChecked()) << name;
  EXPECT_TRUE(o.apply());
  EXPECT_EQ(d->draft["loading"]["direction"], "<img src=\"x.png\">");
}

TEST_F(Options, EditorCancelLeavesSummaryAndDraft) {
  MainWindow w(driven());
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testing::show_active(*d));
  const Json draft = d->draft;
  const QString summary = testing::options_summary(*d)->text();
  bool ran = false;
  testing::on_options_dialog(
      [&](O& o) {
        click(testing::radio(o, "mode_capacity"));
        click(testing::radio(o, "units_us"));
        QTest::keyClick(&o, Qt::Key_Escape);
        EXPECT_FALSE(o.isVisible());
      },
      &ran);
  click(testing::edit_button(*d));
  ASSERT_TRUE(ran);
  EXPECT_EQ(d->draft, draft);
  EXPECT_EQ(testing::options_summary(*d)->text(), summary);
  EXPECT_EQ(d->system, "SI");
}

TEST_F(Options, CptDataOpensTheReadingsOnTheDialogsCopy) {
  Json p = driven();
  p["options"]["cpt"] = true;
  OptionsOn on(p);
  ASSERT_TRUE(testing::cpt_data_button(*on.dialog)->isEnabled());
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    ran = true;
    EXPECT_EQ(d->windowTitle(), "CPT Measurements");
    d->reject();
  });
  click(testing::cpt_data_button(*on.dialog));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(asked.empty());
}

// The downdrag option settles nothing by itself: ticking it says where the
// soil settlement is entered, unticking takes the note away.
TEST_F(Options, TickingDowndragPointsToTheSoilMovementTab) {
  Json p = driven();
  p["options"]["downdrag"] = false;
  OptionsOn on(p);
  O& o = *on.dialog;
  auto* hint = o.findChild<QLabel*>("downdrag_hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isHidden());
  click(testing::check_box(o, "downdrag"));
  EXPECT_EQ(o.working_copy()["options"]["downdrag"], true);
  EXPECT_FALSE(hint->isHidden());
  EXPECT_TRUE(hint->text().contains("Loading \u2192 Soil Movement")) << hint->text().toStdString();
  click(testing::check_box(o, "downdrag"));
  EXPECT_TRUE(hint->isHidden());

  // A project that has the option on opens with the note shown.
  p["options"]["downdrag"] = true;
  OptionsOn again(p);
  auto* shown = again.dialog->findChild<QLabel*>("downdrag_hint");
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isHidden());
}

}  // namespace
}  // namespace tarvex::ui
