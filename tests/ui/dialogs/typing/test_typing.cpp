// What a person types into a step dialog is what it keeps: every editable
// table of every step dialog and every numeric field of their forms, typed
// key by key with the event loop turning between keys (a person's pace) and
// with the keys sent at once (an assistant driving the keyboard), the cell
// opened by a click, a double click or the keyboard, Enter between cells.
// The application carries the window's select-all and first-click filters,
// as the window start installs them: a select-all that runs after the key
// that opened a cell's editor selects that key, and the next replaces it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "model/examples.h"
#include "support/person_typing.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/first_click/first_click.h"
#include "ui/kit/tables/data_table.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::click_cell;
using testing::PACE_MS;
using testing::type_like_a_person;

class Typing : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QApplication& app = testing::qt_app();
    install_select_on_click(app);
    first_click::install(app);
  }
};

// Every step with a dialog of its own on, each table with rows to type into:
// downdrag's soil movements, manual transfer curves, modifiers, a load test.
Json every_step_on() {
  Json p = model::example_project("downdrag");
  p["options"]["mode"] = "combined";
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  if (!p.contains("modifiers") || p["modifiers"].empty())
    p["modifiers"] = Json::array(
        {{{"depth", 0.0}, {"shaft", 0.8}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}}});
  if (!p.contains("load_test") || p["load_test"].empty())
    p["load_test"] = Json::array(
        {{{"load", 400.0}, {"movement", 0.004}}, {{"load", 800.0}, {"movement", 0.009}}});
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["tip_source"] = "Manual";
  const Json points = Json::array(
      {{{"movement", 0.0}, {"resistance", 0.0}}, {{"movement", 5.0}, {"resistance", 40.0}}});
  p["transfer"]["shaft_curves"] =
      Json::array({{{"id", "s1"}, {"name", "Upper"}, {"depth", 2.0}, {"points", points}},
                   {{"id", "s2"}, {"name", "Lower"}, {"depth", 12.0}, {"points", points}}});
  p["transfer"]["tip_points"] = Json::array(
      {{{"movement", 0.0}, {"resistance", 0.0}}, {{"movement", 10.0}, {"resistance", 900.0}}});
  if (!p.contains("output_movements") || p["output_movements"].empty())
    p["output_movements"] = Json::array({{{"movement", 5.0}}, {{"movement", 10.0}}});
  return p;
}

// Shows the page of every tab widget and stack that holds w.
void bring_into_view(QWidget* w, QWidget* dialog) {
  for (QWidget *child = w, *p = w->parentWidget(); p && child != dialog;
       child = p, p = p->parentWidget()) {
    if (auto* stack = qobject_cast<QStackedWidget*>(p)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setCurrentWidget(child);
      else stack->setCurrentWidget(child);
    }
  }
  QTest::qWait(20);
}

// How a cell is opened before the keys: a click on a cell that is not
// current, a double click, an arrow key from the cell committed before, a
// click on the current cell, or (where a key opens the editor) the keys
// themselves typed over the committed cell.
enum class Opening { click, double_click, arrow, click_current, keys };

