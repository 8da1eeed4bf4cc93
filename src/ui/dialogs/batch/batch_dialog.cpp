/*
 * Shows a list of project files in a table and lets the user edit, load, save and run it. Table
 * row r and rows[r] belong to the same file: the cells show it, and rows holds its result, null
 * until there is one. add_paths, remove and clear_list change both sides together and then call
 * sync_controls, which sets the buttons from the table, the results and the worker. Added files
 * and opened lists both go through add_paths, so one duplicate rule covers them.
 */
#include "ui/dialogs/batch/batch_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include "base/errors.h"
#include "base/files.h"
#include "script/batch.h"
#include "ui/dialogs/step_window.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/export_target.h"

namespace tarvex::ui {

namespace {

const QString OPEN_LIST = QStringLiteral("Open List");
const QString SAVE_LIST = QStringLiteral("Save List");

// A list is never larger than the files it names.
constexpr std::uint64_t MAX_LIST_BYTES = 20'000'000;

// What the duplicate rule compares: the file as the system resolves it
// (links followed), or the cleaned absolute path of a file that does not
// exist. Exact comparison: names differing in case are different files here.
QString identity(const QString& path) {
  // canonicalFilePath is empty for a file that does not exist, hence the second form. There a
  // missing "/data/x/../a.tvxp" and "/data/a.tvxp" still come out equal, as cleanPath removes the
  // "..".
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text.
QString file_cell_text(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

}  // namespace

// Builds the widgets from top to bottom and ends with sync_controls, which needs the table and all
// the buttons to exist. An explicit parent wins over the window's own widget; with neither, the
// dialog has no parent.
BatchDialog::BatchDialog(MainWindow* window, QWidget* parent, Services given)
    : QDialog(parent   ? parent
              : window ? step_window_of(window)->window_widget()
                       : nullptr),
      win(step_window_of(window)),
      services(std::move(given)) {
  // Each service the caller left empty gets its standard implementation here, so the slots can
  // call them without testing first.
  if (!services.open_files)
    services.open_files = [](QWidget* p, const QString& title, const QString& folder,
                             const QString& filter) {
      return QFileDialog::getOpenFileNames(p, title, folder, filter);
    };
  if (!services.open_file)
    services.open_file = [](QWidget* p, const QString& title, const QString& folder,
                            const QString& filter) {
      return QFileDialog::getOpenFileName(p, title, folder, filter);
    };
  if (!services.save_file)
    services.save_file = [](QWidget* p, const QString& title, const QString& name,
                            const QString& filter) {
      return QFileDialog::getSaveFileName(p, title, name, filter);
    };
  if (!services.run_one) services.run_one = script::run_one;

  setWindowTitle("Multi-File Analysis (Batch Run)");
  resize(1120, 540);
  fit_at_every_show(this);
  auto* layout = new QVBoxLayout(this);

  layout->addWidget(
      caption("Projects are analysed one after the other, each in its own project; the project "
              "currently open is not modified. Values are in the units of each project."));

  auto* button_row = new QHBoxLayout;
  // Label and slot of the buttons that edit the list, in their order from left to right. The label
  // is also the key button() searches by, so it must match there exactly, ellipsis included.
  const std::array<std::pair<QString, void (BatchDialog::*)()>, 5> list_buttons{{
      {"Add Files\u2026", &BatchDialog::add},
      {"Remove Selected", &BatchDialog::remove},
      {"Clear List", &BatchDialog::clear_list},
      {"Open List\u2026", &BatchDialog::open_list},
      {"Save List\u2026", &BatchDialog::save_list},
  }};
  // Adds a button to the row and connects it. slot is captured by value because the click comes
  // long after this constructor has returned; every such click runs inside at_slot_boundary.
  auto make = [&](const QString& text, void (BatchDialog::*slot)()) {
    auto* b = new QPushButton(text, this);
    // Otherwise Enter in the dialog could press one of these buttons, since a push button in a
    // QDialog is an auto-default one.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this,
            [this, slot] { at_slot_boundary([&] { (this->*slot)(); }); });
    button_row->addWidget(b);
    return b;
  };
  // Only the list buttons enter buttons, which sync_controls switches as a group. Run, Stop and
  // Export have conditions of their own and are kept as separate members.
  for (const auto& [text, slot] : list_buttons) buttons.emplace_back(text, make(text, slot));
  button_row->addStretch(1);
  run_button = make("Run All", &BatchDialog::run_all);
  run_button->setObjectName("PrimaryButton");
  run_button->setProperty("part", "run_button");  // "PrimaryButton" names its look
  stop_button = make("Stop", &BatchDialog::stop);
  stop_button->setObjectName("stop_button");
  stop_button->setEnabled(false);
  csv_button = make("Export CSV\u2026", &BatchDialog::export_summary);
  csv_button->setObjectName("export_csv_button");
  layout->addLayout(button_row);

  table = new QTableWidget(0, static_cast<int>(COLS.size()), this);
  table->setObjectName("files_table");
  QStringList titles;
  for (const QString& title : COLS) titles << title;
  table->setHorizontalHeaderLabels(titles);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Set after the general mode, which would overwrite it: column 1 takes the width the others
  // leave.
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  install_table_look(table);
  // The look puts a header of its own in place: the minimum goes on that one.
  table->horizontalHeader()->setMinimumSectionSize(90);
  // Sorting would move table rows without moving the entries of rows, and results would end up
  // beside the wrong files.
  table->setSortingEnabled(false);
  // An empty list shows white, like every other empty table.
  install_empty_marker(table);
  layout->addWidget(table, 1);

  summary = caption("Add Tarvex projects (*.tvxp), then Run All.");
  summary->setWordWrap(false);
  summary->setProperty("part", "summary");  // "Caption" names its look
  layout->addWidget(summary);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* close_button = new QPushButton("Close", this);
  close_button->setAutoDefault(false);
  connect(close_button, &QPushButton::clicked, this, [this] { close(); });
  bottom->addWidget(close_button);
  layout->addLayout(bottom);

  sync_controls();
}

QPushButton* BatchDialog::button(const QString& text) const {
  // A linear search through the list buttons only: "Run All", "Stop" and the export button give
  // null.
  for (const auto& [t, b] : buttons)
    if (t == text) return b;
  return nullptr;
}

// The full paths in table order. They are read from the tooltips of column 0, as the cell itself
// shows only the file name; that tooltip is therefore data and must stay the plain path.
std::vector<std::string> BatchDialog::paths() const {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(table->rowCount()));
  for (int r = 0; r < table->rowCount(); ++r)
    out.push_back(table->item(r, 0)->toolTip().toStdString());
  return out;
}

void BatchDialog::add_paths(const std::vector<std::string>& new_paths) {
  // Starts with the files already listed and grows with each one added, so a file given twice in
  // new_paths is also taken once. The first spelling of a path is the one kept.
  QSet<QString> seen;
  for (const std::string& p : paths()) seen.insert(identity(QString::fromStdString(p)));
  for (const std::string& p : new_paths) {
    const QString path = QString::fromStdString(p);
    const QString id = identity(path);
    if (seen.contains(id)) continue;
    seen.insert(id);
    const int r = table->rowCount();
    table->insertRow(r);
    auto* file = new QTableWidgetItem(file_cell_text(path));
    file->setToolTip(path);
    table->setItem(r, 0, file);
    // Every cell gets an item, empty for now, so item(r, c) is not null for a listed row.
    for (int c = 1; c < table->columnCount(); ++c)
      table->setItem(r, c, new QTableWidgetItem(QString()));
    // Keeps rows as long as the table; null stands for a file without a result.
    rows.push_back(nullptr);
  }
  sync_controls();
}

void BatchDialog::add() {
  std::vector<std::string> chosen;
  // A cancelled dialog gives no files, and add_paths then changes nothing in the list.
  for (const QString& p : services.open_files(this, "Add Files", QString(), FILTER))
    chosen.push_back(p.toStdString());
  add_paths(chosen);
}

void BatchDialog::remove() {
  // selectedIndexes has one index per cell, so the set reduces a selected row to one number.
  // Descending order keeps the remaining numbers valid: with rows 1 and 3 selected, removing 1
  // first would turn 3 into 2.
  std::set<int, std::greater<>> selected;
  for (const QModelIndex& index : table->selectionModel()->selectedIndexes())
    selected.insert(index.row());
  for (const int r : selected) {
    table->removeRow(r);
    // Must follow every removeRow with the same r, or all later results shift against their files.
    rows.erase(rows.begin() + r);
  }
  sync_controls();
}

void BatchDialog::clear_list() {
  table->setRowCount(0);
  rows.clear();
  sync_controls();
}

void BatchDialog::open_list() {
  const QString chosen =
      services.open_file(this, "Open List", QString(), "File list (*.txt);;All files (*)");
  if (chosen.isEmpty()) return;
  const std::filesystem::path path(chosen.toStdString());
  std::vector<std::string> listed;
  try {
    const base::FileBytes file = base::read_file_capped(path, MAX_LIST_BYTES);
    // An oversized file is refused before read_list sees any of its bytes.
    if (file.size > MAX_LIST_BYTES)
      throw FileError(base::file_name_of(path) +
                      " could not be read: it is larger than a file list can be (20 MB).");
    // The table is untouched up to here, so a file that cannot be read or parsed leaves the
    // present list as it was.
    listed = script::read_list(file.bytes);
  } catch (const SystemError& e) {
    message_box::warning(this, OPEN_LIST, QString::fromStdString(e.what()));
    return;
  } catch (const InputError& e) {
    message_box::warning(this, OPEN_LIST, QString::fromStdString(e.what()));
    return;
  }
  // The opened list is appended to the present one and does not replace it; files already listed
  // are skipped.
  add_paths(listed);
}

void BatchDialog::save_list() {
  const QString chosen = services.save_file(this, "Save List", "batch.txt", "File list (*.txt)");
  if (chosen.isEmpty()) return;
  const std::optional<QString> target = export_target(this, chosen, ".txt", SAVE_LIST);
  // No target means nothing is written.
  if (!target) return;
  std::string text;
  // Every path ends in a line end, the last one included. An empty list is written as a single
  // line end.
  for (const std::string& p : paths()) text += p + "\r\n";
  if (text.empty()) text = "\r\n";
  try {
    // Through a temporary file: a failed write keeps the previous list whole.
    base::write_atomic(
        std::filesystem::path(target->toStdString()), [&](std::ostream& out) { out << text; },
        std::string_view(""));
  } catch (const SystemError& e) {
    message_box::warning(this, SAVE_LIST, QString::fromStdString(e.what()));
  } catch (const InputError& e) {
    message_box::warning(this, SAVE_LIST, QString::fromStdString(e.what()));
  }
}

// Must run after every change to the table, rows or worker, as the buttons do not follow these by
// themselves. While a worker exists only Stop is enabled, so the list buttons cannot move rows
// during a run.
void BatchDialog::sync_controls() {
  const bool running = !worker.isNull();
  const bool listed = table->rowCount() > 0;
  // One finished file is enough for an export; the others may still be null.
  const bool any_result =
      std::any_of(rows.begin(), rows.end(), [](const SummaryRowPtr& r) { return r != nullptr; });
  for (const auto& [text, b] : buttons) b->setEnabled(!running);
  run_button->setEnabled(listed && !running);
  stop_button->setEnabled(running);
  csv_button->setEnabled(!running && any_result);
}

}  // namespace tarvex::ui
