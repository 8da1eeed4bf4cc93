#include "ui/dialogs/input_step/foundation_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/errors.h"
#include "model/choices.h"
#include "model/drafts.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/vocabulary.h"
#include "ui/dialogs/step_window.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/common/marked_input.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr int BUTTON_WIDTH = 75;
constexpr int LINE_MIN_WIDTH = 104;

}  // namespace

bool FoundationDialog::builds(std::string_view key) {
  const Step* step = find_step(key);
  return step && step->panel;
}

FoundationDialog::FoundationDialog(StepWindow& w, const std::string& k)
    : QDialog(w.window_widget()), win(w), key(k) {
  if (!builds(key)) throw NotFoundError("The input step dialog has no step \"" + key + "\".");
  system = base::text_or(base::child(win.window_project(), "options"), "units");
  draft = model::convert(win.window_project(), system);
  initial = draft;
  baseline = win.window_project();

  view_transform = win.model_view()->transform();
  view_center = win.model_view()->mapToScene(win.model_view()->viewport()->rect().center());
  fit_pending_before = win.view_fit_pending();

  setWindowTitle(qs(step_title(key)));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  keeps_working(this);  // until the user edits the draft
  setSizeGripEnabled(true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(11, 11, 11, 11);
  root->setSpacing(9);

  panel = (this->*(find_step(key)->panel))();
  panel->setObjectName("StepPanel");
  panel_frame = panel;
  body_scroll = scroll_body(panel);
  root->addWidget(body_scroll, 1);

  error = new RefusalLine;
  root->addWidget(error);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &FoundationDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FoundationDialog::reject);
  root->addWidget(buttons);

  fill();
  filling = false;
  adjustSize();
  resize(sizeHint());
}

PileView FoundationDialog::proj() const { return pile_view(draft, system); }

std::pair<QGroupBox*, QVBoxLayout*> FoundationDialog::titled_group(const QString& title) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(9, 9, 9, 9);
  layout->setSpacing(6);
  return {box, layout};
}

void FoundationDialog::fill() {
  // The fields' handlers see the texts set here: they write nothing back.
  const QScopedValueRollback<bool> quiet(filling, true);
  if (key == "project") {
    info_title_edit->setText(qs(base::text_or(base::child(draft, "info"), "name")));
    info_company_edit->setText(qs(base::text_or(base::child(draft, "info"), "company")));
    info_description_edit->setPlainText(qs(base::text_or(base::child(draft, "info"), "notes")));
  } else if (key == "options") {
    fill_options();
  } else if (key == "sections") {
    const bool blank = draft.value("_blank", false);
    const Json& free = draft.at("pile").at("free_length");
    free_length_edit->setText(blank || !free.is_number() ? QString()
                                                         : qs(fmt_num(free.get<double>())));
    fill_table_sections();
  } else if (key == "geometry") {
    fill_geometry();
  } else if (key == "materials") {
    fill_table_soilmat();
  } else if (key == "assign") {
    fill_table_assign();
  }
}

void FoundationDialog::changed() {
  if (filling || decided) return;
  const bool edited = !base::value_equals(draft, initial);
  if (edited) draft["_blank"] = false;
  // An assistant's change would leave the user's edits to a refused OK.
  keeps_working(this, !edited);
  win.draw_project(model::convert(draft, system, false), false);
  if (pile_preview) pile_preview->update();
  if (error) error->recheck();  // not while the step is built
}

QString FoundationDialog::unit_label(const std::string& k) const { return qs(model::unit_label(system, k)); }

NumericLineEdit* FoundationDialog::line(InitialValue value, int width) {
  auto* field = new NumericLineEdit(std::move(value), nullptr, NumericRange{.allow_blank = false});
  field->setFixedWidth(std::max(LINE_MIN_WIDTH, width));
  return field;
}

