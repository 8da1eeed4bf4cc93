// The Capacity Methods step: the methods to compare and the transfer basis,
// the design basis with its factors and the load direction, and how the
// capacity profiles are calculated. Every input is bound to the draft's
// capacity or loading record; the step computes nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <string>

#include "base/numtext.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/capacity_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {

using base::Json;

namespace {

bool is_cpt_method(std::string_view m) {
  return std::find(model::CPT_METHODS.begin(), model::CPT_METHODS.end(), m) !=
         model::CPT_METHODS.end();
}

Json method_choices() {
  Json choices = Json::array();
  for (std::string_view m : model::METHODS) choices.push_back(std::string(m));
  return choices;
}

Json pair(const Json& stored, const char* shown) { return Json::array({stored, shown}); }

// The artwork of the two guides for a design basis and a load direction.
QString design_artwork(const std::string& design, bool uplift) {
  std::string basis = "nominal";
  if (design == "ASD") basis = "asd";
  else if (design == "LRFD") basis = "lrfd";
  return qs("factors-" + basis + (uplift ? "-uplift" : ""));
}

// A form stores a disabled input as it reads, unjudged: a refused number
// left in a factor row that is being hidden goes back to the stored value,
// so the factor of another basis never reaches the project out of range.
void keep_stored_text(QWidget* editor, const Json& stored) {
  auto* numeric = dynamic_cast<NumericLineEdit*>(editor);
  if (!numeric || !numeric->isEnabled() || !stored.is_number() || numeric->validate_value(false))
    return;
  std::string text = base::shortest(stored.get<double>());
  if (const auto point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, dec_point());
  numeric->setText(QString::fromStdString(text));
}

}  // namespace

void CapacityStep::build() {
  auto* tabs = new QTabWidget;
  tabs->setObjectName("capacity_tabs");
  body->addWidget(tabs, 1);
  auto [methods_page, methods] = page();
  auto [design_page, design] = page();
  tabs->addTab(methods_page, "Methods");
  tabs->addTab(design_page, "Design Factors");
  build_methods(methods);
  build_design_factors(design);
  auto [calc_page, calc] = page();
  tabs->addTab(calc_page, "Calculation");
  build_calculation(calc);
}

void CapacityStep::build_methods(QVBoxLayout* methods) {
  Json& capacity = draft["capacity"];
  auto* row = new QHBoxLayout;
  methods->addLayout(row);
  auto [standard_box, standard] = group("Standard methods");
  auto [cpt_box, cpt] = group("CPT / offshore methods");
  row->addWidget(standard_box);
  row->addWidget(cpt_box);
  const Json& ticked = capacity.at("methods");
  for (std::string_view m : model::METHODS) {
    const std::string name(m);
    auto* box = new QCheckBox(qs(m));
    box->setChecked(std::find(ticked.begin(), ticked.end(), Json(name)) != ticked.end());
    method_checks.store(name, box);
    connect(box, &QCheckBox::toggled, this,
            [this, name](bool on) { at_slot_boundary([&] { set_method(name, on); }); });
    (is_cpt_method(m) ? cpt : standard)->addWidget(box);
  }
  standard->addStretch();
  cpt->addStretch();
  reference_form = frame.form(capacity,
                              {field("reference", "Transfer basis", std::nullopt, std::nullopt,
                                     std::nullopt, Json{{"choices", method_choices()}})},
                              methods);
  methods->addWidget(
      caption("Tick methods to compare. Transfer basis supplies resistance for automatic curves."));
  user_method_note = caption(
      "User defined: enter shaft and tip resistance in Soil Parameters \u2192 Axial Parameters "
      "\u2192 Capacity.");
  methods->addWidget(user_method_note);
  sync_methods();
  capacity_guide = frame.guide("I-03", "Resistance components", methods);
  methods->addStretch();
}

void CapacityStep::build_design_factors(QVBoxLayout* design) {
  Json& capacity = draft["capacity"];
  BoundForm* basis_form =
      frame.form(capacity,
                 {field("design", "Design basis", std::nullopt, std::nullopt, std::nullopt,
                        Json{{"choices", Json::array({"Nominal", "ASD", "LRFD"})}})},
                 design);
  Json& loading = draft["loading"];
  Json directions = Json::array({"Compression", "Uplift"});
  if (base::text_or(loading, "direction") == "Signed") directions.push_back("Signed");
  BoundForm* direction_form =
      frame.form(loading,
                 {field("direction", "Load direction", std::nullopt, std::nullopt, std::nullopt,
                        Json{{"choices", directions}})},
                 design);
  auto [factors_box, factors_layout] = group("Design factors");
  design->addWidget(factors_box);
  BoundForm* factor_form = frame.form(
      capacity,
      {field("safety_factor", "ASD safety factor", std::nullopt, 1.0001),
       field("phi_shaft", "LRFD \u00b7 shaft resistance factor", std::nullopt, 0.0001, 1.0),
       field("phi_tip", "LRFD \u00b7 tip resistance factor", std::nullopt, 0.0001, 1.0),
       field("uplift_factor", "Uplift shaft reduction", std::nullopt, 0.0001, 1.0)},
      factors_layout);
  factors_layout->addWidget(
      caption("Uplift shaft reduction applies to API, USACE, FHWA and Revised Lambda; the CPT "
              "methods (NGI, ICP, UWA, Fugro) use their own tension rules."));
  design_guide = frame.guide("I-11", "Resistance factors", design);

  // Reads the stored choices: connected after the forms' own store handlers.
  const auto factors = [this, &capacity, &loading, factor_form] {
    const std::string basis = base::text_or(capacity, "design");
    const bool uplift = base::text_or(loading, "direction") == "Uplift";
    const std::pair<const char*, bool> rows[] = {{"safety_factor", basis == "ASD"},
                                                 {"phi_shaft", basis == "LRFD"},
                                                 {"phi_tip", basis == "LRFD"},
                                                 {"uplift_factor", uplift}};
    for (const auto& [key, on] : rows) {
      QWidget* editor = factor_form->editors.value(key);
      if (!on) keep_stored_text(editor, capacity.at(key));
      editor->setEnabled(on);
      factor_form->set_row_visible(key, on);
    }
    capacity_guide->set_artwork(uplift ? "capacity-uplift" : "capacity-compression");
    design_guide->set_artwork(design_artwork(basis, uplift));
  };
  for (BoundForm* f : {basis_form, direction_form}) {
    auto* combo = qobject_cast<QComboBox*>(f->editors.begin()->second);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [factors](int) { at_slot_boundary(factors); });
  }
  factors();
  design->addStretch();
}

