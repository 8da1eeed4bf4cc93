/*
 * Shows a JSON array owned by the caller as an editable table and writes accepted edits straight
 * back into it. Row operations change the array first and then refill the cells, while an edit in
 * a cell or combo box writes just its one value. Each such change runs the snapshot callback
 * before the write and the commit callback after it; refused input gets no further than a mark on
 * its cell. A refill runs with filling_ set and the table's signals blocked, so that it is not
 * taken for user edits, and it carries refused texts over to the rows they now belong to.
 */
#include "ui/kit/tables/data_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/units.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/forms/field_spec.h"  // base::Json as QVariant data
#include "ui/kit/tables/edit_on_click.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

namespace {

// The colors of a refused cell.
const std::map<std::string, std::string> ERROR_COLORS = {{"error_bg", "#FAE8E6"},
                                                         {"error", "#B3261E"}};

// Rows beyond this number scroll instead of adding height, unless the table's own minimum is
// larger.
constexpr int MOST_ROWS_SHOWN = 12;

// Throws at the first defect and counts columns from 1 in the message. Later code relies on this
// check: it dereferences header and attr, the choices of choice columns and the on_click of button
// columns without testing them.
void check_columns(const std::vector<TableColumn>& cols) {
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const TableColumn& c = cols[i];
    const std::string which = "Column " + std::to_string(i + 1) + " of the table";
    if (!c.header) throw InputError(which + " has no header.");
    const std::string named = which + " (" + *c.header + ")";
    if (!c.attr || c.attr->empty()) throw InputError(named + " has no attr.");
    if (c.kind == "choice" && !c.choices) throw InputError(named + " has no choices.");
    if (c.kind == "button" && !c.on_click) throw InputError(named + " has no on_click.");
  }
}

// The reason a typed value is refused; it depends on the bounds alone.
std::string refusal(const TableColumn& col, bool ambiguous, const QString& typed) {
  if (ambiguous) return ambiguous_message(typed).toStdString();
  auto g = [](double x) { return base::format_g(x, 6); };
  // For example, lo 0 with lo_open and hi 10 gives "Enter a number greater than 0 and at most 10."
  if (col.lo && col.hi) {
    if (col.lo_open)
      return "Enter a number greater than " + g(*col.lo) + " and at most " + g(*col.hi) + ".";
    return "Enter a number between " + g(*col.lo) + " and " + g(*col.hi) + ".";
  }
  if (!col.lo && !col.hi) return "Enter a valid number.";
  // From here on exactly one bound is set: without hi it has to be lo, so the last two lines may
  // dereference it.
  if (col.hi) return "Enter a number less than or equal to " + g(*col.hi) + ".";
  if (col.lo_open) return "Enter a number greater than " + g(*col.lo) + ".";
  return "Enter a number greater than or equal to " + g(*col.lo) + ".";
}

// The 64-bit integer equal to x, or none when x has a fraction or lies
// outside the range (2^63 itself included, which no int64 holds).
std::optional<long long> exact_int64(double x) {
  constexpr double TWO63 = 9223372036854775808.0;
  // The comparison is written as a negation so that NaN fails it too. -2^63 is accepted because an
  // int64 holds it; 3.0 gives 3 and 3.5 gives none.
  if (!(x >= -TWO63 && x < TWO63) || std::trunc(x) != x) return std::nullopt;
  return static_cast<long long>(x);
}

// The text of a number, text or other value in a cell: empty for null and
// the empty text.
QString json_cell_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::boolean:
      return qs(fmt_num(value.get<bool>() ? 1.0 : 0.0));
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return qs(fmt_num(value.get<double>()));
    case Json::value_t::string:
      return qs(value.get_ref<const std::string&>());
    default:
      return qs(value.dump());
  }
}

}  // namespace

const Json& rget(const Json& row, std::string_view attr) {
  // A static null lets a missing key be answered by reference like a found one. A found value is a
  // reference into the row, so it must not be kept across a change of that row.
  static const Json NONE;
  if (!row.is_object()) return NONE;
  const auto it = row.find(attr);
  return it == row.end() ? NONE : *it;
}

void rset(Json& row, std::string_view attr, Json value) {
  if (!row.is_object())
    throw WrongTypeError("A table row is no object, so it cannot hold " + std::string(attr) + ".");
  row[std::string(attr)] = std::move(value);
}

