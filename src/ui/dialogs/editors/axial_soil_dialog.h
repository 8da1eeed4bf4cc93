#pragma once
// "Soil Material": the modal editor of one soil material of the input step
// dialog's draft. It edits a deep copy of the row (data) in the draft's
// display units: name, colour, model family with the family's parameters,
// and the two total unit weights. Inputs the analysis of the draft does not
// read are greyed on every keystroke. Beside the inputs, the shaft t-z curve
// the engine would build for this material at the middle of a layer that
// uses it, recomputed 120 ms after the last change, from deep copies only.
// OK refuses unusable numbers; once accepted, data holds the row (same id).
// GUI thread only.
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/dialogs/editors/editor_forms.h"
#include "ui/kit/widgets/refusal_line.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tarvex::ui {

class DataPlot;
class FoundationDialog;
class NumericLineEdit;

// The parameter fields of a family, in form order; Silt's are grouped into
// "Strength" and "Interface". An unknown family has none.
std::vector<Field> soil_family_fields(const std::string& family);

// The colour text as a stylesheet may take it: "#rrggbb" of a valid colour,
// else empty (project text spliced into a stylesheet could load local files).
QString swatch_color(const std::string& text);

class AxialSoilDialog : public BoundedDialog {
 public:
  AxialSoilDialog(const base::Json& row, const std::string& system, FoundationDialog& parent);
  ~AxialSoilDialog() override;

  // OK: closes as accepted only after a successful sync_input.
  void accept() override;

  void swatch();
  void pick_color();
  // "Axial Parameters…": the axial soil parameter dialog on data.
  void engine_parameters();
  void family_changed();
  void rebuild();
  void input_changed();
  void apply_use_state();
  // The typed parameters and weights into data; false (message shown) when
  // they are not usable.
  bool sync_input();

  // The preview: restarts the coalescing timer, or recomputes now.
  void queue_preview();
  void update_preview();

  static inline const QString NUMERIC = "Correct the numeric input.";
  static inline const QString NUMERIC_BEFORE_FAMILY =
      "Correct the numeric input before changing soil model.";
  static inline const QString WEIGHTS = "Enter positive total unit weights.";
  static inline const QString PREVIEW_NUMERIC = "Correct the numeric input to preview the curve.";
  static inline const QString PREVIEW_OUTSIDE = "This layer midpoint is outside the embedded pile.";
  static inline const QString PREVIEW_MANUAL = "This soil family requires manual t-z curves.";
  static inline const QString PREVIEW_FAILED = "Complete pile / soil / transfer input to preview. ";
  static inline const QString PREVIEW_EMPTY =
      "Assign this material to a soil layer to preview its t-z curve.";

 private:
  // The parts the constructor puts together.
  QGroupBox* build_material_box();
  QGroupBox* build_preview_box();
  void build_buttons(QVBoxLayout* root);
  void start_preview();
  // Shows text until an edit after which the typed input is usable.
  void refuse(const QString& text);
  // What OK would refuse now: the first unusable parameter, then a total
  // unit weight that is not positive.
  std::optional<QString> input_refusal() const;
  void preview_failed(const QString& message);
  void update_preview_from(const base::Json& draft, const base::Json& candidate);

 public:
  base::Json data;

 private:
  friend struct AxialSoilDialogTestHook;  // tests reach the insides by name
  std::string system;
  const base::Json& project;  // the host's draft, read only
  FoundationDialog& host;
  InputForm* form = nullptr;
  QLineEdit* name_edit = nullptr;
  QPushButton* color_button = nullptr;
  QComboBox* model_combo = nullptr;
  std::vector<std::pair<std::string, NumericLineEdit*>> weight_fields;  // gamma, gamma_sat
  std::map<std::string, std::pair<QString, base::Json>> initial_weights;
  QGroupBox* parameters_box = nullptr;
  QVBoxLayout* parameters_layout = nullptr;
  QGroupBox* preview_box = nullptr;
  QComboBox* preview_depth = nullptr;
  QLabel* preview_context = nullptr;
  DataPlot* plot = nullptr;
  QTimer* preview_timer = nullptr;
  QPushButton* engine_button = nullptr;
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
  // How many times update_preview has run; for the coalescing check.
  int preview_runs = 0;
};

}  // namespace tarvex::ui
