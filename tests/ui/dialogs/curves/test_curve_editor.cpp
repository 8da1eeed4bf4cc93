// The curve editor: its size and plot by columns, the plot following the
// rows in table order, OK's refusals, the clipboard buttons and the copies
// it edits.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QLabel>
#include "curves_support.h"
#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::drawn_points;
using testing::type_in_cell;

// Expected when a cell or a form field holds text the editor refuses: a blank, an overflowing
// number such as 1e999, or a value below a field's limit.
constexpr const char* INVALID = "Correct the highlighted input before closing.";
// Expected when the text is fine but a stored real is infinite or NaN, either in a row or at the
// top level of the record.
constexpr const char* NON_FINITE = "Enter finite numbers; inf and NaN are not valid input.";

// The order matters: the first column becomes the x axis and the second the y axis. The third
// argument picks the unit shown after the heading, so "movement" reads (mm) in SI and (in) in US.
std::vector<TableColumn> tz_columns() {
  return {col("z", "Movement z", "movement"), col("t", "Shaft resistance t", "stress")};
}

Json point(double z, double t) { return Json{{"z", z}, {"t", t}}; }

// Each call builds a new row, so rows added one after the other share nothing. A row that comes
// from add_row therefore starts at (0, 0).
RowFactory new_point() {
  return [] { return point(0.0, 0.0); };
}

