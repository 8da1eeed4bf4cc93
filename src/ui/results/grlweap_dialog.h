#pragma once
// The wave-equation soil-resistance export: a small dialog that picks one of
// the project's capacity methods and the pile setup values, then the ".srp"
// file of a driven pile for that method. It computes from a copy of the
// window's project, so it needs no analysis result and never changes the
// project. GUI thread only; the entries are computed synchronously.
#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/analysis/grlweap.h"
#include "ui/results/export_host.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace tarvex::ui {

class BoundForm;

inline const QString GRLWEAP_TITLE = QStringLiteral("Generate GRLWEAP Data");

// The sentence refusing a project that is not a driven pile in a capacity
// analysis, or none when the export may run.
std::optional<QString> grlweap_refusal(const base::Json& project);

// The project's enabled capacity methods in the fixed method order.
std::vector<QString> grlweap_methods(const base::Json& project);

// The setup values as the engine takes them: the limit distance, typed in
// the display units of system, in metres; the others as typed.
engine::grlweap::UserValues grlweap_setup(const base::Json& values, const std::string& system);

// The dialog of one export run: the method row, the bound form over the
// setup values, the problem label and OK / Cancel.
class GrlweapDialog : public QDialog {
 public:
  GrlweapDialog(const base::Json& project, const std::string& system, QWidget* parent = nullptr);

  // Empty when every value is valid, else "Correct the highlighted value[s].
  // " and one "<label>: <reason>" per refused field, in field order. Stores
  // the typed values and marks the refused fields.
  QString problem();
  // Shows the problem in the label and stays open, or accepts.
  void accept() override;

  // The setup values by key, written by every valid edit; defaults 1, 1, 0,
  // 0, 0. Declared before the form, which refers to it.
  base::Json values;
  const std::vector<base::Json> fields;
  QComboBox* method = nullptr;
  BoundForm* form = nullptr;
  QLabel* problem_label = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

// The whole export on a host: refusal, dialog, file, the entries of the
// chosen method and the file written; success ends with the window's status
// "GRLWEAP data written · <file> · review the values before use". File and
// engine failures are shown in a "Generate GRLWEAP Data" box and leave the
// previous file as it was; other failures pass on.
void export_grlweap(ExportHost& host);

}  // namespace tarvex::ui
