#pragma once
// The input step dialog: the one window-modal dialog through which the main
// window edits the input steps. It edits a display draft (a deep copy of the
// window's project in display units), redraws the window from that draft
// after every edit, and hands the edited project back in one call on OK, so
// that one OK is one undo entry. Cancel redraws the window's own project and
// puts the window's view back. The window's project is never edited in place.
//
// Every slot and event handler of the dialog catches at its boundary and
// passes failures to the process's handler of unhandled failures; the
// dialog then stays open. GUI thread only.
#include <QDialog>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/dialogs/input_step/section_owner.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/widgets/refusal_line.h"

class QDialogButtonBox;
class QEvent;
class QLabel;
class QScrollArea;
class QShowEvent;
class QTableWidgetItem;
class QWidget;

namespace tarvex::ui {

class MainWindow;
class StepWindow;

// Options of bind_float: the quantity's name and unit kind (for the
// caller; the binding does not read them) and the value a blank field
// stands for, shown as the placeholder.
struct FloatBinding {
  std::string dim;
  std::optional<double> placeholder;
};

class FoundationDialog : public QDialog, public InputPanels, public PilePreviewOwner {
  Q_OBJECT

 public:
  // Whether key names a step with a panel of this dialog (its STEPS row).
  static bool builds(std::string_view key);

  // Builds the dialog of step key (a builds key) for win; shows nothing,
  // draws nothing and leaves win's project as it is. NotFoundError for any
  // other key.
  FoundationDialog(StepWindow& win, const std::string& key);

  // The pile of the draft, built afresh at every call.
  PileView proj() const override;

  // A group box with title and the vertical layout installed on it
  // (margins 9, spacing 6).
  std::pair<QGroupBox*, QVBoxLayout*> titled_group(const QString& title) override;

  // Writes the draft into the step's panel; the constructor's last step.
  // While it runs, the fields write nothing into the draft and nothing is drawn.
  void fill();
  // The live redraw after an edit of draft: the window draws the draft
  // converted back to SI, without fitting. Does nothing while filling and
  // after OK or Cancel. The first change away from the draft as built
  // clears its _blank.
  void changed();

  // OK: finishes the edit in progress, then refuses (message in error,
  // dialog open) on a project changed outside the dialog, on a marked field
  // or cell, on a finding of this step or a non-finite number; closes
  // without hand-over when nothing changed; else hands the project to the
  // window's apply_project once. The soil list closes with an incomplete
  // soil: its findings stay for the Analysis step. A refusal goes away at
  // the first change after which OK would no longer give it.
  void accept() override;
  // Cancel: the window draws its own project again with the view and the
  // pending fit it had when the dialog was built.
  void reject() override;

  // Binding of the panels' fields to the draft.
  QString unit_label(const std::string& key) const override;
  NumericLineEdit* line(InitialValue value = {}, int width = 120) override;
  QWidget* field_row(const QString& label, QWidget* widget, const std::string& unit_key = {});
  void bind_text(QLineEdit* widget, const QString& path) override;
  void set_info(const std::string& key, const std::string& value);
  // Binds the pile's free length (the only field bound this way).
  void bind_float(NumericLineEdit* widget, const std::string& path, const FloatBinding& options);
  void push_undo() {}
  void mark_modified() { changed(); }

  QWidget* panel_project() override;

  // The sections step: the table, caption, button states and preview from
  // the draft; the editor of one row (display units) giving the edited row,
  // or none when cancelled; and the five section actions on the current row.
  void fill_table_sections();
  void update_section_actions();
  std::optional<base::Json> open_section_editor(const base::Json& row, int index,
                                                bool is_new = false);
  void section_add();
  void section_insert();
  void section_edit();
  void section_copy();
  void section_delete();
  // Selects row index of the sections table and opens its editor.
  void edit_section_row(int index);

  // The Geometry step (geometry_handlers.cpp). Layers are edited as
  // thicknesses stacked from depth 0; the water table as an elevation,
  // stored as a depth below the soil top.
  void fill_geometry();
  void fill_table_geom();
  void geometry_changed(QTableWidgetItem* item) override;
  void geometry_add() override;
  void geometry_delete() override;
  void water_toggle(bool on) override;
  // Elevation of the soil top, and the water table as its field shows it
  // (a depth, or an elevation), in display units.
  double water_surface() const;
  double water_shown() const;
  // Whether the water table is asked as a depth (no elevations in use).
  bool water_as_depth() const;
  // The stored depth of a typed water-table value, none when it is above
  // the ground surface.
  std::optional<double> water_depth_of(double typed) const;
  void water_commit() override;
  // The Assign Materials step: each row's list writes its layer's material.
  void fill_table_assign();
  void assign(int row, const std::string& value);
  // The Program Options step (options_step.cpp): the summary of the draft's
  // settings, rich text with every value escaped; and the options editor
  // run modally on this dialog, after which the summary and drawing follow.
  void fill_options();
  // with_cpt: the CPT Measurements table opens on the editor at once (the
  // Data menu's road to the CPT import).
  void open_options_dialog(bool with_cpt = false);
  // The Soil Parameters step (materials_handlers.cpp): the materials table
  // with each material's status, the read-out card of the current row, and
  // adding, editing (in the soil material editor) and deleting materials.
  void fill_table_soilmat();
  void material_preview() override;
  void update_soil_actions() override;
  void material_add() override;
  void material_edit() override;
  void material_delete() override;

  // The refusals of OK.
  static inline const QString MARKED = "Correct the highlighted input before continuing.";
  static inline const QString NON_FINITE = "Enter finite numbers; inf and NaN are not valid input.";
  static inline const QString CHANGED_OUTSIDE =
      "The project was changed outside this dialog. Press Cancel and open the step again.";

  // First-show sizing.
  void settle_initial_layout();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  QDialog& dialog_of() override { return *this; }

 private:
  void accept_step();
  bool input_marked();
  void refuse(const QString& text);

 public:
  std::string system;
  base::Json draft;

 private:
  // The text the panel last put into the water-table field, and the exact
  // depth it stood for: that text typed again restores that depth.
  std::optional<QString> water_text_filled;
  double water_depth_filled = 0.0;
  StepWindow& win;
  std::string key;  // findings of this step hold up OK
  base::Json initial;
  // The window's project when the dialog was built; OK refuses once the
  // window's project is no longer this one.
  base::Json baseline;
  QTransform view_transform;
  QPointF view_center;
  bool fit_pending_before = false;
  bool filling = true;
  bool decided = false;
  bool size_ready = false;
  QWidget* panel = nullptr;
  QScrollArea* body_scroll = nullptr;
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;

 private:
  // What OK would refuse now, short of the window's commit; fresh is the
  // draft in SI as it would be handed over.
  std::optional<QString> step_refusal(const base::Json& fresh);
};

// How the window edits a pile section from its drawing through the Pile
// Sections step: an open step dialog selects the row and runs its Edit
// Section; otherwise a "sections" dialog that is never shown lends its draft
// and its section editor.
SectionEditing input_step_section_editing();

}  // namespace tarvex::ui
