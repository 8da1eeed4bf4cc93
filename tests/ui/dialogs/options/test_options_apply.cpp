// Apply and OK of the options dialog: the three forms checked in order, the
// draft converted only when the unit system or the elevation setting
// changed, stored depths kept when the shown reference moves.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <string>
#include <vector>

#include "model/examples.h"
#include "options_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::OptionsOn;
using OptionsApply = testing::WindowTest;
using O = OptionsDialog;

// A real click on a button the user can see, near its left end, where a
// radio button or check box has its mark; a button on a page not shown (or
// of a dialog not shown) is clicked through its own click().
void click_button(QAbstractButton* b) {
  if (b->isVisible())
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
  else b->click();
}

void type_in(InputForm* form, const char* key, const QString& text) {
  auto* field = qobject_cast<QLineEdit*>(form->widget(key));
  ASSERT_NE(field, nullptr) << key;
  field->setText(text);
}

QCheckBox* box(O& o, const QString& text) {
  for (QCheckBox* b : o.findChildren<QCheckBox*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST_F(OptionsApply, NewSurfaceElevationMovesShownElevationsNotStoredDepths) {
  Json p = model::example_project("driven");
  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 100.0;
  p["settlement"] = Json::array({Json{{"depth", 10.0}, {"movement", 0.02}}});
  OptionsOn on(p);
  O& o = *on.dialog;
  EXPECT_EQ(o.working_copy()["settlement"][0]["depth"].get<double>(), 90.0);
  type_in(testing::form(o, "elevation_form"), "surface_elevation", "105");
  ASSERT_TRUE(o.apply());
  EXPECT_EQ(o.working_copy()["settlement"][0]["depth"].get<double>(), 95.0);
  EXPECT_EQ(on.step->draft["settlement"][0]["depth"].get<double>(), 95.0);
  EXPECT_EQ(on.step->draft["options"]["surface_elevation"].get<double>(), 105.0);
  EXPECT_EQ(on.step->system, "SI");

  on.step->accept();
  EXPECT_EQ(on.w->project()["settlement"][0]["depth"].get<double>(), 10.0);
  EXPECT_EQ(on.w->project()["settlement"][0]["movement"].get<double>(), 0.02);
  EXPECT_EQ(on.w->project()["options"]["surface_elevation"].get<double>(), 105.0);
}

TEST_F(OptionsApply, TickingElevationsShowsCptDepthsAsElevations) {
  Json p = model::example_project("driven");
  p["options"]["surface_elevation"] = 50.0;
  p["cpt"] = Json::array({Json{{"depth", 2.0}, {"qc", 5000.0}, {"fs", 50.0}, {"u2", 0.0}},
                          Json{{"depth", 4.5}, {"qc", 7000.0}, {"fs", 60.0}, {"u2", 0.0}}});
  OptionsOn on(p);
  O& o = *on.dialog;
  QCheckBox* use = box(o, "Use elevations instead of depths");
  ASSERT_NE(use, nullptr);
  click_button(use);
  EXPECT_EQ(on.step->draft["cpt"][0]["depth"].get<double>(), 2.0);  // not before Apply
  ASSERT_TRUE(o.apply());
  EXPECT_EQ(on.step->draft["cpt"][0]["depth"].get<double>(), 48.0);
  EXPECT_EQ(on.step->draft["cpt"][1]["depth"].get<double>(), 45.5);
  EXPECT_EQ(on.step->draft["cpt"][1]["qc"].get<double>(), 7000.0);
  EXPECT_EQ(on.step->draft["options"]["use_elevation"], true);
  // Applying again converts nothing further.
  ASSERT_TRUE(o.apply());
  EXPECT_EQ(on.step->draft["cpt"][0]["depth"].get<double>(), 48.0);
}

TEST_F(OptionsApply, FormsAreCheckedInOrderAndTheFirstRefusalSpeaks) {
  struct Row {
    const char* name;
    const char* direction;
    QString tolerance;
    QString uplift;
    QString surface;
    QString message;  // empty: accepted
  };
  const std::vector<Row> rows = {
      {"tolerance 0 before a bad uplift factor", "Uplift", "0", "2", "0", O::SOLVER_INPUT},
      {"tolerance at its upper bound", "Compression", "0.1", "0.8", "0", ""},
      {"uplift factor above 1 under Uplift", "Uplift", "0.001", "2", "0", O::AXIAL_INPUT},
      {"a greyed uplift factor is not bounded", "Compression", "0.001", "2", "0", ""},
      {"a blank surface elevation", "Compression", "0.001", "0.8", "", O::SURFACE_INPUT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OptionsOn on(model::example_project("driven"));
    O& o = *on.dialog;
    const Json draft = on.step->draft;
    click_button(testing::radio(o, QString("direction_") + QString(r.direction).toLower()));
    type_in(testing::form(o, "solver_form"), "tolerance", r.tolerance);
    type_in(testing::form(o, "axial_form"), "uplift_factor", r.uplift);
    type_in(testing::form(o, "elevation_form"), "surface_elevation", r.surface);
    const bool ok = o.apply();
    EXPECT_EQ(ok, r.message.isEmpty());
    // The headline, then the input it names and why.
    if (r.message.isEmpty()) {
      EXPECT_EQ(testing::refusal(o)->text(), "");
    } else {
      EXPECT_TRUE(testing::refusal(o)->text().startsWith(r.message + " "))
          << testing::refusal(o)->text().toStdString();
    }
    if (ok) {
      EXPECT_EQ(on.step->draft["solver"]["tolerance"].get<double>(), r.tolerance.toDouble());
      EXPECT_EQ(on.step->draft["loading"]["direction"], r.direction);
    } else {
      EXPECT_EQ(on.step->draft, draft);
    }
  }
}

TEST_F(OptionsApply, ModeChangeAloneConvertsNothing) {
  Json p = model::example_project("driven");
  p["options"]["units"] = "US";
  OptionsOn on(p);
  O& o = *on.dialog;
  const Json draft = on.step->draft;
  click_button(testing::radio(o, "mode_settlement"));
  o.show();
  click_button(testing::dialog_buttons(o)->button(QDialogButtonBox::Ok));
  EXPECT_FALSE(o.isVisible());
  EXPECT_EQ(o.result(), QDialog::Accepted);
  Json expected = draft;
  expected["options"]["mode"] = "settlement";
  EXPECT_EQ(testing::first_bit_difference(on.step->draft, expected), "");
  EXPECT_EQ(on.step->system, "US");
}

TEST_F(OptionsApply, UsBackToSiRestoresTheStoredNumbersExactly) {
  OptionsOn on(model::example_project("driven"));
  const Json old = on.w->project();
  O& o = *on.dialog;
  click_button(testing::radio(o, "units_us"));
  ASSERT_TRUE(o.apply());
  EXPECT_NEAR(on.step->draft["capacity"]["increment"].get<double>(),
              old["capacity"]["increment"].get<double>() / 0.3048, 1e-9);
  click_button(testing::radio(o, "units_si"));
  ASSERT_TRUE(o.apply());
  EXPECT_EQ(on.step->system, "SI");
  EXPECT_EQ(testing::unit_of(*testing::form(o, "axial_form"), "shaft_start"), "m");
  on.step->accept();
  EXPECT_EQ(testing::first_bit_difference(on.w->project(), old), "");
}

}  // namespace
}  // namespace tarvex::ui
