// Field marks, cell marks, live validation of a plain line edit, and the modal
// run of a dialog.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "support/counting_style.h"
#include "support/grouped_refusal.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/numbers/default_locale.h"

using namespace tarvex::ui;
using tarvex::testing::CountingStyle;
using tarvex::testing::DefaultLocale;

namespace {

// A field that was never checked has no such property, and an invalid QVariant does not equal
// QVariant(true), so it counts as unmarked here. To tell "never checked" from "checked and
// accepted", read the property itself.
bool is_marked(const QLineEdit& le) { return le.property("invalid") == QVariant(true); }

const std::map<std::string, std::string> COLORS = {{"error_bg", "#FAE8E6"}, {"error", "#B3261E"}};

}  // namespace

TEST(MarkField, RepolishesOncePerChange) {
  struct Step {
    bool ok;
    QVariant property;
    int repolished;  // in total, after this step
  };
  // The verdicts ok, ok, bad, bad, ok must give the totals 1, 1, 2, 2, 3: a repeated verdict
  // leaves the style alone, a changed one costs one unpolish and one polish.
  const Step steps[] = {
      {true, false, 1},  // the first call always goes on
      {true, false, 1}, {false, true, 2}, {false, true, 2}, {true, false, 3},
  };
  // Declared before the fields so that it outlives them: a widget does not take ownership of the
  // style set on it.
  CountingStyle style;
  QLineEdit le;
  le.setStyle(&style);
  // Zeroed after setStyle, so that only the work caused by mark_field is counted.
  style.polished = style.unpolished = 0;
  for (const Step& step : steps) {
    mark_field(&le, step.ok);
    EXPECT_EQ(le.property("invalid"), step.property);
    EXPECT_EQ(style.polished, step.repolished);
    EXPECT_EQ(style.unpolished, step.repolished);
  }

  // The steps above begin with an accepted value; here the very first verdict is a refusal, which
  // must mark the field with one polish and not a second on the repeat.
  QLineEdit fresh;
  fresh.setStyle(&style);
  style.polished = 0;
  mark_field(&fresh, false);
  mark_field(&fresh, false);
  EXPECT_TRUE(is_marked(fresh));
  EXPECT_EQ(style.polished, 1);
}

TEST(FloatValidation, CheckAndTooltip) {
  struct Row {
    const char* locale;
    // An empty optional leaves that side without a bound.
    std::optional<double> lo, hi;
    bool allow_blank;
    const char* text;
    bool acceptable;
    QString tooltip;
  };
  // One sentence serves two rows: "1.000" under de_DE and "1,000" under en_US both read as a
  // grouped 1000.
  const QString ambiguous = tarvex::testing::grouped_refusal_q("1000");
  // The tooltip writes bounds in short form, so 1000000 becomes 1e+06, but repeats the typed text
  // with only its outer blanks removed: " inf " is shown as inf.
  const Row rows[] = {
      // The worked tooltips, two blanks after the full stop.
      {"en_US", 0, 10, false, "12", false, "Value must be between 0 and 10.  Current: 12"},
      {"en_US", {}, {}, false, "abc", false, "Value is not a valid number.  Current: abc"},
      {"en_US", 0, {}, false, "", false, "Value must be \u2265 0.  Current: (empty)"},
      {"en_US",
       {},
       1000000,
       false,
       "2000000",
       false,
       "Value must be \u2264 1e+06.  Current: 2000000"},
      // Bounds are inclusive.
      {"en_US", 0, 10, false, "0", true, ""},
      {"en_US", 0, 10, false, "10", true, ""},
      // Blanks.
      {"en_US", 0, {}, false, "   ", false, "Value must be \u2265 0.  Current: (empty)"},
      {"en_US", 0, {}, true, "   ", true, ""},
      {"en_US", {}, {}, false, "", false, "Value is not a valid number.  Current: (empty)"},
      // No number at all is asked for a number, whatever the bounds.
      {"en_US", 0, 10, false, "abc", false, "Value is not a valid number.  Current: abc"},
      {"en_US", {}, 5, false, " inf ", false, "Value is not a valid number.  Current: inf"},
      // Grouped numbers are refused even within the bounds.
      {"de_DE", 0, 2000, false, "1.000", false, ambiguous},
      {"en_US", 0, 2000, false, "1,000", false, ambiguous},
      {"en_US", 0, 2000, false, "1.000", true, ""},
      {"de_DE", 0, 3, false, "2,5", true, ""},
      // Bounds with a point whatever the locale.
      {"de_DE", 0.5, 2.5, false, "3", false, "Value must be between 0.5 and 2.5.  Current: 3"},
  };
  for (const Row& row : rows) {
    // Set before the field is built and checked, because the locale decides what a text means:
    // "1.000" is a refused grouped number under de_DE and an accepted 1 under en_US.
    DefaultLocale locale(row.locale);
    QLineEdit le(QString::fromUtf8(row.text));
    // Gives the accepted rows something to lose: they expect an empty tooltip, so a passing check
    // clears the caller's text and does not keep it.
    le.setToolTip("caller's");
    const auto check = attach_float_validation(&le, row.lo, row.hi, row.allow_blank);
    EXPECT_FALSE(le.property("invalid").isValid()) << "nothing is checked when attaching";
    EXPECT_EQ(check(), row.acceptable) << row.text;
    EXPECT_EQ(is_marked(le), !row.acceptable) << row.text;
    EXPECT_EQ(le.toolTip(), row.tooltip) << row.text;
  }
}

