// Accessible names from the layout of a window: the label on the left, the label
// above, the container's title, the dialog's title, or a table cell. Every
// fixture places its widgets with setGeometry, so the distances are exact.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "support/qt_app.h"
#include "ui/kit/access/dialog_fixtures.h"
#include "ui/kit/accessibility/accessible_names.h"

namespace tarvex::ui::accessibility {
namespace {

// The field under test sits at x 100..219, y 50..69 unless a row says otherwise.
constexpr QRect FIELD{100, 50, 120, 20};
// The window gets this text with two blanks on either side, so a match also proves the trimming.
// It has to be defined before NAME_CASES, whose rows copy it while the program starts.
const QString TITLE = "Pile data";  // the dialog's title, trimmed

QLabel* label(QWidget* parent, const QString& text, QRect where) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(where);
  return l;
}

// The test finds the control by its object name, so a window should hold one "target". The parent
// may be null when the caller hands the widget on, as the dock rows do with setWidget.
template <class W = QLineEdit>
W* target(QWidget* parent, QRect where = FIELD) {
  auto* w = new W(parent);
  w->setObjectName("target");
  w->setGeometry(where);
  return w;
}

QGroupBox* group(QWidget* parent, const QString& title) {
  auto* g = new QGroupBox(title, parent);
  g->setGeometry(0, 0, 600, 400);  // window coordinates stay those of the group
  return g;
}

// A table of 4 rows whose column headers are given; a cell widget at (row, column)
// becomes the target.
QTableWidget* table(QWidget* parent, const QStringList& headers) {
  auto* t = new QTableWidget(4, int(headers.size()), parent);
  t->setGeometry(10, 10, 500, 300);
  t->setHorizontalHeaderLabels(headers);
  return t;
}

// The widget starts without a parent because setCellWidget hands it to the table. Row and column
// count from 0 here, while the names count from 1: cell (2, 0) gives "row 3".
template <class W = QLineEdit>
W* cell_target(QTableWidget* t, int row, int column) {
  auto* w = new W;
  w->setObjectName("target");
  t->setCellWidget(row, column, w);
  return w;
}

// A label and the line edit under test.
std::function<void(QWidget&)> label_and_field(const QString& text, QRect label_at,
                                              QRect field_at = FIELD) {
  return [=](QWidget& w) {
    label(&w, text, label_at);
    target(&w, field_at);
  };
}

enum class Window { dialog, plain, main_window };

struct NameCase {
  const char* what;
  std::function<void(QWidget&)> build;  // the control under test is named "target"
  QString name;                         // its accessible name afterwards, "" unnamed
  Window window = Window::dialog;
};

// GoogleTest finds this by its argument type and prints the row's text in place of the raw bytes
// of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

// The table is built before main, when no QApplication exists yet and no widget may be created, so
// each row stores a function that the test calls later. Positions follow QRect's inclusive edges:
// a label at x 20 with width 87 has right() = 106 and reaches 106 - 100 = 6 px into the field,
// which still counts as left of it; 7 px do not. Above, a label with bottom() = 19 and a field at
// y 63 are 44 px apart, the largest gap accepted.
const NameCase NAME_CASES[] = {
    // Label on the left.
    {"a label on the left", label_and_field("Name:", {20, 50, 60, 20}), "Name"},
    {"the nearer of two left labels",
     [](QWidget& w) {
       label(&w, "Far", {0, 50, 30, 20});
       label(&w, "Near", {40, 50, 30, 20});
       target(&w);
     },
     "Near"},
    {"the nearer of two labels however far both are",
     [](QWidget& w) {
       label(&w, "Far", {0, 50, 30, 20});
       label(&w, "Near", {40, 50, 30, 20});
       // The nearer label ends at x 69, some 430 px away. On the left that distance still counts,
       // while above the field 45 px is too far.
       target(&w, {500, 50, 80, 20});
     },
     "Near"},
    {"a tie goes to the earlier label",
     [](QWidget& w) {
       label(&w, "First", {20, 50, 60, 20});
       // Both labels end at x 79, so the horizontal gap is equal. The 2 px of vertical offset do
       // not break the tie; the order of creation does.
       label(&w, "Second", {20, 52, 60, 20});
       target(&w);
     },
     "First"},
    {"a tie goes to a label before a check box",
     [](QWidget& w) {
       (new QCheckBox("Check", &w))->setGeometry(20, 50, 60, 20);
       // The check box is created first and the label still wins, so the kind of widget decides
       // before the order of creation.
       label(&w, "Label", {20, 52, 60, 20});
       target(&w);
     },
     "Label"},
    {"a tie goes to a check box before a radio button",
     [](QWidget& w) {
       (new QRadioButton("Radio", &w))->setGeometry(20, 50, 60, 20);
       (new QCheckBox("Check", &w))->setGeometry(20, 52, 60, 20);
       target(&w);
     },
     "Check"},
    {"a label reaching 6 px into the field", label_and_field("Name", {20, 50, 87, 20}), "Name"},
    {"a label reaching 7 px into the field", label_and_field("Name", {20, 50, 88, 20}), TITLE},
    {"vertical overlap of 0.4 of equal heights",
     [](QWidget& w) {
       QGroupBox* g = group(&w, "Soil layer");
       // The label's bottom() is 19 and the field's top is 11, so the overlap is 19 - 11 = 8 of 20
       // px, which is 0.4 and just enough.
       label(g, "Name", {20, 0, 60, 20});
       target(g, {100, 11, 120, 20});
     },
     "Name"},
    {"vertical overlap below 0.4: another row, the group's title",
     [](QWidget& w) {
       QGroupBox* g = group(&w, "Soil layer");
       label(g, "Name", {20, 0, 60, 20});
       // One pixel lower the overlap is 7 of 20, or 0.35. The label shares no column with the
       // field and so is no label above either; the group's title is next in line.
       target(g, {100, 12, 120, 20});
     },
     "Soil layer"},
    {"the overlap is measured on the smaller height, here the field's",
     label_and_field("Name", {20, 0, 60, 40}, {100, 35, 120, 10}), "Name"},
    {"below 0.4 of the field's height",
     label_and_field("Name", {20, 0, 60, 40}, {100, 36, 120, 10}), TITLE},
    // Label above.
    {"a label 44 px above", label_and_field("Name", {100, 0, 120, 20}, {100, 63, 120, 20}), "Name"},
    {"a label 45 px above", label_and_field("Name", {100, 0, 120, 20}, {100, 64, 120, 20}), TITLE},
    {"a label above reaching 6 px into the field",
     label_and_field("Name", {100, 0, 120, 20}, {100, 13, 120, 20}), "Name"},
    {"a label above reaching 7 px into the field",
     label_and_field("Name", {100, 0, 120, 20}, {100, 12, 120, 20}), TITLE},
    {"a label above that ends where the field begins",
     label_and_field("Name", {0, 0, 101, 20}, {100, 30, 120, 20}), TITLE},
    {"a label above overlapping the field by one column",
     label_and_field("Name", {0, 0, 102, 20}, {100, 30, 120, 20}), "Name"},
    {"the nearer of two labels above",
     [](QWidget& w) {
       label(&w, "Upper", {100, 0, 120, 20});
       label(&w, "Lower", {100, 25, 120, 20});
       target(&w, {100, 60, 120, 20});
     },
     "Lower"},
    {"the label on the left before the label above",
     [](QWidget& w) {
       // This label is 6 px away and the left one 21 px, yet the left one wins: the side is
       // settled before the distance.
       label(&w, "Above", {100, 25, 120, 20});
       label(&w, "Left", {20, 50, 60, 20});
       target(&w);
     },
     "Left"},
    {"a unit above does not name the field", label_and_field("m", {100, 25, 120, 20}), TITLE},
    {"two characters above do not either", label_and_field("mm", {100, 25, 120, 20}), TITLE},
    {"two characters, one outside the basic plane, do not either",
     label_and_field(QString::fromUtf8("𝛔′"), {100, 25, 120, 20}), TITLE},
    {"three characters above do", label_and_field("kPa", {100, 25, 120, 20}), "kPa"},
    {"a unit on the left does", label_and_field("m", {20, 50, 60, 20}), "m"},
    // Check boxes and radio buttons name only the control to their right.
    {"a check box names the control to its right",
     [](QWidget& w) {
       (new QCheckBox("&Limit", &w))->setGeometry(20, 50, 60, 20);
       target(&w);
     },
     "Limit"},
    {"a check box does not name the control below it",
     [](QWidget& w) {
       (new QCheckBox("Limit", &w))->setGeometry(100, 25, 120, 20);
       target(&w);
     },
     TITLE},
    {"a radio button names the control to its right",
     [](QWidget& w) {
       (new QRadioButton("Fixed", &w))->setGeometry(20, 50, 60, 20);
       target(&w);
     },
     "Fixed"},
    // Labels that are not offered.
    {"a buddy label",
     [](QWidget& w) {
       // The buddy is another line edit, not the target. A label tied to that control is not
       // offered to this one, however well it is placed.
       label(&w, "Name:", {20, 50, 60, 20})->setBuddy(new QLineEdit(&w));
       target(&w);
     },
     TITLE},
    {"a label of markup only", label_and_field("<b></b>", {20, 50, 60, 20}), TITLE},
    {"a picture label",
     [](QWidget& w) {
       label(&w, "", {20, 50, 60, 20})->setPixmap(QPixmap(16, 16));
       target(&w);
     },
     TITLE},
    {"a hidden label",
     [](QWidget& w) {
       // An explicit hide() outlasts the show() of the window, so the label is still hidden when
       // the pass runs.
       label(&w, "Name", {20, 50, 60, 20})->hide();
       target(&w);
     },
     TITLE},
    {"a label of a nested dialog that lies left of the field on screen",
     [](QWidget& w) {
       auto* child = new QDialog(&w);
       child->setGeometry(0, 40, 90, 40);  // the label maps to 10..89 x 50..69
       label(child, "Child", {10, 10, 80, 20});
       // A dialog with a parent is still a window of its own, and showing the parent does not show
       // it.
       child->show();
       target(&w);
     },
     TITLE},
    // Containers.
    {"a table in a titled group box takes the title before a left label",
     [](QWidget& w) {
       QGroupBox* g = group(&w, "Pile sections");
       label(g, "Rows:", {20, 50, 60, 20});
       // A table asks its group box first and a label second; the line edit in the next row does
       // it the other way round.
       target<QTableWidget>(g, {100, 50, 300, 200});
     },
     "Pile sections"},
    {"a field in the same group box takes its label",
     [](QWidget& w) {
       QGroupBox* g = group(&w, "Pile sections");
       label(g, "Rows:", {20, 50, 60, 20});
       target(g);
     },
     "Rows"},
    {"a table outside any group box takes its label",
     [](QWidget& w) {
       label(&w, "Rows:", {20, 50, 60, 20});
       target<QTableWidget>(&w, {100, 50, 300, 200});
     },
     "Rows"},
    {"a group box title loses every ampersand",
     [](QWidget& w) { target(group(&w, " &Loads && pressures ")); }, "Loads  pressures"},
    {"a blank group box title is passed over",
     [](QWidget& w) { target(group(group(&w, "Outer"), "  ")); }, "Outer"},
    {"a dock widget's title keeps its ampersand",
     [](QWidget& w) {
       auto* dock = new QDockWidget(" &Notes ", &w);
       static_cast<QMainWindow&>(w).addDockWidget(Qt::LeftDockWidgetArea, dock);
       dock->setWidget(target(nullptr));
     },
     "&Notes", Window::main_window},
    {"a field of a floating dock widget is another window's",
     [](QWidget& w) {
       auto* dock = new QDockWidget("Notes", &w);
       static_cast<QMainWindow&>(w).addDockWidget(Qt::LeftDockWidgetArea, dock);
       dock->setWidget(target(nullptr));
       // Floating turns the dock into a top-level window. The control's window() is then the dock,
       // not the window given to name_widgets, so it stays unnamed.
       dock->setFloating(true);
     },
     "", Window::main_window},
    {"the dialog's title as the last resort", [](QWidget& w) { target(&w); }, TITLE},
    {"no title in a window that is no dialog", [](QWidget& w) { target(&w); }, "", Window::plain},
    {"no title in the main window", [](QWidget& w) { target(new QWidget(&w)); }, "",
     Window::main_window},
    // Table cells.
    {"a cell editor is named by its column and row",
     [](QWidget& w) {
       cell_target(table(&w, {"Load", ""}), 2, 0);
     },
     "Load, row 3"},
    {"an empty header gives the column number",
     [](QWidget& w) {
       cell_target<QSpinBox>(table(&w, {"Load", ""}), 0, 1);
     },
     "Column 2, row 1"},
    {"a combo box in a cell",
     [](QWidget& w) { cell_target<QComboBox>(table(&w, {"Method"}), 3, 0); }, "Method, row 4"},
    {"header tags go and a line break becomes a blank",
     [](QWidget& w) { cell_target(table(&w, {"<b>Skin</b>\nfriction"}), 0, 0); },
     "Skin friction, row 1"},
    {"ampersands and colons of a header stay",
     [](QWidget& w) { cell_target(table(&w, {"Q&&s: (kN)"}), 0, 0); }, "Q&&s: (kN), row 1"},
    {"an editor the delegate opened",
     [](QWidget& w) {
       QTableWidget* t = table(&w, {"Depth", "Load"});
       t->setItem(1, 1, new QTableWidgetItem("12.5"));
       // The item has to exist before openPersistentEditor can take it. The call creates a line
       // edit inside the viewport, which is then renamed to be the target; cell (1, 1) gives
       // "Load, row 2".
       t->openPersistentEditor(t->item(1, 1));
       t->viewport()->findChild<QLineEdit*>()->setObjectName("target");
     },
     "Load, row 2"},
    {"a slider in a table", [](QWidget& w) { cell_target<QSlider>(table(&w, {"Load"}), 0, 0); },
     ""},
    {"a text edit in a table",
     [](QWidget& w) { cell_target<QTextEdit>(table(&w, {"Load"}), 0, 0); }, ""},
    {"the line edit inside a spin box in a table",
     [](QWidget& w) {
       auto* spin = cell_target<QSpinBox>(table(&w, {"Load"}), 0, 0);
       // The spin box gives up the name "target" so that the search by object name reaches the
       // line edit inside it.
       spin->setObjectName("spin");
       spin->findChild<QLineEdit*>()->setObjectName("target");
     },
     ""},
    // Composite controls and the kinds of control.
    {"a spin box takes its label",
     [](QWidget& w) {
       label(&w, "Count:", {20, 50, 60, 20});
       target<QSpinBox>(&w);
     },
     "Count"},
    {"the line edit inside a spin box",
     [](QWidget& w) {
       label(&w, "Count:", {20, 50, 60, 20});
       auto* spin = new QSpinBox(&w);
       spin->setGeometry(FIELD);
       spin->findChild<QLineEdit*>()->setObjectName("target");
     },
     ""},
    {"an editable combo box takes its label",
     [](QWidget& w) {
       label(&w, "Method:", {20, 50, 60, 20});
       target<QComboBox>(&w)->setEditable(true);
     },
     "Method"},
    {"the line edit inside an editable combo box",
     [](QWidget& w) {
       label(&w, "Method:", {20, 50, 60, 20});
       auto* combo = new QComboBox(&w);
       combo->setGeometry(FIELD);
       combo->setEditable(true);
       // lineEdit() is null until the combo box is editable, hence setEditable(true) first.
       combo->lineEdit()->setObjectName("target");
     },
     ""},
    {"a slider",
     [](QWidget& w) {
       label(&w, "Scale", {20, 50, 60, 20});
       target<QSlider>(&w);
     },
     "Scale"},
    {"a plain text edit",
     [](QWidget& w) {
       label(&w, "Notes", {20, 50, 60, 20});
       target<QPlainTextEdit>(&w);
     },
     "Notes"},
    {"a list",
     [](QWidget& w) {
       label(&w, "Layers", {20, 50, 60, 20});
       target<QListWidget>(&w);
     },
     "Layers"},
    {"a push button is no control to name",
     [](QWidget& w) {
       label(&w, "Run", {20, 50, 60, 20});
       target<QPushButton>(&w);
     },
     ""},
    {"a check box is no control to name",
     [](QWidget& w) {
       label(&w, "Run", {20, 50, 60, 20});
       target<QCheckBox>(&w);
     },
     ""},
    // Focus, visibility and windows.
    {"tab focus",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       // Qt's wheel focus includes the tab bit, and click focus does not. The focus rows together
       // show that a control is named if the Tab key can reach it.
       target(&w)->setFocusPolicy(Qt::TabFocus);
     },
     "Name"},
    {"wheel focus",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       target(&w)->setFocusPolicy(Qt::WheelFocus);
     },
     "Name"},
    {"click focus",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       target(&w)->setFocusPolicy(Qt::ClickFocus);
     },
     ""},
    {"no focus",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       target(&w)->setFocusPolicy(Qt::NoFocus);
     },
     ""},
    {"a hidden control",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       target(&w)->hide();
     },
     ""},
    {"a control in a hidden frame",
     [](QWidget& w) {
       auto* frame = new QWidget(&w);
       frame->setGeometry(0, 0, 600, 400);
       // The label stays outside the hidden frame and visible, so the control's own invisibility
       // is what keeps it unnamed. The control was not hidden itself, just its parent.
       label(&w, "Name", {20, 50, 60, 20});
       target(frame);
       frame->hide();
     },
     ""},
    {"a control of a nested dialog",
     [](QWidget& w) {
       auto* child = new QDialog(&w);
       child->setWindowTitle("Child");
       // Label and control fit together here, but both belong to the child dialog, and the pass
       // stays within the window it is given.
       label(child, "Name", {20, 50, 60, 20});
       target(child);
       child->show();
     },
     ""},
    {"a name already set is kept",
     [](QWidget& w) {
       label(&w, "Name", {20, 50, 60, 20});
       target(&w)->setAccessibleName("Preset");
     },
     "Preset"},
};

