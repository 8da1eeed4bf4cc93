// The soil material editor's t-z preview: the note for each input that
// cannot be drawn, the curve in US units against the engine's own, the
// coalescing of bursts of typing, the context line, and that nothing but
// the preview changes.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "engine/settlement/transfer.h"
#include "soils_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/soils/soil_dialog_test_hook.h"
#include "ui/kit/widgets/data_plot.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Preview = testing::WindowTest;
using testing::param;
using testing::weight;

// The editor draws its preview while it is being built, so a test can read the plot without
// calling update_preview first. Any change to the project must therefore be made in doc
// beforehand, or be followed by an update.
struct PreviewBench {
  explicit PreviewBench(const Json& doc, int i = 0) : w(doc) {
    d = dynamic_cast<FoundationDialog*>(w.open_step("materials"));
    e = std::make_unique<AxialSoilDialog>(d->draft["materials"][static_cast<std::size_t>(i)],
                                          d->system, *d);
  }
  MainWindow w;
  FoundationDialog* d = nullptr;
  // Declared after the window, so the editor is destroyed before it.
  std::unique_ptr<AxialSoilDialog> e;
};

// Cases with two troubles at once fix which note wins: a material without a layer comes before a
// bad parameter, and a bad parameter before a bad weight. The pile lengths 16.0 and 16.5 lie on
// both sides of the limit for the sand's midpoint at 16.5 m, where equal still counts as inside.
// Silt is refused by the example's own method but drawn under USACE, so that note depends on the
// method as well as the family.
TEST_F(Preview, NoteForEveryInputThatCannotBeDrawn) {
  struct Case {
    const char* what;
    std::function<void(Json&)> project;  // the window's project, SI
    int material;
    std::function<void(AxialSoilDialog&)> act;
    QString note;  // empty: a curve is drawn
  };
  const auto none = [](Json&) {};
  const auto keep = [](AxialSoilDialog&) {};
  const std::vector<Case> cases{
      {"clay drawn", none, 0, keep, ""},
      {"sand drawn", none, 1, keep, ""},
      {"no layer uses it", [](Json& p) { p["layers"][1]["material_id"] = p["materials"][0]["id"]; },
       1, [](AxialSoilDialog& e) { param(e, "phi")->setText("x"); },
       "Assign this material to a soil layer to preview its t-z curve."},
      {"capacity mode", [](Json& p) { p["options"]["mode"] = "capacity"; }, 0, keep,
       "Capacity mode computes no load-transfer curves."},
      {"parameter and weight bad", none, 0,
       [](AxialSoilDialog& e) {
         param(e, "su_top")->setText("-1");
         weight(e, "gamma")->setText("0");
       },
       "Correct the numeric input to preview the curve."},
      {"weight 0", none, 0, [](AxialSoilDialog& e) { weight(e, "gamma")->setText("0"); },
       "Enter positive total unit weights."},
      {"weight blank", none, 0, [](AxialSoilDialog& e) { weight(e, "gamma_sat")->setText(""); },
       "Enter positive total unit weights."},
      {"weight letters", none, 0, [](AxialSoilDialog& e) { weight(e, "gamma")->setText("ab"); },
       "Enter positive total unit weights."},
      {"weight 1e-06", none, 0, [](AxialSoilDialog& e) { weight(e, "gamma")->setText("1e-06"); },
       ""},
      {"midpoint below the pile", [](Json& p) { p["sections"][0]["length"] = 16.0; }, 1, keep,
       "This layer midpoint is outside the embedded pile."},
      {"midpoint at the pile's depth", [](Json& p) { p["sections"][0]["length"] = 16.5; }, 1, keep,
       ""},
      {"silt here", none, 0,
       [](AxialSoilDialog& e) {
         testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText("Silt"));
       },
       "This soil family requires manual t-z curves."},
      {"rock", none, 0,
       [](AxialSoilDialog& e) {
         testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText("Rock"));
       },
       "This soil family requires manual t-z curves."},
      {"user defined", none, 0,
       [](AxialSoilDialog& e) {
         testing::family_combo(e)->setCurrentIndex(
             testing::family_combo(e)->findText("User defined"));
       },
       "This soil family requires manual t-z curves."},
      {"silt under USACE", [](Json& p) { p["transfer"]["method"] = "USACE"; }, 0,
       [](AxialSoilDialog& e) {
         testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText("Silt"));
       },
       ""},
      {"layer without material", [](Json& p) { p["layers"][1]["material_id"] = ""; }, 0, keep,
       "Complete pile / soil / transfer input to preview. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = testing::driven();
    // Applied before the bench is built, because the window takes the project when it is
    // constructed.
    c.project(doc);
    PreviewBench b(doc, c.material);
    AxialSoilDialog& e = *b.e;
    c.act(e);
    // Called directly, so the cases don't have to wait for the delay that collects edits.
    e.update_preview();
    if (c.note.isEmpty()) {
      EXPECT_GT(testing::preview_plot(e)->points.size(), 2);
      EXPECT_TRUE(testing::preview_plot(e)->note->isHidden());
      // The text before this ending is the curve's own label, which differs from case to case.
      EXPECT_TRUE(
          testing::preview_context(e)->text().endsWith(" \u00b7 current pile and soil input"));
    } else {
      EXPECT_TRUE(testing::preview_plot(e)->points.isEmpty());
      EXPECT_FALSE(testing::preview_plot(e)->note->isHidden());
      // Only the start is compared, because the note for a layer without material goes on with the
      // engine's message.
      EXPECT_TRUE(testing::preview_plot(e)->note->text().startsWith(c.note))
          << testing::preview_plot(e)->note->text().toStdString();
    }
  }
}

