/*
 * Sets up, fills and copies from the read-only table views of computed results. output_table() and
 * fill_table() hand a ResultTable to the view's ResultTableModel, which makes cell text on
 * request, and compact_table() then chooses the visible columns from the view's dynamic properties
 * and the table's category. The column actions change those properties and call compact_table()
 * again, while the copy action takes its text from selected_cells_text(). show_table() replaces
 * the headers, so compact_table() has to follow it.
 */
#include "ui/results/result_table.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <set>
#include <string_view>

#include "base/unhandled_failure.h"
#include "results/display.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using base::Json;

namespace {

using results::ResultTable;

constexpr const char* SHOW_DETAILS = "show_details";
constexpr const char* DETAIL_PAGE = "detail_page";
// Only read here: a new value shows after the next compact_table() or fill_table().
constexpr const char* FOCUS_COLUMN = "focus_column";

// The column keys of the compact view by table category; a category not
// listed shows every column.
const std::map<std::string_view, std::set<std::string_view>>& main_columns() {
  // The views point at string literals, so they stay valid for the whole run. A key that the table
  // lacks has no effect, because compact_table() goes through the table's own columns; this lets
  // one "profiles" set serve both node and element tables.
  static const std::map<std::string_view, std::set<std::string_view>> sets{
      {"capacity", {"method", "depth", "shaft", "tip", "nominal", "design"}},
      {"settlement",
       {"name", "load", "movement", "head_load", "head_movement", "tip_load", "tip_movement"}},
      {"profiles", {"depth", "force", "movement", "soil_movement", "shaft_stress"}},
  };
  return sets;
}

// Maps the sweep tables to the categories main_columns() knows: "sweep-cases" is shown like a
// settlement table, and another key such as "sweep-nodes-0" like a profile. The result may point
// into table.category, so it must not outlive table.
std::string_view view_category(const ResultTable& table) {
  if (table.category == "sweep_profiles") {
    return table.key == "sweep-cases" ? "settlement" : "profiles";
  }
  return table.category;
}

// Null for a null view, a view without a model and a view with a model of another class.
ResultTableModel* model_of(const QTableView* view) {
  return view ? qobject_cast<ResultTableModel*>(view->model()) : nullptr;
}

}  // namespace

ResultTableModel::ResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultTableModel::show_table(const ResultTable& table, const std::string& system) {
  // Table, unit system, decimal point and headers change inside one reset, so views do not see new
  // rows under old headers.
  beginResetModel();
  table_ = table;
  system_ = system;
  point_ = results::decimal_point();
  headers_.clear();
  for (const std::string& header : table.headers(system)) {
    headers_.push_back(QString::fromStdString(header));
  }
  tips_ = headers_;
  // A new table may report its own first failure.
  failure_reported_ = false;
  endResetModel();
}

