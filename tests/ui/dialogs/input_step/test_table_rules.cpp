// The table height rule and the dialog growth rule on small test dialogs:
// heights by row count, fallbacks for headers that report 0, fixed and
// stretching columns, the width that cuts no column, growth that never
// shrinks, its follow-up cap and fits that outlive their table.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "support/qt_app.h"
#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

// A bare host of the rules: a dialog whose panel holds the given tables.
class Host : public QDialog, public InputPanels {
 public:
  Host() {
    auto* root = new QVBoxLayout(this);
    panel_frame = new QWidget;
    panel_layout = new QVBoxLayout(panel_frame);
    root->addWidget(panel_frame);
  }
  QTableWidget* add_table(int rows, int cols) {
    auto* t = new QTableWidget(rows, cols);
    panel_layout->addWidget(t);
    return t;
  }
  QVBoxLayout* panel_layout;
  using InputPanels::follow_ups;
  using InputPanels::growing;

 protected:
  QDialog& dialog_of() override { return *this; }
  std::pair<QGroupBox*, QVBoxLayout*> titled_group(const QString& title) override {
    auto* box = new QGroupBox(title);
    return {box, new QVBoxLayout(box)};
  }
  void bind_text(QLineEdit*, const QString&) override {}
};

void settle() { QTest::qWait(10); }

int expected_height(QTableWidget* t, int shown_rows) {
  QHeaderView* hh = t->horizontalHeader();
  // The row height as the header reads it back (the style may raise it).
  return std::max(hh->height(), hh->sizeHint().height()) +
         shown_rows * t->verticalHeader()->defaultSectionSize() + 2 * t->frameWidth() + 2 +
         (t->horizontalScrollBar()->isVisible() ? t->horizontalScrollBar()->height() : 0);
}

TEST(TableRules, HeightArithmeticAndItsFallbacks) {
  struct Case {
    const char* name;
    TableFitInput in;
    int height;
  };
  const Case cases[] = {
      {"empty table shows one row", {0, 1, 14, 28, 30, 30, 1, 0}, 30 + 28 + 2 + 2},
      {"14 rows", {14, 1, 14, 28, 30, 25, 1, 0}, 30 + 14 * 28 + 4},
      {"15 rows keep 14", {15, 1, 14, 28, 30, 25, 1, 0}, 30 + 14 * 28 + 4},
      {"header reports 0", {3, 1, 14, 28, 0, 0, 0, 0}, 26 + 3 * 28 + 2},
      {"row height reads 0", {3, 1, 14, 0, 24, 0, 0, 0}, 24 + 3 * 28 + 2},
      {"hint taller than header", {2, 1, 14, 28, 20, 33, 0, 0}, 33 + 2 * 28 + 2},
      {"shown horizontal bar", {2, 1, 14, 28, 30, 30, 1, 17}, 30 + 2 * 28 + 4 + 17},
      {"own bounds", {0, 3, 5, 28, 30, 30, 0, 0}, 30 + 3 * 28 + 2},
  };
  for (const Case& c : cases) EXPECT_EQ(fitted_table_height(c.in), c.height) << c.name;
}