void force_light_table(QTableView* table) {
  QPalette pal = table->palette();
  for (auto role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window})
    pal.setColor(role, QColor("#FFFFFF"));
  for (auto role : {QPalette::Text, QPalette::WindowText}) pal.setColor(role, QColor("#25303A"));
  table->setPalette(pal);
  // The viewport is a widget of its own that paints the area behind the cells, so it is given the
  // palette as well.
  table->viewport()->setAutoFillBackground(true);
  table->viewport()->setPalette(pal);
}

// The delegate stores the address of the column list, not a copy, so the list must outlive it and
// stay at the same place.
NumericDelegate::NumericDelegate(const std::vector<TableColumn>& columns, std::size_t index,
                                 QTableView* table)
    : CellPainter(table), columns_(&columns), index_(index) {}

QWidget* NumericDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
  const TableColumn& col = column();
  // lo_open is not passed to the editor; a number equal to an open lower bound is refused
  // afterwards, in cell_changed.
  return new NumericLineEdit(InitialValue(), parent,
                             NumericRange{.lo = col.lo, .hi = col.hi, .allow_blank = false});
}

// The array is kept by address, so it has to live as long as the table uses it or be exchanged
// through set_rows. A missing snapshot or commit becomes an empty function, which lets later code
// call both without a test. new_row gets no such default and must be callable once rows are added.
DataTable::DataTable(std::vector<TableColumn> columns, Json& rows, RowFactory new_row,
                     std::string system, Callback snapshot, Callback commit, QWidget* parent,
                     int min_rows, bool stretch_rows)
    : QWidget(parent),
      cols_(std::move(columns)),
      rows_(&rows),
      new_row_(std::move(new_row)),
      system_(std::move(system)),
      snapshot_(snapshot ? std::move(snapshot) : [] {}),
      commit_(commit ? std::move(commit) : [] {}),
      min_rows_(min_rows),
      stretch_rows_(stretch_rows) {
  // The check reads cols_ because the columns argument has already been moved from.
  check_columns(cols_);
  if (!rows.is_array()) throw WrongTypeError("The rows of a table must be a list.");

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  const std::pair<const char*, void (DataTable::*)()> actions[] = {
      {"Add Row", &DataTable::add_row},
      {"Insert Row", &DataTable::insert_row},
      {"Delete Row", &DataTable::delete_row}};
  for (const auto& [caption, action] : actions) {
    auto* b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this,
            [this, action = action] { at_slot_boundary([&] { (this->*action)(); }); });
    buttons->addWidget(b);
    // update_actions finds the delete button again by this caption, so the two spellings must
    // agree.
    action_buttons_.store(caption, b);
  }
  buttons->addStretch();
  v->addLayout(buttons);

  t = new QTableWidget(0, int(cols_.size()), this);
  t->setHorizontalHeaderLabels(label_header());
  for (int c = 0; c < int(cols_.size()); ++c) {
    const TableColumn& col = cols_[std::size_t(c)];
    if (!col.tooltip.empty()) t->horizontalHeaderItem(c)->setToolTip(qs(col.tooltip));
  }
  t->verticalHeader()->hide();
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  // One click on a cell starts editing it.
  set_edit_triggers(t, QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
  // This call covers all columns and has to precede the loop below, which makes the columns with a
  // width of their own resizable; afterwards it would undo that.
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  t->horizontalHeader()->setMinimumSectionSize(70);
  t->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  for (std::size_t c = 0; c < cols_.size(); ++c) {
    const TableColumn& col = cols_[c];
    if (col.width > 0) {
      t->horizontalHeader()->setSectionResizeMode(int(c), QHeaderView::Interactive);
      t->setColumnWidth(int(c), col.width);
    }
    if (is_number_kind(col)) t->setItemDelegateForColumn(int(c), new NumericDelegate(cols_, c, t));
  }
  install_table_look(t);
  // The look's new header keeps the resize modes and widths only.
  t->horizontalHeader()->setMinimumSectionSize(70);
  // The filter is installed after install_table_look, since that call brings in a new header; a
  // filter set earlier would watch the old one.
  t->horizontalHeader()->installEventFilter(this);

  connect(t, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { at_slot_boundary([&] { cell_changed(item); }); });
  connect(t, &QTableWidget::itemSelectionChanged, this,
          [this] { at_slot_boundary([&] { update_actions(); }); });
  force_light_table(t);
  if (stretch_rows_) t->setStyleSheet("QTableWidget { background-color: #FFFFFF; }");
  v->addWidget(t);
  refresh();
}

// A header "Depth" whose unit label is "m" reads "Depth (m)"; an empty label leaves the plain
// header.
QStringList DataTable::label_header() const {
  QStringList labels;
  for (const TableColumn& col : cols_) {
    std::string text = *col.header;
    if (!col.unit.empty()) {
      const std::string label = model::unit_label(system_, col.unit);
      if (!label.empty()) text += " (" + label + ")";
    }
    labels << qs(text);
  }
  return labels;
}

