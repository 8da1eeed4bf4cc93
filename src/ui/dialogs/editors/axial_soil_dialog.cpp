/*
 * Runs the modal editor of one soil material and previews its load-transfer curve. Data held in
 * the draft's display units feeds a parameter form whose fields follow the soil family; a change
 * of family checks the form, saves its values to data and builds a new one. Edits of parameters
 * and unit weights restart a short timer, whose run puts the typed values into a copy of the
 * project and plots the shaft curve at the chosen layer. OK and the axial parameters button both
 * go through sync_input, which writes soil values to data only after every check has passed.
 * Refusals carry a check that is run again on later edits.
 */
#include "ui/dialogs/editors/axial_soil_dialog.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/errors.h"
#include "engine/analysis/preview.h"
#include "model/choices.h"
#include "model/drafts.h"
#include "model/soil_use.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {

using base::Json;

namespace {

// The message of a failed look-up: a missing key as the key in quotes.
QString lookup_message(const std::string& what) {
  // For a text such as "[json.exception.out_of_range.403] key 'su_top' not found" the result is
  // 'su_top' with its quotes. The test first != last rejects a text with no quote or a single one,
  // since both searches then give the same position.
  const auto first = what.find('\'');
  const auto last = what.rfind('\'');
  if (what.find("key '") != std::string::npos && first != last)
    return qs(what.substr(first, last - first + 1));
  // Other messages lose the bracketed prefix up to "] "; the + 2 skips those two characters. A
  // text without a bracket is shown whole.
  const auto bracket = what.find("] ");
  return qs(bracket == std::string::npos ? what : what.substr(bracket + 2));
}

}  // namespace

namespace {

// A soil field of the vocabulary under the editor's own label.
Field soil_field(const std::string& key, const char* label) {
  // Works on a copy of the vocabulary's field, so everything but the label stays as the vocabulary
  // defines it.
  Field f = spec_of("materials." + key);
  f.label = label;
  return f;
}

}  // namespace

// Builds the list from overlapping blocks, and no key may come twice, because the form's values
// are looked up by key. Silt takes both the clay and the sand block; that is why clay alone adds
// n60 separately, while silt gets it from the sand block. A family that matches none of the names
// gives an empty list and so a form without fields.
std::vector<Field> soil_family_fields(const std::string& family) {
  const bool clay = model::spells(family, model::SoilFamily::clay);
  const bool silt = model::spells(family, model::SoilFamily::silt);
  const bool sand = model::spells(family, model::SoilFamily::sand);
  const bool hard = model::spells(family, model::SoilFamily::rock) ||
                    model::spells(family, model::SoilFamily::user_defined);
  std::vector<Field> out;
  if (clay || silt) {
    out.push_back(soil_field("su_top", "Undrained Strength at Top"));
    out.push_back(soil_field("su_bottom", "Undrained Strength at Bottom"));
    out.push_back(soil_field("ocr", "OCR / Yield Stress Ratio"));
    out.push_back(soil_field("alpha", "Adhesion Factor \u03b1 (0 = Tomlinson)"));
  }
  if (clay) out.push_back(soil_field("n60", "SPT N60"));
  if (sand || silt) {
    out.push_back(soil_field("phi", "Friction Angle"));
    out.push_back(soil_field("n60", "SPT N60"));
    out.push_back(soil_field("k0", "Lateral Coefficient K\u2080 (0 = 0.8)"));
    out.push_back(soil_field("delta", "Interface Friction Angle"));
  }
  if (hard) {
    out.push_back(soil_field("shaft_limit", "Unit Shaft Resistance"));
    out.push_back(soil_field("tip_limit", "Unit Tip Resistance"));
    out.push_back(soil_field("phi", "Friction Angle"));
    out.push_back(soil_field("k0", "Lateral Coefficient K\u2080 (0 = 0.8)"));
  }
  // Only silt reaches eight fields (four from each block); clay has five, the others four. The
  // split at index 4 therefore relies on the push order above: su_top to alpha become "Strength",
  // phi to delta "Interface". A field added to either block moves this boundary.
  if (out.size() >= 8)
    for (std::size_t i = 0; i < out.size(); ++i) out[i].group = i < 4 ? "Strength" : "Interface";
  return out;
}

// Turns any colour text Qt understands into its #rrggbb form, and anything else into an empty
// string, so unreadable text from the row never ends up in the button's style sheet.
QString swatch_color(const std::string& text) {
  const QColor c(qs(text));
  return c.isValid() ? c.name() : QString();
}

