#pragma once
// Additional engineering parameters, preserving the existing form style: the
// "Axial Soil Parameters" dialog of one soil material. It edits what the
// capacity methods and load-transfer laws read beyond the basic soil
// properties, on its own deep copy of the material row (display units, as
// passed; nothing is converted). Every input the analysis would not read for
// this soil in the given project is greyed with the reason, following every
// typed value. OK hands the copy back through data once every enabled form is
// valid; Cancel leaves the caller's row alone. Modal, GUI thread only.
#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "ui/kit/widgets/refusal_line.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace tarvex::ui {

class BoundForm;

inline constexpr const char* SOIL_PARAMETERS_REFUSED = "Correct the highlighted parameters.";

class SoilEngineDialog : public QDialog {
 public:
  // row: the material row to edit (deep-copied); system: "SI" or "US", for
  // unit labels only; project: the display draft holding the material, which
  // decides the greying (none: nothing is greyed). A row without one of the
  // edited keys fails with NotFoundError.
  SoilEngineDialog(const base::Json& row, const std::string& system, QWidget* parent = nullptr,
                   const std::optional<base::Json>& project = std::nullopt);

  // Greys every input the analysis does not read for data in the project
  // (the unit weights never), and makes the others editable again.
  void apply_use();

  // OK: closes as accepted when every enabled form is valid; else shows
  // "Correct the highlighted parameters." and stays open.
  void accept() override;

  base::Json data;  // the edited row: the result

 private:
  // Adds a page of forms of at most seven fields over record; returns its
  // layout (a stretch closes it).
  QVBoxLayout* add_page(const QString& title, const std::vector<base::Json>& fields,
                        base::Json& record, const QString& note);
  // The variation check box: on for the first time, the bottom values start
  // from the main ones; the Layer bottom forms follow the state.
  void vary(bool on);
  void accept_step();
  // SOIL_PARAMETERS_REFUSED while an enabled form holds an unusable value.
  std::optional<QString> input_refusal();

  std::vector<BoundForm*> forms;                          // every form, page by page
  std::map<QString, std::vector<BoundForm*>> page_forms;  // page title -> its forms
  std::optional<base::Json> project;
  bool ready = false;
  QCheckBox* long_pile = nullptr;
  QCheckBox* gradient = nullptr;
  RefusalLine* error = nullptr;
  QTabWidget* tabs = nullptr;
  std::string system;  // for unit labels
};

}  // namespace tarvex::ui