struct Way {
  const char* name;
  Opening opening;
  bool at_once;  // the keys sent without the event loop turning between them
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

const Way WAYS[] = {
    {"a click, keys at a person's pace", Opening::click, false},
    {"a click, keys at once", Opening::click, true},
    {"a double click, keys at a person's pace", Opening::double_click, false},
    {"a double click, keys at once", Opening::double_click, true},
    {"Enter and an arrow key, keys at a person's pace", Opening::arrow, false},
    {"Enter and an arrow key, keys at once", Opening::arrow, true},
    {"a click on the current cell, keys at a person's pace", Opening::click_current, false},
    {"Enter, keys over the cell at a person's pace", Opening::keys, false},
    {"Enter, keys over the cell at once", Opening::keys, true},
};

// A text for a cell or field within its range whose first character matters:
// losing it changes the value or makes it unreadable.
QString typed_number(std::optional<double> lo, std::optional<double> hi, bool whole) {
  const auto fits = [&](double v) { return (!lo || v > *lo) && (!hi || v <= *hi); };
  if (fits(18)) return "18";
  if (whole) return fits(3) ? "3" : "1";
  if (fits(2.5)) return "2.5";
  return "1e-3";
}

// The typed text as the table shows it after the commit: a number compares
// by value (the cell formats it), a text as it is.
bool shows(const QString& cell, const QString& typed, bool number) {
  if (!number) return cell == typed;
  QString plain = cell;
  plain.remove(',');
  bool ok_cell = false, ok_typed = false;
  const double shown = plain.toDouble(&ok_cell);
  const double wanted = typed.toDouble(&ok_typed);
  return ok_cell && ok_typed && std::abs(shown - wanted) <= 1e-9 * std::abs(wanted);
}

struct Cell {
  int column;
  QString text;
  bool number;
};

// An editable cell with the text to type into it; none for a cell that
// takes no typing (hidden, a list or a button, read-only).
std::optional<Cell> cell_to_type(QTableWidget* t, int row, int c) {
  if (t->isColumnHidden(c) || t->cellWidget(row, c)) return std::nullopt;
  const QTableWidgetItem* item = t->item(row, c);
  if (!item || !(item->flags() & Qt::ItemIsEditable) || !(item->flags() & Qt::ItemIsEnabled))
    return std::nullopt;
  if (auto* data = dynamic_cast<DataTable*>(t->parentWidget())) {
    const TableColumn& col = data->column_list()[std::size_t(c)];
    if (col.kind == "text") return Cell{c, "Pier 18", false};
    if (is_number_kind(col)) return Cell{c, typed_number(col.lo, col.hi, col.kind == "int"), true};
    return std::nullopt;
  }
  bool number = false;
  QString plain = item->text();
  plain.remove(',').toDouble(&number);
  if (!number) return std::nullopt;
  return Cell{c, "18", true};
}

// Opens cell (row, c) the way a person would, types text and presses Enter;
// the text the cell then shows.
QString type_into_cell(QTableWidget* t, int row, int c, const QString& text, const Way& way) {
  t->scrollToItem(t->item(row, c));
  const bool current = t->currentRow() == row && t->currentColumn() == c;
  switch (way.opening) {
    case Opening::click:
    case Opening::double_click:
      if (current) {  // move away first, so that the press makes it current
        t->setCurrentCell(-1, -1);
        QTest::qWait(PACE_MS);
      }
      click_cell(*t, row, c, way.opening == Opening::double_click);
      break;
    case Opening::arrow:
      // Down from the cell above, committed by Enter; the first row by a click.
      if (row > 0 && t->currentRow() == row - 1 && t->currentColumn() == c && t->hasFocus())
        QTest::keyClick(t, Qt::Key_Down);
      else click_cell(*t, row, c);
      break;
    case Opening::click_current:
    case Opening::keys:
      // First the cell as a person leaves it: typed, committed by Enter, current.
      if (!current) {
        click_cell(*t, row, c);
        QTest::qWait(PACE_MS);
        type_like_a_person("7", false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(PACE_MS);
      }
      if (way.opening == Opening::click_current) click_cell(*t, row, c);
      break;
  }
  if (!way.at_once) QTest::qWait(PACE_MS);
  type_like_a_person(text, way.at_once);
  if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
  QTest::qWait(PACE_MS);
  const QTableWidgetItem* item = t->item(row, c);
  return item ? item->text() : QString("(no cell)");
}

// The step dialogs' keys: the steps with a dialog of their own and inputs.
std::vector<std::string> step_keys() {
  std::vector<std::string> keys;
  for (const Step& s : STEPS)
    if (s.key != "analysis" && s.key != "results") keys.emplace_back(s.key);
  return keys;
}

QDialog* open_shown(MainWindow& w, const std::string& key) {
  QDialog* d = w.open_step(key);
  if (!d) return nullptr;
  d->show();
  QApplication::setActiveWindow(d);
  EXPECT_TRUE(QTest::qWaitForWindowActive(d)) << key;
  return d;
}

// Opens each step's dialog on w in turn, runs act with its key on it and
// closes it.
template <class Act>
void in_each_step_dialog(MainWindow& w, Act act) {
  for (const std::string& key : step_keys()) {
    SCOPED_TRACE(key);
    QDialog* d = open_shown(w, key);
    if (!d) continue;
    act(key, *d);
    if (d->isVisible()) d->reject();
  }
}

// The tables of a dialog that take typing.
std::vector<QTableWidget*> editable_tables(QDialog& d) {
  std::vector<QTableWidget*> tables;
  for (QTableWidget* t : descendants<QTableWidget>(d))
    if (t->editTriggers() != QAbstractItemView::NoEditTriggers && t->isEnabled())
      tables.push_back(t);
  return tables;
}

// Types into every editable table of d the way given, down each column with
// Enter between, as a person fills a table; each table typed into is named
// in typed_tables as "<where>/<table>".
void type_into_tables(QDialog& d, const Way& way, const std::string& where,
                      std::set<std::string>& typed_tables) {
  for (QTableWidget* t : editable_tables(d)) {
    auto* data = dynamic_cast<DataTable*>(t->parentWidget());
    const std::string name = (data ? data->objectName() : t->objectName()).toStdString();
    SCOPED_TRACE(name);
    bring_into_view(t, &d);
    if (!t->isVisible()) continue;
    // Only a table whose cell opens on a key is typed over.
    if (way.opening == Opening::keys && !(t->editTriggers() & QAbstractItemView::AnyKeyPressed))
      continue;
    const int rows = std::min(t->rowCount(), 2);
    for (int c = 0; c < t->columnCount(); ++c) {
      for (int row = 0; row < rows; ++row) {
        const std::optional<Cell> cell = cell_to_type(t, row, c);
        if (!cell) continue;
        const QString header = t->horizontalHeaderItem(c)->text();
        const QString shown = type_into_cell(t, row, c, cell->text, way);
        EXPECT_TRUE(shows(shown, cell->text, cell->number))
            << "row " << row + 1 << ", " << header.toStdString() << ": typed "
            << cell->text.toStdString() << ", the cell shows " << shown.toStdString();
        ASSERT_TRUE(d.isVisible()) << "Enter in a cell closed the dialog";
        typed_tables.insert(where + "/" + name);
      }
    }
  }
}

// The buttons of d that open a curve editor of their own.
std::vector<QPushButton*> curve_editor_buttons(QDialog& d) {
  std::vector<QPushButton*> buttons;
  for (const char* name : {"EditOutputDepths", "EditTipCurve", "EditOutputMovements"})
    if (auto* b = d.findChild<QPushButton*>(name)) buttons.push_back(b);
  if (auto* shaft = d.findChild<QWidget*>("shaft_table"))
    for (QPushButton* b : descendants<QPushButton>(*shaft))
      if (b->text().startsWith("Edit t-z")) {
        b->setObjectName("EditShaftCurve");  // a name for the test's messages
        buttons.push_back(b);
      }
  return buttons;
}

// The curve editor that button opens (modal), typed into the way given and
// then cancelled.
void type_into_curve_editor(QPushButton* button, QDialog& step, const Way& way,
                            const std::string& where, std::set<std::string>& typed_tables) {
  bring_into_view(button, &step);
  if (!button->isVisible() || !button->isEnabled()) return;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!editor || editor == &step) return;
    opened = true;
    if (QTest::qWaitForWindowActive(editor))
      type_into_tables(*editor, way, where + ">" + button->objectName().toStdString(),
                       typed_tables);
    editor->reject();
  });
  button->click();
  EXPECT_TRUE(opened) << button->text().toStdString() << " opened no editor";
}

