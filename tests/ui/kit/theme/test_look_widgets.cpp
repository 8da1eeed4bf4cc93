// The look on real widgets, offscreen: heights of a form row (from the pinned
// rules, not from font metrics) and sampled colors of the looks that widgets
// ask for by property.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "support/styled_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

using tarvex::testing::save_artifact;

// Has the styled application in place before each test and offers small helpers for changing a
// property, sampling a pixel and looking up the expected colour by its palette key.
class LookWidgets : public ::testing::Test {
 protected:
  void SetUp() override { tarvex::testing::styled_app(); }
  // Qt matches property selectors when it polishes a widget, so a property changed afterwards has
  // no effect on the look until the widget is unpolished and polished again. The update asks for
  // the repaint.
  static void repolish(QWidget& w) {
    w.style()->unpolish(&w);
    w.style()->polish(&w);
    w.update();
  }
  static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
  static QColor light(const char* key) { return LIGHT.color(key); }
};

// Puts the field kinds and a button side by side and expects the same outer height from them,
// FIELD_H, whatever their class.
TEST_F(LookWidgets, FormRowLinesUpAt23Pixels) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* edit = new QLineEdit("12.5");
  auto* spin = new QSpinBox;
  auto* double_spin = new QDoubleSpinBox;
  auto* combo = new QComboBox;
  combo->addItems({"Driven", "Drilled"});
  auto* editable = new QComboBox;
  editable->setEditable(true);
  editable->addItem("0.8");
  auto* button = new QPushButton("OK");
  // With a vertical alignment the layout gives a widget its own preferred height. Without it the
  // row could stretch the widgets to a common height and hide a difference between them.
  for (QWidget* w :
       std::initializer_list<QWidget*>{edit, spin, double_spin, combo, editable, button})
    layout->addWidget(w, 0, Qt::AlignVCenter);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

  struct Case {
    const char* name;
    QWidget* widget;
  };
  for (const Case& c : {Case{"line edit", edit}, Case{"spin box", spin},
                        Case{"double spin box", double_spin}, Case{"combo box", combo},
                        Case{"editable combo box", editable}, Case{"push button", button}}) {
    EXPECT_EQ(c.widget->height(), FIELD_H) << c.name;
  }
  EXPECT_EQ(button->width(), 75);
  EXPECT_GE(spin->width(), 104);
  EXPECT_LE(spin->width(), 120);

  // The line edits inside spin and combo boxes are not pinned: they fit
  // their box's content area.
  for (QWidget* box : std::initializer_list<QWidget*>{spin, double_spin, editable}) {
    // The plain combo box is left out of this loop because one that is not editable has no line
    // edit inside, and the search would return null.
    auto* inner = box->findChild<QLineEdit*>();
    ASSERT_NE(inner, nullptr);
    // Both rectangles are in the box's own coordinates, so they can be compared directly.
    EXPECT_TRUE(box->rect().contains(inner->geometry())) << box->metaObject()->className();
    // Two pixels of slack are allowed: with a content height of 19 the inner edit needs at least
    // 17.
    EXPECT_GE(inner->height(), FIELD_CONTENT_H - 2) << box->metaObject()->className();
  }
  EXPECT_TRUE(save_artifact(row, "look-form-row.png"));
}

// Covers both ways a control gets into a cell: the editor opened for an item, and a combo box set
// as the cell's widget. Neither may be higher than its row.
TEST_F(LookWidgets, CellEditorsFitTheirRows) {
  QTableWidget table(2, 2);
  table.verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  table.resize(320, 160);
  table.setItem(0, 0, new QTableWidgetItem("1.5"));
  auto* combo = new QComboBox;
  combo->addItems({"Clay", "Sand"});
  table.setCellWidget(1, 1, combo);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  table.setCurrentCell(0, 0);
  table.editItem(table.item(0, 0));
  // The editor is created as a child of the viewport, not of the table. The combo box in the other
  // cell is not editable, so this is the one line edit to be found there.
  auto* editor = table.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // visualRect is in viewport coordinates, as is the geometry of the editor.
  const QRect cell = table.visualRect(table.model()->index(0, 0));
  EXPECT_LE(editor->height(), cell.height());
  EXPECT_TRUE(table.viewport()->rect().contains(editor->geometry()));
  EXPECT_LE(combo->height(), table.rowHeight(1));
  EXPECT_TRUE(save_artifact(table, "look-cell-editors.png"));
}

// The invalid rule and the focus rule have the same specificity, so the red border holds with
// focus because the invalid rule is written later. The loop samples the field in both states.
TEST_F(LookWidgets, InvalidLineEditIsRedAlsoWithFocus) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new QLineEdit;
  auto* other = new QLineEdit;
  layout->addWidget(edit);
  layout->addWidget(other);
  edit->setProperty("invalid", true);
  repolish(*edit);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Gives the focus to the other field, so the first round sees the invalid one without it.
  other->setFocus();

  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "with focus" : "without focus");
    if (focused) {
      // A widget has the focus only in the active window, so the window is activated first and the
      // events are processed before the check.
      form.activateWindow();
      edit->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(edit->hasFocus());
    }
    const QImage image = edit->grab().toImage();
    const int mid = image.height() / 2;
    // Left, right and top edge are sampled at their middle, away from the corners. The points two
    // pixels in from two opposite corners lie inside the border and show the fill.
    EXPECT_EQ(at(image, 0, mid), light("error"));
    EXPECT_EQ(at(image, image.width() - 1, mid), light("error"));
    EXPECT_EQ(at(image, image.width() / 2, 0), light("error"));
    EXPECT_EQ(at(image, 2, 2), light("error_bg"));
    EXPECT_EQ(at(image, image.width() - 3, image.height() - 3), light("error_bg"));
  }
  // The same field without the property is white with the input border.
  const QImage plain = other->grab().toImage();
  EXPECT_EQ(at(plain, 2, 2), light("field_bg"));
  EXPECT_TRUE(save_artifact(form, "look-invalid-field.png"));
}

