// GuideSlot: the eleven guides and their first pictures, the box's sizes, the
// loading guide following direction and control, other guides keeping their
// picture, and the failures.
#include <gtest/gtest.h>

#include <QLayout>
#include <map>
#include <memory>
#include <string>

#include "base/errors.h"
#include "support/styled_app.h"
#include "ui/kit/artwork/fixtures.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/widgets/guide_slot.h"

namespace tarvex::ui {
namespace {

// Written out here, not read from the class, so a changed entry shows.
const std::map<std::string, QString> FIRST_PICTURES = {
    {"I-01", "options-driven"},
    {"I-02", "section-geometry"},
    {"I-03", "capacity-compression"},
    {"I-04", "transfer-curves"},
    {"I-05", "loading-compression-load"},
    {"I-06", "soil-movement"},
    {"I-07", "transfer-modifiers"},
    {"I-08", "load-test"},
    {"I-09", "tip-closed"},
    {"I-10", "output-depths"},
    {"I-11", "factors-nominal"},
};

// Widgets need the application object first, so it is set up once, before the first test of the
// suite.
class Guide : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tarvex::testing::styled_app(); }
};

TEST_F(Guide, ElevenCodesWithTheirPicturesAndSizes) {
  // Equal sizes together with the key check catch an added or renamed code. A duplicate entry
  // could still hide a missing code here, but the loop below builds a slot for every expected code
  // and would fail on the missing one.
  ASSERT_EQ(GuideSlot::DEFAULTS.size(), FIRST_PICTURES.size());
  for (const auto& d : GuideSlot::DEFAULTS) {
    EXPECT_EQ(FIRST_PICTURES.count(std::string(d.code)), 1u) << d.code;
  }
  QWidget parent;
  for (const auto& [code, picture] : FIRST_PICTURES) {
    SCOPED_TRACE(code);
    const QString context = "Context of " + QString::fromStdString(code);
    // The slots pile up under parent, which deletes them at the end of the test.
    auto* slot = new GuideSlot(QString::fromStdString(code), context, &parent);
    EXPECT_EQ(slot->parent(), &parent);
    EXPECT_EQ(slot->title(), "Visual guide");
    EXPECT_EQ(slot->code(), QString::fromStdString(code));
    EXPECT_EQ(slot->art()->artwork_name(), picture);
    EXPECT_EQ(slot->art()->folder(), "guides");
    EXPECT_EQ(slot->toolTip(), context);
    EXPECT_EQ(slot->context()->text(), context);
    // isHidden tells that the label itself was hidden. isVisible would be false for every widget
    // here, since parent is never shown.
    EXPECT_TRUE(slot->context()->isHidden());
    EXPECT_EQ(slot->context()->parent(), slot);

    // The picture is the layout's only item; the hidden label is not in it.
    QLayout* layout = slot->layout();
    // These two stop the test on failure, because the lines after them use the layout and its
    // first item.
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), slot->art());
    EXPECT_EQ(layout->contentsMargins(), QMargins(8, 8, 8, 6));

    // I-06 gets 285 and 150, I-05 gets 210 and 108, and the other nine get 210 and 80.
    const int max_height = code == "I-06" ? 285 : 210;
    const int picture_min = code == "I-06" ? 150 : code == "I-05" ? 108 : 80;
    EXPECT_EQ(slot->maximumHeight(), max_height);
    EXPECT_EQ(slot->art()->minimumHeight(), picture_min);
    EXPECT_EQ(slot->art()->minimumWidth(), 100);
  }
}

