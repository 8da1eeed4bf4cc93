#pragma once
// "Program Options and Settings": the modal editor of the input step dialog's
// whole display draft, in six pages a sidebar selects. It edits its own deep
// copy (data): radio buttons and check boxes write into it at each toggle,
// the three numeric forms only when Apply or OK reads them. Settings the
// chosen mode, loading and data leave unread are greyed with the reason.
// Apply and OK check the forms, convert the copy when the unit system or the
// depth/elevation setting changed, and hand a deep copy to the owner; Cancel
// hands nothing. GUI thread only.
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/dialogs/editors/editor_forms.h"
#include "ui/kit/widgets/refusal_line.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace tarvex::ui {

class FoundationDialog;
class GuideSlot;
class InputTable;

class OptionsDialog : public BoundedDialog {
 public:
  struct Page {
    std::string_view key;
    std::string_view title;
    std::string_view description;
  };
  static const std::array<Page, 6> PAGES;

  using Choices = std::vector<std::pair<std::string, QString>>;  // (stored value, text)
  using RadioMap = std::map<std::string, QRadioButton*>;

  static inline const QString SOLVER_INPUT = "Correct the solver input.";
  static inline const QString AXIAL_INPUT = "Correct the axial settings.";
  static inline const QString SURFACE_INPUT = "Correct the surface elevation.";
  static inline const QString NO_RESPONSE = "Capacity mode computes no load-settlement response.";
  static inline const QString NO_CAPACITY = "Settlement mode computes no capacity profile.";
  static inline const QString UPLIFT_ONLY = "Read for Uplift loading only.";
  static inline const QString NEEDS_CPT = "Tick Input CPT Measurements to enter readings.";
  static inline const QString NEEDS_ELEVATION = "Tick Use elevations instead of depths.";
  static inline const QString NEEDS_RESPONSE = "Needs Capacity + Settlement or Settlement mode.";
  static inline const QString SIGNED_ALONE = "Signed loading is available in Settlement mode.";
  static inline const QString CPT_TITLE = "CPT Measurements";

  explicit OptionsDialog(FoundationDialog& parent);

  // Checks the three forms, converts data when units or the elevation
  // setting changed, and hands a deep copy to the owner. False, with the
  // message in error, when a form refuses its input.
  bool apply();
  void accept() override;
  // The working copy the pages edit, in display units (the three forms'
  // numbers come in at Apply).
  const base::Json& working_copy() const { return data; }
  // "CPT Measurements": the readings of data in a table, by display units;
  // OK stores them in data in table order, Cancel puts back data's
  // materials, layers and interpretation settings as they were at opening.
  void open_cpt();
  // The file picker of import_cpt; an empty path: none chosen. Tests put
  // their own here.
  static std::function<std::filesystem::path(QWidget* parent)> choose_cpt_file;
  static inline const QString IMPORT_TITLE = "Import CPT Data";

 private:
  // The six pages, in PAGES order, and the footer with the message line and
  // the buttons.
  void build_analysis_page();
  void build_units_page();
  void build_loading_page();
  void build_transfer_page();
  void build_solver_page();
  void build_data_page();
  void build_footer(QVBoxLayout* root);
  // A sub-heading in the page colour.
  void sub(QVBoxLayout* lay, const QString& text);
  // One exclusive group bound to data[section][key]: a radio turning on
  // stores its value, then runs callback. Building stores and calls nothing.
  RadioMap radios(QVBoxLayout* lay, const std::string& section, const std::string& key,
                  const Choices& choices, std::function<void()> callback = {});
  // A check box bound to data[section][key]; each toggle stores the state.
  QCheckBox* check(QVBoxLayout* lay, const std::string& section, const std::string& key,
                   const QString& label);

  void use_state();
  void mode_changed();
  void installation_changed();
  void loading_guide_changed();

  // Replaces rows (the list table edits) by the readings of a delimited text
  // file the user picks and sets up, in display units (elevations when
  // elevation is set), and refills table. Nothing changes on Cancel.
  void import_cpt(InputTable* table, base::Json& rows, bool elevation);
  // "CPT Interpretation" of the readings shown in the table (rows, display
  // units) with this dialog's working materials, layers and settings; OK
  // there takes its materials, layers and settings into data.
  void interpret_cpt(const base::Json& rows, bool elevation);

  std::string text_of(const char* section, const char* key) const;
  bool take(InputForm* form, const char* section, const QString& refusal);
  // The refusal of the first of the three forms that holds an unusable input.
  std::optional<QString> input_refusal() const;
  // A form's change callback: the refusal line is looked at again.
  std::function<void()> recheck();
  void refresh(InputForm* form, const char* section, const std::string& system);
  void elevation(bool on);

  FoundationDialog& owner;
  base::Json data;
  QListWidget* category_list = nullptr;
  QStackedWidget* stack = nullptr;
  std::map<std::string, QVBoxLayout*> pages;
  std::vector<QButtonGroup*> groups;
  RadioMap mode_buttons;
  RadioMap install_buttons;
  std::vector<QCheckBox*> response_boxes;
  GuideSlot* install_guide = nullptr;
  RadioMap unit_buttons;
  InputForm* elevation_form = nullptr;
  RadioMap direction_buttons;
  RadioMap control_buttons;
  GuideSlot* options_load_guide = nullptr;
  std::vector<QRadioButton*> source_buttons;
  InputForm* solver_form = nullptr;
  InputForm* axial_form = nullptr;
  QPushButton* cpt_button = nullptr;
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

}  // namespace tarvex::ui
