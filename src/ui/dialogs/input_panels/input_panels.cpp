/*
 * Builds the project and pile sections panels, and works out the sizes that keep tables and their
 * dialog uncut. A table fit runs from fit_table_h through a queued timer to fit_table_now, which
 * gathers measurements and leaves the height arithmetic to fitted_table_height. Dialog growth runs
 * through grow_if_short, which takes the largest of several width and height demands, uncut_width
 * among them, then queues itself again after a resize. The two sides meet in the tables' width
 * limits: a table pinned to an exact width by a fit is skipped by uncut_width. panel_frame must be
 * set before table widths can count.
 */
#include "ui/dialogs/input_panels/input_panels.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/forms/section_header.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

namespace {

// Stand-ins for sizes a header reports as 0 (not laid out yet).
constexpr int HEADER_FALLBACK = 26;
constexpr int ROW_FALLBACK = 28;
// Room a table needs besides its columns and headers.
constexpr int FRAME_ALLOWANCE_H = 2;
constexpr int FRAME_ALLOWANCE_W = 4;
// What one column needs besides its content, and besides its title.
constexpr int COLUMN_ALLOWANCE = 8;
constexpr int TITLE_ALLOWANCE = 22;
// Room left free on the screen around a growing dialog.
constexpr int SCREEN_SPARE_W = 40;
constexpr int SCREEN_SPARE_H = 60;
// Bounds the chain of re-checks, since a resize can change the very hints that led to it.
constexpr int MOST_FOLLOW_UPS = 3;

// A hidden header keeps the geometry it last had (or a default one), which
// is no room the table takes.
int shown_width(const QHeaderView* header) { return header->isHidden() ? 0 : header->width(); }

// isVisible is true only once the ancestors are shown too, so before the dialog appears a bar
// counts as 0. The header test above uses isHidden instead, which lets a header count before that.
int shown_bar_width(const QScrollBar* bar) { return bar && bar->isVisible() ? bar->width() : 0; }

// Waits one turn so that the fit reads sizes after the current change is done. Calls are not
// merged: three row insertions queue three fits, but each reads the row count when it runs, so the
// last one settles the size. The table is also the timer's context, which drops the call if the
// table is destroyed first.
void schedule_fit(QTableView* t, int min_rows, int max_rows) {
  QPointer<QTableView> guard(t);
  QTimer::singleShot(0, t, [guard, min_rows, max_rows] {
    at_slot_boundary([&] {
      if (guard) fit_table_now(guard, min_rows, max_rows);
    });
  });
}

QLabel* field_caption(const QString& text, Qt::Alignment align) {
  auto* label = new QLabel(text + ":");
  label->setObjectName("FieldLabel");
  label->setAlignment(align);
  return label;
}

}  // namespace

// Pure arithmetic, so it can be checked without a widget. With 20 rows, bounds 1 to 14, no row or
// header height, a frame of 1 and no bar: 26 + 14 * 28 + 2 + 2 = 422.
int fitted_table_height(const TableFitInput& in) {
  // min_rows is applied last and so wins over a smaller max_rows; an empty table still gets the
  // room of min_rows rows.
  const int rows = std::max(in.min_rows, std::min(in.rows, in.max_rows));
  const int rh = in.row_height > 0 ? in.row_height : ROW_FALLBACK;
  // Before layout the current height may lag behind the hint, so the larger of the two counts.
  int header = std::max(in.header_height, in.header_hint);
  if (header <= 0) header = HEADER_FALLBACK;
  return header + rows * rh + 2 * in.frame + FRAME_ALLOWANCE_H + std::max(0, in.hbar);
}