// The project stays in SI whatever units are shown, so the same doc can feed the engine here. The
// plot has to differ from the engine's curve by the unit factors alone: a movement of 0.01 m is
// drawn at about 0.394 in, and a friction of 100 kPa at about 2.09 ksf.
TEST_F(Preview, UsUnitsScaleTheEnginesCurve) {
  Json doc = testing::driven();
  doc["options"]["units"] = "US";
  PreviewBench b(doc, 1);
  AxialSoilDialog& e = *b.e;
  EXPECT_EQ(testing::preview_plot(e)->x_label, "Movement (in)");
  EXPECT_EQ(testing::preview_plot(e)->y_label, "Unit friction (ksf)");
  const double depth = 16.5;  // the sand layer's middle, m
  // The engine's chain is built by hand, each object from the one before, to get a curve that owes
  // nothing to the editor.
  const engine::Profile profile(doc);
  engine::CapacityRun run(profile);
  engine::Transfer transfer(run);
  const engine::Curve curve = transfer.shaft(depth);
  // An assertion that stops the test, since the loop uses the curve's indices on the plot's
  // points.
  ASSERT_EQ(testing::preview_plot(e)->points.size(), static_cast<qsizetype>(curve.size()));
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const QPointF p = testing::preview_plot(e)->points[static_cast<qsizetype>(i)];
    // The tolerance is relative, with 1 added so that a point at or near zero still has some room
    // for rounding.
    EXPECT_NEAR(p.x(), curve.x()[i] * 39.37007874015748, 1e-9 * (1 + std::abs(p.x()))) << i;
    EXPECT_NEAR(p.y(), curve.y()[i] * 0.02088543423315013, 1e-9 * (1 + std::abs(p.y()))) << i;
  }
  EXPECT_EQ(testing::preview_context(e)->text(),
            QString::fromStdString(curve.label()) + " \u00b7 current pile and soil input");
}

// Neither sync_input nor accept is called, so the preview has to read the fields themselves. A
// higher shear strength must then raise the friction at the last point of the curve.
TEST_F(Preview, TypedValuesReachTheCurve) {
  PreviewBench b(testing::driven(), 0);
  AxialSoilDialog& e = *b.e;
  const double before = testing::preview_plot(e)->points.back().y();
  param(e, "su_top")->setText("50");
  param(e, "su_bottom")->setText("80");
  e.update_preview();
  EXPECT_GT(testing::preview_plot(e)->points.back().y(), before);
}