// Stored numbers are not converted here: the caller's rows must already be in the new system's
// units when this is called. Choices are rebuilt before the refill because fill_cell builds the
// combo boxes from them.
void DataTable::set_system(const std::string& system) {
  if (system == system_) return;
  system_ = system;
  for (TableColumn& col : cols_) {
    if (col.choices_fn) col.choices = col.choices_fn(system_);
  }
  t->setHorizontalHeaderLabels(label_header());
  for (int c = 0; c < int(cols_.size()); ++c) {
    QTableWidgetItem* item = t->horizontalHeaderItem(c);
    const std::string& tip = cols_[std::size_t(c)].tooltip;
    if (item && !tip.empty()) item->setToolTip(qs(tip));
  }
  refresh();
}

void DataTable::set_rows(Json& rows) {
  if (!rows.is_array()) throw WrongTypeError("The rows of a table must be a list.");
  rows_ = &rows;
  // The mapping gives no new place to any old row, so refused texts that belonged to the former
  // array are dropped.
  refresh_moving([](int) { return std::optional<int>(); });
}

// Buttons and combo boxes are cell widgets; the other kinds are plain items. Refusal marks live on
// items, so they concern typed cells only.
void DataTable::fill_cell(int r, int c) {
  const TableColumn& col = cols_[std::size_t(c)];
  const Json& value = rget((*rows_)[std::size_t(r)], *col.attr);
  if (col.kind == "button") {
    const std::string caption = col.text ? col.text(r) : "\u2026";
    auto* b = new QPushButton(qs(caption), t->viewport());
    b->setToolTip(qs(col.tip));
    // The captured r stays right because adding, inserting or deleting a row here ends in a
    // refill, which builds new buttons with new indexes.
    connect(b, &QPushButton::clicked, this, [this, r, c] {
      at_slot_boundary([&] {
        // Read at the click: the record may have changed since the refill.
        const TableColumn& clicked = cols_[std::size_t(c)];
        // The caller may have shortened its array without a refill, so the index is tested before
        // use.
        if (std::size_t(r) < rows_->size()) clicked.on_click((*rows_)[std::size_t(r)], r);
      });
    });
    t->setCellWidget(r, c, b);
    return;
  }
  if (col.kind == "choice") {
    auto* combo = new QComboBox(t->viewport());
    int current = -1;
    const std::vector<Choice>& choices = *col.choices;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      combo->addItem(qs(choices[i].second), QVariant::fromValue(choices[i].first));
      // When two choices store the same value, the first one is selected.
      if (current < 0 && choices[i].first == value) current = int(i);
    }
    // A value that is no choice leaves the first entry showing and stores nothing.
    if (current >= 0) combo->setCurrentIndex(current);
    combo->setToolTip(combo->currentText());
    connect(combo, &QComboBox::currentTextChanged, combo, &QComboBox::setToolTip);
    // Connected after the starting index is set, so showing the stored value does not write it
    // back.
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, r, c] { at_slot_boundary([&] { combo_changed(r, c); }); });
    t->setCellWidget(r, c, combo);
    return;
  }
  auto* item = new QTableWidgetItem(json_cell_text(value));
  if (is_number_kind(col)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  t->setItem(r, c, item);
}

void DataTable::refresh() {
  refresh_moving([](int r) { return std::optional<int>(r); });
}

// A refused text exists only in its cell, not in the array, so the refill would lose it. It is
// therefore collected first, together with the row that moved returns for its old one, and put
// back at the end. After an insertion at row 2, for example, a refused cell of row 3 returns in
// row 4. A row for which moved returns nothing loses its marks.
void DataTable::refresh_moving(const std::function<std::optional<int>(int)>& moved) {
  struct Refused {
    int row;
    int column;
    QString text;
    QString message;
  };
  std::vector<Refused> refused;
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      if (const QTableWidgetItem* item = t->item(r, c);
          item && item->data(CELL_ERROR_ROLE).isValid())
        if (const std::optional<int> to = moved(r))
          refused.push_back({*to, c, item->text(), item->data(CELL_ERROR_ROLE).toString()});
  {
    filling_ = true;
    // Clears the flag even when a callback such as a button's caption function throws; left set,
    // it would make the table ignore every later edit.
    struct Done {
      bool& filling;
      ~Done() { filling = false; }
    } done{filling_};
    // This silences the table's own signals only. Combo boxes are separate senders, which is why
    // combo_changed tests filling_ as well.
    const QSignalBlocker blocked(t);
    const int n = int(rows_->size());
    t->setRowCount(n);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < int(cols_.size()); ++c) fill_cell(r, c);
    }
    for (const Refused& cell : refused) {
      // The array may have become shorter than the table was, so a target row past its end is
      // skipped.
      QTableWidgetItem* item = cell.row < n ? t->item(cell.row, cell.column) : nullptr;
      if (!item) continue;
      item->setText(cell.text);
      mark_cell_error(item, cell.message, ERROR_COLORS);
    }
  }
  fit();
  // Selection signals were blocked during the refill, so the state of the delete button is brought
  // up to date directly.
  update_actions();
  mark_empty_table(t);
}

