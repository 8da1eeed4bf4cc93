// The table look, checked by the colors it paints at fixed cell geometry
// (pixels sampled away from any text, so no font metric matters), the
// row-number column, the header's height and kept settings, and the repaint
// when the current cell moves. Every case runs on a QTableWidget and on a
// QTableView over a QStandardItemModel.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include <QApplication>
#include <QBrush>
#include <QFontMetrics>
#include <QImage>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QRegion>
#include <QStandardItemModel>
#include <QTest>

#include "ui/kit/common/look.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/tables/sample_table.h"
#include "ui/kit/tables/tables_app.h"

using namespace tarvex::ui;
using namespace tarvex::testing;

namespace {

const QStringList TITLES = {"No", "Depth (m)", "Soil"};
const QColor MATERIAL = to_qcolor(soil_chip(2));  // #9FB87A, a soil swatch
const QColor ROW_NUMBER_OWN("#E7C66B");           // the model's colour for a row-number cell

SampleTable styled_sample(TableKind kind) {
  tables_app();
  SampleTable s = sample_table(kind, 4, TITLES, {{2, 2, MATERIAL}, {3, 0, ROW_NUMBER_OWN}});
  // A brush that paints nothing is no background: the cell stays opaque white.
  s.table->model()->setData(s.table->model()->index(0, 1), QBrush(), Qt::BackgroundRole);
  EXPECT_TRUE(install_table_look(s.table.get()));
  s.table->resize(300, 200);
  s.table->show();
  s.table->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(s.table.get()));
  // Keyboard focus, as after Tab: the style would now draw its focus marks.
  s.table->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(s.table->hasFocus());
  return s;
}

QString hex(QColor c) { return c.name(QColor::HexRgb).toUpper(); }

// Where a cell is sampled: 2 px inside its top-left corner, or the middle of
// one of its outermost pixel lines (where the current-cell frame lies).
enum class Spot { inside, left, right, top, bottom };

QPoint spot(const QRect& r, Spot s) {
  switch (s) {
    case Spot::inside:
      return r.topLeft() + QPoint(2, 2);
    case Spot::left:
      return {r.left(), r.center().y()};
    case Spot::right:
      return {r.right(), r.center().y()};
    case Spot::top:
      return {r.center().x(), r.top()};
    case Spot::bottom:
      return {r.center().x(), r.bottom()};
  }
  return {};
}

QString cell_color(QTableView& t, const QImage& body, int row, int column, Spot s) {
  const QRect r = t.visualRect(t.model()->index(row, column));
  return hex(body.pixelColor(spot(r, s)));
}

// Where a header section is sampled: its fill, its bottom line, its right line.
enum class Line { fill, bottom, right };

QString section_color(QTableView& t, const QImage& head, int section, Line line) {
  QHeaderView* h = t.horizontalHeader();
  const int x = h->sectionViewportPosition(section);
  const int w = h->sectionSize(section);
  switch (line) {
    case Line::fill:
      return hex(head.pixelColor(x + 2, 2));
    case Line::bottom:
      return hex(head.pixelColor(x + 2, head.height() - 1));
    case Line::right:
      return hex(head.pixelColor(x + w - 1, 2));
  }
  return {};
}

QImage body_of(QTableView& t) { return t.viewport()->grab().toImage(); }
QImage head_of(QTableView& t) { return t.horizontalHeader()->viewport()->grab().toImage(); }

