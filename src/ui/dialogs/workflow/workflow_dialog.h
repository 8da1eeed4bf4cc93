#pragma once
// The step dialog of the workflow steps after the input steps (capacity
// methods to results). It edits a display draft of the window's project and
// never the project itself: every stored edit redraws the window from the
// draft, OK hands a checked project back as at most one undo step, Cancel
// drops the draft and puts the window's view back as it was at opening.
//
// The constructor builds the frame every step shares (header band, scrolling
// body, message line, footer with the visual-guide switch and OK / Cancel)
// and lets the step's builder, found by the step key, fill the body through
// form, table and guide. GUI thread only; window-modal, so the window's event
// loop (and its bridge for outside tools) keeps running while it is open.
#include <QDialog>
#include <QPointF>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/validation_finding.h"
#include "ui/kit/forms/keyed_list.h"
#include "ui/kit/tables/column.h"

class QBoxLayout;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QScrollArea;
class QSettings;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class QCustomPlot;

namespace tarvex::ui {

class BoundForm;
class GuideSlot;
class InputTable;
class MainWindow;
class StepWindow;
class ResultsWidget;
class ResultsWindow;

inline constexpr const char* INVALID_INPUT_TEXT =
    "Correct the highlighted input. Use finite numbers within the allowed ranges.";
inline constexpr const char* NON_FINITE_TEXT =
    "Enter finite numbers; inf and NaN are not valid input.";
inline constexpr const char* CHANGED_OUTSIDE_TEXT =
    "The project was changed outside this dialog. Press Cancel and open the step again.";

class WorkflowDialog : public QDialog {
 public:
  using Builder = std::function<void(WorkflowDialog&)>;

  // Builds the hidden dialog of a step key on win's project; the caller
  // shows it. A key without builder fails with LookupError naming it.
  WorkflowDialog(StepWindow& win, const std::string& key);
  ~WorkflowDialog() override;

  // Whether a step key has a builder (the window's stand-in serves the rest).
  static bool has_builder(std::string_view key);
  // Builders of further keys, found before the step builders: tests drive
  // the frame with builders of their own here.
  static std::map<std::string, Builder>& extra_builders();

  // Fits the dialog to its screen at every show and gives the buttons one
  // width; the loading splitter gets its sizes at the first show.
  void showEvent(QShowEvent* event) override;

  // The live preview: redraws the window from the draft (plain conversion,
  // zoom kept) and clears the draft's _blank once it differs from its
  // opening copy. Nothing once the dialog is done.
  void changed();

  // A bound form over a record inside the draft, added to layout (none: the
  // body); its change callback is on_change, else changed.
  BoundForm* form(base::Json& data, std::vector<base::Json> fields, QBoxLayout* layout = nullptr,
                  std::function<void()> on_change = {});
  // An input table over a list inside the draft. Unless stretch_rows, its
  // height follows its rows (1 to 14 shown) and it takes no spare height.
  InputTable* table(std::vector<Column> columns, base::Json& rows, RowFactory factory,
                    QBoxLayout* layout = nullptr, Callback on_change = {}, int min_rows = 2,
                    bool stretch_rows = false);
  // A visual guide that follows the "Show visual guide" switch.
  GuideSlot* guide(const QString& code, const QString& text, QBoxLayout* layout = nullptr);

  // OK: refuses (message line) while an own input is marked, the project
  // changed outside the dialog in a block the draft does not hold equally,
  // or a finding of this step remains; else hands the project to the window
  // once, when the draft was edited at all.
  void accept() override;
  // Cancel, Escape and the close box: the window redraws its own project and
  // gets its view transform, center_point and pending fit back.
  void reject() override;

  // Step builders.
  void build_capacity();
  void build_analysis();
  void build_results();

  // The capacity step's method selection: ticking edits the draft's method
  // list, keeps the transfer basis among the ticked methods and greys the
  // calculation settings no ticked method reads.
  void set_method(const std::string& method, bool on);
  void sync_methods();
  void calc_use();
  // The Loading step: load direction and control, the load cases, and the
  // soil-movement profile when downdrag is on. load_changed follows the
  // Direction / Control form (hidden column, guide picture) and redraws.
  void build_loads();
  void load_changed();
  // The Output Depths step and the editors of its two lists; the
  // tip-movement editor is opened from the Loading step.
  void build_output();
  void edit_output_depths();
  void edit_output_movements();
  void update_output_summary();
  // The Load Transfer step: where the shaft t-z and tip Q-w curves come
  // from, the automatic models, the manual shaft curves by depth and the
  // manual tip curve, each edited in the curve editor on copies.
  void build_transfer();
  void edit_shaft_curve(base::Json& curve, int index);
  void edit_tip_curve();
  void update_tip_summary();
  // The Modifiers & Factors step (multipliers by depth) and the Load Test
  // step (measured points behind the load-test option's check box).
  void build_modifiers();
  void build_load_test();

 private:
  void remember(bool on);
  void accept_step();
  void reject_step();

  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<ResultsWindow> results_host_;

 public:
  // The step this dialog edits, and its display draft, which the Report
  // Builder keeps in step with the report choices it writes.
  const std::string& step_key() const { return key; }
  base::Json& step_draft() { return draft; }

 private:
  friend struct WorkflowDialogTestHook;  // tests reach the insides by name
  StepWindow& win;
  const std::string key;
  std::string system;          // "SI" or "US", of the window's project at opening
  base::Json draft;            // display draft: everything the dialog edits
  base::Json initial_display;  // the draft as opened
  base::Json opened_project;   // the window's project as opened (stored units)
  QTransform view_transform;
  QPointF view_center;
  bool fit_pending_before = false;
  std::vector<QWidget*> guides;
  bool decided = false;
  QWidget* panel = nullptr;
  QVBoxLayout* body = nullptr;
  QScrollArea* body_scroll = nullptr;
  QLabel* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
  QCheckBox* guide_check = nullptr;  // only when the step has guides
  // Set by builders.
  KeyedList<QCheckBox*> method_checks;  // the capacity step, in METHODS order
  BoundForm* reference_form = nullptr;
  QLabel* user_method_note = nullptr;
  BoundForm* calc_form = nullptr;
  GuideSlot* capacity_guide = nullptr;
  GuideSlot* design_guide = nullptr;
  QSplitter* loading_splitter = nullptr;  // the loads step
  QTabWidget* loading_tabs = nullptr;
  InputTable* load_table = nullptr;
  GuideSlot* load_guide = nullptr;
  QCustomPlot* move_plot = nullptr;
  InputTable* move_table = nullptr;
  QLabel* output_summary = nullptr;   // the output step
  InputTable* shaft_table = nullptr;  // the transfer step
  QLabel* tip_summary = nullptr;
  InputTable* modifiers_table = nullptr;  // the modifiers step
  QCheckBox* load_test_check = nullptr;   // the load test step
  InputTable* test_table = nullptr;
  bool guide_sized = false;
  ResultsWidget* result_widget = nullptr;  // the results step
};

// The path of the window's settings file: settings.ini in the parent folder
// of the log folder.
std::string settings_path();

// The check the Analysis step lists: analysis_issues of the draft in stored
// units. Tests put their own here.
std::function<model::Findings(const base::Json&)>& analysis_check();

// The window's analysis entry (F9). Kept to one call so that every run the
// step dialogs start takes the window's own path.
void run_window_analysis(StepWindow& win);

}  // namespace tarvex::ui
