// The numeric field: its check and tooltips, its reading, its initial text,
// the mark during typing and the selection when entered by keyboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "support/grouped_refusal.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/numbers/default_locale.h"

using namespace tarvex::ui;
using tarvex::testing::DefaultLocale;

namespace {

bool marked(const QLineEdit& le) { return le.property("invalid") == QVariant(true); }

struct CheckRow {
  const char* locale;
  NumericRange range;
  const char* text;
  bool acceptable;
  QString tooltip;
};

}  // namespace

TEST(NumericLineEdit, CheckAndTooltip) {
  const CheckRow rows[] = {
      // The worked tooltips.
      // A text that is no number is asked for a number, whatever the bounds.
      {"en_US", {.lo = 0, .hi = 100}, "abc", false, "Enter a valid number. Current value: abc"},
      {"en_US", {.lo = 0}, "abc", false, "Enter a valid number. Current value: abc"},
      {"en_US", {.lo = 0.5}, "", false, "Enter at least 0.5. Current value: (empty)"},
      {"en_US", {.hi = 1000000}, "2000000", false, "Enter at most 1e+06. Current value: 2000000"},
      {"en_US", {}, "1e999", false, "Enter a valid number. Current value: 1e999"},
      {"de_DE", {.lo = 0}, "200.000", false, tarvex::testing::grouped_refusal_q("200000")},
      // Bounds are inclusive.
      {"en_US", {.lo = 0, .hi = 10}, "0", true, ""},
      {"en_US", {.lo = 0, .hi = 10}, "10", true, ""},
      {"en_US",
       {.lo = 0, .hi = 10},
       "10.000001",
       false,
       "Enter between 0 and 10. Current value: 10.000001"},
      {"en_US",
       {.lo = 0, .hi = 10},
       "-1e-9",
       false,
       "Enter between 0 and 10. Current value: -1e-9"},
      // Blank and white space only.
      {"en_US", {.allow_blank = true}, "", true, ""},
      {"en_US", {.lo = 1, .allow_blank = true}, " \t ", true, ""},
      {"en_US", {}, "   ", false, "Enter a valid number. Current value: (empty)"},
      // Arithmetic is read; the current value is the text typed, trimmed.
      {"en_US", {.hi = 10}, "2*3", true, ""},
      {"en_US", {.hi = 5}, "2*3", false, "Enter at most 5. Current value: 2*3"},
      {"en_US", {.hi = 5}, "  7 ", false, "Enter at most 5. Current value: 7"},
      // A decimal comma is always read; grouping is refused per locale.
      {"en_US", {.lo = 0, .hi = 3}, "2,5", true, ""},
      {"en_US",
       {.lo = 0},
       "1,000",
       false,
       tarvex::testing::grouped_refusal_q("1000")},  // reads as 1, but grouped
      {"en_US",
       {.lo = 0, .hi = 10},
       "2*1,000",
       false,
       tarvex::testing::grouped_refusal_q("2*1000")},
      {"en_US", {.lo = 0}, "200.000", true, ""},
      {"de_DE", {.lo = 0, .hi = 3}, "2,5", true, ""},
      {"de_DE", {.lo = 0, .hi = 2}, "1,000", true, ""},
      {"fr_FR", {.lo = 0}, "200.000", true, ""},
      // The ambiguity message wins over the range.
      {"de_DE", {.lo = 0, .hi = 1}, "2.000", false, tarvex::testing::grouped_refusal_q("2000")},
      // Not finite is not a number.
      {"en_US", {}, "inf", false, "Enter a valid number. Current value: inf"},
      {"en_US", {.lo = 0}, "nan", false, "Enter a valid number. Current value: nan"},
      {"en_US", {.hi = 1e300}, "1e999", false, "Enter a valid number. Current value: 1e999"},
      // Bounds: six significant digits and a point whatever the locale.
      {"de_DE",
       {.lo = 0.00001, .hi = 123456789},
       "0",
       false,
       "Enter between 1e-05 and 1.23457e+08. Current value: 0"},
      {"de_DE", {.lo = -2.5}, "-3", false, "Enter at least -2.5. Current value: -3"},
  };
  for (const CheckRow& row : rows) {
    DefaultLocale locale(row.locale);
    NumericLineEdit field(row.text, nullptr, row.range);
    EXPECT_EQ(field.validate_value(), row.acceptable) << row.locale << " " << row.text;
    EXPECT_EQ(marked(field), !row.acceptable) << row.text;
    EXPECT_EQ(field.toolTip(), row.tooltip) << row.text;
    EXPECT_EQ(field.text(), QString::fromUtf8(row.text)) << "the check never changes the text";
  }
}