// Message boxes are answered with Ok by the fixture and noted in boxes, so a warning neither waits
// for a user nor passes unseen. A test that expects no warning checks that boxes is empty.
class CurveEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qt_app();
    // The lambda captures this, so it must not outlive the fixture. The answerer it replaces is
    // kept and put back in TearDown.
    previous_ = message_box::set_answerer([this](const message_box::Request& r) {
      // Title and text are joined so that one string comparison covers both, as in "Paste | There
      // are no rows to paste."
      boxes.push_back(r.title + " | " + r.text);
      return std::optional<int>(QMessageBox::Ok);
    });
  }
  void TearDown() override { message_box::set_answerer(previous_); }

  // Matches the whole visible text and returns the first hit, or null when no button carries it.
  QPushButton* button(CurveInputDialog& d, const QString& text) {
    for (auto* b : d.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  // A real mouse press also moves the focus to OK, which takes it away from an open cell editor.
  // Emitting the button box's signal does not, and one test below relies on that difference.
  void click_ok(CurveInputDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }

  std::vector<QString> boxes;

 private:
  message_box::Answerer previous_;
};

// plot is what the caller asks for and plotted is what must appear. They differ when the columns
// cannot be drawn, for example when one of them holds text.
struct SizeCase {
  const char* name;
  std::vector<TableColumn> columns;
  std::vector<Json> fields;
  bool plot;
  QSize size;
  bool plotted;
};

TEST_F(CurveEditor, SizeAndPlotFollowTheColumns) {
  TableColumn text = col("name", "Name");
  text.kind = "text";
  TableColumn choice = col("kind", "Kind");
  choice.kind = "choice";
  choice.choices = std::vector<Choice>{{Json("a"), "a"}};
  TableColumn whole = col("n", "Count");
  whole.kind = "int";
  const std::vector<Json> fields{field("depth", "Depth", "length")};
  // Two numeric columns with a plot open at 460 x 420, a single column at 300 x 380, and the other
  // two-column cases at 740 x 420. Form fields add 70 px of height: 420 becomes 490.
  const std::vector<SizeCase> cases{
      {"one column", {col("depth", "Depth", "length")}, {}, true, {300, 380}, false},
      {"two numbers", tz_columns(), {}, true, {460, 420}, true},
      {"two numbers with fields", tz_columns(), fields, true, {460, 490}, true},
      {"an int column is numeric", {col("z", "z"), whole}, {}, true, {460, 420}, true},
      {"text first", {text, col("t", "t")}, {}, true, {740, 420}, false},
      {"choice second", {col("z", "z"), choice}, {}, true, {740, 420}, false},
      {"plot switched off", tz_columns(), {}, false, {740, 420}, false},
      {"no plot with fields", {text, col("t", "t")}, fields, true, {740, 490}, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CurveInputDialog d(
        "Curve", c.columns, Json::array(), [] { return Json::object(); }, "SI", nullptr,
        Json{{"depth", 1.0}}, c.fields, c.plot);
    EXPECT_EQ(d.size(), c.size);
    EXPECT_EQ((d.findChild<QCustomPlot*>("curve_plot") != nullptr), c.plotted);
    EXPECT_EQ(d.findChild<QCustomPlot*>("curve_plot") != nullptr, c.plotted);
    // The record passed above holds a depth in every case, so this shows that the form depends on
    // the field list and not on what the record contains.
    EXPECT_EQ(named<BoundForm>(d, "curve_form") != nullptr, !c.fields.empty());
    EXPECT_EQ(d.windowTitle(), "Curve");
  }
}

// The one-column editor (Output Depths, tip-movement profiles) opens at
// 300 px where the fonts allow; where they need more, it is as wide as its
// clipboard buttons' texts need.
TEST_F(CurveEditor, TheClipboardButtonsShowTheirWholeTexts) {
  CurveInputDialog d(
      "Output Depths", {col("depth", "Depth", "length")}, Json::array(),
      [] { return Json::object(); }, "SI");
  d.show();
  // Button widths mean something only after the window is exposed and the pending layout events
  // have run, hence the wait before measuring.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QCoreApplication::processEvents();
  EXPECT_GE(d.width(), 300);
  for (const QString text : {"Paste from clipboard", "Copy to clipboard"}) {
    SCOPED_TRACE(text.toStdString());
    QPushButton* b = button(d, text);
    ASSERT_NE(b, nullptr);
    // Three separate ways to lose text are checked: a button narrower than its words, a button
    // squeezed below its size hint, and a button whose right edge lies beyond the dialog. mapTo
    // turns that edge into dialog coordinates.
    EXPECT_LE(b->fontMetrics().horizontalAdvance(text), b->width());
    EXPECT_GE(b->width(), b->sizeHint().width());
    EXPECT_LE(b->mapTo(&d, QPoint(b->width(), 0)).x(), d.width()) << "inside the dialog";
  }
  EXPECT_TRUE(testing::save_artifact(d, "curve-editor-one-column.png"));
}

TEST_F(CurveEditor, AxisTitlesAreTheColumnHeadings) {
  struct Case {
    std::string system;
    QString x, y;
  };
  // Only the unit system changes between the two cases, so any difference in the titles comes from
  // the units. The axis labels and the table header must agree word for word.
  for (const Case& c : {Case{"US", "Movement z (in)", "Shaft resistance t (ksf)"},
                        Case{"SI", "Movement z (mm)", "Shaft resistance t (kPa)"}}) {
    CurveInputDialog d("t-z", tz_columns(), Json::array(), new_point(), c.system);
    ASSERT_NE(d.findChild<QCustomPlot*>("curve_plot"), nullptr);
    EXPECT_EQ(d.findChild<QCustomPlot*>("curve_plot")->xAxis->label(), c.x);
    EXPECT_EQ(d.findChild<QCustomPlot*>("curve_plot")->yAxis->label(), c.y);
    EXPECT_FALSE(d.findChild<QCustomPlot*>("curve_plot")->yAxis->rangeReversed());
    EXPECT_EQ(named<InputTable>(d, "curve_table")->label_header(), (QStringList{c.x, c.y}));
  }
  // Columns without a quantity show the bare heading, with no empty brackets after it.
  CurveInputDialog plain("q", {col("a", "A"), col("b", "B")}, Json::array(), new_point(), "SI");
  EXPECT_EQ(plain.findChild<QCustomPlot*>("curve_plot")->xAxis->label(), "A");
}

TEST_F(CurveEditor, ThePlotDrawsTheRowsInTableOrder) {
  // The movements run 0, 5, 2, 9, so a plot that sorted its points by x would swap the second and
  // third. The list is out of order on purpose for this check.
  const Json rows = Json::array({point(0, 0), point(5, 40), point(2, 55), point(9, 30)});
  CurveInputDialog d("t-z", tz_columns(), rows, new_point(), "SI");
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")),
            (QVector<QPointF>{{0, 0}, {5, 40}, {2, 55}, {9, 30}}));
  // QCPCurve keeps points in the order given, whereas QCPGraph sorts them by key. Its name is the
  // heading of the y column without the unit.
  auto* line = qobject_cast<QCPCurve*>(d.findChild<QCustomPlot*>("curve_plot")->plottable(0));
  EXPECT_EQ(line->name(), "Shaft resistance t");

  // delete_row acts on the current cell's row, so the cell must be set first. Row 1 is the point
  // (5, 40).
  named<InputTable>(d, "curve_table")->t->setCurrentCell(1, 0);
  named<InputTable>(d, "curve_table")->delete_row();
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")),
            (QVector<QPointF>{{0, 0}, {2, 55}, {9, 30}}));
  named<InputTable>(d, "curve_table")->add_row();
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")).size(), 4);
  // The current cell is set again before each deletion. Every pass removes one row, so the loop
  // ends when the dialog's own list is empty.
  while (!d.rows.empty()) {
    named<InputTable>(d, "curve_table")->t->setCurrentCell(0, 0);
    named<InputTable>(d, "curve_table")->delete_row();
  }
  // With no rows the curve is removed altogether instead of staying as a plottable without points.
  EXPECT_EQ(d.findChild<QCustomPlot*>("curve_plot")->plottableCount(), 0);
  click_ok(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // An empty table is a valid result, and it comes back as an empty array and not as null.
  EXPECT_EQ(d.rows, Json::array());
}

TEST_F(CurveEditor, ABlankCellKeepsThePreviousPointAndRefusesOk) {
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 10), point(2, 20)}), new_point(),
                     "SI");
  d.show();
  QLineEdit* edit = type_in_cell(&d, named<InputTable>(d, "curve_table")->t, 1, 1, "");
  ASSERT_NE(edit, nullptr);
  // Backspace empties the cell and Return tries to commit the blank.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
  // The second Enter reaches the table, which passes it on to the dialog.
  QTest::keyClick(named<InputTable>(d, "curve_table")->t, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(d.isVisible()) << "Enter in a cell must not close the editor";
  // A blank has no number to store, so the row keeps its last good value of 20 and the plot still
  // shows (2, 20). The table nevertheless counts as invalid, which is why OK refuses below.
  EXPECT_EQ(d.rows[1]["t"], 20.0);
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")),
            (QVector<QPointF>{{1, 10}, {2, 20}}));
  click_ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(named<QLabel>(d, "ErrorText")->text(), INVALID);
  EXPECT_FALSE(named<QLabel>(d, "ErrorText")->isHidden());
}