// The build order matters. The boxes create the widgets and weight_fields, build_buttons creates
// the error line, and rebuild then needs parameters_layout for the form. start_preview comes last
// because its first run reads the form, the weight fields and the plot.
AxialSoilDialog::AxialSoilDialog(const Json& row, const std::string& sys, FoundationDialog& parent)
    : BoundedDialog(&parent), data(row), system(sys), project(parent.draft), host(parent) {
  setWindowTitle("Soil Material");
  setObjectName("DialogBody");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(1050, 650);
  setMinimumSize(900, 560);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 10);
  root->setSpacing(10);
  auto* body = new QWidget;
  auto* body_layout = new QHBoxLayout(body);
  body_layout->setContentsMargins(0, 0, 0, 0);
  body_layout->setSpacing(10);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(10);

  left->addWidget(build_material_box());

  parameters_box = new QGroupBox("Soil Parameters");
  parameters_layout = new QVBoxLayout(parameters_box);
  parameters_layout->setContentsMargins(8, 10, 8, 8);
  left->addWidget(parameters_box);
  left->addStretch(1);
  body_layout->addLayout(left, 4);

  body_layout->addWidget(build_preview_box(), 6);

  root->addWidget(scroll_body(body), 1);
  build_buttons(root);

  // Only now, so that the initial selection runs no family change.
  connect(model_combo, &QComboBox::currentIndexChanged, this,
          [this](int) { at_slot_boundary([&] { family_changed(); }); });
  rebuild();
  swatch();

  start_preview();
}

QGroupBox* AxialSoilDialog::build_material_box() {
  auto* material_box = new QGroupBox("Material && Axial Soil Model");
  auto* rows = new QFormLayout(material_box);
  rows->setHorizontalSpacing(10);
  rows->setVerticalSpacing(6);
  rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

  const QString name = qs(base::text_or(data, "name"));
  name_edit = new QLineEdit(name);
  name_edit->setObjectName("input_name");
  name_edit->setMinimumWidth(240);
  name_edit->setMaximumWidth(320);
  // The record's limit, or the stored name's length when that is longer.
  const auto limit = static_cast<int>(model::field("materials.name").max_length);
  // QLineEdit cuts its text when the maximum is shorter, so applying the plain limit would shorten
  // a long stored name merely by opening the dialog.
  name_edit->setMaxLength(std::max(limit, static_cast<int>(name.size())));
  // The name goes into data with each edit, whereas soil parameters and weights wait for
  // sync_input or, for parameters, a change of family.
  connect(name_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    at_slot_boundary([&] { data["name"] = text.toStdString(); });
  });
  rows->addRow("Name:", name_edit);

  auto* color_row = new QWidget;
  auto* color_layout = new QHBoxLayout(color_row);
  color_layout->setContentsMargins(0, 0, 0, 0);
  color_layout->setSpacing(6);
  color_button = new QPushButton;
  color_button->setObjectName("color_button");
  color_button->setFixedSize(60, 23);
  connect(color_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { pick_color(); }); });
  color_layout->addWidget(color_button);
  color_layout->addStretch();
  rows->addRow("Colour:", color_row);

  model_combo = new QComboBox;
  model_combo->setObjectName("input_family");
  model_combo->setMinimumWidth(260);
  model_combo->setMaximumWidth(360);
  for (const std::string& f : model::field("materials.family").choices)
    model_combo->addItem(qs(f), qs(f));
  // A family that is not among the choices gives index -1: the box shows no selection and data
  // keeps its text until the user picks one.
  model_combo->setCurrentIndex(model_combo->findData(qs(base::text_or(data, "family"))));
  rows->addRow("Axial Soil Model:", model_combo);

  const QString weight_unit = qs(model::unit_label(system, "unit_weight"));
  // In a CPT workflow the fill gives each layer its unit weights: a soil
  // without them yet is not held up here (they may not be negative).
  const Json& options = base::child(project, "options");
  const bool weights_from_cpt =
      options.is_object() && base::truthy(options.value("cpt", Json(false)));
  for (const auto& [key, label] :
       {std::pair{"gamma", "\u03b3 unsat"}, std::pair{"gamma_sat", "\u03b3 sat"}}) {
    // Kept beside the formatted text so that an untouched weight can go back exactly as it was
    // stored. A missing key counts as 0.0.
    const Json stored = data.contains(key) ? data[key] : Json(0.0);
    const QString text = qs(fmt_num(base::number_or(data, key, 0.0)));
    NumericRange range{.allow_blank = false};
    range.refusal =
        field_refusal(model::field(std::string("materials.") + key), system, !weights_from_cpt);
    auto* field = new NumericLineEdit(text, nullptr, range);
    field->setObjectName(qs(std::string("input_") + key));
    field->setMaximumWidth(110);
    weight_fields.emplace_back(key, field);
    initial_weights[key] = {text, stored};
    rows->addRow(QString(label) + " (" + weight_unit + "):", field);
  }
  rows->addRow(caption("Enter total unit weights. Water table elevation is set in Geometry."));
  return material_box;
}