class TableTyping : public Typing, public ::testing::WithParamInterface<Way> {};

TEST_P(TableTyping, EveryTableCellKeepsEveryKeyTyped) {
  const Way& way = GetParam();
  std::set<std::string> typed_tables;
  MainWindow w(every_step_on());
  w.show();
  in_each_step_dialog(w, [&](const std::string& key, QDialog& d) {
    type_into_tables(d, way, key, typed_tables);
    for (QPushButton* b : curve_editor_buttons(d))
      type_into_curve_editor(b, d, way, key, typed_tables);
  });
  // Every table of the steps and of the curve editors they open; typed over,
  // the one whose cells a key opens.
  const std::set<std::string> every_table =
      way.opening == Opening::keys ? std::set<std::string>{"geometry/layers_table"}
                                   : std::set<std::string>{"geometry/layers_table",
                                                           "load_test/test_table",
                                                           "loads/load_table",
                                                           "loads/move_table",
                                                           "loads>EditOutputMovements/curve_table",
                                                           "modifiers/modifiers_table",
                                                           "output>EditOutputDepths/curve_table",
                                                           "transfer/shaft_table",
                                                           "transfer>EditShaftCurve/curve_table",
                                                           "transfer>EditTipCurve/curve_table"};
  EXPECT_EQ(typed_tables, every_table);
}