TEST(TableRules, RealTablesFitTheirRowsAndRefitOnInsertion) {
  testing::qt_app();
  for (const int rows : {0, 14, 15}) {
    SCOPED_TRACE(rows);
    Host host;
    QTableWidget* t = host.add_table(rows, 3);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host.show();
    fit_table_h(t);
    EXPECT_TRUE(t->property("auto_fit_wired").toBool());
    EXPECT_TRUE(t->property("table_look_applied").toBool());
    settle();
    EXPECT_TRUE(t->horizontalHeader()->isVisible());
    const int shown = std::max(1, std::min(rows, 14));
    EXPECT_EQ(t->height(), expected_height(t, shown));
    EXPECT_EQ(t->minimumHeight(), t->maximumHeight());
    EXPECT_EQ(t->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_GE(t->verticalHeader()->defaultSectionSize(), ROW_H_DATA);
    t->insertRow(t->rowCount());
    settle();
    EXPECT_EQ(t->height(), expected_height(t, std::max(1, std::min(rows + 1, 14))));
  }
}

TEST(TableRules, ShownHorizontalBarAddsItsHeight) {
  testing::qt_app();
  Host host;
  QTableWidget* t = host.add_table(2, 8);
  t->setMaximumWidth(200);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  host.show();
  settle();
  ASSERT_TRUE(t->horizontalScrollBar()->isVisible());
  fit_table_h(t);
  settle();
  const QHeaderView* hh = t->horizontalHeader();
  const int without_bar =
      fitted_table_height({2, 1, 14, t->verticalHeader()->defaultSectionSize(), hh->height(),
                           hh->sizeHint().height(), t->frameWidth(), 0});
  EXPECT_EQ(t->height(), without_bar + t->horizontalScrollBar()->height());
}

TEST(TableRules, AllFixedColumnsFixTheWidthAStretchingOneOnlyTheMinimum) {
  testing::qt_app();
  Host host;
  QTableWidget* fixed = host.add_table(2, 3);
  fixed->verticalHeader()->hide();
  for (int c = 0; c < 3; ++c) fixed->setColumnWidth(c, 50 + 10 * c);
  QTableWidget* stretch = host.add_table(2, 3);
  for (int c = 0; c < 2; ++c) stretch->setColumnWidth(c, 60);
  stretch->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  host.show();
  fit_table_h(fixed);
  fit_table_h(stretch);
  settle();
  const int expected_width =
      fixed->horizontalHeader()->length() + 2 * fixed->frameWidth() +
      (fixed->verticalScrollBar()->isVisible() ? fixed->verticalScrollBar()->width() : 0);
  EXPECT_EQ(fixed->minimumWidth(), expected_width);
  EXPECT_EQ(fixed->maximumWidth(), expected_width);
  EXPECT_EQ(stretch->minimumWidth(),
            stretch->verticalHeader()->width() + 2 * stretch->frameWidth() + 4 + 120);
  EXPECT_EQ(stretch->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST(TableRules, WidthRuleCountsContentTitlesAndTheCap) {
  testing::qt_app();
  Host host;
  host.resize(300, 200);
  QTableWidget* t = host.add_table(1, 3);
  t->verticalHeader()->hide();
  t->setHorizontalHeaderLabels({"", "Wider title", ""});
  t->setItem(0, 0, new QTableWidgetItem("1"));
  t->setItem(0, 1, new QTableWidgetItem("2"));
  t->setItem(0, 2, new QTableWidgetItem(QString(200, 'W')));
  for (int c = 0; c < 3; ++c) t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QTableWidget* all_fixed = host.add_table(1, 2);
  for (int c = 0; c < 2; ++c) all_fixed->setColumnWidth(c, 900);  // left out once fitted
  host.show();
  fit_table_h(all_fixed);
  settle();
  const QAbstractItemView* view = t;
  const int title = t->horizontalHeader()->fontMetrics().horizontalAdvance("Wider title") + 22;
  ASSERT_GT(title, view->sizeHintForColumn(1) + 8);
  ASSERT_LT(title, InputPanels::MAX_COLUMN_WIDTH);
  const int expected = 2 * t->frameWidth() + 4 + (view->sizeHintForColumn(0) + 8) + title +
                       InputPanels::MAX_COLUMN_WIDTH + std::max(0, host.width() - t->width());
  EXPECT_EQ(host.uncut_width(), expected);

  // A fixed column counts at least its width, above the cap too.
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  t->setColumnWidth(0, 400);
  EXPECT_EQ(host.uncut_width(), expected - (view->sizeHintForColumn(0) + 8) + 400);
  t->hide();
  EXPECT_EQ(host.uncut_width(), 0);
}

TEST(TableRules, GrowthNeverShrinksStaysOnScreenAndFollowsUpThreeTimes) {
  testing::qt_app();
  Host host;
  QTableWidget* t = host.add_table(3, 4);
  for (int c = 0; c < 4; ++c) t->setHorizontalHeaderItem(c, new QTableWidgetItem("Column title"));
  host.show();
  settle();
  const QRect available = host.screen()->availableGeometry();

  host.resize(120, 90);  // dragged smaller than the content
  host.grow_if_short();
  EXPECT_GE(host.width(), std::min(host.uncut_width(), available.width() - 40));
  EXPECT_GE(host.height(), std::min(host.sizeHint().height(), available.height() - 60));

  const QSize dragged(host.width() + 80, host.height() + 50);
  host.resize(dragged);
  host.grow_if_short();
  EXPECT_EQ(host.size(), dragged);

  host.resize(available.width() + 300, available.height() + 300);
  host.grow_if_short();
  EXPECT_EQ(host.size(), QSize(available.width() - 40, available.height() - 60));

  for (int i = 0; i < 6; ++i) {
    host.resize(100, 80);
    host.grow_if_short();
    settle();
  }
  EXPECT_EQ(host.follow_ups, 3);

  host.growing = true;  // a call from within the rule's own resize
  host.resize(100, 80);
  const QSize small = host.size();
  host.grow_if_short();
  EXPECT_EQ(host.size(), small);
  host.growing = false;
}

TEST(TableRules, FitDueAfterItsTableIsGoneDoesNothing) {
  testing::qt_app();
  Host host;
  QTableWidget* gone = host.add_table(2, 2);
  fit_table_h(gone);
  delete gone;  // its fit is queued and comes due afterwards
  QTableWidget* later = host.add_table(4, 2);
  fit_table_h(later);
  later->deleteLater();  // deleted in the same turn the fits run
  fit_table_h(later);
  QTableWidget* kept = host.add_table(3, 2);
  host.show();
  fit_table_h(kept);
  settle();
  EXPECT_EQ(kept->height(), expected_height(kept, 3));
  EXPECT_EQ(host.findChildren<QTableWidget*>().size(), 1);
}

}  // namespace
}  // namespace tarvex::ui
