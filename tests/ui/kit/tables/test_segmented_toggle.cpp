// The segmented toggle: its selection and signal through construction, real
// clicks, keyboard activation, set_value and disabling, as one table of
// scripted steps; and the stylesheet hooks it relies on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QFrame>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/common/palette.h"
#include "ui/kit/common/segmented_toggle.h"
#include "ui/kit/tables/tables_app.h"

using namespace tarvex::ui;
using tarvex::testing::tables_app;

namespace {

// What a step does to the toggle before its state is checked; none checks the state as it stands.
enum class Act { none, click, key, set_value, enable, disable };

// One action and the state expected after it. Steps are written by position, so fields an action
// doesn't use are filled with -1 or "". An empty selected means that no segment is pressed.
struct Step {
  Act act;
  int segment = -1;        // click, key
  const char* value = "";  // set_value
  std::optional<QString> selected;
  QStringList emitted;  // changed since the previous step
};

// A toggle and the steps run on it in order, each starting from the state the last one left. An
// empty initial means no value was given, which selects the first option; a value that matches no
// option, such as "bored", selects nothing.
struct ToggleCase {
  const char* name;
  std::vector<SegmentedToggle::Option> options;
  std::optional<QString> initial;
  std::vector<Step> steps;
};

// In each pair the first text is the value that is selected and emitted, the second the one shown
// on the button.
const std::vector<SegmentedToggle::Option> TWO = {{"driven", "Driven"}, {"drilled", "Drilled"}};
const std::vector<SegmentedToggle::Option> THREE = {
    {"si", "SI"}, {"us", "US customary"}, {"mixed", "Mixed"}};

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. In the last case the click while disabled changes nothing, set_value still moves
// the selection to "drilled", and after enabling a click on segment 0 brings back "driven" with
// one signal.
const std::vector<ToggleCase>& cases() {
  static const std::vector<ToggleCase> all = {
      {"no options: empty strip, nothing selected, set_value changes nothing",
       {},
       std::nullopt,
       {{Act::none, -1, "", std::nullopt, {}}, {Act::set_value, -1, "a", std::nullopt, {}}}},
      {"no value: the first option, without a signal",
       TWO,
       std::nullopt,
       {{Act::none, -1, "", "driven", {}}}},
      {"a given value is selected, without a signal", THREE, "us", {{Act::none, -1, "", "us", {}}}},
      {"an unmatched value selects nothing until the first click",
       TWO,
       "bored",
       {{Act::none, -1, "", std::nullopt, {}},
        {Act::set_value, -1, "cast", std::nullopt, {}},
        {Act::click, 1, "", "drilled", {"drilled"}}}},
      {"set_value is silent; an unmatched one keeps the selection",
       TWO,
       std::nullopt,
       {{Act::set_value, -1, "drilled", "drilled", {}},
        {Act::set_value, -1, "cast", "drilled", {}},
        {Act::set_value, -1, "driven", "driven", {}}}},
      {"a click on the selected segment emits its value again",
       THREE,
       "si",
       {{Act::click, 0, "", "si", {"si"}}, {Act::click, 0, "", "si", {"si"}}}},
      {"a click on another segment moves the selection and emits once",
       THREE,
       "si",
       {{Act::click, 2, "", "mixed", {"mixed"}}, {Act::click, 1, "", "us", {"us"}}}},
      {"keyboard activation of the focused segment counts as a click",
       THREE,
       "si",
       {{Act::key, 1, "", "us", {"us"}}, {Act::key, 1, "", "us", {"us"}}}},
      {"disabled segments take no clicks; enabled again they do",
       TWO,
       std::nullopt,
       {{Act::disable, -1, "", "driven", {}},
        {Act::click, 1, "", "driven", {}},
        {Act::set_value, -1, "drilled", "drilled", {}},
        {Act::enable, -1, "", "drilled", {}},
        {Act::click, 0, "", "driven", {"driven"}}}},
  };
  return all;
}

}  // namespace

