#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/project.h"
#include "model/soil_use.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {

using base::Json;

namespace {

const QString BOTTOM_PAGE = "Layer bottom";
constexpr std::size_t FORM_ROWS = 7;  // one column per form

// A soil field of the vocabulary under the dialog's own label: of the
// material row, or of its bottom block.
// label: the dialog's own words, where they differ from the field's label.
Json field(const char* key, const char* label = nullptr) {
  return field_of(std::string("materials.") + key,
                  label != nullptr ? Json{{"label", label}} : Json::object());
}
Json bottom_field(const char* key, const char* label = nullptr) {
  return field_of(std::string("materials.bottom.") + key,
                  label != nullptr ? Json{{"label", label}} : Json::object());
}

}  // namespace

SoilEngineDialog::SoilEngineDialog(const Json& row, const std::string& system, QWidget* parent,
                                   const std::optional<Json>& drafted)
    : QDialog(parent), data(row), project(drafted), system(system) {
  // The check boxes write these keys; they exist before any form binds the
  // row, so no later insertion moves the members the forms refer to.
  if (!data.contains("long_pile")) data["long_pile"] = false;
  if (!data.contains("gradient")) data["gradient"] = false;
  setObjectName("DialogBody");
  setWindowTitle("Axial Soil Parameters");
  resize(660, 600);
  fit_at_every_show(this);
  auto* layout = new QVBoxLayout(this);
  tabs = new QTabWidget;
  tabs->setObjectName("soil_parameter_tabs");
  layout->addWidget(tabs, 1);

  add_page(
      "Transfer",
      {field("shaft_limit"), field("tip_limit"), field("z_peak", "API peak movement (0 = 0.01 D)"),
       field("t_res", "API clay residual ratio (0 = 0.9)"), field("e50"), field("tz_law"),
       field("sand_tip_model"), field("zc", "Critical toe movement (0 = default)")},
      data,
      "Settlement mode: resistance levels are direct soil inputs. Combined mode: positive "
      "limits cap the selected capacity method.");

  QVBoxLayout* capacity = add_page(
      "Capacity",
      // Read by an open pipe's plug and by the CPT methods in clay alike.
      {field("su_remolded", "Remoulded strength (plug; ICP, UWA, Fugro in clay)"),
       field("nq", "API Nq (0 = automatic)"),
       field("usace_nq", "USACE Nq (0 = chart, 0\u201350\u00b0)"),
       field("usace_k", "USACE K (0 = layer K\u2080, 0.8 if blank)"),
       field("critical_depth", "USACE critical depth (0 = automatic)"),
       field("fhwa_nq", "FHWA Nq\u2032 (0 = chart)"),
       field("alpha", "FHWA clay adhesion \u03b1 (0 = Tomlinson)"), field("tomlinson_graph"),
       field("delta"), field("nordlund_k", "FHWA Nordlund K\u03b4 (0 = chart)"),
       field("nordlund_cf", "FHWA correction Cf (0 = chart)"),
       field("fhwa_alpha_tip", "FHWA tip coefficient \u03b1t (0 = chart)"),
       field("fhwa_tip_limit", "FHWA limiting tip resistance (0 = chart)"),
       field("rf_shaft", "LRFD shaft factor of this layer (0 = global)"),
       field("rf_tip", "LRFD tip factor of this layer (0 = global)"), field("user_shaft"),
       field("user_tip")},
      data,
      "Positive API limits replace table limits. Zero uses the API table. Remoulded clay strength "
      "controls internal plug resistance. Layer LRFD factors (per-layer reduction factors) apply "
      "to the LRFD design capacity; t-z and Q-w curves stay unfactored. The User defined method "
      "uses its own unit resistances; its limits must be positive but do not cap them.");
  long_pile = new QCheckBox("USACE long-pile adhesion");
  long_pile->setObjectName("long_pile");
  long_pile->setChecked(base::truthy(data.at("long_pile")));
  connect(long_pile, &QCheckBox::toggled, this,
          [this](bool on) { at_slot_boundary([&] { data["long_pile"] = on; }); });
  capacity->insertWidget(capacity->count() - 1, long_pile);

  QVBoxLayout* bottom = add_page(
      BOTTOM_PAGE,
      {bottom_field("gamma"), bottom_field("gamma_sat"), bottom_field("phi"), bottom_field("n60"),
       bottom_field("k0", "Lateral coefficient K0"), bottom_field("nq", "API Nq (0 = automatic)"),
       bottom_field("shaft_limit"), bottom_field("tip_limit"), bottom_field("user_shaft"),
       bottom_field("user_tip"), bottom_field("e50"), bottom_field("su_remolded"),
       bottom_field("z_peak"), bottom_field("t_res", "API clay residual ratio (0 = 0.9)")},
      data.at("bottom"),
      "Enable to interpolate these parameters from the main values at the layer top. Undrained "
      "strength already has top/bottom inputs.");
  gradient = new QCheckBox("Vary parameters through each assigned layer");
  gradient->setObjectName("gradient");
  gradient->setChecked(base::truthy(data.at("gradient")));
  connect(gradient, &QCheckBox::toggled, this,
          [this](bool on) { at_slot_boundary([&] { vary(on); }); });
  bottom->insertWidget(0, gradient);
  for (BoundForm* f : page_forms[BOTTOM_PAGE]) f->setEnabled(gradient->isChecked());

  add_page("CPT parameters", {field("pi"), field("ocr", "Yield stress ratio"), field("dilation")},
           data,
           "Used by NGI / ICP / UWA / Fugro. Interface friction angle 0 uses phi - 5 deg (ICP, "
           "UWA) or the PI chart (ICP clay).");

  error = new RefusalLine;
  layout->addWidget(error);
  ready = true;
  apply_use();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &SoilEngineDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QVBoxLayout* SoilEngineDialog::add_page(const QString& title, const std::vector<Json>& fields,
                                        Json& record, const QString& note) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  scroll->setWidget(content);
  tabs->addTab(scroll, title);
  if (!note.isEmpty()) layout->addWidget(caption(note));
  std::vector<BoundForm*>& mine = page_forms[title];
  for (std::size_t first = 0; first < fields.size(); first += FORM_ROWS) {
    const std::size_t last = std::min(fields.size(), first + FORM_ROWS);
    auto* form = new BoundForm(record,
                               std::vector<Json>(fields.begin() + static_cast<long>(first),
                                                 fields.begin() + static_cast<long>(last)),
                               system, [this] { apply_use(); });
    mine.push_back(form);
    forms.push_back(form);
    layout->addWidget(form);
  }
  layout->addStretch();
  return layout;
}

