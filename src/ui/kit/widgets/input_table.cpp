/*
 * Moves rows between the caller's array and text from the clipboard or a file, on top of
 * DataTable's editing. The context menu starts each action; paste and import both end in
 * append_text, which parses the whole text first and only then stores rows, redraws and sends the
 * change notice. Copying and reading both take their columns from data_columns, so copied text can
 * be pasted back while the same columns stay visible. Refused edits are not recorded here: valid
 * finds them by the cell background alone.
 */
#include "ui/kit/widgets/input_table.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

#include "base/errors.h"
#include "model/project.h"
#include "model/reader.h"
#include "results/display.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/tables/table_text.h"

namespace tarvex::ui {

namespace {

// The error background of a refused cell, as QColor::name writes it.
constexpr const char* REFUSED_BACKGROUND = "#fae8e6";

// The text is taken as UTF-8, which is how QString::fromStdString decodes it.
QString sentence(const std::exception& e) { return QString::fromStdString(e.what()); }

}  // namespace

// The base class gets a copy of changed and the member takes the original by move; bases are
// initialised first, so the copy is made before the move empties it. An empty callback becomes a
// no-op, which lets append_text call change_callback_ without a test.
InputTable::InputTable(std::vector<TableColumn> columns, Json& rows, RowFactory factory,
                       std::string system, Callback changed, int min_rows, bool stretch_rows)
    : DataTable(
          std::move(columns), rows, std::move(factory), std::move(system), {},
          changed ? changed : [] {}, nullptr, min_rows, stretch_rows),
      change_callback_(changed ? std::move(changed) : [] {}) {
  t->setObjectName("InputTable");
  t->horizontalHeader()->setMinimumSectionSize(70);
  t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(t, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { at_slot_boundary([&] { context_menu(point); }); });
}

void InputTable::context_menu(const QPoint& point) {
  // popup returns at once, so the menu must outlive this function: it lives on the heap and
  // deletes itself on closing.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const std::pair<const char*, void (InputTable::*)()> entries[] = {
      {"Copy", &InputTable::copy_data},
      {"Paste", &InputTable::paste_data},
      {"Import CSV\u2026", &InputTable::import_csv}};
  for (const auto& [text, action] : entries) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    connect(a, &QAction::triggered, this,
            [this, action = action] { at_slot_boundary([&] { (this->*action)(); }); });
  }
  menu->popup(t->viewport()->mapToGlobal(point));
}

bool InputTable::valid() const {
  for (int r = 0; r < t->rowCount(); ++r) {
    for (int c = 0; c < t->columnCount(); ++c) {
      const QTableWidgetItem* item = t->item(r, c);
      if (!item) continue;
      // An item without a background of its own gives an invalid variant and counts as accepted.
      // QColor::name writes lower-case hex, so the constant must stay lower case to match.
      const QVariant bg = item->data(Qt::BackgroundRole);
      if (bg.isValid() && item->background().color().name() == REFUSED_BACKGROUND) return false;
    }
  }
  return true;
}

// The pointers lead into column_list and hold only as long as that vector is not changed; fetch
// them anew for each use.
std::vector<const TableColumn*> InputTable::data_columns() const {
  std::vector<const TableColumn*> out;
  const std::vector<TableColumn>& cols = column_list();
  for (std::size_t c = 0; c < cols.size(); ++c) {
    if (cols[c].kind != "button" && !t->isColumnHidden(int(c))) out.push_back(&cols[c]);
  }
  return out;
}

void InputTable::copy_data() {
  const std::string text = copy_text(data_columns(), rows_of(), results::decimal_point());
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

int InputTable::append_text(std::string_view text, bool replace) {
  Json& rows = rows_of();
  // With replace the held rows do not count against the limit. The held >= limit test keeps the
  // unsigned subtraction from wrapping round to a huge room when the table is already full.
  const std::size_t limit = std::size_t(model::MAX_TABLE_ROWS);
  const std::size_t held = replace ? 0 : rows.size();
  const std::size_t room = held >= limit ? 0 : limit - held;
  // Parsing may throw, so it comes before rows is touched; a fault in the last line of the text
  // leaves the table as it was.
  std::vector<Json> read =
      read_table_text(text, data_columns(), new_row_values(), room, results::decimal_point());
  if (replace) rows.clear();
  for (Json& row : read) rows.push_back(std::move(row));
  // Rows added below leave a refused cell as it was typed; rows put in the
  // place of all take their refusals with them.
  if (replace) set_rows(rows);
  else refresh();
  change_callback_();
  return int(read.size());
}

void InputTable::paste_data() {
  const QString text = QGuiApplication::clipboard()->text();
  try {
    // Only InputError becomes a message box; any other exception passes on to the caller.
    append_text(text.toStdString());
  } catch (const InputError& e) {
    message_box::warning(this, "Paste data", sentence(e));
  }
}

void InputTable::import_csv() {
  QFileDialog dialog(this, "Import data (displayed units)", QString(),
                     "CSV / text (*.csv *.txt);;All files (*)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  if (path.isEmpty()) return;
  // encodeName turns the name into the bytes the file system expects, rather than assuming UTF-8.
  import_path(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

void InputTable::import_path(const std::filesystem::path& path) {
  try {
    // Reading the file can also fail with SystemError, which is why this has one more handler than
    // paste_data.
    append_text(model::read_data_file(path));
  } catch (const InputError& e) {
    message_box::warning(this, "Import data", sentence(e));
  } catch (const SystemError& e) {
    message_box::warning(this, "Import data", sentence(e));
  }
}

}  // namespace tarvex::ui