// Needs a non-null table. Without a model the height is still fitted, for min_rows rows, and the
// width is left alone.
void fit_table_now(QTableView* t, int min_rows, int max_rows) {
  QHeaderView* vh = t->verticalHeader();
  QHeaderView* hh = t->horizontalHeader();
  QAbstractItemModel* model = t->model();
  // Set before it is read back below, so the height is computed from the row size in force. It
  // replaces a default the panel builder chose, and rows resized one by one are not measured.
  vh->setDefaultSectionSize(ROW_H_DATA);
  const QScrollBar* hbar = t->horizontalScrollBar();
  TableFitInput in;
  in.rows = model ? model->rowCount() : 0;
  in.min_rows = min_rows;
  in.max_rows = max_rows;
  in.row_height = vh->defaultSectionSize();
  in.header_height = hh->height();
  in.header_hint = hh->sizeHint().height();
  in.frame = t->frameWidth();
  in.hbar = hbar && hbar->isVisible() ? hbar->height() : 0;
  const int h = fitted_table_height(in);
  // Equal minimum and maximum pin the height; rows beyond max_rows are reached by scrolling.
  t->setMinimumHeight(h);
  t->setMaximumHeight(h);
  QSizePolicy policy = t->sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Fixed);
  t->setSizePolicy(policy);
  if (!model) return;

  int needed = shown_width(vh) + 2 * t->frameWidth() + FRAME_ALLOWANCE_W;
  bool any_fixed = false;
  bool all_fixed = true;
  for (int c = 0; c < model->columnCount(); ++c) {
    if (t->isColumnHidden(c)) continue;
    // "Fixed" here means any mode but Stretch, so columns the user can drag count with their
    // present width.
    if (hh->sectionResizeMode(c) != QHeaderView::Stretch) {
      needed += t->columnWidth(c);
      any_fixed = true;
    } else {
      all_fixed = false;
    }
  }
  // Also covers a table with no visible column, where all_fixed is still true and would pin the
  // width to little more than the frame.
  if (!any_fixed) return;
  const int most = t->maximumWidth();
  // A width cap set by the builder wins over the columns' need; the columns then scroll sideways.
  t->setMinimumWidth(std::min(needed, most > 0 ? most : needed));
  if (all_fixed) {
    // With no stretching column, extra width would only show as blank space, so the width is
    // pinned. Columns of 42, 132, 116 and 126 with a frame of 1, no row header and no bar give 416
    // + 2 = 418.
    const int table_width = hh->length() + 2 * t->frameWidth() + shown_width(vh) +
                            shown_bar_width(t->verticalScrollBar());
    t->setMinimumWidth(table_width);
    t->setMaximumWidth(table_width);
  }
}

void fit_table_h(QTableWidget* t, int min_rows, int max_rows) {
  if (!t) return;
  schedule_fit(t, min_rows, max_rows);
  if (t->property("auto_fit_wired").toBool()) return;
  // The mark lives on the table itself, so repeated calls queue another fit but do not connect the
  // signals twice. Later row changes therefore keep using the first call's bounds.
  t->setProperty("auto_fit_wired", true);
  install_table_look(t);
  QAbstractItemModel* model = t->model();
  const auto refit = [t, min_rows, max_rows] { schedule_fit(t, min_rows, max_rows); };
  // The table is the receiver: once it is gone, its model's signals reach nothing.
  QObject::connect(model, &QAbstractItemModel::rowsInserted, t, refit);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, t, refit);
}

// The returned panel has no parent, so the caller must place or own it. The member pointers refer
// to its children and are valid only as long as it lives; a second call redirects them to the new
// widgets.
QWidget* InputPanels::panel_project() {
  auto* panel = new QWidget;
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  outer->addWidget(
      section_header("Project Information",
                     "Identify this project (optional \u2014 written to the output report)."));

  auto* body = new QWidget;
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setContentsMargins(2, 2, 2, 2);
  body_layout->setSpacing(8);
  auto [box, box_layout] = titled_group("Project");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(7);
  grid->setColumnStretch(1, 1);

  info_title_edit = new QLineEdit;
  info_title_edit->setMinimumWidth(280);
  bind_text(info_title_edit, "info.title");
  info_company_edit = new QLineEdit;
  info_company_edit->setMinimumWidth(280);
  bind_text(info_company_edit, "info.company");
  // bind_text takes a QLineEdit, which this editor is not, so its text is not bound here.
  info_description_edit = new DescriptionEdit;
  info_description_edit->setObjectName("input_notes");
  info_description_edit->setFixedHeight(74);

  const Qt::Alignment centered = Qt::AlignRight | Qt::AlignVCenter;
  grid->addWidget(field_caption("Title", centered), 0, 0);
  grid->addWidget(info_title_edit, 0, 1);
  grid->addWidget(field_caption("Company", centered), 1, 0);
  grid->addWidget(info_company_edit, 1, 1);
  grid->addWidget(field_caption("Description", Qt::AlignRight | Qt::AlignTop), 2, 0);
  grid->addWidget(info_description_edit, 2, 1);

  box_layout->addLayout(grid);
  body_layout->addWidget(box);
  body_layout->addStretch();
  outer->addWidget(body, 1);
  return panel;
}