TEST(NumericLineEdit, NumericValue) {
  struct Row {
    NumericRange range;
    const char* text;
    std::optional<double> default_value;
    std::optional<double> value;
  };
  const Row rows[] = {
      {{.allow_blank = true}, "", 7.0, std::nullopt},  // blank allowed: none, not the default
      {{.allow_blank = true}, "  ", 7.0, std::nullopt},
      {{}, "", 7.0, 7.0},
      {{}, " ", std::nullopt, std::nullopt},
      {{}, "abc", 3.0, 3.0},
      {{}, " 2,5 ", std::nullopt, 2.5},
      {{.hi = 1}, "2*3", std::nullopt, 6.0},  // the range is not checked
      {{}, "1,000", std::nullopt, 1.0},       // nor the grouping
      {{}, "1e999", 4.0, 4.0},
  };
  for (const Row& row : rows) {
    NumericLineEdit field(row.text, nullptr, row.range);
    EXPECT_EQ(field.numeric_value(row.default_value), row.value) << row.text;
  }
}

TEST(NumericLineEdit, InitialText) {
  const std::pair<InitialValue, const char*> rows[] = {
      {0, "0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {200000.0, "200000.0"},
      {1e-05, "1e-05"},
      {1e+16, "1e+16"},
      {2.5e-7, "2.5e-07"},
      {-12, "-12"},
      {123456789012LL, "123456789012"},
      {"1,5", "1,5"},  // display text is used unchanged
      {std::string("0,5"), "0,5"},
      {QStringLiteral(" x "), " x "},
      {"", ""},
      {std::nullopt, ""},
      {InitialValue(), ""},
  };
  for (const auto& [value, text] : rows) {
    NumericLineEdit field(value);
    EXPECT_EQ(field.text(), QString::fromUtf8(text));
  }
  NumericLineEdit zero(0);  // the value 0, not a null parent
  EXPECT_EQ(zero.text(), "0");
}

TEST(NumericLineEdit, CreationSetsNoMarkAndAlignsRight) {
  QWidget parent;
  NumericLineEdit field("abc", &parent, {.lo = 0, .hi = 1});
  EXPECT_EQ(field.parentWidget(), &parent);
  EXPECT_EQ(field.alignment(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_FALSE(field.property("invalid").isValid());
  EXPECT_TRUE(field.toolTip().isEmpty());
  EXPECT_EQ(field.num_lo(), 0.0);
  EXPECT_EQ(field.num_hi(), 1.0);
  EXPECT_FALSE(field.num_allow_blank());

  NumericLineEdit child(&parent, {.allow_blank = true});
  EXPECT_EQ(child.parentWidget(), &parent);
  EXPECT_TRUE(child.text().isEmpty());
  EXPECT_TRUE(child.num_allow_blank());
}

TEST(NumericLineEdit, ConfigureRangeResetsAndChecksNothing) {
  NumericLineEdit field("abc", nullptr, {.lo = 0, .hi = 10, .allow_blank = true});
  ASSERT_FALSE(field.validate_value());
  const QString tooltip = field.toolTip();

  NumericLineEdit& same = field.configure_range();
  EXPECT_EQ(&same, &field);
  EXPECT_FALSE(field.num_lo());
  EXPECT_FALSE(field.num_hi());
  EXPECT_FALSE(field.num_allow_blank());
  EXPECT_TRUE(marked(field)) << "no check ran";
  EXPECT_EQ(field.toolTip(), tooltip);

  field.setText("50");  // outside the old range
  EXPECT_TRUE(field.validate_value(false));
  field.setText("");
  EXPECT_FALSE(field.validate_value(false)) << "blanks are forbidden again";

  field.configure_range(1, std::nullopt, true);
  EXPECT_EQ(field.num_lo(), 1.0);
  EXPECT_TRUE(field.validate_value(false));
  field.setText("0");
  EXPECT_FALSE(field.validate_value(false));
}

TEST(NumericLineEdit, CheckWithoutMarkChangesNothing) {
  NumericLineEdit bad("abc", nullptr, {.lo = 0});
  bad.setToolTip("caller's");
  EXPECT_FALSE(bad.validate_value(false));
  EXPECT_FALSE(bad.property("invalid").isValid());
  EXPECT_EQ(bad.toolTip(), "caller's");

  NumericLineEdit good("abc", nullptr, {.lo = 0});
  ASSERT_FALSE(good.validate_value());
  const QString tooltip = good.toolTip();
  {
    QSignalBlocker quiet(&good);  // keep the text-change handler out of it
    good.setText("5");
  }
  EXPECT_TRUE(good.validate_value(false));
  EXPECT_TRUE(marked(good));
  EXPECT_EQ(good.toolTip(), tooltip);
}

TEST(NumericLineEdit, AcceptedCheckClearsACallersTooltip) {
  NumericLineEdit field("5", nullptr, {.lo = 0});
  field.setToolTip("Pile length");
  EXPECT_TRUE(field.validate_value());
  EXPECT_EQ(field.toolTip(), "");
  EXPECT_EQ(field.property("invalid"), QVariant(false));
}

TEST(NumericLineEdit, MarkedOnlyWhenEditingFinishesClearedWhileTyping) {
  DefaultLocale locale("en_US");
  NumericLineEdit field({}, nullptr, {.lo = 0, .hi = 10});
  field.show();
  QTest::keyClicks(&field, "abc");
  EXPECT_FALSE(marked(field)) << "typing never marks";
  EXPECT_TRUE(field.toolTip().isEmpty());

  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_TRUE(marked(field));
  EXPECT_EQ(field.toolTip(), "Enter a valid number. Current value: abc");

  QTest::keyClicks(&field, "1");  // still wrong: the tooltip keeps quoting the earlier text
  EXPECT_TRUE(marked(field));
  EXPECT_EQ(field.toolTip(), "Enter a valid number. Current value: abc");

  field.selectAll();
  QTest::keyClicks(&field, "5");
  EXPECT_FALSE(marked(field)) << "cleared at once, before editing finishes";
  EXPECT_EQ(field.toolTip(), "");

  QTest::keyClicks(&field, "0");  // 50: unmarked until editing finishes
  EXPECT_FALSE(marked(field));
  QTest::keyClick(&field, Qt::Key_Enter);
  EXPECT_TRUE(marked(field));

  field.setText("7");  // text set by the program clears a mark too
  EXPECT_FALSE(marked(field));
}

namespace {

// A shown, active window with a field before, a labelled field and a field after.
class FocusForm : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QFormLayout(&window);
    before = new NumericLineEdit("1", &window);
    field = new NumericLineEdit("12.5", &window);
    after = new NumericLineEdit("3", &window);
    auto* label = new QLabel("&Width:", &window);
    label->setBuddy(field);
    layout->addRow("Before:", before);
    layout->addRow(label, field);
    layout->addRow("After:", after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // The field's selection after Qt's own focus handling was undone and one
  // turn of the event loop ran.
  QString selection_on_next_turn() {
    field->deselect();
    field->setCursorPosition(0);
    QCoreApplication::processEvents();
    return field->selectedText();
  }

  QWidget window;
  NumericLineEdit* before = nullptr;
  NumericLineEdit* field = nullptr;
  NumericLineEdit* after = nullptr;
};

}  // namespace

TEST_F(FocusForm, TabSelectsAllOnTheNextTurn) {
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(selection_on_next_turn(), "12.5");
}

TEST_F(FocusForm, BacktabSelectsAllOnTheNextTurn) {
  after->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(selection_on_next_turn(), "12.5");
}

TEST_F(FocusForm, ShortcutSelectsAllOnTheNextTurn) {
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(&window, Qt::Key_W, Qt::AltModifier);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(selection_on_next_turn(), "12.5");
}

TEST_F(FocusForm, MouseOrProgramFocusSelectsNothing) {
  before->setFocus(Qt::OtherFocusReason);
  field->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(selection_on_next_turn(), "");

  before->setFocus(Qt::OtherFocusReason);
  field->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(selection_on_next_turn(), "");
}

TEST_F(FocusForm, AFieldGoneBeforeTheNextTurnIsSkipped) {
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(field->hasFocus());
  delete field;
  field = nullptr;
  QCoreApplication::processEvents();  // the pending selection must not touch it
  EXPECT_EQ(window.findChildren<NumericLineEdit*>().size(), 2);
}

// Keys typed right after Tab, before the pending selection runs, are kept:
// the selection would take the first key and the next would replace it.
TEST_F(FocusForm, KeysTypedBeforeTheNextTurnAreKept) {
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(field->hasFocus());
  QTest::keyClick(field, Qt::Key_1);
  QCoreApplication::processEvents();
  QTest::keyClick(field, Qt::Key_8);
  EXPECT_EQ(field->text().toStdString(), "18");
}