void SoilEngineDialog::vary(bool on) {
  Json& bottom = data.at("bottom");
  const Json& gamma = bottom.at("gamma");
  if (on && gamma.is_number() && gamma.get<double>() == 0.0) {
    // The current main values, kinds kept (an integer stays an integer).
    Json main = Json::object();
    for (const auto& [key, value] : bottom.items())
      if (const auto it = data.find(key); it != data.end()) main[key] = *it;
    for (const auto& [key, value] : main.items()) bottom[key] = value;
    const std::vector<BoundForm*>& bottom_forms = page_forms[BOTTOM_PAGE];
    for (BoundForm* f : bottom_forms) f->load(main);
    // Loading stored the rounded texts; the exact values go back in, and
    // they become each form's baseline of unchanged values.
    for (const auto& [key, value] : main.items()) bottom[key] = value;
    for (BoundForm* f : bottom_forms) {
      f->keep_as_unchanged(bottom);
    }
  }
  data["gradient"] = on;
  for (BoundForm* f : page_forms[BOTTOM_PAGE]) f->setEnabled(on);
}

void SoilEngineDialog::apply_use() {
  if (!ready || !project) return;
  UnusedReasons reasons;
  for (const auto& [key, reason] : model::field_use::soil_unused(data, *project))
    if (key != "gamma" && key != "gamma_sat") reasons[key] = QString::fromStdString(reason);
  for (BoundForm* f : forms) ui::apply_use(*f, reasons);
  const auto it = reasons.find("long_pile");
  set_used(long_pile, it == reasons.end() ? std::nullopt : std::optional<QString>(it->second));
  error->recheck();
}

void SoilEngineDialog::accept() {
  at_slot_boundary([&] { accept_step(); });
}

std::optional<QString> SoilEngineDialog::input_refusal() {
  for (BoundForm* f : forms)
    if (f->isEnabled() && !f->valid()) return SOIL_PARAMETERS_REFUSED;
  return std::nullopt;
}

void SoilEngineDialog::accept_step() {
  if (const std::optional<QString> refused = input_refusal())
    return error->refuse(*refused, [this] { return input_refusal(); });
  QDialog::accept();
}

}  // namespace tarvex::ui
