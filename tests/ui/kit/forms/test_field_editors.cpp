// The editor of each kind of field: which widget, its size, what it shows for
// an initial value, what its getter reads and what its setter does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "base/errors.h"
#include "support/qt_app.h"
#include "ui/kit/forms/helpers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/forms/field_spec.h"

using namespace tarvex::ui;
using tarvex::InputError;
using tarvex::base::Json;
using tarvex::testing::with_dec_point;

namespace {

// NaN equals nothing, itself included, so the rows that use it check what an editor shows or
// reads, not the value that went in.
constexpr double NA_N = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

class Editors : public ::testing::Test {
 protected:
  // Qt needs an application object before the first widget is constructed, so this runs once ahead
  // of the suite's tests.
  static void SetUpTestSuite() { tarvex::testing::qt_app(); }
};

// The editor made for spec and value, owned by the test.
struct Made {
  // Members are destroyed in reverse order: the two callables go first and the widget last, so
  // neither outlives the widget it works on.
  std::unique_ptr<QWidget> widget;
  FieldGetter get;
  FieldSetter set;
};

// Takes over the raw pointer from make_widget(). This relies on the widget having no parent, which
// KindIsMatchedExactly checks; a parent would count the widget as its own child to delete.
Made make(const FieldSpec& spec, const Json& value, std::string_view system = "SI") {
  FieldEditor e = make_widget(spec, value, system);
  return {std::unique_ptr<QWidget>(e.widget), std::move(e.get), std::move(e.set)};
}

}  // namespace

// The system is compared exactly: "us", "" and "metric" all give the SI labels. A unit that is no
// known quantity name, such as "%", is its own label.
TEST_F(Editors, UnitSuffix) {
  struct Row {
    const char* system;
    const char* unit;
    QString expected;
  };
  const Row rows[] = {
      {"US", "length", "ft"},
      {"SI", "length", "m"},
      {"us", "length", "m"},  // only "US" exactly selects US labels
      {"", "stress", "kPa"},
      {"metric", "force", "kN"},
      {"US", "unit_weight", "pcf"},
      {"SI", "unit_weight", QString::fromUtf8("kN/m\u00b3")},
      {"US", "area", QString::fromUtf8("ft\u00b2")},
      {"US", "\u00b0", QString::fromUtf8("\u00b0")},  // a literal unit comes back unchanged
      {"SI", "%", "%"},
      {"US", "", ""},
      {"SI", "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(unit_suffix(r.system, r.unit), r.expected) << r.system << " / " << r.unit;
  }
}

TEST_F(Editors, KindIsMatchedExactly) {
  // Numeric is also the fallback. A different case or a leading blank, as in "Bool" or " int", is
  // enough to miss the exact match and end there.
  enum class Widget { check, combo, spin, text, numeric };
  struct Row {
    const char* kind;
    Widget expected;
  };
  const Row rows[] = {
      {"bool", Widget::check},     {"choice", Widget::combo},  {"int", Widget::spin},
      {"text", Widget::text},      {"float", Widget::numeric}, {"Bool", Widget::numeric},
      {"CHOICE", Widget::numeric}, {"Int", Widget::numeric},   {"Text", Widget::numeric},
      {"", Widget::numeric},       {" int", Widget::numeric},  {"number", Widget::numeric},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    Made m = make({.key = "k", .label = "K", .kind = r.kind}, Json());
    QWidget* w = m.widget.get();
    EXPECT_EQ(qobject_cast<QCheckBox*>(w) != nullptr, r.expected == Widget::check);
    EXPECT_EQ(qobject_cast<QComboBox*>(w) != nullptr, r.expected == Widget::combo);
    EXPECT_EQ(qobject_cast<QSpinBox*>(w) != nullptr, r.expected == Widget::spin);
    // dynamic_cast goes by the C++ type alone, so this check does not depend on the class having
    // its own Qt meta-object.
    EXPECT_EQ(dynamic_cast<NumericLineEdit*>(w) != nullptr, r.expected == Widget::numeric);
    // A numeric editor is a QLineEdit too, so this holds for both kinds; the check above tells
    // them apart.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w) != nullptr,
              r.expected == Widget::text || r.expected == Widget::numeric);
    EXPECT_EQ(w->parent(), nullptr);
  }
}