void set_state(QTableView& t, std::optional<QPoint> current, std::optional<int> selected_row) {
  QItemSelectionModel* sel = t.selectionModel();
  sel->clearSelection();
  sel->setCurrentIndex(current ? t.model()->index(current->y(), current->x()) : QModelIndex(),
                       QItemSelectionModel::NoUpdate);
  if (selected_row) {
    sel->select(t.model()->index(*selected_row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

struct CellSample {
  int row, column;
  Spot spot;
  const char* paint_color;
};

struct LookCase {
  const char* name;
  std::optional<QPoint> current;  // (column, row)
  std::optional<int> selected_row;
  std::vector<CellSample> cells;
  int active_section;  // -1: none
};

const std::vector<LookCase>& look_cases() {
  static const std::vector<LookCase> cases = {
      {"selected row keeps white cells; only its row number and frame show",
       QPoint(2, 1),
       1,
       {{1, 1, Spot::inside, "#FFFFFF"},
        {1, 1, Spot::right, "#FFFFFF"},   // no frame on a selected, not current cell
        {0, 1, Spot::inside, "#FFFFFF"},  // an empty brush from the model
        {1, 2, Spot::inside, "#FFFFFF"},
        {1, 2, Spot::left, "#202020"},
        {1, 2, Spot::right, "#202020"},
        {1, 2, Spot::top, "#202020"},
        {1, 2, Spot::bottom, "#202020"},
        {1, 0, Spot::inside, "#C3D9E9"},
        {0, 0, Spot::inside, "#EEECEB"},
        {2, 0, Spot::inside, "#EEECEB"},
        {3, 0, Spot::inside, "#E7C66B"},
        {2, 2, Spot::inside, "#9FB87A"}},
       2},
      {"a material colour stays under selection and under the frame",
       QPoint(2, 2),
       2,
       {{2, 2, Spot::inside, "#9FB87A"},
        {2, 2, Spot::right, "#202020"},
        {2, 2, Spot::bottom, "#202020"},
        {2, 1, Spot::inside, "#FFFFFF"},
        {2, 0, Spot::inside, "#C3D9E9"},
        {1, 0, Spot::inside, "#EEECEB"}},
       2},
      {"a row-number cell keeps the model's colour in the current row",
       QPoint(1, 3),
       3,
       {{3, 0, Spot::inside, "#E7C66B"},
        {3, 1, Spot::right, "#202020"},
        {3, 1, Spot::inside, "#FFFFFF"},
        {0, 0, Spot::inside, "#EEECEB"},
        {2, 0, Spot::inside, "#EEECEB"}},
       1},
      {"the current cell in the row-number column is framed over its colour",
       QPoint(0, 0),
       std::nullopt,
       {{0, 0, Spot::inside, "#C3D9E9"},
        {0, 0, Spot::left, "#202020"},
        {0, 0, Spot::bottom, "#202020"},
        {1, 0, Spot::inside, "#EEECEB"}},
       0},
      {"no current index: no frame, no highlight, even with a selection",
       std::nullopt,
       1,
       {{0, 0, Spot::inside, "#EEECEB"},
        {1, 0, Spot::inside, "#EEECEB"},
        {2, 0, Spot::inside, "#EEECEB"},
        {1, 1, Spot::inside, "#FFFFFF"},
        {1, 2, Spot::right, "#FFFFFF"},
        {1, 2, Spot::bottom, "#FFFFFF"},
        {0, 0, Spot::right, "#EEECEB"}},
       -1},
  };
  return cases;
}

class TableLook : public ::testing::TestWithParam<TableKind> {};

}  // namespace

TEST_P(TableLook, ColorsByCase) {
  SampleTable s = styled_sample(GetParam());
  QTableView& t = *s.table;
  for (const LookCase& c : look_cases()) {
    SCOPED_TRACE(c.name);
    set_state(t, c.current, c.selected_row);
    const QImage body = body_of(t);
    for (const CellSample& cell : c.cells) {
      SCOPED_TRACE(QString("cell %1,%2 spot %3")
                       .arg(cell.row)
                       .arg(cell.column)
                       .arg(int(cell.spot))
                       .toStdString());
      EXPECT_EQ(cell_color(t, body, cell.row, cell.column, cell.spot), cell.paint_color);
    }
    const QImage head = head_of(t);
    for (int section = 0; section < 3; ++section) {
      SCOPED_TRACE("section " + std::to_string(section));
      EXPECT_EQ(section_color(t, head, section, Line::fill),
                section == c.active_section ? "#BFDDF2" : "#EFEFEF");
      EXPECT_EQ(section_color(t, head, section, Line::bottom), "#ADADAD");
      EXPECT_EQ(section_color(t, head, section, Line::right), "#C4C4C4");
    }
  }
}

// Selection changes nothing in a data cell, text included.
TEST_P(TableLook, SelectedCellLooksUnselected) {
  SampleTable s = styled_sample(GetParam());
  QTableView& t = *s.table;
  const QRect cell = t.visualRect(t.model()->index(1, 1));
  set_state(t, QPoint(2, 1), std::nullopt);
  const QImage plain = body_of(t).copy(cell);
  set_state(t, QPoint(2, 1), 1);
  ASSERT_TRUE(t.selectionModel()->isSelected(t.model()->index(1, 1)));
  const QImage selected = body_of(t).copy(cell);
  EXPECT_EQ(plain, selected);
  // And the cell does show its text: more than one colour.
  std::set<QRgb> colors;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) colors.insert(plain.pixel(x, y));
  }
  EXPECT_GT(colors.size(), 1u);
}

namespace {

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  QRegion painted;
};

}  // namespace

