// What the 2-D model drawing reads: names shown as typed, fields of the
// wrong kind or missing refused with their error families, and the drawing
// fixture file as a whole.
#include <gtest/gtest.h>

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <functional>

#include "base/errors.h"
#include "model/reader.h"
#include "model_fixture.h"
#include "scene_listing.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/kit/widgets/plain_tip.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::ModelTab;
using testing::section;

// A valid project that both tests start from. Its names contain tags and an ampersand, so a label
// or tooltip that read them as markup would show something else. The wrong-field rows each break
// one entry of a fresh copy.
Json clay_project() {
  Json p = testing::bare_project();
  p["materials"] = Json::array({testing::material("m", "<b>Clay</b> & silt")});
  p["layers"] = Json::array({testing::layer(10, "m")});
  p["sections"] = Json::array({section("Pipe", 8, 0.6, "<i>Pier</i> <A>", 0, 0.02)});
  p["pile"]["tip"] = "Open \u00b7 <plugged>";
  return p;
}

// Ascending order lists the bottommost item first, so the position in the result is the stacking
// order. The tests index into it and depend on that.
std::vector<QGraphicsSimpleTextItem*> texts(QGraphicsScene& scene) {
  std::vector<QGraphicsSimpleTextItem*> out;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) out.push_back(t);
  return out;
}

TEST(ModelReading, NamesShowLiterally) {
  ModelTab tab;
  tab.draw(clay_project());
  const std::vector<QGraphicsSimpleTextItem*> labels = texts(tab.scene);
  // Must stop here on a mismatch, since the next lines read both entries.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->text(), "<b>Clay</b> & silt");
  EXPECT_EQ(labels[1]->text(), "Open \u00b7 <plugged>");

  // The point lies on the pile axis, 40 px down a section 96 px long. The soil lies there too, so
  // the body is picked by its tag under key 0.
  const auto sections = tab.scene.items(QPointF(204, 40));
  const auto body = std::find_if(sections.begin(), sections.end(),
                                 [](QGraphicsItem* i) { return i->data(0) == "sections"; });
  ASSERT_NE(body, sections.end());
  // The first check ties the tooltip to plain_tip, the second to its literal result. Qt shows a
  // tooltip that looks like markup as rich text, so without the escaping the tags would vanish
  // from view.
  EXPECT_EQ((*body)->toolTip(), plain_tip("<i>Pier</i> <A> (double-click to edit)"));
  EXPECT_EQ((*body)->toolTip().toStdString(),
            "<p>&lt;i&gt;Pier&lt;/i&gt; &lt;A&gt; (double-click to edit)</p>");
}

// The message is compared in full and the flag picks the exception type, so a row fails when
// either changes. A missing key belongs to NotFoundError, a value of the wrong kind to
// WrongTypeError.
TEST(ModelReading, WrongOrMissingFieldsFailWithTheirFamily) {
  struct Row {
    const char* name;
    std::function<void(Json&)> edit;
    bool lookup;  // NotFoundError, else WrongTypeError
    const char* message;
  };
  // Text that looks like a number, such as "0.6", is refused and not converted. A layer whose
  // material_id key is missing is an error too, unlike an id that matches no material, which is
  // drawn as "(unassigned)".
  const Row rows[] = {
      {"a text diameter", [](Json& p) { p["sections"][0]["diameter"] = "0.6"; }, false,
       "The diameter of a pile section must be a number."},
      {"a text thickness", [](Json& p) { p["layers"][0]["thickness"] = "10"; }, false,
       "The thickness of a soil layer must be a number."},
      {"a number for a name", [](Json& p) { p["materials"][0]["name"] = 7; }, false,
       "The name of a soil material must be a text."},
      {"a section without a wall", [](Json& p) { p["sections"][0].erase("wall"); }, true,
       "A pile section has no wall."},
      {"a layer without a material", [](Json& p) { p["layers"][0].erase("material_id"); }, true,
       "A soil layer has no material_id."},
      {"no water block", [](Json& p) { p.erase("water"); }, true, "The project has no water."},
      {"no units", [](Json& p) { p["options"].erase("units"); }, true,
       "The options block has no units."},
      {"sections not a table", [](Json& p) { p["sections"] = Json::object(); }, false,
       "The sections of the project must be a table."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModelTab tab;
    Json p = clay_project();
    r.edit(p);
    try {
      tab.draw(p);
      // Reached when draw returns normally. An exception of a third type is not caught here and is
      // reported by the test framework as a failure.
      ADD_FAILURE() << "no failure";
    } catch (const NotFoundError& e) {
      EXPECT_TRUE(r.lookup);
      EXPECT_STREQ(e.what(), r.message);
    } catch (const WrongTypeError& e) {
      EXPECT_FALSE(r.lookup);
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

// Three layers (one unassigned), a tapered, a rectangular, an H and an open
// plugged pipe section, battered 10 degrees, under a head load.
TEST(ModelReading, TheDrawingFixture) {
  // The step is needed for the arrow, which is expected as the last member of the group.
  ModelTab tab("loads");
  tab.draw(model::load_project(TARVEX_TEST_DATA "/ui/drawing.tvxp"), true);
  // The fit is queued while drawing; one turn of the event loop runs it, and before that
  // fit_pending could still be set.
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  ASSERT_NE(tab.win.pile_group, nullptr);
  EXPECT_EQ(tab.win.pile_group->rotation(), -10.0);

  std::vector<std::string> kinds, labels;
  for (QGraphicsItem* item : tab.win.pile_group->childItems()) {
    kinds.push_back(testing::kind_of(testing::item_line(*item)));
  }
  // Four bodies, with a joint after each one but the first, then the open end, the axis, the label
  // and the arrow. The tapered section is the single polygon.
  EXPECT_EQ(kinds, (std::vector<std::string>{"section-poly", "section-rect", "line", "section-rect",
                                             "line", "section-rect", "line", "rect", "line", "text",
                                             "arrow"}));
  for (QGraphicsSimpleTextItem* t : texts(tab.scene)) labels.push_back(t->text().toStdString());
  // The tip label turns with the pile, inside the group at the level of z 0,
  // so it stacks below the soil labels.
  EXPECT_EQ(labels, (std::vector<std::string>{"Open \u00b7 plugged", "Soft clay", "(unassigned)",
                                              "Medium dense sand"}));
}

}  // namespace
}  // namespace tarvex::ui