TEST_F(Editors, SizesOfEachKind) {
  Made check = make({.key = "k", .label = "K", .kind = "bool"}, true);
  // The editor leaves the label out although the spec has "K". The form writes it on the box
  // later, as Form.CheckBoxRow shows.
  EXPECT_TRUE(static_cast<QCheckBox*>(check.widget.get())->text().isEmpty());

  Made combo = make({.key = "k", .label = "K", .kind = "choice", .choices = {{1, "one"}}}, 1);
  auto* box = static_cast<QComboBox*>(combo.widget.get());
  EXPECT_EQ(box->sizeAdjustPolicy(), QComboBox::AdjustToContents);
  // These are the limits of an editor on its own. A form with two columns narrows them to 130 and
  // 200, see Form.ComboWidthsByColumns.
  EXPECT_EQ(box->minimumWidth(), 180);
  EXPECT_EQ(box->maximumWidth(), 320);

  Made spin = make({.key = "k", .label = "K", .kind = "int"}, 3);
  auto* sb = static_cast<QSpinBox*>(spin.widget.get());
  EXPECT_EQ(sb->buttonSymbols(), QAbstractSpinBox::NoButtons);
  EXPECT_EQ(sb->alignment(), Qt::AlignRight | Qt::AlignVCenter);

  Made text = make({.key = "k", .label = "K", .kind = "text"}, "x");
  EXPECT_EQ(text.widget->minimumWidth(), 220);
  EXPECT_EQ(text.widget->maximumWidth(), 320);

  Made num = make({.key = "k", .label = "K", .lo = 0.0, .hi = 50.0}, 3.0);
  // Equal minimum and maximum fix the width at 120, whatever the text.
  EXPECT_EQ(num.widget->minimumWidth(), 120);
  EXPECT_EQ(num.widget->maximumWidth(), 120);
  auto* edit = static_cast<NumericLineEdit*>(num.widget.get());
  // The bounds are only stored with the editor. Its getter does not apply them, as NumericReading
  // shows with 500 against a top of 100.
  EXPECT_EQ(edit->num_lo(), std::optional<double>(0.0));
  EXPECT_EQ(edit->num_hi(), std::optional<double>(50.0));
  EXPECT_FALSE(edit->num_allow_blank());
}