// Every kind of window has a title; only a dialog's may name a control.
std::unique_ptr<QWidget> make_window(Window kind) {
  std::unique_ptr<QWidget> w;
  switch (kind) {
    case Window::dialog:
      w = std::make_unique<QDialog>();
      break;
    case Window::plain:
      w = std::make_unique<QWidget>();
      break;
    case Window::main_window:
      w = std::make_unique<QMainWindow>();
      break;
  }
  w->setWindowTitle("  " + TITLE + "  ");
  return w;
}

class AccessibleNames : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override { testing::qt_app(); }
};

TEST_P(AccessibleNames, NamesTheControl) {
  const NameCase& c = GetParam();
  std::unique_ptr<QWidget> window = make_window(c.window);
  window->resize(600, 400);
  // Building comes before show(), because Qt does not show children added to a window that is
  // already visible, and hidden controls get no name.
  c.build(*window);
  window->show();  // lays out the cell widgets of tables

  // The unnamed widgets are noted before the pass, since afterwards a name it gave looks the same
  // as one set earlier. The "Preset" control is thus left out of the count.
  QList<QWidget*> unnamed;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->accessibleName().isEmpty()) unnamed << w;

  const int count = name_widgets(window.get());

  // The search goes through nested dialogs and floating docks too, so a target in another window
  // is found and its empty name checked.
  const auto* t = window->findChild<QWidget*>("target");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->accessibleName(), c.name);
  // The count is the number of controls that received a name.
  int named = 0;
  for (QWidget* w : unnamed) named += !w->accessibleName().isEmpty();
  // More than the target can be in the count: a table in a dialog, for one, may take the dialog's
  // title as its own name.
  EXPECT_EQ(count, named);
  // A second pass over the unchanged window finds nothing left to name.
  EXPECT_EQ(name_widgets(window.get()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessibleNames, ::testing::ValuesIn(NAME_CASES));

TEST(AccessibleNamesWindow, NullGivesZero) { EXPECT_EQ(name_widgets(nullptr), 0); }

// Label texts as a screen reader should hear them.
TEST(LabelText, IsCleaned) {
  testing::qt_app();
  // In "&&&x" the first pair stands for one ampersand and the third marks x as a mnemonic and
  // goes, which leaves "&x". Tags are removed without a trace, line breaks and runs of blanks
  // become one blank, and colons go at the end alone, so "a:b" keeps its own. A "<" that opens no
  // tag stays.
  const std::pair<const char*, const char*> rows[] = {
      {"Name:", "Name"},
      {"Name :", "Name"},  // the blank before the run of colons goes too
      {"Name::", "Name"},
      {"Ratio a:b", "Ratio a:b"},
      {"Skin && toe", "Skin & toe"},
      {"&Name", "Name"},
      {"Sa&ve", "Save"},
      {"&&&x", "&x"},
      {"&", ""},
      {"<b>Bold</b>text", "Boldtext"},  // no blank where a tag was
      {"Line one\nline two", "Line one line two"},
      {"  a \t  b  ", "a b"},
      {"Depth\u00a0(m)\u2003:", "Depth (m)"},  // Unicode blanks
      {"1 < 2", "1 < 2"},
      {"<img src=\"pile.png\">", ""},
      {":", ""},
      {"x\uFDD0&&y\uFFFF", "x\uFDD0&y\uFFFF"},  // no character is set aside
  };
  for (const auto& [text, cleaned] : rows) {
    QLabel l(QString::fromUtf8(text));
    EXPECT_EQ(label_text(&l), QString::fromUtf8(cleaned)) << text;
  }
  // Check boxes and radio buttons get the same cleaning: the mnemonic goes, "&&" becomes "&", two
  // blanks become one and the last colon is dropped.
  QCheckBox box("&Limit &&  cap:");
  EXPECT_EQ(label_text(&box), "Limit & cap");
  QRadioButton radio(" Fi&xed ");
  EXPECT_EQ(label_text(&radio), "Fixed");
}

// What a screen reader reads through Qt's accessibility layer (AT-SPI on Linux)
// is the name the pass set on each field.
TEST(AccessibleNamesWindow, ReachTheAccessibilityLayer) {
  testing::qt_app();
  QDialog d;
  d.setWindowTitle("Pile section");
  d.resize(520, 330);
  label(&d, "Name:", {10, 10, 80, 23});
  auto* name = target(&d, {100, 10, 200, 23});
  label(&d, "Diameter (m):", {10, 40, 80, 23});
  auto* diameter = new QDoubleSpinBox(&d);
  diameter->setGeometry(100, 40, 100, 23);
  // This label is 3 px above its field and the diameter label 30 px; the nearer one gives the
  // name.
  label(&d, "Notes", {10, 70, 200, 20});
  auto* notes = new QPlainTextEdit(&d);
  notes->setGeometry(10, 92, 290, 60);
  auto* box = new QGroupBox("Layers", &d);
  box->setGeometry(310, 10, 200, 150);
  auto* layers = new QListWidget(box);
  // The list takes its group box title, although the diameter label lies to its left in the same
  // rows.
  layers->setGeometry(10, 25, 180, 115);
  QTableWidget* t = table(&d, {"Depth (m)", "Load (kN)"});
  // The nearest label above, "Notes", ends 81 px higher and is out of reach, so the table falls
  // back to the dialog's title.
  t->setGeometry(10, 170, 500, 150);
  auto* cell = new QLineEdit;
  t->setCellWidget(1, 1, cell);
  d.show();

  // Name and diameter are named from the left, notes from above, the list from its group box, the
  // cell from header and row, the table from the dialog's title. Parts inside them, such as the
  // spin box's line edit, are not counted.
  EXPECT_EQ(name_widgets(&d), 6);
  const std::pair<QWidget*, const char*> fields[] = {
      {name, "Name"},     {diameter, "Diameter (m)"}, {notes, "Notes"},
      {layers, "Layers"}, {cell, "Load (kN), row 2"}, {t, "Pile section"},
  };
  for (const auto& [w, expected] : fields) {
    // Asks Qt the way assistive software does, not through accessibleName(), so a name that fails
    // to get through the interface is noticed.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr) << expected;
    EXPECT_EQ(a->text(QAccessible::Name), expected);
  }
  EXPECT_TRUE(testing::save_artifact(d, "access_names_dialog.png"));
}

}  // namespace
}  // namespace tarvex::ui::accessibility