QGroupBox* AxialSoilDialog::build_preview_box() {
  preview_box = new QGroupBox("Load-transfer Preview");
  preview_box->setObjectName("preview_group");
  preview_box->setMinimumWidth(330);
  auto* preview_layout = new QVBoxLayout(preview_box);
  preview_layout->setContentsMargins(9, 11, 9, 8);
  preview_layout->setSpacing(7);
  preview_depth = new QComboBox;
  preview_depth->setObjectName("preview_depth");
  preview_layout->addWidget(preview_depth);
  preview_context = caption("");
  preview_context->setProperty("part", "preview_context");
  preview_context->setWordWrap(true);
  preview_layout->addWidget(preview_context);
  plot = new DataPlot("Movement (" + qs(model::unit_label(system, "movement")) + ")",
                      "Unit friction (" + qs(model::unit_label(system, "stress")) + ")", {}, PREVIEW_EMPTY,
                      nullptr, QSize(420, 300));
  plot->setMinimumSize(300, 220);
  preview_layout->addWidget(plot, 1);
  const bool capacity =
      project.contains("options") &&
      model::spells(base::text_or(project["options"], "mode"), model::AnalysisMode::capacity);
  // The enabled state of the box is also the switch that update_preview reads: in capacity mode it
  // shows the note and computes nothing.
  preview_box->setEnabled(!capacity);
  if (capacity) preview_box->setToolTip(qs(model::field_use::NO_CURVES));
  return preview_box;
}

void AxialSoilDialog::build_buttons(QVBoxLayout* root) {
  engine_button = new QPushButton("Axial Parameters\u2026");
  connect(engine_button, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { engine_parameters(); }); });
  auto* engine_row = new QHBoxLayout;
  engine_row->addWidget(engine_button);
  engine_row->addStretch();
  root->addLayout(engine_row);
  error = new RefusalLine;
  root->addWidget(error);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &AxialSoilDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &AxialSoilDialog::reject);
  root->addWidget(buttons);
}

// The preview's timer and its triggers, the layers of this material as the
// preview's depths, and the first preview.
void AxialSoilDialog::start_preview() {
  // Each start() of a running single-shot timer begins the 120 ms again, so a burst of keystrokes
  // ends in one preview run, 120 ms after the last of them.
  preview_timer = new QTimer(this);
  preview_timer->setObjectName("preview_timer");
  preview_timer->setSingleShot(true);
  preview_timer->setInterval(120);
  connect(preview_timer, &QTimer::timeout, this,
          [this] { at_slot_boundary([&] { update_preview(); }); });
  // Connected here, not where the fields are made, because the handler uses the error line, which
  // build_buttons creates after the material box.
  for (auto& [key, field] : weight_fields)
    connect(field, &QLineEdit::textChanged, this, [this](const QString&) {
      at_slot_boundary([&] {
        queue_preview();
        error->recheck();
      });
    });
  connect(preview_depth, &QComboBox::currentIndexChanged, this,
          [this](int) { at_slot_boundary([&] { queue_preview(); }); });

  const Json& options = project.contains("options") ? project["options"] : Json::object();
  const bool elevations = options.value("use_elevation", false);
  const double surface = base::number_or(options, "surface_elevation", 0.0);
  const QString length_unit = qs(model::unit_label(system, "length"));
  const std::string id = base::text_or(data, "id");
  double top = 0.0;
  int position = 0;
  // Walks all layers from the top and lists those of this material at their middle depth. With
  // thicknesses 4 and 6 the middles are 2 and 7; with elevations on and a surface at 100 they read
  // "El. 98" and "El. 93". The item's data stays the depth in either case, since
  // update_preview_from reads it as a depth.
  for (const Json& layer : project.value("layers", Json::array())) {
    ++position;
    const double bottom = top + base::number_or(layer, "thickness", 0.0);
    const double mid = (top + bottom) / 2.0;
    // Must come before the material test: a skipped layer still pushes the following ones down,
    // just as position still counts it.
    top = bottom;
    if (base::text_or(layer, "material_id") != id) continue;
    const std::string shown =
        elevations ? "El. " + fmt_num(surface - mid, ".5g") : fmt_num(mid, ".5g");
    preview_depth->addItem(
        QString("Layer %1 \u00b7 ").arg(position) + qs(shown) + " " + length_unit, mid);
  }

  // Fills the plot before the dialog is first shown, without waiting for the timer. If no layer
  // uses this material, the list has no current item and the plot stays empty.
  update_preview();
  // The filled list queued a run that the direct one has just made.
  preview_timer->stop();
}