QWidget* InputPanels::panel_sections() {
  // Throws std::bad_cast for any other host. It comes before the first widget is created, so
  // nothing is left behind.
  auto& d = dynamic_cast<FoundationDialog&>(*this);
  auto* panel = new QWidget;
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  outer->addWidget(section_header("Pile Sections"));

  auto* row = new QWidget;
  auto* row_layout = new QHBoxLayout(row);
  row_layout->setContentsMargins(0, 0, 0, 0);
  row_layout->setSpacing(10);
  auto* body = new QWidget;
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setContentsMargins(12, 4, 0, 8);
  body_layout->setSpacing(8);
  row_layout->addWidget(body, 1);
  pile_preview = new PilePreview(d);
  row_layout->addWidget(pile_preview, 0);
  outer->addWidget(row, 1);

  auto [box, box_layout] = titled_group("Pile Geometry");
  box->setMinimumHeight(118);
  free_length_edit = d.line("", 100);
  d.bind_float(free_length_edit, "pile_head_above_ground", {.dim = "depth", .placeholder = 0.0});
  box_layout->addWidget(d.field_row("Pile Length Above Ground (free)", free_length_edit, "depth"));
  total_length_label = new QLabel("Total pile length: \u2014");
  total_length_label->setObjectName("Caption");
  total_length_label->setProperty("part", "total_length");
  box_layout->addWidget(total_length_label);
  body_layout->addWidget(box);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(6);
  const std::pair<const char*, void (FoundationDialog::*)()> handlers[] = {
      {"Add Section", &FoundationDialog::section_add},
      {"Insert Section", &FoundationDialog::section_insert},
      {"Edit Section", &FoundationDialog::section_edit},
      {"Copy Section", &FoundationDialog::section_copy},
      {"Delete Section", &FoundationDialog::section_delete}};
  for (const auto& [text, handler] : handlers) {
    auto* button = new QPushButton(text);
    // run copies the member pointer because handlers is a local array that is gone when the button
    // is clicked.
    QObject::connect(button, &QPushButton::clicked, &d,
                     [&d, run = handler] { at_slot_boundary([&] { (d.*run)(); }); });
    actions->addWidget(button);
    // The visible text is the lookup key, so rewording a button changes the key its users need.
    section_buttons[text] = button;
  }
  actions->addStretch();
  body_layout->addLayout(actions);

  const QString unit = d.unit_label("depth");
  sections_table = new QTableWidget(0, 5);
  sections_table->setObjectName("sections_table");
  sections_table->setHorizontalHeaderLabels({"No", "Section Type", "Top (" + unit + ")",
                                             "Bottom (" + unit + ")", "Length (" + unit + ")"});
  sections_table->verticalHeader()->hide();
  sections_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  sections_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sections_table->verticalHeader()->setDefaultSectionSize(ROW_H_INFO);
  install_empty_marker(sections_table);
  QHeaderView* header = sections_table->horizontalHeader();
  // The one stretching column keeps fit_table_now from pinning an exact width. The others give it
  // a minimum instead: 40 + 90 + 96 + 96 = 322 plus frame and allowance.
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  for (const auto& [column, width] : {std::pair{0, 40}, {2, 90}, {3, 96}, {4, 96}})
    sections_table->setColumnWidth(column, width);
  // In-cell editing is off, which leaves the double click free to open the section editor.
  QObject::connect(sections_table, &QTableWidget::doubleClicked, &d,
                   [&d](const QModelIndex&) { at_slot_boundary([&] { d.section_edit(); }); });
  QObject::connect(sections_table, &QTableWidget::itemSelectionChanged, &d,
                   [&d] { at_slot_boundary([&] { d.update_section_actions(); }); });
  body_layout->addWidget(sections_table);
  body_layout->addStretch();
  return panel;
}

