/*
 * Runs one workflow step as a window-modal dialog over a unit-converted draft of the window's
 * project. The constructor snapshots the draft, the stored project and the view, lets an extra
 * builder or the step's own class fill the body, and adds the message line and footer last. Edits
 * reach changed(), which redraws the window from the draft and rechecks a standing refusal. OK
 * passes through inputs_valid, step_refusal and the window's apply_project, and a refusal at any
 * of them leaves the dialog open. Once OK or Cancel has set decided, changed() does nothing.
 */
#include "ui/dialogs/workflow/workflow_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "base/log_folder.h"
#include "model/drafts.h"
#include "model/validation.h"
#include "model/vocabulary.h"
#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/dialogs/step_window.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/workflow_step.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/marked_input.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/forms/section_header.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/theme/light_scheme.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Whether key has a step this dialog builds itself.
bool own_step(std::string_view key) {
  const Step* step = find_step(key);
  return step && step->workflow;
}

// A missing key reads as null, so an absent block and a null one compare equal. The result refers
// into doc or to the shared static, so doc must outlive it.
const Json& member_or_null(const Json& doc, const std::string& k) {
  static const Json none;
  const auto it = doc.find(k);
  return it == doc.end() ? none : *it;
}

// Whether a top-level block of the window's project changed since opening
// and the converted draft does not hold it equally (an outside edit OK would
// silently undo).
bool changed_outside(const Json& now, const Json& opened, const Json& converted) {
  // Keys of both sides are gathered, so a block removed since opening is compared as well as an
  // added one.
  std::vector<std::string> keys;
  for (const auto& [k, v] : now.items()) keys.push_back(k);
  for (const auto& [k, v] : opened.items())
    if (!now.contains(k)) keys.push_back(k);
  for (const std::string& k : keys) {
    const Json& current = member_or_null(now, k);
    if (base::value_equals(current, member_or_null(opened, k))) continue;
    // With a block opened as A and now B, a draft still holding A is a conflict, while a draft
    // that also holds B is not.
    if (!base::value_equals(member_or_null(converted, k), current)) return true;
  }
  return false;
}

// Leaves out widgets that sit in another window opened from this dialog, although they are its
// descendants.
bool owns(const QWidget* dialog, const QWidget* w) { return w->window() == dialog; }

}  // namespace

std::string settings_path() {
  const std::filesystem::path logs(base::find_log_folder().path);
  return (logs.parent_path() / SETTINGS_FILE).native();
}

std::map<std::string, WorkflowDialog::Builder>& WorkflowDialog::extra_builders() {
  static std::map<std::string, Builder> extra;
  return extra;
}

// Accepts the same keys as the constructor's own check, so the two must change together.
bool WorkflowDialog::has_builder(std::string_view key) {
  return extra_builders().count(std::string(key)) || own_step(key);
}

WorkflowDialog::WorkflowDialog(StepWindow& window, const std::string& step)
    : QDialog(window.window_widget()), win(window), key(step) {
  const auto extra = extra_builders().find(key);
  if (extra == extra_builders().end() && !own_step(key))
    throw NotFoundError("The workflow step dialog has no builder build_" + key + ".");
  setObjectName("DialogBody");
  // Throws if options or units is missing; a units value that is not a string falls back to SI.
  const Json& units = win.window_project().at("options").at("units");
  system = units.is_string() ? units.get<std::string>() : "SI";
  draft = model::convert(win.window_project(), system);
  // This copy is never edited: comparing the draft with it tells whether the user changed
  // anything. opened_project is kept apart, in stored units, to detect changes made outside the
  // dialog.
  initial_display = draft;
  opened_project = win.window_project();

  view_transform = win.model_view()->transform();
  view_center = win.model_view()->mapToScene(win.model_view()->viewport()->rect().center());
  fit_pending_before = win.view_fit_pending();

  const QString title = qs(step_title(key));
  setWindowTitle(title);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  keeps_working(this);  // until the user edits the draft
  setSizeGripEnabled(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(STEP_OUTER_MARGIN, STEP_OUTER_MARGIN, STEP_OUTER_MARGIN,
                            STEP_OUTER_MARGIN);
  outer->setSpacing(STEP_OUTER_SPACING);

  panel = new QWidget;
  panel->setObjectName("StepPanel");
  auto* panel_layout = new QVBoxLayout(panel);
  panel_layout->setContentsMargins(0, 0, 0, 0);
  panel_layout->setSpacing(STEP_PANEL_SPACING);
  panel_layout->addWidget(section_header(title));
  auto* content = new QWidget;
  body = new QVBoxLayout(content);
  body->setContentsMargins(STEP_BODY_MARGINS[0], STEP_BODY_MARGINS[1], STEP_BODY_MARGINS[2],
                           STEP_BODY_MARGINS[3]);
  body->setSpacing(STEP_BODY_SPACING);
  panel_layout->addWidget(content, 1);
  body_scroll = scroll_body(panel);
  // Only the panel scrolls. The message line and the footer go into outer itself, so they stay in
  // view however long the step is.
  outer->addWidget(body_scroll, 1);

  if (extra != extra_builders().end()) {
    extra->second(*this);
  } else {
    // The step's constructor takes references to the draft and system and a copy of the body
    // pointer, so all three must be set before this. Storing it before build() lets step() answer
    // while the step builds.
    built = find_step(key)->workflow(*this);
    built->build();
  }

  error = new RefusalLine;
  outer->addWidget(error);

  auto* footer = new QHBoxLayout;
  // Only guides registered during the build count here: without one there is no check box and
  // settings stays null.
  if (!guides.empty()) {
    // Reading only: opening a dialog never writes the setting.
    settings =
        std::make_unique<QSettings>(QString::fromStdString(settings_path()), QSettings::IniFormat);
    // Read as text, so a missing key or any value other than "false", in whatever case, shows the
    // guides.
    const bool shown =
        settings->value(GUIDE_SETTING, "true").toString().toLower() != QLatin1String("false");
    guide_check = new QCheckBox(GUIDE_CHECK_TEXT);
    guide_check->setObjectName("ShowVisualGuide");
    guide_check->setChecked(shown);
    for (QWidget* g : guides) g->setVisible(shown);
    // Connected after setChecked, so that applying the stored state does not run remember and
    // write the file.
    connect(guide_check, &QCheckBox::toggled, this,
            [this](bool on) { at_slot_boundary([&] { remember(on); }); });
    footer->addWidget(guide_check);
  }
  footer->addStretch();
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &WorkflowDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &WorkflowDialog::reject);
  // Enter on a focused OK still presses it; Enter in a field never does.
  if (built && !built->ok_takes_typed())
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  footer->addWidget(buttons);
  outer->addLayout(footer);

  // A key known only to extra_builders may have no row, hence the default size.
  const Step* row = find_step(key);
  resize(row ? row->width : STEP_DEFAULT_WIDTH, row ? row->height : STEP_DEFAULT_HEIGHT);
  if (built && built->fits_height_to_contents())
    follow_body_height(this, body_scroll, [this] { return built->make_room(); });
}