QWidget* FoundationDialog::field_row(const QString& label, QWidget* widget,
                                     const std::string& unit_key) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setSpacing(6);
  auto* caption = new QLabel(label + ":");
  caption->setObjectName("FieldLabel");
  caption->setMinimumWidth(190);
  layout->addWidget(caption);
  layout->addWidget(widget);
  if (!unit_key.empty()) {
    auto* unit = new QLabel(unit_label(unit_key));
    unit->setObjectName("UnitLabel");
    layout->addWidget(unit);
  }
  layout->addStretch();
  return row;
}

void FoundationDialog::bind_text(QLineEdit* widget, const QString& path) {
  std::string info_key;
  if (path == "info.title") info_key = "name";
  else if (path == "info.company") info_key = "company";
  else throw InputError("A text field cannot be bound to " + path.toStdString() + ".");
  widget->setObjectName(qs("input_" + info_key));
  connect(widget, &QLineEdit::textChanged, this, [this, info_key](const QString& text) {
    at_slot_boundary([&] { set_info(info_key, text.toStdString()); });
  });
}

void FoundationDialog::set_info(const std::string& k, const std::string& value) {
  if (filling) return;
  draft["info"][k] = value;
  changed();
}

void FoundationDialog::bind_float(NumericLineEdit* widget, const std::string& /*path*/,
                                  const FloatBinding& options) {
  widget->setObjectName("input_free_length");
  // Only a settlement analysis lets the pile head lie below the ground.
  const bool below = model::spells(base::text_or(base::child(draft, "options"), "mode"),
                                   model::AnalysisMode::settlement);
  widget->configure_range(below ? std::nullopt : std::optional<double>(0.0), std::nullopt, true);
  if (below) widget->setToolTip("Negative: pile head below the ground surface.");
  if (options.placeholder) widget->setPlaceholderText(qs(fmt_num(*options.placeholder)));
  QPointer<NumericLineEdit> field(widget);
  connect(widget, &QLineEdit::textChanged, this, [this, field, below](const QString&) {
    at_slot_boundary([&] {
      if (filling || !field) return;
      const QString text = field->text();
      const std::string typed = text.toStdString();
      const std::optional<double> value =
          text.trimmed().isEmpty() ? std::optional<double>(0.0) : to_float(typed);
      const bool ok = value && (below || *value >= 0.0) && !ambiguous_number(typed);
      mark_field(field, ok);
      if (!ok) return;
      draft["pile"]["free_length"] = *value;
      changed();
    });
  });
}

QWidget* FoundationDialog::panel_project() {
  QWidget* p = InputPanels::panel_project();
  connect(info_description_edit, &QPlainTextEdit::textChanged, this, [this] {
    at_slot_boundary(
        [&] { set_info("notes", info_description_edit->toPlainText().toStdString()); });
  });
  auto* grid = p->findChild<QGridLayout*>();
  if (!grid) throw NotFoundError("The project panel has no field grid.");
  for (const auto& [info_key, title] :
       {std::pair{"engineer", "Designer"}, std::pair{"date", "Date"}}) {
    const std::string k = info_key;
    auto* field = new QLineEdit(qs(base::text_or(base::child(draft, "info"), info_key)));
    field->setObjectName(qs("input_" + k));
    // Free text, stored and reported as typed: nothing here suggests a
    // date format that nothing checks.
    if (k == "date") field->setToolTip("Free text, shown in reports as typed.");
    connect(field, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      at_slot_boundary([&] { set_info(k, text.toStdString()); });
    });
    auto* caption = new QLabel(QString(title) + ":");
    caption->setObjectName("FieldLabel");
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
  }
  return p;
}

bool FoundationDialog::input_marked() {
  for (const QLineEdit* le : findChildren<QLineEdit*>())
    if (le->window() == this && field_marked(le)) return true;
  // By the message mark_cell_error leaves, never by colour: a soil's own
  // colour chip may well be the error colour.
  for (const QTableWidget* t : findChildren<QTableWidget*>()) {
    if (t->window() != this) continue;
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        if (const QTableWidgetItem* item = t->item(r, c))
          if (item->data(CELL_ERROR_ROLE).isValid()) return true;
  }
  return false;
}