TEST_F(CurveEditor, EnterCommitsACellAndTabMovesOn) {
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 10)}), new_point(), "SI");
  d.show();
  QLineEdit* edit = type_in_cell(&d, named<InputTable>(d, "curve_table")->t, 0, 0, "3.5");
  ASSERT_NE(edit, nullptr);
  // Tab must commit the text as well as move on, so 3.5 is in the row before the next cell is
  // opened.
  QTest::keyClick(edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.rows[0]["z"], 3.5);
  edit = type_in_cell(&d, named<InputTable>(d, "curve_table")->t, 0, 1, "12");
  ASSERT_NE(edit, nullptr);
  // Key_Enter is the keypad key, a different code from the Key_Return used in the other tests.
  // Both must commit without closing the dialog.
  QTest::keyClick(edit, Qt::Key_Enter);
  QCoreApplication::processEvents();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.rows[0]["t"], 12.0);
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")), (QVector<QPointF>{{3.5, 12}}));
}

TEST_F(CurveEditor, OkWithACellEditorOpenTakesItsText) {
  // A click moves the focus to OK; the button box's signal alone (a shortcut)
  // leaves it in the cell editor, which OK must close first.
  struct Case {
    const char* name;
    bool click;
    QString typed;
    bool accepted;
  };
  // 1e999 is beyond the range of a double, whose largest value is about 1.8e308. The text is
  // refused, the row keeps 10 and the dialog stays open, while 7.5 is stored and closes it.
  for (const Case& c : {Case{"clicked", true, "7.5", true}, Case{"signalled", false, "7.5", true},
                        Case{"signalled, refused text", false, "1e999", false}}) {
    SCOPED_TRACE(c.name);
    CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 10)}), new_point(), "SI");
    d.show();
    ASSERT_NE(type_in_cell(&d, named<InputTable>(d, "curve_table")->t, 0, 1, c.typed), nullptr);
    if (c.click) click_ok(d);
    else emit d.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(d.isVisible(), !c.accepted);
    EXPECT_EQ(d.rows[0]["t"], c.accepted ? 7.5 : 10.0);
    EXPECT_EQ(named<QLabel>(d, "ErrorText")->text(), c.accepted ? "" : INVALID);
    d.reject();
  }
}

TEST_F(CurveEditor, EnterInAFieldDoesNotClose) {
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 10)}), new_point(), "SI", nullptr,
                     Json{{"depth", 2.0}}, {field("depth", "Depth", "length", 0.0)});
  // QDialogButtonBox may pick a default button each time it is shown, so the check runs again
  // after hiding. A default OK would let Enter in the field close the dialog on the second showing
  // only.
  for (int shown = 0; shown < 2; ++shown) {
    d.show();
    QCoreApplication::processEvents();
    QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_FALSE(ok->isDefault());
    auto* depth = d.findChild<QLineEdit*>("input_depth");
    depth->setFocus();
    depth->selectAll();
    QTest::keyClicks(depth, "3");
    QTest::keyClick(depth, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    // Enter still has a job here: the typed value must be in the record while the dialog stays
    // open.
    EXPECT_EQ(d.data["depth"], 3.0);
    d.hide();
  }
}