// Defined here, where WorkflowStep and QSettings are complete types, as the unique_ptr members
// need for deletion.
WorkflowDialog::~WorkflowDialog() = default;

void WorkflowDialog::remember(bool on) {
  for (QWidget* g : guides) g->setVisible(on);
  const std::string path = settings_path();
  // A new settings file is private to the user from its first byte; the
  // settings writer keeps the mode of the file it replaces.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  // O_EXCL makes the open fail when the file already exists; that is no error here, and the write
  // goes on.
  if (fd >= 0) ::close(fd);
  settings->setValue(GUIDE_SETTING, on ? "true" : "false");
  // Writes the value out now instead of at some later moment, so the mode set next applies to the
  // written file.
  settings->sync();
  ::chmod(path.c_str(), 0600);
}

void WorkflowDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The button box made OK the default as it was shown.
  if (built && !built->ok_takes_typed()) buttons->button(QDialogButtonBox::Ok)->setDefault(false);
  white_title_bar(this);
  // A zero timer fires once control is back in the event loop, after this show event. With this as
  // its context, it is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] {
    at_slot_boundary([&] {
      fit_dialog_to_contents(this);
      if (built && built->fits_height_to_contents())
        fit_height_to_body(this, body_scroll, [this] { return built->make_room(); });
    });
  });
  if (const QScreen* s = screen()) {
    const QSize free = s->availableGeometry().size();
    // Keeps 40 px of width and 60 px of height free: on an available area of 1920 x 1080 the
    // dialog gets at most 1880 x 1020.
    resize(std::min(width(), free.width() - 40), std::min(height(), free.height() - 60));
  }
  QTimer::singleShot(0, this, [this] {
    // 75 px unless the styled text needs more ("Cancel" with its icon does).
    for (QAbstractButton* b : buttons->buttons())
      b->setFixedWidth(std::max(STEP_BUTTON_WIDTH, b->sizeHint().width()));
  });
  // Called directly, so the step sees the size capped to the screen, while the work queued in the
  // two timers has not run yet.
  if (built) built->shown();
}

void WorkflowDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Accepting the event without passing it to QDialog keeps Enter from pressing a default button
  // and from travelling on to the parent.
  if (enter && built && !built->ok_takes_typed()) return event->accept();
  QDialog::keyPressEvent(event);
}

void WorkflowDialog::changed() {
  // A late signal from a field must not draw the draft over the window once OK or Cancel is
  // settled.
  if (decided) return;
  // An assistant's change would leave the user's edits to a refused OK.
  keeps_working(this, base::value_equals(draft, initial_display));
  // Only an existing _blank is written: a key inserted at the top would move
  // the blocks the forms and tables are bound to.
  if (draft.contains("_blank") && !base::value_equals(draft, initial_display))
    draft["_blank"] = false;
  win.draw_project(model::convert(draft, system, false), false);
  if (error) error->recheck();  // not while the step is built
}

BoundForm* WorkflowDialog::form(Json& data, std::vector<Json> fields, QBoxLayout* layout,
                                std::function<void()> on_change) {
  if (!on_change) on_change = [this] { changed(); };
  auto* f = new BoundForm(data, std::move(fields), system, std::move(on_change));
  (layout ? layout : body)->addWidget(f);
  return f;
}