void ResultTableModel::set_headers(const QStringList& texts, const QStringList& tips) {
  // headerData() checks a section against headers_ alone and then reads either list, so the
  // lengths must stay equal.
  if (texts.size() != headers_.size() || tips.size() != headers_.size()) return;
  // Also ends the call for a table without columns, where the signal below would name -1 as its
  // last section.
  if (texts == headers_ && tips == tips_) return;
  headers_ = texts;
  tips_ = tips;
  emit headerDataChanged(Qt::Horizontal, 0, int(headers_.size()) - 1);
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() || !table_ ? 0 : int(table_->row_count());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !table_ ? 0 : int(table_->columns.size());
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::TextAlignmentRole && table_ && index.isValid()) {
    const Json& rows = table_->rows();
    const std::size_t row = std::size_t(index.row());
    const std::size_t column = std::size_t(index.column());
    // The alignment reads the stored record, not the text, so it needs its own bounds checks. A
    // missing value or a text goes to the left; an array counts as a number and goes to the right.
    const Json* value = rows.is_array() && row < rows.size() && column < table_->columns.size()
                            ? base::find_member(rows[row], table_->columns[column].key)
                            : nullptr;
    const bool number = value && (value->is_number() || value->is_array());
    return QVariant::fromValue(
        Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  if (role != Qt::DisplayRole || !table_ || !index.isValid()) return {};
  try {
    // cell() may throw, and an exception must not pass through Qt's painting code, so a failed
    // cell is left empty.
    return QString::fromStdString(
        table_->cell(std::size_t(index.row()), std::size_t(index.column()), system_, point_));
  } catch (...) {
    // A malformed record fails on every paint; say so once per table.
    if (!failure_reported_) {
      failure_reported_ = true;
      base::handle_unhandled_failure(std::current_exception());
    }
    return {};
  }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and sections out of range take Qt's default. For a known column only the text and
  // the tooltip are answered.
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::ToolTipRole) return tips_[section];
  return {};
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

const ResultTable* shown_table(const QTableView* view) {
  const ResultTableModel* model = model_of(view);
  // The address points into the model's own optional: it lasts as long as the model, but the next
  // show_table() replaces the table behind it.
  return model && model->table() ? &*model->table() : nullptr;
}

QTableView* output_table(const ResultTable& table, const std::string& system) {
  auto* view = new QTableView;
  auto* model = new ResultTableModel(view);
  view->setModel(model);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(ROW_H_INFO);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  install_table_look(view);
  install_empty_marker(view);
  view->horizontalHeader()->setMinimumSectionSize(RESULT_COLUMN_MIN_WIDTH);
  view->setMinimumHeight(RESULT_TABLE_MIN_HEIGHT);

  // Has to follow the general Stretch mode set above: compact_table() sets the mode column by
  // column, and a later general call would undo that for "method" and "name".
  fill_table(view, table, system);

  auto* copy = new QAction("Copy selected cells", view);
  copy->setShortcut(QKeySequence::Copy);
  // The default context is the whole window, where two tables with the same shortcut, as on the
  // Profiles page, would make it ambiguous and neither would copy.
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  auto* details = new QAction("Detailed columns", view);
  details->setCheckable(true);
  auto* next = new QAction("Next column group", view);
  view->addAction(copy);
  view->addAction(details);
  view->addAction(next);
  view->setContextMenuPolicy(Qt::ActionsContextMenu);

  QObject::connect(copy, &QAction::triggered, view, [view] {
    at_slot_boundary([&] {
      const QString text = selected_cells_text(view);
      // Without a visible selected cell the clipboard keeps what it had.
      if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    });
  });
  QObject::connect(details, &QAction::toggled, view, [view](bool on) {
    at_slot_boundary([&] {
      view->setProperty(SHOW_DETAILS, on);
      compact_table(view);
    });
  });
  QObject::connect(next, &QAction::triggered, view, [view, details] {
    at_slot_boundary([&] {
      // The number just grows; first_column_of() wraps it. With 10 columns there are 3 groups, so
      // page 4 shows the same group as page 1.
      view->setProperty(DETAIL_PAGE, view->property(DETAIL_PAGE).toInt() + 1);
      // Emits toggled, and so applies the columns, only if the detailed view was off. If it was on
      // already, the call below is what shows the new page.
      details->setChecked(true);
      compact_table(view);
    });
  });
  return view;
}

void fill_table(QTableView* view, const ResultTable& table, const std::string& system) {
  ResultTableModel* model = model_of(view);
  // A view that has no ResultTableModel yet gets one, owned by the view.
  if (!model) {
    model = new ResultTableModel(view);
    view->setModel(model);
  }
  model->show_table(table, system);
  compact_table(view);
}

void compact_table(QTableView* view) {
  ResultTableModel* model = model_of(view);
  const ResultTable* table = shown_table(view);
  if (!table) return;
  const int n = int(table->columns.size());

  // Holds views of literals, of focus and of the table's column keys, all of which last until the
  // function ends. A focus column takes precedence over the category's set, and a category without
  // a set shows all columns.
  std::set<std::string_view> keys;
  const std::string focus = view->property(FOCUS_COLUMN).toString().toStdString();
  if (!focus.empty()) {
    keys = {"method", "depth", focus};
  } else if (const auto found = main_columns().find(view_category(*table));
             found != main_columns().end()) {
    keys = found->second;
  } else {
    for (const results::ResultColumn& column : table->columns) keys.insert(column.key);
  }

  const bool detailed = view->property(SHOW_DETAILS).toBool();
  const int page = view->property(DETAIL_PAGE).toInt();
  const int first = first_column_of(page, n);

  QHeaderView* header = view->horizontalHeader();
  const QStringList tips = model->header_texts();
  QStringList texts;
  for (int i = 0; i < n; ++i) {
    const std::string& key = table->columns[std::size_t(i)].key;
    // The first column stays in the detailed view to identify the rows. With 10 columns, page 1
    // starts at column 5 and shows 0 and 5 to 8; page 2 starts at 9 and shows 0 and 9.
    const bool shown =
        detailed ? (i == 0 || (i >= first && i < first + COLUMN_GROUP)) : keys.count(key) > 0;
    view->setColumnHidden(i, !shown);
    // A copy, because replace() works in place. "Load (kN)" becomes two lines; a text split before
    // has no " (" left and stays as it is.
    QString split = tips.value(i);
    texts.push_back(split.replace(" (", "\n("));
    header->setSectionResizeMode(
        i, key == "method" || key == "name" ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
  }
  model->set_headers(texts, tips);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

void set_rows_height(QTableView* view, int max_rows) {
  const QAbstractItemModel* model = view->model();
  const int rows = std::min(model ? model->rowCount() : 0, max_rows);
  const int header = view->horizontalHeader()->sizeHint().height();
  // An empty table still gets the height of one row. With max_rows 10, 3 rows take the height of 3
  // and 25 rows that of 10.
  const int body = std::max(rows, 1) * view->verticalHeader()->defaultSectionSize();
  view->setFixedHeight(header + body + 2 * view->frameWidth());
}

// Sets the height again whenever the style or the font of the view or its
// header changes what a header or a row takes: first when the stylesheet is
// applied, which happens only once the view is polished.
class RowsHeight : public QObject {
 public:
  // The view is the parent and deletes this object, so view_ stays valid for as long as events
  // arrive. The height is also set at once, without waiting for the first event.
  RowsHeight(QTableView* view, int max_rows) : QObject(view), view_(view), max_rows_(max_rows) {
    view->installEventFilter(this);
    view->horizontalHeader()->installEventFilter(this);
    set_rows_height(view, max_rows);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
      case QEvent::Show:
      case QEvent::StyleChange:
      case QEvent::FontChange:
        set_rows_height(view_, max_rows_);
        break;
      default:
        break;
    }
    // False passes the event on; true would keep the view and its header from handling their own
    // polish, show and style events.
    return false;
  }

 private:
  QTableView* view_;
  int max_rows_;
};

}  // namespace

void fit_rows(QTableView* view, int max_rows) {
  view->setMinimumHeight(0);
  // Not stored, because the view owns it.
  new RowsHeight(view, max_rows);
}

// Finds the smallest block around the visible selected cells, then writes that block without its
// hidden columns. With cells (2, 1) and (4, 3) selected and column 2 hidden, the columns are 1 and
// 3, and the header is followed by three lines: row 2 with only its first field, row 3 with two
// empty fields, and row 4 with only its second.
QString selected_cells_text(const QTableView* view) {
  const QItemSelectionModel* selection = view->selectionModel();
  const QAbstractItemModel* model = view->model();
  if (!selection || !model) return {};
  std::set<std::pair<int, int>> cells;
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (const QModelIndex& index : selection->selectedIndexes()) {
    // A selection can include hidden columns, which must neither be copied nor widen the block.
    if (view->isRowHidden(index.row()) || view->isColumnHidden(index.column())) continue;
    cells.emplace(index.row(), index.column());
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
  }
  if (cells.empty()) return {};
  QList<int> columns;
  for (int c = left; c <= right; ++c) {
    if (!view->isColumnHidden(c)) columns.push_back(c);
  }
  QStringList lines;
  QStringList fields;
  for (int c : columns) {
    // simplified() turns the line break that compact_table() put before the unit back into a
    // space; otherwise the header would take two lines of the copied text.
    fields.push_back(model->headerData(c, Qt::Horizontal).toString().simplified());
  }
  lines.push_back(fields.join('\t'));
  for (int r = top; r <= bottom; ++r) {
    fields.clear();
    for (int c : columns) {
      // An unselected cell keeps its empty field so that later values stay under their own
      // headers.
      fields.push_back(cells.count({r, c}) ? model->index(r, c).data().toString() : QString());
    }
    lines.push_back(fields.join('\t'));
  }
  return lines.join('\n');
}

}  // namespace tarvex::ui