AxialSoilDialog::~AxialSoilDialog() {
  // Hidden while its members live: QDialog's destructor would hide it after
  // they are gone, and an input losing the focus then reaches input_changed.
  hide();
}

// Without a readable colour the button keeps just its border.
void AxialSoilDialog::swatch() {
  const QString paint_color = swatch_color(base::text_or(data, "color"));
  color_button->setStyleSheet(
      (paint_color.isEmpty() ? QString() : "background:" + paint_color + ";") +
      "border:1px solid #6B6B6B;");
}

void AxialSoilDialog::pick_color() {
  const QColor chosen = QColorDialog::getColor(QColor(qs(base::text_or(data, "color"))), this,
                                               "Soil colour", QColorDialog::DontUseNativeDialog);
  // Cancelling the colour dialog returns an invalid colour; data then keeps the one it had.
  if (!chosen.isValid()) return;
  data["color"] = chosen.name().toStdString();
  swatch();
}

// Replaces the parameter form by one made from data for the family now in data. Whatever is typed
// in the old form is lost here, so callers must bring data up to date first, as family_changed and
// engine_parameters do.
void AxialSoilDialog::rebuild() {
  if (form) {
    parameters_layout->removeWidget(form);
    // deleteLater keeps the old form alive until control returns to the event loop, so it has to
    // be out of the layout and hidden before the new one is added.
    form->hide();
    form->setObjectName(QString());  // the new form takes the name at once
    form->deleteLater();
    form = nullptr;
  }
  form = input_form(soil_family_fields(base::text_or(data, "family")), data, system,
                    [this] { at_slot_boundary([&] { input_changed(); }); });
  form->setObjectName("parameters_form");
  parameters_layout->addWidget(form);
  apply_use_state();
}

void AxialSoilDialog::input_changed() {
  apply_use_state();
  queue_preview();
  if (error) error->recheck();
}

// Greys the fields the analysis does not read, judged by the values as typed: they are laid over a
// copy of data, and data itself does not change.
void AxialSoilDialog::apply_use_state() {
  if (!form) return;
  Json shown = data;
  const Json values = form->values();
  for (const Field& f : form->tarvex_fields) {
    auto v = values.find(f.key);
    // A null or non-finite entry leaves the value from data in place, so the greying is decided on
    // the last usable number instead of an empty one.
    if (v == values.end() || v->is_null()) continue;
    if (v->is_number() && !std::isfinite(v->get<double>())) continue;
    shown[f.key] = *v;
  }
  UnusedReasons reasons;
  for (const auto& [key, reason] : model::field_use::soil_unused(shown, project))
    reasons[key] = qs(reason);
  apply_use(*form, reasons);
}

// Saves the old form's values under the old family before the new form is built. Values the new
// family has no field for stay in data: su_top typed for a clay is still there after a change to
// sand.
void AxialSoilDialog::family_changed() {
  const std::optional<Json> values =
      form ? form_values(*form) : std::optional<Json>(Json::object());
  if (!values) {
    refuse(NUMERIC_BEFORE_FAMILY);
    // data still has the old family at this point, so the box can be set back from it. Without the
    // blocker, setting the index would signal another change and run this method again.
    const QSignalBlocker quiet(model_combo);
    model_combo->setCurrentIndex(model_combo->findData(qs(base::text_or(data, "family"))));
    return;
  }
  for (const auto& [key, value] : values->items()) data[key] = value;
  data["family"] = model_combo->currentData().toString().toStdString();
  rebuild();
  queue_preview();
}