TEST(SegmentedToggle, EdgeCases) {
  tables_app();
  for (const ToggleCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // Each case gets its own toggle, so no selection carries over to the next.
    SegmentedToggle toggle(c.options, c.initial);
    QSignalSpy spy(&toggle, &SegmentedToggle::changed);
    toggle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toggle));
    // Stops here on a wrong count, because the steps index into buttons() without a check of their
    // own.
    ASSERT_EQ(toggle.buttons().size(), qsizetype(c.options.size()));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (step.act) {
        case Act::none:
          break;
        case Act::click:
          QTest::mouseClick(toggle.buttons()[step.segment], Qt::LeftButton);
          break;
        case Act::key:
          // The focus is moved first, as a user would do with the keyboard; Space then presses and
          // releases the button, which counts as a click.
          toggle.buttons()[step.segment]->setFocus();
          QTest::keyClick(toggle.buttons()[step.segment], Qt::Key_Space);
          break;
        case Act::set_value:
          toggle.set_value(step.value);
          break;
        case Act::enable:
        case Act::disable:
          // The two actions share this branch and differ only in the flag. The toggle as a whole
          // and each of its buttons must report the same state.
          toggle.set_segments_enabled(step.act == Act::enable);
          EXPECT_EQ(toggle.isEnabled(), step.act == Act::enable);
          for (QPushButton* b : toggle.buttons())
            EXPECT_EQ(b->isEnabled(), step.act == Act::enable);
          break;
      }
      EXPECT_EQ(toggle.value(), step.selected);
      QStringList emitted;
      // Each recorded signal is a list of arguments, and the first one is the value.
      for (const QList<QVariant>& args : spy) emitted << args.at(0).toString();
      // Without this, the second click on "si" would be compared against both signals and fail.
      spy.clear();
      EXPECT_EQ(emitted, step.emitted);
      // Never two segments pressed at once.
      int pressed = 0;
      // A checked button adds 1. The sum must be 1 with a selection and 0 without, so the buttons
      // have to agree with value().
      for (QPushButton* b : toggle.buttons()) pressed += b->isChecked();
      EXPECT_EQ(pressed, step.selected ? 1 : 0);
    }
  }
}

// The look comes from the stylesheet through the object names and the
// checked state: the pressed segment is accent blue, the others the field's
// white; disabled segments are drawn in text_faint.
TEST(SegmentedToggle, StylesheetHooks) {
  tables_app();
  SegmentedToggle toggle(THREE, "us");
  // The toggle is made wider than its segments need, so a strip that stretched with it would fail
  // the width check below.
  toggle.resize(400, toggle.sizeHint().height());
  toggle.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&toggle));
  QFrame* frame = toggle.findChild<QFrame*>("SegToggle");
  ASSERT_NE(frame, nullptr);
  EXPECT_LT(frame->width(), toggle.width()) << "the strip keeps its natural width at the left";
  EXPECT_EQ(frame->x(), 0);

  // Taken before the segments are disabled, so it shows the enabled colours.
  const QImage picture = toggle.grab().toImage();
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = toggle.buttons()[i];
    EXPECT_EQ(b->objectName(), "SegButton");
    EXPECT_EQ(b->text(), THREE[std::size_t(i)].second);
    // Two pixels below the top edge, the point lies above the text and shows the button's
    // background. It is mapped to the toggle because the picture covers the whole toggle.
    const QPoint top_middle = b->mapTo(&toggle, QPoint(b->width() / 2, 2));
    EXPECT_EQ(picture.pixelColor(top_middle).name().toUpper(),
              i == 1 ? LIGHT.text("accent") : LIGHT.text("input_bg"))
        << "segment " << i;
  }
  toggle.set_segments_enabled(false);
  // Drawn text is blended at its edges, so the colour is read from the palette's Disabled group
  // instead of from a picture.
  EXPECT_EQ(toggle.buttons()[0]->palette().color(QPalette::Disabled, QPalette::ButtonText),
            LIGHT.color("text_faint"));
}