void FoundationDialog::refuse(const QString& text) {
  error->refuse(text, [this]() -> std::optional<QString> {
    const Json fresh = model::canonical_draft(draft, system, win.window_project());
    if (std::optional<QString> refused = step_refusal(fresh)) return refused;
    if (auto refused = model::first_refused_change(win.window_project(), fresh, system))
      return qs(*refused);
    return std::nullopt;
  });
}

std::optional<QString> FoundationDialog::step_refusal(const Json& fresh) {
  if (!base::value_equals(win.window_project(), baseline)) return CHANGED_OUTSIDE;
  if (input_marked()) return with_marked_input(MARKED, this);
  std::optional<QString> kept;
  for (const model::Finding& f : model::validate(fresh)) {
    // Non-finite numbers are reported under the analysis step, which no
    // input step has, yet they must hold up every OK.
    if (kept) break;
    if (f.message.rfind("Non-finite", 0) == 0) kept = NON_FINITE;
    // An incomplete soil does not keep the soil list open: in a CPT
    // workflow its values come from the fill, after this step.
    else if (f.step == key && key != "materials") kept = qs(f.message);
  }
  return kept;
}

void FoundationDialog::accept() {
  at_slot_boundary([&] { accept_step(); });
}

void FoundationDialog::accept_step() {
  // An editor that hands over its text on losing focus writes it now.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    focus->clearFocus();
  // The draft was taken from baseline: handing it over now would undo what
  // was applied meanwhile (a tool call of the window bridge, say).
  if (!base::value_equals(win.window_project(), baseline)) return refuse(CHANGED_OUTSIDE);
  Json fresh = model::canonical_draft(draft, system, win.window_project());
  if (!input_marked() && base::value_equals(fresh, win.window_project())) {
    decided = true;
    QDialog::accept();
    return;
  }
  if (const std::optional<QString> refused = step_refusal(fresh)) return refuse(*refused);
  // The window's commit judges every changed field as a typed set would.
  if (const std::optional<std::string> refused = win.apply_project(fresh))
    return refuse(qs(*refused));
  decided = true;
  QDialog::accept();
}

void FoundationDialog::reject() {
  at_slot_boundary([&] {
    decided = true;
    win.draw_project(win.window_project(), false);
    win.model_view()->setTransform(view_transform);
    win.model_view()->centerOn(view_center);
    win.view_fit_pending() = fit_pending_before;
    QDialog::reject();
  });
}

void FoundationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  at_slot_boundary([&] {
    white_title_bar(this);
    QTimer::singleShot(0, this, [this] {
      at_slot_boundary([&] {
        // Never narrower than its own text and icon need: a cut "Cancel"
        // reads as a fault.
        for (QAbstractButton* b : buttons->buttons())
          b->setFixedWidth(std::max(BUTTON_WIDTH, b->sizeHint().width()));
      });
    });
    QTimer::singleShot(0, this, [this] { at_slot_boundary([&] { settle_initial_layout(); }); });
  });
}

void FoundationDialog::settle_initial_layout() {
  if (size_ready) return;
  layout()->activate();
  const Step* step = find_step(key);
  setMinimumWidth(step->width);
  resize(step->width, step->height);
  size_ready = true;
  grow_if_short();
  for (QTableWidget* t : panel->findChildren<QTableWidget*>()) fit_table_h(t);
  // As tall as the body needs where the screen has room: a body that
  // scrolls in a dialog that could grow hides what it holds (the options
  // step's one button, on a laptop at 150 %).
  fit_dialog_to_contents(this);
}

bool FoundationDialog::event(QEvent* e) {
  // The dialog has no status bar of its own: what its items say there goes
  // to the window's, where the user reads status tips everywhere else.
  if (e->type() == QEvent::StatusTip) {
    if (QWidget* window = win.window_widget()) QCoreApplication::sendEvent(window, e);
    return true;
  }
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::LayoutRequest && isVisible() && size_ready)
    at_slot_boundary([&] { grow_if_short(); });
  return handled;
}

}  // namespace tarvex::ui
