// The empty-table mark: the "empty_table" property follows the rows through every
// kind of model change, the body stays white below the last row either way
// (no grey block under the rows), and the style is re-applied only when the
// mark changes.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QImage>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include "support/counting_style.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/tables/sample_table.h"
#include "ui/kit/tables/tables_app.h"

using namespace tarvex::ui;
using namespace tarvex::testing;

namespace {

// A table model whose size the test sets through resets.
class ResettableModel : public QAbstractTableModel {
 public:
  explicit ResettableModel(int rows, int columns = 2, QObject* parent = nullptr)
      : QAbstractTableModel(parent), rows_(rows), columns_(columns) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : columns_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
  }
  void reset_to(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  // A change announced only as a new layout, as a model that filters its
  // rows in place may do.
  void relayout_to(int rows) {
    emit layoutAboutToBeChanged();
    rows_ = rows;
    emit layoutChanged();
  }

 private:
  int rows_;
  int columns_;
};

QVariant placeholder(const QTableView& t) { return t.property("empty_table"); }

// The body's colour in its bottom-right corner: below the rows, right of the columns.
QString void_color(QTableView& t) {
  const QImage body = t.viewport()->grab().toImage();
  return body.pixelColor(body.width() - 4, body.height() - 4).name().toUpper();
}

void show(QTableView& t) {
  t.resize(320, 220);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
}

class EmptyMarker : public ::testing::TestWithParam<TableKind> {};

void add_row(SampleTable& s) {
  if (auto* w = qobject_cast<QTableWidget*>(s.table.get())) {
    w->insertRow(w->rowCount());
  } else {
    s.model->appendRow(QList<QStandardItem*>{new QStandardItem("x"), new QStandardItem("y")});
  }
}

void remove_row(SampleTable& s) { s.table->model()->removeRow(0); }

}  // namespace

TEST_P(EmptyMarker, FollowsFirstAndLastRow) {
  tables_app();
  SampleTable s = sample_table(GetParam(), 0, {"No", "Depth (m)"});
  QTableView& t = *s.table;
  ASSERT_EQ(placeholder(t), QVariant());  // unmarked until the first marking
  install_table_look(&t);
  install_empty_marker(&t);
  show(t);

  struct Step {
    const char* what;
    void (*act)(SampleTable&);
    bool empty;
    const char* body;
  };
  const Step steps[] = {
      {"built empty", nullptr, true, "#FFFFFF"},
      {"first row", add_row, false, "#FFFFFF"},
      {"second row", add_row, false, "#FFFFFF"},
      {"one row gone", remove_row, false, "#FFFFFF"},
      {"last row gone", remove_row, true, "#FFFFFF"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.act) step.act(s);
    EXPECT_EQ(placeholder(t), QVariant(step.empty));
    EXPECT_EQ(void_color(t), step.body);
  }
}

TEST_P(EmptyMarker, RowsWithoutColumnsAndHiddenRowsCount) {
  tables_app();
  SampleTable s = sample_table(GetParam(), 3, {"No"});
  s.table->model()->removeColumns(0, 1);
  ASSERT_EQ(s.table->model()->columnCount(), 0);
  ASSERT_EQ(s.table->model()->rowCount(), 3);
  EXPECT_FALSE(mark_empty_table(s.table.get()));

  SampleTable hidden = sample_table(GetParam(), 2, {"No"});
  hidden.table->setRowHidden(0, true);
  hidden.table->setRowHidden(1, true);
  EXPECT_FALSE(mark_empty_table(hidden.table.get()));
  EXPECT_EQ(placeholder(*hidden.table), QVariant(false));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyMarker, ::testing::Values(TableKind::widget, TableKind::view),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(EmptyMarkerModel, ResetsAndRelayouts) {
  tables_app();
  ResettableModel model(2);
  QTableView t;
  t.setModel(&model);
  install_empty_marker(&t);
  show(t);
  ASSERT_EQ(placeholder(t), QVariant(false));

  struct Step {
    const char* what;
    bool reset;  // else a layout change
    int rows;
    bool empty;
    const char* body;
  };
  const Step steps[] = {
      {"reset that leaves no rows", true, 0, true, "#FFFFFF"},
      {"reset that leaves rows", true, 3, false, "#FFFFFF"},
      {"reset to the same rows", true, 3, false, "#FFFFFF"},
      {"layout change that empties it", false, 0, true, "#FFFFFF"},
      {"layout change that fills it", false, 1, false, "#FFFFFF"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.reset ? model.reset_to(step.rows) : model.relayout_to(step.rows);
    EXPECT_EQ(placeholder(t), QVariant(step.empty));
    EXPECT_EQ(void_color(t), step.body);
  }
}

TEST(EmptyMarkerModel, TableWithoutModelIsEmpty) {
  tables_app();
  QTableView t;
  install_empty_marker(&t);
  EXPECT_EQ(placeholder(t), QVariant(true));
}

TEST(EmptyMarkerModel, RepolishesOnlyWhenTheMarkChanges) {
  tables_app();
  ResettableModel model(2);
  QTableView t;
  t.setModel(&model);
  CountingStyle style;
  t.setStyle(&style);
  style.polished = style.unpolished = 0;

  struct Step {
    const char* what;
    int rows;  // -1: mark again without a change of the model
    bool empty;
    int restyled;  // in total after this step
  };
  const Step steps[] = {
      {"first marking of a table with rows", -2, false, 1},
      {"marking again", -1, false, 1},
      {"more rows", 4, false, 1},
      {"fewer rows", 1, false, 1},
      {"no rows", 0, true, 2},
      {"still none", 0, true, 2},
      {"rows again", 5, false, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.rows == -2) {
      install_empty_marker(&t);
    } else if (step.rows == -1) {
      EXPECT_EQ(mark_empty_table(&t), step.empty);
    } else {
      model.reset_to(step.rows);
    }
    EXPECT_EQ(placeholder(t), QVariant(step.empty));
    EXPECT_EQ(style.polished, step.restyled);
    EXPECT_EQ(style.unpolished, step.restyled);
  }
  t.setStyle(nullptr);
}

TEST(EmptyMarkerModel, DestroyedTableIgnoresItsFormerModel) {
  tables_app();
  ResettableModel model(2);
  auto first = std::make_unique<QTableView>();
  first->setModel(&model);
  install_empty_marker(first.get());
  QTableView second;
  second.setModel(&model);
  install_empty_marker(&second);

  first.reset();
  model.reset_to(0);
  model.relayout_to(3);
  model.reset_to(0);
  QApplication::processEvents();
  EXPECT_EQ(placeholder(second), QVariant(true));  // the living table still follows
}

namespace {

// Counts the changes of "empty_table" on the object it watches.
class MarkProbe : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "empty_table") {
      ++changes;
    }
    return false;
  }
  int changes = 0;
};

class LastWordModel : public ResettableModel {
 public:
  using ResettableModel::ResettableModel;
  ~LastWordModel() override { reset_to(0); }
};

}  // namespace

// A model owned by its table announces a reset while the table is being
// destroyed: the half-destroyed table is left alone.
TEST(EmptyMarkerModel, OwnedModelResettingDuringTableDestruction) {
  tables_app();
  MarkProbe probe;
  auto t = std::make_unique<QTableView>();
  t->setModel(new LastWordModel(2, 2, t.get()));
  install_empty_marker(t.get());
  t->installEventFilter(&probe);
  ASSERT_EQ(placeholder(*t), QVariant(false));
  t.reset();
  EXPECT_EQ(probe.changes, 0);
}
