#pragma once
// The panel builders of the input step dialog and the two rules that keep
// its tables whole: a table is exactly as tall as its header and rows
// (fit_table_h), and the dialog grows until no table column is cut, never
// shrinking below the size the user gave it (grow_if_short).
//
// InputPanels is a plain second base of its dialog: it builds widgets and
// keeps them as members (null until their panel is built), and reaches the
// dialog's own binding methods through the virtual functions below. Sizes
// are device-independent pixels. GUI thread only.
#include <QPlainTextEdit>
#include <QString>
#include <map>
#include <string>
#include <utility>

#include "ui/kit/common/numeric_edit.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWidget;

namespace tarvex::ui {

class NumericLineEdit;
class PilePreview;

// The editor of the Description field: a plain multi-line editor.
class DescriptionEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
};

// Sizes of one table fit, read from the table before it is fitted.
struct TableFitInput {
  int rows = 0;  // the model's row count, hidden rows included
  int min_rows = 1;
  int max_rows = 14;
  int row_height = 0;     // the vertical header's default section size
  int header_height = 0;  // the horizontal header's height
  int header_hint = 0;    // the height of its size hint
  int frame = 0;          // the table's frame width
  int hbar = 0;           // height of a shown horizontal scroll bar, else 0
};

// The fitted height: the header (26 when it reports 0) plus the clamped rows
// (28 px each when the row height reads 0), both frames and 2 px, plus a
// shown horizontal bar.
int fitted_table_height(const TableFitInput& in);

// Fits t on the next turn of the event loop: fixed height from
// fitted_table_height, and a minimum width from its fixed columns (exact
// width when every visible column is fixed). The first call also gives t the
// house table look and refits it after every row insertion or removal, with
// that call's bounds (property "auto_fit_wired"). A fit whose table is gone
// by then does nothing.
void fit_table_h(QTableWidget* t, int min_rows = 1, int max_rows = 14);
// The fit itself, now.
void fit_table_now(QTableView* t, int min_rows, int max_rows);

class InputPanels {
 public:
  // The most one column's content counts in uncut_width.
  static constexpr int MAX_COLUMN_WIDTH = 190;

  virtual ~InputPanels() = default;

  // The Project Information panel: a "Project" group with Title, Company and
  // Description.
  virtual QWidget* panel_project();
  // The Pile Sections panel: the free length and total, the five section
  // actions, the sections table and the pile preview. Its dialog must be
  // the input step dialog, whose handlers the buttons run.
  virtual QWidget* panel_sections();

  // The Geometry panel: the soil layer table with its summary and buttons,
  // and the water-table group. Wired to the handlers below.
  QWidget* panel_geometry();
  // The Assign Materials panel: the empty layer table and its caption; the
  // dialog's fill makes the rows.
  QWidget* panel_assign();

  // The Program Options panel: the "Current Settings" summary (options_summary,
  // "\u2014" until filled) and the button that opens the options editor.
  // Its dialog must be the input step dialog.
  QWidget* panel_options();

  // The width at which no column of a visible table under panel_frame is cut:
  // each column's content or title (capped at MAX_COLUMN_WIDTH unless the column
  // is fixed wider), the headers and frames, plus the room the rest of the
  // dialog takes beside the table. 0 when no table counts.
  int uncut_width();
  // Grows the dialog to its size hint, the panel's own width hint and
  // uncut_width, within the
  // screen's available area less 40 x 60 px, never making it smaller
  // otherwise; after a resize it checks again on the next turn, at most 3
  // times over the dialog's life.
  void grow_if_short();

  // The Soil Parameters panel: the three soil actions, the materials table
  // and the read-out card of the selected material, wired to the handlers
  // below (which the builder never calls; a host without the step keeps the
  // do-nothing defaults).
  QWidget* panel_soil_parameters();
  virtual void material_add() {}
  virtual void material_edit() {}
  virtual void material_delete() {}
  virtual void material_preview() {}
  virtual void update_soil_actions() {}

 protected:
  // The panels' widgets: the dialog's handlers read them; tests find them by
  // object name, "part" or text.
  // The step's panel, as its builder returned it.
  QWidget* panel_frame = nullptr;
  // True only while grow_if_short resizes the dialog.
  bool growing = false;
  // Follow-up growth checks queued so far.
  int follow_ups = 0;
  // Widgets of the project panel.
  QLineEdit* info_title_edit = nullptr;
  QLineEdit* info_company_edit = nullptr;
  DescriptionEdit* info_description_edit = nullptr;
  // Widgets of the sections panel.
  NumericLineEdit* free_length_edit = nullptr;
  QLabel* total_length_label = nullptr;
  std::map<QString, QPushButton*> section_buttons;  // by button text
  QTableWidget* sections_table = nullptr;
  PilePreview* pile_preview = nullptr;
  // Widgets of the geometry panel.
  QTableWidget* layers_table = nullptr;
  QLabel* layers_summary = nullptr;
  QCheckBox* no_water_check = nullptr;
  QLabel* water_depth_label = nullptr;
  NumericLineEdit* water_depth_edit = nullptr;
  QLabel* water_unit_label = nullptr;
  // Widgets of the assignment panel.
  QTableWidget* assignment_table = nullptr;
  QLabel* assignment_note = nullptr;
  // Widget of the options panel.
  QLabel* options_summary = nullptr;
  // Widgets of the soil parameters panel.
  std::map<QString, QPushButton*> soil_buttons;  // by button text
  QTableWidget* materials_table = nullptr;
  QLabel* material_preview_label = nullptr;

  // What the builders need of their dialog.
  virtual QDialog& dialog_of() = 0;
  virtual std::pair<QGroupBox*, QVBoxLayout*> titled_group(const QString& title) = 0;
  virtual void bind_text(QLineEdit* widget, const QString& path) = 0;
  // Unit labels and numeric fields of the dialog, and the geometry panel's
  // handlers, which the builder connects but never calls. A host without
  // that step keeps these defaults: the key as its label, a plain field,
  // handlers that do nothing.
  virtual QString unit_label(const std::string& key) const { return QString::fromStdString(key); }
  virtual NumericLineEdit* line(InitialValue value = {}, int width = 120);
  virtual void geometry_changed(QTableWidgetItem* /*item*/) {}
  virtual void geometry_add() {}
  virtual void geometry_delete() {}
  virtual void water_toggle(bool /*on*/) {}
  virtual void water_commit() {}
};

}  // namespace tarvex::ui