TEST(FloatValidation, MarkedFieldClearsAtOnceValidFieldWaitsForTheEnd) {
  DefaultLocale locale("en_US");
  QLineEdit le;
  le.show();
  attach_float_validation(&le, 0, 10);

  QTest::keyClicks(&le, "12");
  EXPECT_FALSE(is_marked(le));
  // Return makes the line edit emit editingFinished, and that is when a field without a mark is
  // judged.
  QTest::keyClick(&le, Qt::Key_Return);
  EXPECT_TRUE(is_marked(le));
  EXPECT_EQ(le.toolTip(), "Value must be between 0 and 10.  Current: 12");

  // With the old text selected, "5" replaces it. Otherwise the text would become 125, which is
  // still out of bounds, and the mark would rightly stay.
  le.selectAll();
  QTest::keyClicks(&le, "5");
  EXPECT_FALSE(is_marked(le)) << "cleared before editing finishes";
  EXPECT_EQ(le.toolTip(), "");

  // Valid now: typing 12 leaves it unmarked until editing finishes.
  le.selectAll();
  QTest::keyClick(&le, Qt::Key_Backspace);
  // The digits go in separately because 1 is within 0 to 10 and 12 is not: the second key turns a
  // good value bad, and that must stay unmarked until Return.
  QTest::keyClicks(&le, "1");
  EXPECT_FALSE(is_marked(le));
  QTest::keyClicks(&le, "2");
  EXPECT_FALSE(is_marked(le));
  QTest::keyClick(&le, Qt::Key_Return);
  EXPECT_TRUE(is_marked(le));
}

TEST(FloatValidation, OnChangeOncePerTextChange) {
  QLineEdit le;
  le.show();
  int calls = 0;
  attach_float_validation(&le, 0, 10, false, [&calls] { ++calls; });
  le.setText("1");
  EXPECT_EQ(calls, 1);
  // The text goes from 1 to 12 to 123, two changes, so the count rises from 1 to 3. Typing and
  // setText count alike.
  QTest::keyClicks(&le, "23");
  EXPECT_EQ(calls, 3);
  le.setText("123");  // no change of the text
  EXPECT_EQ(calls, 3);
  QTest::keyClick(&le, Qt::Key_Return);  // editing finished is no change
  EXPECT_EQ(calls, 3);
  // 123 is above 10, so the mark proves that Return did run the check; the unchanged count is not
  // due to Return having been ignored.
  EXPECT_TRUE(is_marked(le));
  le.setText("");
  EXPECT_EQ(calls, 4);
}

TEST(FloatValidation, AFailingOnChangeStaysInsideTheSignal) {
  QLineEdit le;
  int calls = 0;
  // The callback runs inside the signal that setText emits. Qt does not support exceptions passing
  // through its signal code, so the throw has to be caught before it gets back there. The count
  // shows that the callback was reached, and once only.
  attach_float_validation(&le, {}, {}, false, [&calls] {
    ++calls;
    throw std::runtime_error("caller's fault");
  });
  EXPECT_NO_THROW(le.setText("1"));
  EXPECT_EQ(calls, 1);
}

TEST(FloatValidation, CheckAfterTheFieldIsGone) {
  auto le = std::make_unique<QLineEdit>("5");
  const auto check = attach_float_validation(le.get(), 0, 10);
  EXPECT_TRUE(check());
  // The returned check outlives the field. From here on it must answer false without touching the
  // deleted widget.
  le.reset();
  EXPECT_FALSE(check());
}

namespace {

// One situation in which a cell is marked: whether the item sits in a table, and whether the
// caller had already blocked that table's signals. The blocking state must be the same after each
// call as before it.
struct CellCase {
  bool in_table;
  bool blocked_before;
};

class CellMarks : public ::testing::TestWithParam<CellCase> {};

}  // namespace