// Returns true when all inputs are usable and now in data. On false a refusal is showing and data
// is as it was before the call.
bool AxialSoilDialog::sync_input() {
  const std::optional<Json> values =
      form ? form_values(*form) : std::optional<Json>(Json::object());
  if (!values) {
    // Named, and brought into view in the scrolling body.
    const std::optional<UnusableInput> bad = first_unusable(*form);
    if (!bad) {
      refuse(NUMERIC);
      return false;
    }
    bad->editor->setFocus(Qt::OtherFocusReason);
    // Climbs from the input to the nearest enclosing scroll area, as the form may be scrolled out
    // of sight.
    for (QWidget* w = bad->editor->parentWidget(); w; w = w->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(w)) {
        area->ensureWidgetVisible(bad->editor);
        break;
      }
    refuse(numeric_refusal(*bad));
    return false;
  }
  // Collected apart from data, so that a refused gamma_sat does not leave a new gamma already
  // written.
  Json weights = Json::object();
  for (auto& [key, field] : weight_fields) {
    const std::optional<double> typed = field->numeric_value();
    if (!typed || !field->validate_value(true)) {
      refuse(WEIGHTS);
      return false;
    }
    // Text equal to the opening text means the stored value is kept, not the number read back from
    // the text, which may have fewer digits. Opening and accepting the dialog thus does not round
    // a weight. Typing the same text again counts as unchanged too.
    const auto& [text, stored] = initial_weights.at(key);
    weights[key] = field->text() == text ? stored : Json(*typed);
  }
  for (const auto& [key, value] : values->items()) data[key] = value;
  for (const auto& [key, value] : weights.items()) data[key] = value;
  error->clear();
  return true;
}

// A refusal skips the base class's accept, so the dialog stays open with the message showing.
void AxialSoilDialog::accept() {
  at_slot_boundary([&] {
    if (sync_input()) BoundedDialog::accept();
  });
}

// The inner dialog starts from data, so the typed values have to be written there first, and
// unusable input keeps it from opening. Cancelling it does not take those written values back.
void AxialSoilDialog::engine_parameters() {
  if (!sync_input()) return;
  auto* dialog = new SoilEngineDialog(data, system, this, project);
  if (run_modal(dialog) == QDialog::Accepted) {
    data = dialog->data;
    // The form still shows the values from before the inner dialog; a later sync_input would write
    // them over the new data if the form were not rebuilt.
    rebuild();
  }
  queue_preview();
}

// Hands the error line the text together with a function that gives the refusal still due, or
// nullopt once there is none. The family refusal depends on the parameter form alone, so an
// unusable weight does not keep it up; other refusals follow the whole of input_refusal.
void AxialSoilDialog::refuse(const QString& text) {
  if (text == NUMERIC_BEFORE_FAMILY)
    return error->refuse(text, [this]() -> std::optional<QString> {
      if (form && !form_values(*form)) return NUMERIC_BEFORE_FAMILY;
      return std::nullopt;
    });
  error->refuse(text, [this] { return input_refusal(); });
}

// Makes the checks of sync_input in the same order, parameters before weights, but moves no focus
// and writes nothing, so it can run on each edit. The two must stay in step: once su_top is
// corrected while gamma is still blank, both give WEIGHTS.
std::optional<QString> AxialSoilDialog::input_refusal() const {
  if (form && !form_values(*form)) {
    const std::optional<UnusableInput> bad = first_unusable(*form);
    return bad ? numeric_refusal(*bad) : NUMERIC;
  }
  for (const auto& [key, field] : weight_fields)
    if (!field->numeric_value() || !field->validate_value(false)) return WEIGHTS;
  return std::nullopt;
}

// The timer does not exist until start_preview, so earlier calls do nothing.
void AxialSoilDialog::queue_preview() {
  if (preview_timer) preview_timer->start();
}