TEST_F(Editors, CheckBoxTruth) {
  struct Row {
    Json value;
    bool checked;
  };
  const Row rows[] = {
      {Json(), false}, {false, false}, {true, true}, {0, false},   {0.0, false}, {-0.0, false},
      {2, true},       {0.5, true},    {"", false},  {"no", true},  // any non-empty text is true
      {"0", true},     {NA_N, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    Made m = make({.key = "k", .label = "K", .kind = "bool"}, r.value);
    EXPECT_EQ(static_cast<QCheckBox*>(m.widget.get())->isChecked(), r.checked);
    EXPECT_EQ(m.get(), Json(r.checked));
    // The opposite state is set first, so a setter that did nothing would leave the box wrong and
    // fail the last check.
    m.set(!r.checked);  // the setter reads the same truth
    m.set(r.value);
    EXPECT_EQ(m.get(), Json(r.checked));
  }
}

TEST_F(Editors, ChoiceFindsByValue) {
  // The number 20 and the text "20" are both offered, so a search that compared values as text
  // would stop at index 1 for both.
  const std::vector<std::pair<Json, std::string>> choices = {
      {10, "Ten"}, {20, "Twenty"}, {"20", "Text twenty"}, {true, "Yes"}, {Json(), "None"}};
  struct Row {
    Json value;
    int index;
    Json read;  // what the getter returns
  };
  const Row rows[] = {
      {20, 1, 20},         {20.0, 1, 20},  // 20 finds 20.0 and the stored value comes back
      {"20", 2, "20"},     {true, 3, true},
      {1, 0, 10},                        // true equals only itself: not found, the first item stays
      {Json(), 4, Json()}, {30, 0, 10},  // a value not offered: the first item
      {"Ten", 0, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    Made m = make({.key = "k", .label = "K", .kind = "choice", .choices = choices}, r.value);
    auto* box = static_cast<QComboBox*>(m.widget.get());
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentIndex(), r.index);
    const Json read = m.get();
    EXPECT_EQ(read, r.read);  // kinds compared too: an integer stays an integer
    EXPECT_EQ(read.type(), r.read.type());
    // The tooltip follows the current item even when the value was not found and the first item
    // merely stayed selected.
    EXPECT_EQ(box->toolTip(), box->currentText());
  }
}

// With nothing to select, the index is -1 and the getter answers null. Setting a value is then
// accepted without effect instead of failing.
TEST_F(Editors, ChoiceWithoutChoices) {
  Made m = make({.key = "k", .label = "K", .kind = "choice"}, 5);
  auto* box = static_cast<QComboBox*>(m.widget.get());
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_TRUE(m.get().is_null());
  EXPECT_TRUE(box->toolTip().isEmpty());
  m.set(5);
  EXPECT_TRUE(m.get().is_null());
}

TEST_F(Editors, ChoiceSetterAndTooltip) {
  Made m =
      make({.key = "k", .label = "K", .kind = "choice", .choices = {{"a", "Alpha"}, {"b", "Beta"}}},
           "b");
  auto* box = static_cast<QComboBox*>(m.widget.get());
  EXPECT_EQ(box->toolTip(), "Beta");
  // A text that matches no item reveals whether a call touched the tooltip: it survives both calls
  // that leave the selection alone and is replaced once "a" is selected.
  box->setToolTip("Caller's hint");
  m.set("b");  // no change of selection: the caller's tooltip stays
  EXPECT_EQ(box->toolTip(), "Caller's hint");
  m.set("zzz");  // not offered: the current item stays
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(box->toolTip(), "Caller's hint");
  m.set("a");
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(box->toolTip(), "Alpha");
  EXPECT_EQ(m.get(), Json("a"));
  box->setCurrentIndex(1);  // the user's choice counts the same
  EXPECT_EQ(box->toolTip(), "Beta");
}

// The bounds are cut toward zero first, then the value is cut and clamped into them. With bounds
// 0.5 and 89.9 the range is 0 to 89, so 95 shows 89; with -0.5 the lower end is 0, so -3 shows 0.
TEST_F(Editors, IntegerRangeAndInitialValue) {
  struct Row {
    const char* edge;
    // An empty bound takes the default, 0 below and 1'000'000 above. NaN and infinite bounds do
    // the same, while a finite bound beyond int is held at INT_MIN or INT_MAX.
    std::optional<double> lo, hi;
    // A value that cannot be read as a whole number raises no error here; in these rows the box
    // then shows the lower end. Infinity is among them and gives 0, whereas the huge but finite
    // 1e300 is clamped to the top.
    Json value;
    int min, max, shown;
  };
  const Row rows[] = {
      {"lo 1, no value", 1.0, {}, Json(), 1, 1'000'000, 1},
      {"no bounds", {}, {}, 5, 0, 1'000'000, 5},
      {"top of the open range", {}, {}, 1'000'000, 0, 1'000'000, 1'000'000},
      {"truncation", {}, {}, 7.9, 0, 1'000'000, 7},
      {"truncation toward zero", -10.0, {}, -7.9, -10, 1'000'000, -7},
      {"text with blanks", {}, {}, " 12 ", 0, 1'000'000, 12},
      {"signed text", -5.0, {}, "-3", -5, 1'000'000, -3},
      {"plus sign", {}, {}, "+4", 0, 1'000'000, 4},
      {"decimal text ignored", {}, {}, "12.5", 0, 1'000'000, 0},
      {"word ignored", 2.0, {}, "abc", 2, 1'000'000, 2},
      {"empty text ignored", {}, {}, "", 0, 1'000'000, 0},
      {"true", {}, {}, true, 0, 1'000'000, 1},
      {"bounds truncated", 0.5, 89.9, 95, 0, 89, 89},
      {"negative bound toward zero", -0.5, 10.0, -3, 0, 10, 0},
      {"value above int", {}, {}, 1e300, 0, 1'000'000, 1'000'000},
      {"value below int", -5.0, {}, -1e300, -5, 1'000'000, -5},
      {"NaN value ignored", 3.0, {}, NA_N, 3, 1'000'000, 3},
      {"infinite value ignored", {}, {}, INF, 0, 1'000'000, 0},
      {"64-bit value", {}, {}, 5'000'000'000LL, 0, 1'000'000, 1'000'000},
      {"long digit text", {}, 10.0, "99999999999999999999", 0, 10, 10},
      {"bounds beyond int", -1e300, 1e300, 7, INT_MIN, INT_MAX, 7},
      {"NaN bounds take the defaults", NA_N, NA_N, 7, 0, 1'000'000, 7},
      {"infinite bounds take the defaults", -INF, INF, -7, 0, 1'000'000, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edge);
    Made m = make({.key = "k", .label = "K", .lo = r.lo, .hi = r.hi, .kind = "int"}, r.value);
    auto* box = static_cast<QSpinBox*>(m.widget.get());
    EXPECT_EQ(box->minimum(), r.min);
    EXPECT_EQ(box->maximum(), r.max);
    EXPECT_EQ(box->value(), r.shown);
    const Json read = m.get();
    // The getter gives an integer even when the start value was 7.9 or a text, so callers need not
    // convert.
    EXPECT_TRUE(read.is_number_integer());
    EXPECT_EQ(read, Json(r.shown));
  }
}

// The setter is stricter than the start value: "abc", "12.5", NaN and infinity are skipped
// silently when the editor is made but throw InputError here. Null, false and empty text count as
// 0, and finite numbers out of range are clamped.
TEST_F(Editors, IntegerSetter) {
  struct Row {
    Json value;
    std::optional<int> shown;  // none: the setter refuses the value
  };
  const Row rows[] = {
      {Json(), 1},  // false as a truth value: 0, clamped into 1..100
      {false, 1},   {"", 1},    {0.0, 1},     {7.9, 7},    {"12", 12}, {" 42\t", 42}, {true, 1},
      {1e300, 100}, {250, 100}, {"12.5", {}}, {"abc", {}}, {NA_N, {}}, {INF, {}},     {-INF, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    // 50 lies inside the range and is no row's expected result, so a refused value that still
    // changed the box would be noticed.
    Made m = make({.key = "k", .label = "K", .lo = 1.0, .hi = 100.0, .kind = "int"}, 50);
    auto* box = static_cast<QSpinBox*>(m.widget.get());
    if (r.shown) {
      EXPECT_NO_THROW(m.set(r.value));
      EXPECT_EQ(box->value(), *r.shown);
    } else {
      EXPECT_THROW(m.set(r.value), InputError);
      EXPECT_EQ(box->value(), 50);  // left as it was
    }
  }
}

TEST_F(Editors, ClearedIntegerKeepsItsValue) {
  Made m = make({.key = "k", .label = "K", .kind = "int"}, 37);
  auto* box = static_cast<QSpinBox*>(m.widget.get());
  // Select all and delete, as a user would. The line is then empty, but the spin box still holds
  // its last number.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  // The getter goes by that held number, so an emptied integer field reads 37, not null or 0.
  EXPECT_EQ(m.get(), Json(37));
  EXPECT_EQ(box->value(), 37);
}

// The getter of a text field returns a string whatever went in: 12 comes back as "12" and null as
// "". Numbers appear in their JSON form, so 100.0 keeps its ".0", and true is spelled out where a
// numeric editor shows "1".
TEST_F(Editors, TextField) {
  struct Row {
    Json value;
    QString shown;
  };
  const Row rows[] = {
      {Json(), ""},     {"", ""},       {"  two words ", "  two words "}, {12, "12"}, {1.5, "1.5"},
      {100.0, "100.0"}, {true, "true"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    Made m = make({.key = "k", .label = "K", .kind = "text"}, r.value);
    auto* edit = static_cast<QLineEdit*>(m.widget.get());
    EXPECT_EQ(edit->text(), r.shown);
    EXPECT_EQ(m.get(), Json(r.shown.toStdString()));
    // Emptied first, so the next check passes only if the setter writes the text itself.
    edit->clear();
    m.set(r.value);
    EXPECT_EQ(edit->text(), r.shown);
  }
  Made m = make({.key = "k", .label = "K", .kind = "text"}, "x");
  // The keys land after the "x", since setting a line edit's text leaves the cursor at its end.
  QTest::keyClicks(m.widget.get(), "  y ");
  EXPECT_EQ(m.get(), Json("x  y "));  // blanks as typed
}

// Only texts made from a number are expected through with_dec_point(); "12.50" arrives as a string
// and is compared as it stands. 1234567.891 keeps all its digits, while 0.00001 turns to exponent
// form instead of becoming 0.
TEST_F(Editors, NumericShownText) {
  struct Row {
    Json value;
    QString shown;
  };
  const Row rows[] = {
      {Json(), ""},
      {"", ""},
      {1.0 / 3.0, with_dec_point("0.333333")},
      {0.00001, "1e-05"},
      {1234567.891, with_dec_point("1234567.891")},
      {2.5, with_dec_point("2.5")},
      {20, "20"},
      {-0.0, "-0"},
      {"12.50", "12.50"},  // a text is shown unchanged, trailing zero kept
      {"abc", "abc"},
      {true, "1"},
      {false, "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.dump());
    // The unit and the system do not touch the number: 2.5 is shown as 2.5 with US lengths too, so
    // nothing is converted here.
    Made m = make({.key = "k", .label = "K", .unit = "length"}, r.value, "US");
    auto* edit = static_cast<QLineEdit*>(m.widget.get());
    EXPECT_EQ(edit->text(), r.shown);
    // No row expects "999", so it cannot be mistaken for the setter's work.
    edit->setText("999");
    m.set(r.value);
    EXPECT_EQ(edit->text(), r.shown);
  }
}

// The getter evaluates the text, so "2*3" gives 6, and it takes a comma as the decimal point. What
// gives no finite number, such as "abc" or the overflowing "1e999", reads as null. Bounds are left
// to the form's validate().
TEST_F(Editors, NumericReading) {
  struct Row {
    const char* text;
    std::optional<double> read;
  };
  const Row rows[] = {
      {"", {}},     {"   ", {}},    {"2*3", 6.0},
      {"abc", {}},  {"500", 500.0},  // above hi: returned all the same
      {"-4", -4.0},                  // below lo likewise
      {"2,5", 2.5}, {" 7 ", 7.0},   {"1e999", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Made m = make({.key = "k", .label = "K", .lo = 0.0, .hi = 100.0}, 1.0);
    static_cast<QLineEdit*>(m.widget.get())->setText(r.text);
    const Json read = m.get();
    if (r.read) {
      // A whole number such as "500" still comes back as a float, unlike the spin box, which gives
      // integers.
      EXPECT_TRUE(read.is_number_float());
      EXPECT_EQ(read.get<double>(), *r.read);
    } else {
      EXPECT_TRUE(read.is_null()) << read.dump();
    }
  }
}

TEST_F(Editors, NumericReadsWhatItShows) {
  // One third is shown with six digits, and that is what comes back.
  Made m = make({.key = "k", .label = "K"}, 1.0 / 3.0);
  // The getter parses the shown text and keeps no copy of the start value, so making an editor and
  // reading it untouched can already change a number.
  EXPECT_EQ(m.get(), Json(0.333333));
  EXPECT_NE(m.get(), Json(1.0 / 3.0));
}