TEST_P(TableLook, MovingTheCurrentCellRepaintsAtOnce) {
  SampleTable s = styled_sample(GetParam());
  QTableView& t = *s.table;
  QAbstractItemModel& m = *t.model();
  t.selectionModel()->setCurrentIndex(m.index(1, 1), QItemSelectionModel::NoUpdate);
  QApplication::processEvents();

  PaintRecorder body(t.viewport());
  PaintRecorder head(t.horizontalHeader()->viewport());
  t.selectionModel()->setCurrentIndex(m.index(3, 2), QItemSelectionModel::NoUpdate);
  QApplication::processEvents();

  // Qt by itself repaints only the old and the new current cell.
  EXPECT_TRUE(body.painted.contains(t.visualRect(m.index(1, 0)))) << "old row number";
  EXPECT_TRUE(body.painted.contains(t.visualRect(m.index(3, 0)))) << "new row number";
  QHeaderView* h = t.horizontalHeader();
  for (int section : {1, 2}) {
    const QRect r(h->sectionViewportPosition(section), 0, h->sectionSize(section), h->height());
    EXPECT_TRUE(head.painted.contains(r)) << "section " << section;
  }
  const QImage head_now = head_of(t);
  EXPECT_EQ(section_color(t, head_now, 1, Line::fill), "#EFEFEF");
  EXPECT_EQ(section_color(t, head_now, 2, Line::fill), "#BFDDF2");
}

TEST_P(TableLook, RenamedTitleDropsTheRowNumberColor) {
  SampleTable s = styled_sample(GetParam());
  QTableView& t = *s.table;
  set_state(t, std::nullopt, std::nullopt);
  ASSERT_EQ(cell_color(t, body_of(t), 0, 0, Spot::inside), "#EEECEB");
  t.model()->setHeaderData(0, Qt::Horizontal, "Nr");
  EXPECT_EQ(cell_color(t, body_of(t), 0, 0, Spot::inside), "#FFFFFF");
  EXPECT_EQ(cell_color(t, body_of(t), 3, 0, Spot::inside), "#E7C66B");  // the model's own
  t.model()->setHeaderData(0, Qt::Horizontal, "no");
  EXPECT_EQ(cell_color(t, body_of(t), 0, 0, Spot::inside), "#EEECEB");
}