// Clears the curve first, so none of the early returns below can leave one that belongs to older
// input.
void AxialSoilDialog::update_preview() {
  ++preview_runs;
  plot->set_points({});
  if (!preview_box->isEnabled()) {
    plot->note->setText(qs(model::field_use::NO_CURVES));
    return;
  }
  // No layer uses this material, so there is no depth to compute at.
  if (preview_depth->currentIndex() < 0) return;
  const std::optional<Json> values =
      form ? form_values(*form) : std::optional<Json>(Json::object());
  if (!values) {
    plot->note->setText(PREVIEW_NUMERIC);
    return;
  }
  // The run works on copies: typed values reach the engine without entering data or the project,
  // and Cancel has nothing to undo.
  Json draft = project;
  Json candidate = data;
  for (const auto& [key, value] : values->items()) candidate[key] = value;
  for (auto& [key, field] : weight_fields) {
    const std::optional<double> typed = field->numeric_value();
    if (!typed || !field->validate_value(false)) {
      plot->note->setText(WEIGHTS);
      return;
    }
    // The same rule as in sync_input, so that the curve is computed with the very weight that OK
    // would store.
    const auto& [text, stored] = initial_weights.at(key);
    candidate[key] = field->text() == text ? stored : Json(*typed);
  }
  // Puts the edited row in place of the draft's material with the same id, so the layers that
  // refer to that id are computed with the typed values.
  if (draft.contains("materials") && draft["materials"].is_array())
    for (Json& m : draft["materials"])
      if (m.is_object() && m.value("id", Json()) == candidate.value("id", Json())) {
        m = candidate;
        break;
      }
  // Both out_of_range handlers are needed: the JSON library's exception does not derive from
  // std::out_of_range. Its text alone goes through lookup_message. Exceptions of other types pass
  // on to the caller.
  try {
    update_preview_from(draft, candidate);
  } catch (const InputError& e) {
    preview_failed(qs(e.what()));
  } catch (const NotFoundError& e) {
    preview_failed(qs(e.what()));
  } catch (const NumericError& e) {
    preview_failed(qs(e.what()));
  } catch (const nlohmann::json::out_of_range& e) {
    preview_failed(lookup_message(e.what()));
  } catch (const std::out_of_range& e) {
    preview_failed(qs(e.what()));
  }
}

// The context line describes a curve, so it is emptied along with the points.
void AxialSoilDialog::preview_failed(const QString& message) {
  plot->set_points({});
  plot->note->setText(PREVIEW_FAILED + message);
  preview_context->setText(QString());
}

// Computes on a converted copy of the draft and turns the results back into display units for the
// plot. It catches nothing itself; update_preview turns the failures into notes.
void AxialSoilDialog::update_preview_from(const Json& draft, const Json& candidate) {
  const Json p = model::convert(draft, system, false);
  engine::ProjectPreview preview(p);
  // The list holds depths in display units, while the preview works on the converted project,
  // hence the division: with a factor of 3.28 a shown depth of 6.56 becomes 2.
  const double depth = preview_depth->currentData().toDouble() / model::factor(system, "length");
  // Written as a negated range test so that a NaN depth, for which every comparison is false, is
  // refused as well.
  if (!(depth >= 0.0 && depth <= preview.depth())) {
    plot->note->setText(PREVIEW_OUTSIDE);
    return;
  }
  const std::string family = base::text_or(candidate, "family");
  const Json& transfer = p.contains("transfer") ? p["transfer"] : Json::object();
  // Silt is the one family whose answer depends on the method. With automatic curves, silt under
  // the usace method goes on to the plot, silt under another method gets the manual note, and rock
  // or user-defined soil gets the note under any method. Clay and sand are never stopped here.
  const bool usace_silt =
      model::spells(family, model::SoilFamily::silt) &&
      model::spells(base::text_or(transfer, "method"), model::TransferMethod::usace);
  if (model::spells(base::text_or(transfer, "shaft_source"), model::CurveSource::automatic) &&
      (model::spells(family, model::SoilFamily::silt) ||
       model::spells(family, model::SoilFamily::rock) ||
       model::spells(family, model::SoilFamily::user_defined)) &&
      !usace_silt) {
    plot->note->setText(PREVIEW_MANUAL);
    return;
  }
  const engine::CurvePoints curve = preview.shaft_curve(depth);
  QVector<QPointF> points;
  points.reserve(static_cast<qsizetype>(curve.movement.size()));
  // Movement and stress are read as pairs by one index, so stress must have at least as many
  // values as movement.
  for (std::size_t i = 0; i < curve.movement.size(); ++i) {
    const double x = model::shown(curve.movement[i], system, "movement");
    const double y = model::shown(curve.stress[i], system, "stress");
    // A division by zero gives no failure of its own.
    if (!std::isfinite(x) || !std::isfinite(y))
      throw NumericError("The curve has a value that is not a finite number.");
    points.push_back({x, y});
  }
  plot->set_points(points);
  preview_context->setText(qs(curve.label) + " \u00b7 current pile and soil input");
}

}  // namespace tarvex::ui