TEST_P(CellMarks, MarkAndClearWithoutItemChanged) {
  const CellCase c = GetParam();
  QTableWidget table(1, 1);
  auto* item = new QTableWidgetItem("12");
  item->setBackground(QColor("#FFFF00"));  // a colour of the cell's own
  // Owns the item only when no table does. setItem hands ownership to the table, so holding it
  // here as well would delete it twice.
  std::unique_ptr<QTableWidgetItem> loose;
  if (c.in_table) {
    table.setItem(0, 0, item);
  } else {
    loose.reset(item);
  }
  table.blockSignals(c.blocked_before);
  QSignalSpy changed(&table, &QTableWidget::itemChanged);

  // Changing an item's data in a table makes the table emit itemChanged, so the message, colours
  // and tooltip have to be written with its signals held back, and the caller's blocking put back
  // afterwards.
  mark_cell_error(item, "Depth must be positive.", COLORS);
  EXPECT_EQ(item->data(CELL_ERROR_ROLE).toString(), "Depth must be positive.");
  EXPECT_EQ(item->background().color(), QColor("#FAE8E6"));
  EXPECT_EQ(item->background().style(), Qt::SolidPattern);
  EXPECT_EQ(item->foreground().color(), QColor("#B3261E"));
  EXPECT_EQ(item->toolTip(), "Depth must be positive.");
  EXPECT_EQ(item->text(), "12");
  EXPECT_EQ(table.signalsBlocked(), c.blocked_before);

  clear_cell_error(item);
  EXPECT_FALSE(item->data(CELL_ERROR_ROLE).isValid());
  EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid()) << "its own colour goes too";
  EXPECT_FALSE(item->data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(item->toolTip(), "");
  EXPECT_EQ(table.signalsBlocked(), c.blocked_before);

  // Opened for all cases, since a table still blocked would hide the edit below from the spy. An
  // item outside the table reaches no spy at all, hence 0 for it.
  table.blockSignals(false);
  EXPECT_EQ(changed.count(), 0);
  item->setText("13");  // the spy works: a real edit is seen
  EXPECT_EQ(changed.count(), c.in_table ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, CellMarks,
                         ::testing::Values(CellCase{true, false}, CellCase{true, true},
                                           CellCase{false, false}),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                           // Test names must be unique within the suite. This one ignores
                           // blocked_before, which works while only one case has in_table false.
                           if (!info.param.in_table) return std::string("WithoutTable");
                           return std::string(info.param.blocked_before ? "BlockedTable" : "Table");
                         });

TEST(CellMarkColors, MissingColorKeepsTheCallersBlocking) {
  for (const bool blocked_before : {false, true}) {
    QTableWidget table(1, 1);
    auto* item = new QTableWidgetItem("1");
    table.setItem(0, 0, item);
    table.blockSignals(blocked_before);
    // Each map lacks one of the two colours, so the lookup fails once for either key. The
    // exception must not leave the table's signals blocked, nor open them when the caller had
    // blocked them.
    const std::map<std::string, std::string> no_error = {{"error_bg", "#FAE8E6"}};
    const std::map<std::string, std::string> no_background = {{"error", "#B3261E"}};
    EXPECT_THROW(mark_cell_error(item, "x", no_error), tarvex::NotFoundError);
    EXPECT_EQ(table.signalsBlocked(), blocked_before);
    EXPECT_THROW(mark_cell_error(item, "x", no_background), tarvex::NotFoundError);
    EXPECT_EQ(table.signalsBlocked(), blocked_before);
  }
}

TEST(CellMarkColors, AnyMappingOfColorTexts) {
  QTableWidgetItem item("1");
  const QMap<QString, QString> qt_map = {{"error_bg", "#FAE8E6"}, {"error", "#B3261E"}};
  mark_cell_error(&item, "m", qt_map);
  EXPECT_EQ(item.background().color(), QColor("#FAE8E6"));
  // Keys and values may have other types than in the map above: string views and ready QColor
  // values instead of texts. The second call also shows that marking a marked item replaces its
  // message and colours.
  const std::map<std::string_view, QColor, std::less<>> colors = {{"error_bg", QColor(1, 2, 3)},
                                                                  {"error", QColor(4, 5, 6)}};
  mark_cell_error(&item, "n", colors);
  EXPECT_EQ(item.foreground().color(), QColor(4, 5, 6));
  EXPECT_EQ(item.data(CELL_ERROR_ROLE).toString(), "n");
}

TEST(RunModal, ReturnsTheCodeAndDeletesOnTheNextTurn) {
  QWidget window;
  auto* dlg = new QDialog(&window);
  auto* field = new QLineEdit(dlg);
  QPointer<QDialog> alive(dlg);
  // Queued before the run, the timer can fire only once the dialog's own event loop turns. It then
  // closes the dialog with 7, a code that is neither Accepted nor Rejected.
  QTimer::singleShot(0, dlg, [dlg, field] {
    field->setText("42");
    dlg->done(7);
  });
  EXPECT_EQ(run_modal(dlg), 7);
  ASSERT_TRUE(alive) << "still readable right after the run";
  EXPECT_EQ(field->text(), "42");
  // No event loop is running here, so the deferred deletion has to be sent by its type. Until then
  // the caller may still read the dialog's fields.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  // The dialog has a parent, so without the deletion it would stay a child of the window for as
  // long as the window lives.
  EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
}

// With WA_DeleteOnClose the dialog is gone by the time run_modal returns, so the code has to be
// obtained without reading the dialog afterwards, and it must not be deleted again.
TEST(RunModal, ADialogThatDeletesItselfOnClose) {
  auto* dlg = new QDialog;
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QDialog> alive(dlg);
  QTimer::singleShot(0, dlg, [dlg] { dlg->accept(); });
  EXPECT_EQ(run_modal(dlg), QDialog::Accepted);
  EXPECT_FALSE(alive);
  // Works off any deletion still queued inside this test and not in a later one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
