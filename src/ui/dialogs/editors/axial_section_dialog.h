#pragma once
// "Define Pile Section Properties": the modal editor of one pile section of
// the input step dialog's draft. It edits a deep copy of the row (data) in
// the draft's display units: name, type, the dimensions the type has, the
// material properties, and on its Options tab the pile-wide batter and tip
// condition. A live cross-section, the pile's total length with this
// section, and greying of properties the analysis does not read follow every
// edit. OK refuses unusable numbers and impossible pipe or taper dimensions;
// once accepted, data holds the row and the draft's pile block the options.
// Nothing outside the editor changes before OK. GUI thread only.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "ui/dialogs/editors/editor_forms.h"
#include "ui/kit/widgets/refusal_line.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace tarvex::ui {

class FoundationDialog;
class GuideSlot;
class SectionPreview;

class AxialSectionDialog : public BoundedDialog {
 public:
  // row: a section row of parent's draft (copied, never changed); index: its
  // place in the draft's sections, or the place a new row will take.
  AxialSectionDialog(const base::Json& row, const std::string& system, FoundationDialog& parent,
                     int index = 0, bool is_new = false);
  ~AxialSectionDialog() override;

  // OK: ends the dialog only when every check passes.
  void accept() override;

  void shape_changed();
  // data from the Dimensions and Properties inputs (unusable or negative
  // numbers skipped), then the total length, the note and the drawing.
  void sync_controls();
  void tip_guide_changed();
  void rebuild();
  void use_state();
  // The type of data now.
  std::string shape_text() const { return shape(); }

  // The refusals, word for word.
  static inline const QString NUMERIC = "Correct the numeric input.";
  static inline const QString NUMERIC_BEFORE_TYPE =
      "Correct the numeric input before changing section type.";
  static inline const QString WALL = "Wall thickness must be less than half the diameter.";
  static inline const QString TAPER =
      "A tapered section must narrow downward: the bottom diameter cannot exceed the top.";
  static inline const QString TAPER_WALL =
      "The bottom diameter must exceed twice the wall thickness.";
  static inline const QString OPEN_TOE = "An open toe needs a Pipe section at the toe.";
  static inline const QString H_NOTE =
      "Schematic H section. Analysis uses the supplied area, perimeter and bearing area.";

 private:
  std::string shape() const;
  // Shows text until an edit after which it no longer holds: a refused
  // change of type once no input is newly unusable, OK's refusal once OK
  // would no longer give it.
  void refuse(const QString& text);
  // What OK would refuse now: the first unusable input in tab order, then
  // a pipe wall or bottom diameter that does not fit.
  std::optional<QString> ok_refusal() const;
  bool newly_unusable_input() const;
  // After the material changed: the modulus and unit weight it brings, in
  // the Properties inputs the user has not typed in.
  void bring_material_values();
  void accept_step();

 public:
  base::Json data;

 private:
  std::string system;
  FoundationDialog& parent_editor;
  std::string shape_at_open;
  base::Json opened;  // the row as the dialog opened
  bool at_toe = false;
  base::Json pile;
  std::vector<InputForm*> forms;  // Dimensions, Properties
  InputForm* pile_form = nullptr;
  bool building = false;
  double other_length = 0.0;
  QLineEdit* name_edit = nullptr;
  QComboBox* type_combo = nullptr;
  QLabel* total_label = nullptr;
  QTabWidget* section_tabs = nullptr;
  SectionPreview* preview = nullptr;
  QLabel* note = nullptr;
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
  GuideSlot* tip_guide = nullptr;
};

}  // namespace tarvex::ui