void CapacityStep::build_calculation(QVBoxLayout* calc) {
  Json& capacity = draft["capacity"];
  calc_form = frame.form(
      capacity,
      {field("shaft_start", "Ignore shaft resistance above", "length", 0.0),
       field("increment", "Capacity step (0 = automatic)", "length", 0.0),
       field("print_every", "Print every N capacity steps", std::nullopt, 1.0, std::nullopt,
             Json{{"kind", "int"}}),
       field("tip_average", "Tip averaging radius", std::nullopt, std::nullopt, std::nullopt,
             Json{{"choices", Json::array({pair(0.0, "None"), pair(1.5, "\u00b1 1.5 D"),
                                           pair(3.0, "\u00b1 3 D")})}}),
       field("usace_dc", "USACE critical depth", std::nullopt, std::nullopt, std::nullopt,
             Json{{"choices",
                   Json::array({pair("Diameter", "10 / 15 / 20 B by friction angle"),
                                pair("3500 psf", "Effective stress 3500 psf (168 kPa)")})}}),
       field("clay_toe", "Clay toe, ICP / Fugro / UWA", std::nullopt, std::nullopt, std::nullopt,
             Json{{"choices", Json::array({"Undrained", "Drained"})}})},
      calc);
  calc->addWidget(caption(
      "Extend the soil profile (and CPT) through the full averaging interval below the toe. API "
      "and CPT capacities follow the capacity step."));
  calc_use();
  auto* weight = new QCheckBox("Include pile weight and buoyancy");
  weight->setObjectName("include_weight");
  weight->setChecked(base::truthy(capacity.value("include_weight", Json(false))));
  connect(weight, &QCheckBox::toggled, this,
          [&capacity](bool on) { at_slot_boundary([&] { capacity["include_weight"] = on; }); });
  calc->addWidget(weight);
  calc->addWidget(caption(
      "Settlement uses nominal resistance. ASD / LRFD factors apply to the capacity summary only; "
      "per-layer LRFD factors (Soil Parameters \u2192 Axial Parameters) override the global "
      "ones."));
  calc->addStretch();
}

void CapacityStep::set_method(const std::string& method, bool on) {
  Json& methods = draft["capacity"]["methods"];
  const auto it = std::find(methods.begin(), methods.end(), Json(method));
  if (on && it == methods.end()) methods.push_back(method);
  else if (!on && it != methods.end()) methods.erase(it);
  sync_methods();
  calc_use();
}

void CapacityStep::sync_methods() {
  Json& capacity = draft["capacity"];
  auto* combo = qobject_cast<QComboBox*>(reference_form->editors.value("reference"));
  {
    const QSignalBlocker quiet(combo);
    combo->clear();
    const Json& methods = capacity.at("methods");
    for (std::string_view m : model::METHODS)
      if (std::find(methods.begin(), methods.end(), Json(std::string(m))) != methods.end())
        combo->addItem(qs(m), QVariant::fromValue(Json(std::string(m))));
    const std::string reference = base::text_or(capacity, "reference");
    combo->setCurrentIndex(std::max(0, combo->findText(qs(reference))));
    if (combo->currentIndex() >= 0) capacity["reference"] = combo->currentText().toStdString();
    combo->setToolTip(combo->currentText());
  }
  reference_form->setVisible(base::text_or(draft.at("options"), "mode") == "combined");
  const Json& methods = capacity.at("methods");
  user_method_note->setVisible(std::find(methods.begin(), methods.end(), Json("User defined")) !=
                               methods.end());
}

void CapacityStep::calc_use() {
  if (!calc_form) return;
  std::set<std::string> ticked;
  for (const Json& m : draft.at("capacity").at("methods"))
    if (m.is_string()) ticked.insert(m.get<std::string>());
  const bool clay = std::any_of(ticked.begin(), ticked.end(), [](const std::string& m) {
    return model::field_use::CPT_CLAY.count(m);
  });
  const bool not_only_user = std::any_of(ticked.begin(), ticked.end(),
                                         [](const std::string& m) { return m != "User defined"; });
  const std::pair<const char*, std::optional<QString>> rules[] = {
      {"usace_dc", ticked.count("USACE")
                       ? std::nullopt
                       : std::optional<QString>("Used by USACE; tick it under Methods.")},
      {"clay_toe",
       clay ? std::nullopt
            : std::optional<QString>("Used by ICP, UWA and Fugro; tick one under Methods.")},
      {"tip_average", not_only_user ? std::nullopt
                                    : std::optional<QString>("The User defined method reads its "
                                                             "tip resistance at the toe.")},
  };
  for (const auto& [key, reason] : rules)
    set_used(calc_form->editors.value(key), reason, calc_form->field_labels().value(key));
}

}  // namespace tarvex::ui