void DataTable::fit() {
  // Measure with the style in force: before its first show the table is not
  // yet polished, and the stylesheet's fonts, frame and scroll bar differ
  // from the bare style's.
  t->ensurePolished();
  // With min_rows 5, a table of 3 rows gets room for 5, one of 8 rows for 8 and one of 40 rows for
  // 12. A stretching table stays at its minimum here and asks for more through sizeHint.
  const int shown =
      stretch_rows_ ? min_rows_ : std::max(min_rows_, std::min(t->rowCount(), MOST_ROWS_SHOWN));
  t->setMinimumHeight(table_height(shown));
  fit_width();
  // The preferred height follows the row count.
  if (stretch_rows_) updateGeometry();
}

// A header of 26, five rows of 24 and a frame of 1 give 26 + 120 + 2 + 2 = 150. The fallback sizes
// step in while a header reports 0.
int DataTable::table_height(int rows) const {
  int rh = t->verticalHeader()->defaultSectionSize();
  if (rh == 0) rh = 24;
  int hh = t->horizontalHeader()->height();
  if (hh == 0) hh = 26;
  return hh + rows * rh + 2 * t->frameWidth() + 2;
}

bool DataTable::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == t->horizontalHeader()) {
    const auto* resize = static_cast<const QResizeEvent*>(event);
    // Only a new height matters to the table height. fit also sets the minimum width, which can
    // resize the header sideways, so reacting to widths could set it off again by its own result.
    if (resize->size().height() != resize->oldSize().height()) at_slot_boundary([&] { fit(); });
  }
  // The event is passed on, so the header still handles its resize itself.
  return QWidget::eventFilter(watched, event);
}

QSize DataTable::sizeHint() const {
  QSize hint = QWidget::sizeHint();
  if (!stretch_rows_) return hint;
  // The layout's hint holds the inner table's own, which knows no rows.
  const int own = t->sizeHint().expandedTo(t->minimumSize()).boundedTo(t->maximumSize()).height();
  // The upper limit is raised to min_rows_ because std::clamp needs its low bound not to exceed
  // its high one: a minimum of 15 gives 15, not 12.
  const int shown = std::clamp(t->rowCount() + (spare_row_ ? 1 : 0), min_rows_,
                               std::max(min_rows_, MOST_ROWS_SHOWN));
  // The inner table's share is taken out and the height for its rows put in: a layout hint of 300
  // with an own share of 200 and a table height of 340 gives 440.
  hint.setHeight(hint.height() - own + std::max(table_height(shown), t->minimumHeight()));
  return hint;
}

// The spare row is never added to the table; it only makes sizeHint of a stretching table count
// one row more.
void DataTable::set_spare_row(bool on) {
  if (on == spare_row_) return;
  spare_row_ = on;
  updateGeometry();
}

void DataTable::fit_width() {
  QHeaderView* header = t->horizontalHeader();
  const QFontMetrics fm = header->fontMetrics();
  int total = 0;
  for (int i = 0; i < t->columnCount(); ++i) {
    const QTableWidgetItem* title = t->horizontalHeaderItem(i);
    const int header_need = title ? fm.horizontalAdvance(title->text()) + 20 : 0;
    // The cast is needed because sizeHintForColumn is public in QAbstractItemView but protected in
    // QTableView; the virtual call still reaches the table's version. The cap keeps one long text
    // from widening the whole table.
    const int contents_need =
        std::min(static_cast<QAbstractItemView*>(t)->sizeHintForColumn(i), MAX_COLUMN_WIDTH);
    int need = std::max(header_need, contents_need);
    // A stretched column's present width follows from the table's width, so counting it would keep
    // the minimum from shrinking again. A column the user can size adds the width it has now.
    if (header->sectionResizeMode(i) != QHeaderView::Stretch)
      need = std::max(need, t->columnWidth(i));
    total += need;
  }
  // Room for the vertical scroll bar is reserved whether or not it is showing.
  total += t->verticalScrollBar()->sizeHint().width() + 2 * t->frameWidth() + 4;
  t->setMinimumWidth(std::min(total, MAX_WIDTH));
}