TEST_P(TableLook, RowNumberColumnByTitle) {
  tables_app();
  struct Row {
    QStringList titles;
    std::optional<int> expected;
  };
  const Row rows[] = {
      {{"No", "Depth"}, 0},
      {{"NO.", "Depth"}, 0},
      {{" Row ", "Depth"}, 0},
      {{"ID", "Depth"}, 0},
      {{"#", "Depth"}, 0},
      {{"\tno\n", "Depth"}, 0},         // any white space around it
      {{"Nr", "Depth"}, std::nullopt},  // not in the set
      {{"No (m)", "Depth"}, std::nullopt},
      {{"N o", "Depth"}, std::nullopt},  // inner blanks count
      {{"", "Depth"}, std::nullopt},
      {{"Depth", "No"}, std::nullopt},  // only the first column can hold row numbers
      {{"Depth", "#"}, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.titles.join('|').toStdString());
    SampleTable s = sample_table(GetParam(), 2, r.titles);
    EXPECT_EQ(row_number_column(s.table.get()), r.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableLook, ::testing::Values(TableKind::widget, TableKind::view),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(RowNumberColumn, NothingToAsk) {
  tables_app();
  EXPECT_EQ(row_number_column(nullptr), std::nullopt);
  QTableView no_model;
  EXPECT_EQ(row_number_column(&no_model), std::nullopt);
  QStandardItemModel no_columns(3, 0);
  QTableView view;
  view.setModel(&no_columns);
  EXPECT_EQ(row_number_column(&view), std::nullopt);
}

namespace {

// A plain header that lets the test ask for the base section size.
class BaseHeader : public QHeaderView {
 public:
  explicit BaseHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  using QHeaderView::sectionSizeFromContents;
};

constexpr int WRAP_FLAGS = Qt::AlignCenter | Qt::TextWordWrap;

int wrapped_height(const QFontMetrics& fm, int width, const QString& title) {
  return fm.boundingRect(QRect(0, 0, width, 1000), WRAP_FLAGS, title).height();
}

// The header height the look must give a one-section table titled title in a
// section width px wide: max(base, title wrapped at wrap_width + 10).
struct HeaderExpectation {
  int base;
  int wrapped;
};

HeaderExpectation expected_header(TableKind kind, int width, int wrap_width, const QString& title) {
  SampleTable twin = sample_table(kind, 1, {title});
  auto* base = new BaseHeader(twin.table.get());
  twin.table->setHorizontalHeader(base);
  base->resizeSection(0, width);
  return {base->sectionSizeFromContents(0).height(),
          wrapped_height(base->fontMetrics(), wrap_width, title) + 10};
}

int header_height_with_look(TableKind kind, int width, const QString& title) {
  SampleTable s = sample_table(kind, 1, {title});
  s.table->setColumnWidth(0, width);
  install_table_look(s.table.get());
  // A new header's minimum section size comes from the style; a narrow
  // column needs a smaller one, set after the look as a builder would.
  QHeaderView* h = s.table->horizontalHeader();
  if (h->sectionSize(0) != width) {
    h->setMinimumSectionSize(width);
    h->resizeSection(0, width);
  }
  s.table->resize(width + 40, 160);
  s.table->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(s.table.get()));
  EXPECT_EQ(s.table->horizontalHeader()->sectionSize(0), width);
  return s.table->horizontalHeader()->height();
}

class HeaderLook : public ::testing::TestWithParam<TableKind> {};

}  // namespace

TEST_P(HeaderLook, WrappedTitleSetsTheHeight) {
  tables_app();
  const QString title = "Unit shaft resistance at the depth";
  const int width = 90;
  const HeaderExpectation e = expected_header(GetParam(), width, width - 12, title);
  const QFontMetrics fm(sample_table(GetParam(), 1, {title}).table->horizontalHeader()->font());
  ASSERT_GT(e.wrapped - 10, fm.height()) << "the title must wrap onto two lines or more";
  EXPECT_EQ(header_height_with_look(GetParam(), width, title), std::max(e.base, e.wrapped));
}

TEST_P(HeaderLook, NarrowSectionWrapsAt24Pixels) {
  tables_app();
  const int width = 30;  // 30 - 12 = 18, below the 24 px floor
  // A word whose pair "w w" fits in 24 px but not in 18, so the two wrap
  // widths give different heights whatever the font.
  const QFontMetrics fm(sample_table(GetParam(), 1, {"x"}).table->horizontalHeader()->font());
  QString title;
  for (QChar ch : QString("il.:|!tfjr1I")) {
    for (int n = 1; n <= 8 && title.isEmpty(); ++n) {
      const QString word(n, ch);
      const int pair = fm.horizontalAdvance(word + " " + word);
      if (pair > 18 && pair <= 22) title = QStringList(4, word).join(' ');
    }
    if (!title.isEmpty()) break;
  }
  ASSERT_FALSE(title.isEmpty()) << "no word of the header font fits the 18-24 px window";
  ASSERT_NE(wrapped_height(fm, 18, title), wrapped_height(fm, 24, title));
  const HeaderExpectation e = expected_header(GetParam(), width, 24, title);
  ASSERT_GT(e.wrapped, e.base);
  EXPECT_EQ(header_height_with_look(GetParam(), width, title), e.wrapped);
}

TEST_P(HeaderLook, ColumnSettingsSurvive) {
  tables_app();
  for (bool clickable : {true, false}) {
    SCOPED_TRACE(clickable ? "clickable" : "not clickable");
    SampleTable s = sample_table(GetParam(), 3, {"No", "Depth (m)", "Soil", "Note"});
    QTableView& t = *s.table;
    QHeaderView* old = t.horizontalHeader();
    old->setSectionResizeMode(0, QHeaderView::Interactive);
    old->resizeSection(0, 57);
    old->setSectionResizeMode(1, QHeaderView::Fixed);
    old->resizeSection(1, 80);
    old->setSectionResizeMode(2, QHeaderView::Stretch);
    old->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    old->setSectionsClickable(clickable);

    ASSERT_TRUE(install_table_look(&t));
    t.resize(420, 200);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    QHeaderView* h = t.horizontalHeader();
    ASSERT_NE(qobject_cast<TableLookHeader*>(h), nullptr);
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(h->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(h->sectionResizeMode(2), QHeaderView::Stretch);
    EXPECT_EQ(h->sectionResizeMode(3), QHeaderView::ResizeToContents);
    EXPECT_EQ(h->sectionSize(0), 57);
    EXPECT_EQ(h->sectionSize(1), 80);
    // The stretched column takes what the others leave of the viewport.
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(2) + h->sectionSize(3),
              t.viewport()->width());
    EXPECT_EQ(h->sectionsClickable(), clickable);
    EXPECT_FALSE(h->highlightSections());
  }
}

TEST_P(HeaderLook, SecondApplicationChangesNothing) {
  tables_app();
  SampleTable s = sample_table(GetParam(), 3, TITLES);
  QTableView& t = *s.table;
  ASSERT_TRUE(install_table_look(&t));
  QHeaderView* header = t.horizontalHeader();
  QAbstractItemDelegate* delegate = t.itemDelegate();
  ASSERT_NE(qobject_cast<CellPainter*>(delegate), nullptr);
  header->resizeSection(1, 111);  // a user's later change must not be undone

  EXPECT_FALSE(install_table_look(&t));
  install_table_header(&t);
  EXPECT_EQ(t.horizontalHeader(), header);
  EXPECT_EQ(t.itemDelegate(), delegate);
  EXPECT_EQ(header->sectionSize(1), 111);
  EXPECT_EQ(t.property("table_look_applied"), QVariant(true));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeaderLook, ::testing::Values(TableKind::widget, TableKind::view),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

// A selection model that outlives its table: its later moves touch nothing.
TEST(TableLookLifetime, DestroyedTableIgnoresItsFormerSelectionModel) {
  tables_app();
  SampleTable s = sample_table(TableKind::view, 3, TITLES);
  QItemSelectionModel outside(s.model.get());
  s.table->setSelectionModel(&outside);
  ASSERT_TRUE(install_table_look(s.table.get()));
  outside.setCurrentIndex(s.model->index(1, 1), QItemSelectionModel::NoUpdate);
  s.table.reset();
  outside.setCurrentIndex(s.model->index(2, 2), QItemSelectionModel::NoUpdate);
  QApplication::processEvents();
  EXPECT_EQ(outside.currentIndex(), s.model->index(2, 2));
}
