#pragma once
// The step dialog of the workflow steps after the input steps (capacity
// methods to results). It edits a display draft of the window's project and
// never the project itself: every stored edit redraws the window from the
// draft, OK hands a checked project back as at most one undo step, Cancel
// drops the draft and puts the window's view back as it was at opening.
//
// The constructor builds the frame every step shares (header band, scrolling
// body, message line, footer with the visual-guide switch and OK / Cancel)
// and builds the one step of its key (its STEPS row), which fills the body
// through the frame's public operations. GUI thread only; window-modal, so the window's event
// loop (and its bridge for outside tools) keeps running while it is open.
#include <QDialog>
#include <QPointF>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/validation_finding.h"
#include "ui/kit/forms/keyed_list.h"
#include "ui/kit/tables/column.h"
#include "ui/kit/widgets/refusal_line.h"

class QBoxLayout;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QScrollArea;
class QSettings;
class QShowEvent;
class QVBoxLayout;

namespace tarvex::ui {

class BoundForm;
class GuideSlot;
class InputTable;
class StepWindow;
class WorkflowStep;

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
  // shows it. A key without builder fails with NotFoundError naming it.
  WorkflowDialog(StepWindow& win, const std::string& key);
  ~WorkflowDialog() override;

  // Whether a step key has a builder (the window's stand-in serves the rest).
  static bool has_builder(std::string_view key);
  // Builders of further keys, found before the step builders: tests drive
  // the frame with builders of their own here.
  static std::map<std::string, Builder>& extra_builders();

  // Fits the dialog to its screen at every show and gives the buttons one
  // width; then the step's own show handling (the Loading step sizes its
  // splitter at the first show).
  void showEvent(QShowEvent* event) override;
  // Enter that a field passes on presses the default button, unless the
  // step's OK takes nothing typed: then the field's own Enter is all.
  void keyPressEvent(QKeyEvent* event) override;

  // What a step builds with: the window, the unit system of the window's
  // project at opening ("SI" or "US"), the step's key, the display draft
  // (everything the dialog edits; the Report Builder keeps it in step with
  // the report choices it writes) and the body the step fills.
  StepWindow& step_window() const { return win; }
  const std::string& step_system() const { return system; }
  const std::string& step_key() const { return key; }
  base::Json& step_draft() { return draft; }
  const base::Json& step_draft() const { return draft; }
  QVBoxLayout* step_body() const { return body; }
  // The step built, null for a test builder's key.
  WorkflowStep* step() const { return built.get(); }

  // The live preview: redraws the window from the draft (plain conversion,
  // zoom kept) and clears the draft's _blank once it differs from its
  // opening copy. Nothing once the dialog is done.
  void changed();

  // A bound form over a record inside the draft, added to layout (none: the
  // body); its change callback is on_change, else changed.
  BoundForm* form(base::Json& data, std::vector<base::Json> fields, QBoxLayout* layout = nullptr,
                  std::function<void()> on_change = {});
  // An input table over a list inside the draft. Unless stretch_rows, it is
  // fitted as the input step dialog fits its tables (fit_table_h: 1 to 14
  // rows shown) and takes no spare height.
  InputTable* table(std::vector<TableColumn> columns, base::Json& rows, RowFactory factory,
                    QBoxLayout* layout = nullptr, Callback on_change = {}, int min_rows = 2,
                    bool stretch_rows = false);
  // A visual guide that follows the "Show visual guide" switch, made here
  // or placed by the step.
  GuideSlot* guide(const QString& code, const QString& text, QBoxLayout* layout = nullptr);
  void follow_guide_switch(QWidget* guide);

  // OK: refuses (message line) while an own input is marked, the project
  // changed outside the dialog in a block the draft does not hold equally,
  // or a finding of this step remains; else hands the project to the window
  // once, when the draft was edited at all.
  void accept() override;
  // Cancel, Escape and the close box: the window redraws its own project and
  // gets its view transform, center_point and pending fit back.
  void reject() override;

 private:
  void remember(bool on);
  void accept_step();
  void reject_step();
  // Whether every form and enabled table of the step holds usable input.
  bool inputs_valid();
  // What OK would refuse now, short of the window's commit; project is the
  // draft in SI as it would be handed over.
  std::optional<QString> step_refusal(const base::Json& project);
  // Shows text until a change after which OK would no longer give it.
  void refuse(const QString& text);

  std::unique_ptr<QSettings> settings;
  StepWindow& win;
  const std::string key;
  std::string system;
  base::Json draft;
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
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
  QCheckBox* guide_check = nullptr;  // only when the step has guides
  std::unique_ptr<WorkflowStep> built;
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