void DataTable::update_actions() {
  if (QPushButton* del = action_buttons_.value("Delete Row")) del->setEnabled(t->currentRow() >= 0);
}

void DataTable::combo_changed(int r, int c) {
  if (filling_ || r < 0 || std::size_t(r) >= rows_->size()) return;
  auto* combo = qobject_cast<QComboBox*>(t->cellWidget(r, c));
  if (!combo) return;
  // The snapshot has to come before the write to see the old value, and the commit after it to see
  // the new one. The other edits keep the same order.
  snapshot_();
  rset((*rows_)[std::size_t(r)], *cols_[std::size_t(c)].attr, combo->currentData().value<Json>());
  commit_();
}

// The cell already shows the typed text when this runs; the array follows only if the text is
// accepted. For number columns a null value means that no usable number was read.
void DataTable::cell_changed(QTableWidgetItem* item) {
  if (filling_) return;
  const int r = item->row();
  const int c = item->column();
  if (r < 0 || std::size_t(r) >= rows_->size() || c < 0 || std::size_t(c) >= cols_.size()) return;
  const TableColumn& col = cols_[std::size_t(c)];
  const QString text = item->text();
  const std::string typed = text.toStdString();

  Json value;  // null: no value
  if (col.kind == "int") {
    if (auto raw = to_float(typed)) {
      // In an int column 3.0 is stored as 3, while 3.5 leaves the value null and is refused below.
      if (auto whole = exact_int64(*raw)) value = *whole;
    }
  } else if (col.kind == "text") {
    // A text column takes whatever is typed, and an emptied cell stores the empty text, not null.
    value = typed;
  } else if (auto x = to_float(typed)) {
    value = *x;
  }

  if (col.kind != "text") {
    const bool ambiguous = ambiguous_number(typed);
    bool valid = !value.is_null() && !ambiguous;
    std::optional<std::string> refused;
    if (valid) {
      const double x = value.get<double>();
      if (col.lo) valid = col.lo_open ? x > *col.lo : x >= *col.lo;
      if (valid && col.hi) valid = x <= *col.hi;
      // The record is asked only after the bounds have passed, so refused holds a sentence only
      // when the record itself objects; in the other cases refusal supplies the message.
      if (valid && col.record) refused = field_refusal(*col.record, system_, false)(x);
      valid = valid && !refused;
    }
    if (!valid) {
      // The array keeps its last accepted value while the cell goes on showing the refused text,
      // and neither snapshot nor commit runs.
      mark_cell_error(item, qs(refused ? *refused : refusal(col, ambiguous, text)), ERROR_COLORS);
      return;
    }
  }

  snapshot_();
  clear_cell_error(item);
  rset((*rows_)[std::size_t(r)], *col.attr, std::move(value));
  commit_();
}

void DataTable::add_row() {
  snapshot_();
  rows_->push_back(new_row_());
  // The refill precedes the commit, so the owner's callback finds the table and the array in
  // agreement.
  refresh();
  commit_();
}

void DataTable::insert_row() {
  const int r = t->currentRow();
  snapshot_();
  Json row = new_row_();
  // Without a current row the new one goes to the end, and the mapping below then leaves every old
  // row in place.
  if (r < 0 || std::size_t(r) >= rows_->size()) {
    rows_->push_back(std::move(row));
  } else {
    rows_->insert(rows_->begin() + r, std::move(row));
  }
  // With r = 1, old rows 0, 1 and 2 become 0, 2 and 3.
  refresh_moving([r](int k) { return std::optional<int>(r >= 0 && k >= r ? k + 1 : k); });
  commit_();
}

void DataTable::delete_row() {
  const int r = t->currentRow();
  // Returning before the snapshot means that a click with no row selected leaves no trace with the
  // owner.
  if (r < 0 || std::size_t(r) >= rows_->size()) return;
  snapshot_();
  rows_->erase(std::size_t(r));
  // With r = 1, row 0 stays, row 2 becomes 1, and the deleted row maps to nothing, so its refused
  // texts go with it.
  refresh_moving(
      [r](int k) { return k == r ? std::optional<int>() : std::optional<int>(k > r ? k - 1 : k); });
  commit_();
}

}  // namespace tarvex::ui