TEST_F(CurveEditor, OkRefusesRealsThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Json rows;
    Json metadata;
    bool refused;
  };
  // The check covers every key of a row, even w, which has no column, and the record's own
  // entries. It does not go into nested lists, so the NaN inside points passes. Integers are not
  // reals and pass too: 9007199254740993 is one above 2^53 and has no exact double.
  const std::vector<Case> cases{
      {"inf in a row", Json::array({point(1, 2), point(inf, 3)}), Json(), true},
      {"NaN in an unplotted key", Json::array({Json{{"z", 1.0}, {"t", 2.0}, {"w", nan}}}), Json(),
       true},
      {"NaN in the record", Json::array({point(1, 2)}), Json{{"name", "c"}, {"scale", nan}}, true},
      {"a large integer", Json::array({Json{{"z", 1.0}, {"t", 2.0}, {"n", 9007199254740993}}}),
       Json{{"count", 12}}, false},
      {"a nested list is not read", Json::array({point(1, 2)}),
       Json{{"points", Json::array({nan, inf})}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveInputDialog d("t-z", tz_columns(), c.rows, new_point(), "SI", nullptr, c.metadata);
    d.show();
    click_ok(d);
    EXPECT_EQ(d.isVisible(), c.refused);
    EXPECT_EQ(named<QLabel>(d, "ErrorText")->text(), c.refused ? NON_FINITE : "");
    EXPECT_EQ(named<QLabel>(d, "ErrorText")->isHidden(), !c.refused);
    d.reject();
  }
}

TEST_F(CurveEditor, AnInvalidFormFieldRefusesOk) {
  // The last argument of field is the lowest value allowed, here 0, so -4 is refused and 4 is
  // taken.
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 2)}), new_point(), "SI", nullptr,
                     Json{{"depth", 2.0}}, {field("depth", "Depth", "length", 0.0)});
  d.show();
  auto* depth = d.findChild<QLineEdit*>("input_depth");
  ASSERT_NE(depth, nullptr);
  // Selecting the old text first makes the keys replace it; otherwise they would be inserted into
  // the existing number.
  depth->selectAll();
  QTest::keyClicks(depth, "-4");
  click_ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(named<QLabel>(d, "ErrorText")->text(), INVALID);
  depth->selectAll();
  QTest::keyClicks(depth, "4");
  // The same dialog must accept once the field is corrected, so an earlier refusal does not stick.
  click_ok(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.data["depth"], 4.0);
}

TEST_F(CurveEditor, PasteReplacesEveryRowAndRedraws) {
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 2), point(3, 4)}), new_point(),
                     "SI");
  // Tabs separate cells and line breaks separate rows. The break after the last row must not add a
  // fourth one, and 8 before 4 shows that pasted rows are not sorted.
  QGuiApplication::clipboard()->setText("0\t0\n8\t60\n4\t30\n");
  QTest::mouseClick(button(d, "Paste from clipboard"), Qt::LeftButton);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(d.rows, Json::array({point(0, 0), point(8, 60), point(4, 30)}));
  EXPECT_EQ(named<InputTable>(d, "curve_table")->t->rowCount(), 3);
  EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")),
            (QVector<QPointF>{{0, 0}, {8, 60}, {4, 30}}));
}

TEST_F(CurveEditor, ABadPasteWarnsAndChangesNothing) {
  std::string too_many;
  // The loop includes 10000, which gives 10001 lines, just one over the limit the message names.
  for (int i = 0; i <= 10000; ++i) too_many += std::to_string(i) + "\t1\n";
  struct Case {
    std::string text;
    QString box;
  };
  for (const Case& c : {Case{"", "Paste | There are no rows to paste."},
                        Case{too_many, "Paste | A table can contain at most 10000 rows."}}) {
    const Json rows = Json::array({point(1, 2), point(3, 4)});
    CurveInputDialog d("t-z", tz_columns(), rows, new_point(), "SI");
    // The list of boxes lasts for the whole test, so it is emptied for each case before it is
    // compared.
    boxes.clear();
    QGuiApplication::clipboard()->setText(QString::fromStdString(c.text));
    d.paste();
    EXPECT_EQ(boxes, std::vector<QString>{c.box});
    EXPECT_EQ(d.rows, rows);
    EXPECT_EQ(named<InputTable>(d, "curve_table")->t->rowCount(), 2);
    EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("curve_plot")),
              (QVector<QPointF>{{1, 2}, {3, 4}}));
  }
}

