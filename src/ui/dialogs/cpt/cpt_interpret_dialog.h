#pragma once
// The modal CPT interpretation dialog: the sounding of a project interpreted
// with the project's CPT settings, shown as a depth profile over the soil
// layers, on a soil behaviour type chart and as a table of derived values,
// with a reviewed filling of the Clay and Sand layers from the readings.
//
// It works on its own deep copy of the project it is given, in stored SI
// units. After exec answered accepted the opener reads project() and takes
// its materials, layers and cpt_options; after a rejection it reads nothing.
// GUI thread only.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "cpt/cpt_interpret.h"
#include "cpt/reading.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tarvex::ui {

class BoundForm;
class DataPlot;

// Tick texts of a logarithmic axis given its tick values in decades: 10 to
// each value as "%.4g" with a point whatever the locale (-1 -> "0.1",
// 4 -> "1e+04", 0.5 -> "3.162"). Scale and spacing are ignored.
QStringList log_tick_labels(const QVector<double>& decades, double scale, double spacing);

class CptInterpretDialog : public QDialog {
  Q_OBJECT

 public:
  // The interpretation the dialog calls; tests put their own in its place.
  using Interpreter = std::function<std::vector<cpt::Interpreted>(std::span<const cpt::Reading>,
                                                                  const cpt::InterpretSettings&)>;
  static Interpreter& interpreter();

  // project: stored units, with options.units, cpt_options and cpt. It is
  // copied at once and never written to.
  explicit CptInterpretDialog(const base::Json& project, QWidget* parent = nullptr);
  ~CptInterpretDialog() override;

  // The dialog's project with the current settings as its cpt_options.
  const base::Json& project() const;
  // The records of the last interpretation, valid and skipped alike; empty
  // when it was refused or there are no readings.
  const std::vector<cpt::Interpreted>& interpretation() const { return rows; }

  // Interprets the readings with the settings, fills table and status line
  // and redraws both plots; an invalid form changes nothing, a refused
  // interpretation leaves its message, no rows and cleared plots, and a
  // project without readings says so in place of both plots. Values that do
  // not apply to a reading (cpt::meaningful_quantity) are empty cells and
  // breaks in the profile's line, never zeros.
  void refresh();
  // The picked quantity against depth (or elevation) over the layer bands.
  void draw_profile();
  // The picked behaviour chart with the valid readings as markers.
  void draw_sbt();
  // Proposes CPT values for the Clay and Sand layers and, after the user's
  // review, makes the proposal the dialog's project.
  void fill_layers();
  // OK: closes as accepted only while the settings form is valid.
  void accept() override;

 private:
  bool has_readings() const;
  // The state of a project without readings: no rows, no axes, the reason.
  void show_no_readings();
  void fill_table(const std::vector<const cpt::Interpreted*>& valid);
  void clear_plots();

  const std::string system;                  // "SI" or "US"
  // The CPT settings, bound to the form. Kept apart from the project because
  // an accepted fill replaces the project; project() puts them back in.
  base::Json settings;
  BoundForm* form = nullptr;
  QTabWidget* tabs = nullptr;
  QTableWidget* table = nullptr;
  QComboBox* property = nullptr;
  DataPlot* profile = nullptr;
  QComboBox* chart_mode = nullptr;
  DataPlot* sbt = nullptr;
  QLabel* chart_legend = nullptr;
  QLabel* note = nullptr;
  QPushButton* fill_button = nullptr;
  QDialogButtonBox* buttons = nullptr;
  std::vector<cpt::Interpreted> rows;  // of the last interpretation
  mutable base::Json working_copy;
};

}  // namespace tarvex::ui