// Direction and control are picked independently, with compression and load as the fallbacks.
// "Signed · Tip movement" names no uplift but does name the movement, so it gives
// loading-compression-movement; the lower-case row matches neither word and falls back on both.
TEST_F(Guide, LoadingGuideFollowsDirectionAndControl) {
  const struct {
    const char* context;
    const char* picture;
  } cases[] = {
      {"", "loading-compression-load"},
      {"Compression \u00b7 Head load", "loading-compression-load"},
      {"Compression \u00b7 Tip movement", "loading-compression-movement"},
      {"Uplift \u00b7 Head load", "loading-uplift-load"},
      {"Uplift \u00b7 Tip movement", "loading-uplift-movement"},
      {"Signed \u00b7 Head load", "loading-compression-load"},
      {"Signed \u00b7 Tip movement", "loading-compression-movement"},
      {"uplift \u00b7 tip movement", "loading-compression-load"},  // case-sensitive
      {"Uplift", "loading-uplift-load"},
  };
  // Built with the context, and switched to it on one box in turn.
  GuideSlot switched("I-05", "");
  // The switched box carries its picture from row to row, so a part that failed to go back would
  // show: from "Uplift · Tip movement" to "Signed · Head load" both parts must change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    GuideSlot built("I-05", c.context);
    EXPECT_EQ(built.art()->artwork_name(), c.picture);
    switched.set_context(c.context);
    EXPECT_EQ(switched.art()->artwork_name(), c.picture);
    EXPECT_EQ(switched.toolTip(), c.context);
    EXPECT_EQ(switched.context()->text(), c.context);
    EXPECT_EQ(switched.maximumHeight(), 210);
  }
}

TEST_F(Guide, OtherGuidesChangeOnlyTheirTooltip) {
  for (const char* code : {"I-03", "I-06", "I-09"}) {
    SCOPED_TRACE(code);
    GuideSlot slot(code, "Compression");
    // Read before the switch, so the test needs no picture names. The new context would change
    // both parts of the picture on I-05.
    const QString picture = slot.art()->artwork_name();
    // Names with tags stay as written: the tooltip is the text itself.
    slot.set_context("Uplift \u00b7 Tip movement <b>Pier A</b>");
    EXPECT_EQ(slot.art()->artwork_name(), picture);
    EXPECT_EQ(slot.toolTip(), "Uplift \u00b7 Tip movement <b>Pier A</b>");
    EXPECT_EQ(slot.context()->text(), "Uplift \u00b7 Tip movement <b>Pier A</b>");
  }
}

TEST_F(Guide, SetArtworkKeepsTitleTooltipAndHeights) {
  // I-06 differs from the usual sizes in both heights, so a fall back to 210 or 80 while the
  // picture is replaced would be noticed.
  GuideSlot slot("I-06", "Soil moves down");
  slot.set_artwork("tip-plugged");
  EXPECT_EQ(slot.art()->artwork_name(), "tip-plugged");
  EXPECT_EQ(slot.title(), "Visual guide");
  EXPECT_EQ(slot.toolTip(), "Soil moves down");
  EXPECT_EQ(slot.maximumHeight(), 285);
  EXPECT_EQ(slot.art()->minimumHeight(), 150);
  EXPECT_EQ(slot.code(), "I-06");
  EXPECT_TRUE(tarvex::testing::save_artifact(slot, "guide-slot-i06.png"));
}

TEST_F(Guide, UnknownCodeIsALookupError) {
  QWidget parent;
  // Near misses on purpose: just past each end of the range, lower case, empty, no leading zero
  // and a leading blank. The code must match exactly, without trimming or case folding.
  for (const char* code : {"I-12", "I-00", "i-05", "", "I-5", " I-05"}) {
    SCOPED_TRACE(code);
    // When a constructor throws, C++ destroys the bases already built, and a destroyed QObject
    // leaves its parent's list of children. The check after the loop depends on this.
    EXPECT_THROW(GuideSlot(code, "", &parent), NotFoundError);
  }
  // A failed construction leaves nothing behind under the parent.
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
}

TEST_F(Guide, MissingOrBrokenPictureKeepsTheShownOne) {
  const QString broken = tarvex::testing::unique_name("broken-guide");
  // This file exists but is not well-formed XML, so the loop covers both an absent picture and an
  // unreadable one; both must give the same message with the full path.
  tarvex::testing::ResourceFile file(RES() + "/guides/" + broken + ".svg", "<svg not closed");
  GuideSlot slot("I-09", "Tip");
  for (const QString& name : {QString("no-such-guide"), broken}) {
    SCOPED_TRACE(name.toStdString());
    // A plain try is used because the message is compared too. ADD_FAILURE reports a call that
    // returns normally, and another exception type is not caught here and fails the test.
    try {
      slot.set_artwork(name);
      ADD_FAILURE() << "no failure";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), "Missing or invalid artwork: " +
                                           (RES() + "/guides/" + name + ".svg").toStdString());
    }
    // The slot is reused, so the second failure starts from the picture that survived the first.
    EXPECT_EQ(slot.art()->artwork_name(), "tip-closed");
  }
}

}  // namespace
}  // namespace tarvex::ui