TEST_F(CurveEditor, CancelLeavesTheCallersListAndRecord) {
  const Json rows = Json::array({point(1, 2), point(3, 4)});
  const Json record{{"name", "Clay"}, {"depth", 3.0}};
  // The dialog is given these variables while rows and record stay apart as the reference. Had the
  // dialog edited its caller's data in place, the last two checks would show it.
  Json caller_rows = rows;
  Json caller_record = record;
  CurveInputDialog d("t-z", tz_columns(), caller_rows, new_point(), "SI", nullptr, caller_record,
                     {field("depth", "Depth", "length", 0.0)});
  d.show();
  // The added row makes three, and the paste then replaces all of them with the single point (5,
  // 6).
  named<InputTable>(d, "curve_table")->add_row();
  QGuiApplication::clipboard()->setText("5\t6\n");
  d.paste();
  auto* depth = d.findChild<QLineEdit*>("input_depth");
  depth->selectAll();
  QTest::keyClicks(depth, "9");
  // The dialog's own copies must have changed before Escape; otherwise the unchanged caller data
  // would prove nothing.
  EXPECT_EQ(d.rows, Json::array({point(5, 6)}));
  EXPECT_EQ(d.data["depth"], 9.0);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(caller_rows, rows);
  EXPECT_EQ(caller_record, record);
}

TEST_F(CurveEditor, RecordEntriesNoFieldEditsComeBack) {
  // Only depth has a form field. The other entries, the nested list included, have to survive OK
  // untouched, or opening the editor would strip a record of what it does not show.
  const Json record{
      {"id", "c-17"}, {"name", "Clay"}, {"depth", 3.0}, {"points", Json::array({1, 2})}};
  CurveInputDialog d("t-z", tz_columns(), Json::array({point(1, 2)}), new_point(), "SI", nullptr,
                     record, {field("depth", "Depth", "length", 0.0)});
  d.show();
  auto* depth = d.findChild<QLineEdit*>("input_depth");
  depth->selectAll();
  QTest::keyClicks(depth, "6");
  click_ok(d);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  Json expected = record;
  expected["depth"] = 6.0;
  EXPECT_EQ(d.data, expected);
}

TEST_F(CurveEditor, NoRecordGivesAnEmptyOne) {
  // When no record is passed, data is an empty object and not null. One column gives no plot
  // either, so refresh_plot must cope with having none.
  CurveInputDialog d(
      "Depths", {col("depth", "Depth", "length", 0.0)}, Json::array(),
      [] {
        return Json{{"depth", 0.0}};
      },
      "SI");
  EXPECT_EQ(d.data, Json::object());
  EXPECT_EQ(d.findChild<QCustomPlot*>("curve_plot"), nullptr);
  d.refresh_plot();  // nothing to draw on
  named<InputTable>(d, "curve_table")->add_row();
  EXPECT_EQ(d.rows, Json::array({Json{{"depth", 0.0}}}));
}

// Runs in both locales: the copied numbers carry the display decimal point.
TEST_F(CurveEditor, CopyThenPasteGivesTheSameRowsLocale) {
  (void)testing::comma_locale();
  // The values are compared exactly, so the copied text must carry enough digits:
  // 0.30000000000000004 cut to 0.3 would fail. The rest cover a small exponent, a number above a
  // thousand and a negative.
  const Json rows = Json::array(
      {point(0.0, 0.0), point(0.1, 1e-05), point(2.5, 0.30000000000000004), point(1234.5, -7.25)});
  CurveInputDialog d("t-z", tz_columns(), rows, new_point(), "US");
  QTest::mouseClick(button(d, "Copy to clipboard"), Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  // The copied text starts with a heading line without units. Paste has to skip it, since exactly
  // the four data rows are expected back.
  EXPECT_TRUE(copied.startsWith("Movement z\tShaft resistance t")) << copied.toStdString();
  // One row is removed between copy and paste, so a paste that did nothing could not pass.
  named<InputTable>(d, "curve_table")->t->setCurrentCell(0, 0);
  named<InputTable>(d, "curve_table")->delete_row();
  QTest::mouseClick(button(d, "Paste from clipboard"), Qt::LeftButton);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(d.rows, rows);
}

}  // namespace
}  // namespace tarvex::ui