int InputPanels::uncut_width() {
  if (!panel_frame) return 0;
  const QDialog& dialog = dialog_of();
  int needed = 0;
  for (QTableView* t : panel_frame->findChildren<QTableView*>()) {
    QAbstractItemModel* model = t->model();
    // isVisibleTo asks whether the table would show if panel_frame did, so this works before the
    // dialog is shown and still skips tables on hidden parts.
    if (!model || !t->isVisibleTo(panel_frame)) continue;
    // A pinned width, as fit_table_now sets when no column stretches, cannot use more room.
    if (t->minimumWidth() > 0 && t->minimumWidth() == t->maximumWidth()) continue;
    const QHeaderView* vh = t->verticalHeader();
    const QHeaderView* hh = t->horizontalHeader();
    // sizeHintForColumn is public on the item view, protected on the table.
    const QAbstractItemView* view = t;
    int table_width = shown_width(vh) + 2 * t->frameWidth() + FRAME_ALLOWANCE_W;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (t->isColumnHidden(c)) continue;
      const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      const int title_w =
          title.isEmpty() ? 0 : hh->fontMetrics().horizontalAdvance(title) + TITLE_ALLOWANCE;
      // A content hint of 210 becomes 218 and is capped at 190; a non-stretching column already
      // 240 wide still counts 240 through the next step.
      int column_width = std::min(std::max(view->sizeHintForColumn(c) + COLUMN_ALLOWANCE, title_w),
                                  MAX_COLUMN_WIDTH);
      if (hh->sectionResizeMode(c) != QHeaderView::Stretch)
        column_width = std::max(column_width, t->columnWidth(c));
      table_width += column_width;
    }
    table_width += shown_bar_width(t->verticalScrollBar());
    // Turns a table width into a dialog width: in a dialog of 900 with a table of 600, the other
    // 300 are added to what the table needs.
    const int extra = std::max(0, dialog.width() - t->width());
    needed = std::max(needed, table_width + extra);
  }
  return needed;
}

void InputPanels::grow_if_short() {
  // resize can deliver its event at once, and a handler of that event may call back in here.
  if (growing) return;
  QDialog& dialog = dialog_of();
  const QSize hint = dialog.sizeHint();
  // The body's scroll area caps its size hint at a few hundred pixels, so a
  // wide row of buttons would be squeezed until their texts are cut: the
  // width the panel itself asks for counts as well.
  int panel_w = 0;
  if (panel_frame && dialog.layout()) {
    const QMargins m = dialog.layout()->contentsMargins();
    panel_w = panel_frame->sizeHint().width() + m.left() + m.right();
  }
  int w = std::max({dialog.width(), hint.width(), uncut_width(), panel_w});
  // And as tall as the scrolling body needs: its contents may grow after the
  // first fitting (a text wrapped anew at the scaled fonts), and a body that
  // scrolls hides what lies below its fold.
  int h = std::max({dialog.height(), hint.height(), contents_size(&dialog).height()});
  // The cap comes last, so it can also bring down a dialog larger than the screen allows. An
  // available area of 1920 x 1040 permits at most 1880 x 980.
  if (const QScreen* screen = dialog.screen()) {
    const QRect available = screen->availableGeometry();
    w = std::min(w, available.width() - SCREEN_SPARE_W);
    h = std::min(h, available.height() - SCREEN_SPARE_H);
  }
  // The usual end of the chain: a size that already fits queues no further check.
  if (w == dialog.width() && h == dialog.height()) return;
  growing = true;
  try {
    dialog.resize(w, h);
  } catch (...) {
    // Left set, the flag would turn later calls into no-ops.
    growing = false;
    throw;
  }
  growing = false;
  // The new size can re-wrap text and re-fit tables, changing the hint again.
  if (follow_ups < MOST_FOLLOW_UPS) {
    // Once the count is used up, a call can still resize the dialog but queues no follow-up.
    ++follow_ups;
    QPointer<QDialog> guard(&dialog);
    // The raw this is covered by the guard, as this object is a base of the dialog being watched.
    QTimer::singleShot(0, &dialog, [this, guard] {
      at_slot_boundary([&] {
        if (guard) grow_if_short();
      });
    });
  }
}

}  // namespace tarvex::ui