InputTable* WorkflowDialog::table(std::vector<TableColumn> columns, Json& rows, RowFactory factory,
                                  QBoxLayout* layout, Callback on_change, int min_rows,
                                  bool stretch_rows) {
  if (!on_change) on_change = [this] { changed(); };
  auto* t = new InputTable(std::move(columns), rows, std::move(factory), system,
                           std::move(on_change), min_rows, stretch_rows);
  if (!stretch_rows) {
    // Fitted now, for the dialog's first size, and again as rows come and go.
    fit_table_now(t->t, 1, 14);
    fit_table_h(t->t);
  }
  (layout ? layout : body)->addWidget(t, stretch_rows ? 1 : 0);
  return t;
}

GuideSlot* WorkflowDialog::guide(const QString& code, const QString& text, QBoxLayout* layout) {
  auto* g = new GuideSlot(code, text);
  // The list holds plain pointers used by every later toggle of the switch, so a guide must live
  // as long as the dialog.
  guides.push_back(g);
  (layout ? layout : body)->addWidget(g);
  return g;
}

void WorkflowDialog::follow_guide_switch(QWidget* guide) { guides.push_back(guide); }

void WorkflowDialog::accept() {
  at_slot_boundary([&] { accept_step(); });
}

bool WorkflowDialog::inputs_valid() {
  for (BoundForm* f : descendants<BoundForm>(*this))
    if (owns(this, f) && !f->valid()) return false;
  for (InputTable* t : descendants<InputTable>(*this))
    // A disabled table is not read, as forms skip disabled inputs.
    if (owns(this, t) && t->isEnabled() && !t->valid()) return false;
  return true;
}

std::optional<QString> WorkflowDialog::step_refusal(const Json& project) {
  // The order decides which message appears: marked input first, then an outside change, then the
  // findings.
  if (!inputs_valid()) return with_marked_input(INVALID_INPUT_TEXT, this);
  if (changed_outside(win.window_project(), opened_project, project)) return CHANGED_OUTSIDE_TEXT;
  // These two steps are not held back by findings about the project.
  if (key == "analysis" || key == "results") return std::nullopt;
  for (const model::Finding& f : model::validate(project)) {
    // A non-finite value refuses OK whichever step it belongs to. Other findings count only for
    // this step, except that "loads" also answers for "settlement".
    if (f.message.rfind("Non-finite", 0) == 0) return NON_FINITE_TEXT;
    if (f.step == key || (key == "loads" && f.step == "settlement"))
      return QString::fromStdString(f.message);
  }
  return std::nullopt;
}

void WorkflowDialog::refuse(const QString& text) {
  // Run again by each recheck in changed(), so it converts the current draft against the window's
  // current project every time. It asks first_refused_change instead of apply_project, because a
  // recheck must not commit anything.
  error->refuse(text, [this]() -> std::optional<QString> {
    const Json project = model::canonical_draft(draft, system, win.window_project());
    if (std::optional<QString> refused = step_refusal(project)) return refused;
    if (auto refused = model::first_refused_change(win.window_project(), project, system))
      return QString::fromStdString(*refused);
    return std::nullopt;
  });
}

void WorkflowDialog::accept_step() {
  // Losing focus makes a Qt line edit finish editing, so text still being typed is taken before
  // the checks below read the inputs and the draft.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    focus->clearFocus();

  // Checked before the comparison below, since a marked input must refuse OK even when the draft
  // still equals its opening copy.
  if (!inputs_valid()) return refuse(with_marked_input(INVALID_INPUT_TEXT, this));
  // An unedited draft closes without apply_project, so it leaves no undo step and cannot overwrite
  // an outside change.
  if (base::value_equals(draft, initial_display)) {
    decided = true;
    QDialog::accept();
    return;
  }
  const Json project = model::canonical_draft(draft, system, win.window_project());
  if (std::optional<QString> refused = step_refusal(project)) return refuse(*refused);
  // The window's commit judges every changed field as a typed set would.
  if (const std::optional<std::string> refused = win.apply_project(project))
    return refuse(QString::fromStdString(*refused));
  // Set only after the window took the project; after a refusal the dialog stays open and its live
  // preview must go on working.
  decided = true;
  QDialog::accept();
}

void WorkflowDialog::reject() {
  at_slot_boundary([&] { reject_step(); });
}

void WorkflowDialog::reject_step() {
  // Set before drawing, so that a change signalled meanwhile cannot bring the draft back into the
  // window.
  decided = true;
  try {
    win.draw_project(win.window_project(), false);
    // The view is restored after the redraw, and the transform before the centre, because centerOn
    // scrolls according to the transform in force.
    win.model_view()->setTransform(view_transform);
    win.model_view()->centerOn(view_center);
    win.view_fit_pending() = fit_pending_before;
  } catch (...) {
    // The dialog closes whatever the drawing did; the failure is still reported.
    QDialog::reject();
    throw;
  }
  // The qualified call closes the dialog; plain reject() would come back here through the
  // override.
  QDialog::reject();
}

}  // namespace tarvex::ui