// Every edit has to put the pending run off again, so that typing a number computes one curve and
// not one for each key.
TEST_F(Preview, BurstOfChangesRecomputesOnce) {
  PreviewBench b(testing::driven(), 0);
  AxialSoilDialog& e = *b.e;
  // Lets anything still pending from the opening run out, so that the count taken next is a steady
  // base.
  QTest::qWait(200);
  const int runs = soil_dialog_view(e).preview_runs;
  for (const char* text : {"2", "26", "27", "28", "29"}) {
    param(e, "su_top")->setText(text);
    // Shorter than the delay, while the five waits together last about 100 ms. A delay counted
    // from the first edit alone could run out within the burst.
    QTest::qWait(20);
  }
  EXPECT_EQ(soil_dialog_view(e).preview_runs, runs);
  // Long enough for the delay after the last edit to pass, and exactly one run may have been
  // added.
  QTest::qWait(250);
  EXPECT_EQ(soil_dialog_view(e).preview_runs, runs + 1);
  // The list has a single entry that is already current, so this changes nothing and emits no
  // signal. The one further run counted below comes from the weight, which is delayed like the
  // parameters.
  testing::preview_depth(e)->setCurrentIndex(0);
  weight(e, "gamma")->setText("19");
  QTest::qWait(250);
  EXPECT_EQ(soil_dialog_view(e).preview_runs, runs + 2);
}

// A bad input is usually half typed, so the line of the last curve stays. When the engine fails on
// readable input, that line would describe a curve that can't be had, and it is cleared.
TEST_F(Preview, ContextLineKeptByInputFailuresEmptiedByEngineFailures) {
  PreviewBench b(testing::driven(), 0);
  AxialSoilDialog& e = *b.e;
  const QString drawn = testing::preview_context(e)->text();
  ASSERT_FALSE(drawn.isEmpty());
  param(e, "su_top")->setText("-1");
  e.update_preview();
  EXPECT_EQ(testing::preview_plot(e)->note->text(),
            "Correct the numeric input to preview the curve.");
  EXPECT_EQ(testing::preview_context(e)->text(), drawn);
  // The input has to be valid again, or the check of the fields would stop the update before it
  // gets to the engine.
  param(e, "su_top")->setText("25");
  // The editor reads the step's draft as it is now.
  b.d->draft["layers"][1]["material_id"] = "";
  e.update_preview();
  EXPECT_TRUE(testing::preview_plot(e)->points.isEmpty());
  EXPECT_TRUE(testing::preview_plot(e)->note->text().startsWith(
      "Complete pile / soil / transfer input to preview. "));
  // The fixed beginning is 50 characters long with its last blank, so more than 52 means at least
  // three characters of the engine's message.
  EXPECT_GT(testing::preview_plot(e)->note->text().size(),
            52);  // the engine's own message follows
  EXPECT_TRUE(testing::preview_context(e)->text().isEmpty());
}

// The typed values are deliberately left unsynced: the preview has to use them without writing
// them into the material or the step's draft.
TEST_F(Preview, NothingButThePreviewChanges) {
  PreviewBench b(testing::driven(), 0);
  AxialSoilDialog& e = *b.e;
  param(e, "su_top")->setText("44");
  weight(e, "gamma")->setText("17.5");
  // Both copies are taken after the typing and just before the update, so a difference can only
  // come from update_preview.
  const Json data = e.data;
  const Json draft = b.d->draft;
  e.update_preview();
  // Makes sure a curve was really computed. An update that stopped early at a note would leave the
  // data alone and prove nothing.
  ASSERT_FALSE(testing::preview_plot(e)->points.isEmpty());
  EXPECT_TRUE(base::value_equals(e.data, data));
  EXPECT_TRUE(base::value_equals(b.d->draft, draft));
}

}  // namespace
}  // namespace tarvex::ui