// The tables are made higher than their rows need, so that part of the body stays uncovered and
// can be sampled.
TEST_F(LookWidgets, TableBodyIsWhiteBelowItsRows) {
  QWidget pair;
  auto* layout = new QHBoxLayout(&pair);
  auto* table = new QTableWidget(2, 2);
  auto* empty = new QTableWidget(0, 2);
  for (QTableWidget* t : {table, empty}) {
    t->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
    t->setFixedSize(240, 220);
    layout->addWidget(t);
  }
  // A soil swatch in the model's background role: no rule may paint over it.
  auto* swatch = new QTableWidgetItem("Clay");
  swatch->setBackground(to_qcolor(SOIL_CHIPS[0]));
  table->setItem(0, 0, swatch);
  empty->setProperty("empty_table", true);
  // The property is set after the table was built, so it is polished again to be sure the rule for
  // empty tables applies.
  repolish(*empty);
  pair.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair));
  // A current or selected cell could be painted with the highlight and hide the swatch colour
  // sampled below.
  table->setCurrentItem(nullptr);
  table->clearSelection();

  // Samples four pixels above the lower edge of the viewport, where the rows no longer reach.
  const auto below_rows = [](QTableWidget* t) {
    const QImage image = t->viewport()->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() - 4);
  };
  // The viewport does not include the headers, so row 0 starts at y = 0. The point lies near the
  // lower right corner of the first cell, clear of the text and the grid line.
  const auto in_first_cell = [](QTableWidget* t) {
    const QImage image = t->viewport()->grab().toImage();
    return image.pixelColor(t->columnWidth(0) - 4, ROW_H_DATA - 5);
  };
  EXPECT_EQ(below_rows(table), light("field_bg"));  // no grey block under the rows
  EXPECT_EQ(in_first_cell(table), to_qcolor(SOIL_CHIPS[0]));
  EXPECT_EQ(below_rows(empty), light("field_bg"));
  EXPECT_TRUE(save_artifact(pair, "look-tables.png"));
}

// Compares a usable step, a greyed one and one that is greyed while it is the current step, then a
// greyed chosen radio button. Colours are read from the palette, since glyph pixels would be
// blended by antialiasing.
TEST_F(LookWidgets, GreyedStepsAndChoicesReadAsGreyed) {
  QWidget sidebar;
  sidebar.setObjectName("StepSidebar");
  auto* layout = new QVBoxLayout(&sidebar);
  auto* on = new QPushButton("  Pile Sections");
  auto* off = new QPushButton("  Load Test");
  auto* current_off = new QPushButton("  Modifiers");
  for (QPushButton* b : {on, off, current_off}) {
    b->setObjectName("StepNavButton");
    b->setCheckable(true);
    layout->addWidget(b);
  }
  off->setEnabled(false);
  current_off->setChecked(true);
  current_off->setEnabled(false);
  auto* chosen = new QRadioButton("Signed");
  auto* other = new QRadioButton("Absolute");
  auto* ticked = new QCheckBox("Use elevations");
  chosen->setChecked(true);
  ticked->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{chosen, other, ticked}) {
    w->setEnabled(false);
    layout->addWidget(w);
  }
  sidebar.resize(240, 260);
  sidebar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));

  // The stylesheet's foreground for each state, as Qt hands it to the style.
  const auto text_of = [](const QWidget* w) {
    return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled,
                              QPalette::ButtonText);
  };
  EXPECT_EQ(text_of(on), light("text_dim"));
  EXPECT_EQ(text_of(off), light("text_faint"));
  EXPECT_EQ(text_of(current_off), light("text_faint")) << "greyed also as the current step";
  EXPECT_EQ(chosen->palette().color(QPalette::Disabled, QPalette::WindowText), light("text_faint"));
  // Disabling must not take away the choice, only grey it.
  EXPECT_TRUE(chosen->isChecked());
  EXPECT_TRUE(save_artifact(sidebar, "look-greyed-choices.png"));
}

TEST_F(LookWidgets, DialogStaysLightUnderADarkPalette) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor("#1E1E1E"));
  dark.setColor(QPalette::Base, QColor("#121212"));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Text, Qt::white);
  // Set after the fixture has prepared the application, so the palette beneath is dark and the
  // light colours have to come from the stylesheet.
  QApplication::setPalette(dark);

  QDialog dialog;
  dialog.resize(200, 120);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLineEdit);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QImage image = dialog.grab().toImage();
  // Both points lie in the layout's margin, outside the line edit, so they show the dialog's own
  // background.
  EXPECT_EQ(at(image, 4, 4), light("dialog_bg"));
  EXPECT_EQ(at(image, image.width() / 2, image.height() - 4), light("dialog_bg"));
  EXPECT_TRUE(save_artifact(dialog, "look-dialog-dark-system.png"));
}

}  // namespace
}  // namespace tarvex::ui