INSTANTIATE_TEST_SUITE_P(Ways, TableTyping, ::testing::ValuesIn(WAYS),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The numeric fields of the step dialogs' forms (number fields and whole-
// number boxes), entered by Tab and by a click, typed at a person's pace and
// at once.
TEST_F(Typing, EveryNumericFieldKeepsEveryKeyTyped) {
  struct Entry {
    const char* name;
    bool click;
    bool at_once;
  };
  const Entry entries[] = {
      {"Tab, keys at a person's pace", false, false},
      {"Tab, keys at once", false, true},
      {"a click, keys at a person's pace", true, false},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    std::set<std::string> typed_fields;  // "step/field" of every field typed into
    MainWindow w(every_step_on());
    w.show();
    in_each_step_dialog(w, [&](const std::string& key, QDialog& dialog) {
      QDialog* d = &dialog;
      std::vector<std::pair<QWidget*, QString>> fields;  // the field and what to type
      for (NumericLineEdit* f : descendants<NumericLineEdit>(*d))
        if (!f->parentWidget()->inherits("QAbstractItemView"))  // not a cell editor
          fields.push_back({f, typed_number(f->num_lo(), f->num_hi(), false)});
      for (QSpinBox* f : descendants<QSpinBox>(*d))
        if (f->minimum() <= 18 && 18 <= f->maximum()) fields.push_back({f, "18"});
      for (const auto& [field, text] : fields) {
        bring_into_view(field, d);
        QLineEdit* box = ClickFilter::box_of(field);
        if (!box || !field->isVisible() || !field->isEnabled() || box->isReadOnly()) continue;
        SCOPED_TRACE(field->objectName().toStdString());
        // A field entered afresh: the focus is elsewhere first.
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        if (entry.click) QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        else field->setFocus(Qt::TabFocusReason);
        if (!entry.at_once) QTest::qWait(PACE_MS);
        type_like_a_person(text, entry.at_once);
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        field->clearFocus();  // hands the text over
        QTest::qWait(10);
        typed_fields.insert(key + "/" + field->objectName().toStdString());
        if (!d->isVisible()) break;
      }
    });
    // Every numeric field these settings leave open.
    EXPECT_EQ(typed_fields, (std::set<std::string>{
                                "capacity/input_increment", "capacity/input_print_every",
                                "capacity/input_shaft_start", "geometry/input_water_table",
                                "output/input_output_curve_offset", "sections/input_free_length"}));
  }
}

}  // namespace
}  // namespace tarvex::ui
