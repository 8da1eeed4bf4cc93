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
#include "model/choices.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "model/vocabulary.h"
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

// The choices of a field of the vocabulary, each shown as shown(value)
// says: [stored, shown] pairs.
template <typename Shown>
Json shown_choices(const std::vector<Json>& values, Shown shown) {
  // The stored value keeps its JSON type and only the second member is wording: 1.5 with
  // averaging_text gives [1.5, "± 1.5 D"].
  Json choices = Json::array();
  for (const Json& v : values) choices.push_back(Json::array({v, shown(v)}));
  return choices;
}

// Wraps text choices as JSON so that shown_choices takes them in the same form as numeric ones.
std::vector<Json> texts(const std::vector<std::string>& values) {
  return std::vector<Json>(values.begin(), values.end());
}

// The tip averaging radius as the step words it: "None", "± 1.5 D".
std::string averaging_text(const Json& v) {
  const double d = v.get<double>();
  return d == 0 ? "None" : "\u00b1 " + fmt_num(d) + " D";
}

// The USACE critical-depth rules as the step words them.
std::string critical_depth_text(const Json& v) {
  // Only the diameter rule is tested, so any other stored value gets the stress wording.
  if (model::spells(v, model::UsaceCriticalDepth::diameter))
    return "10 / 15 / 20 B by friction angle";
  return "Effective stress 3500 psf (168 kPa)";
}

// The artwork of the two guides for a design basis and a load direction.
QString design_artwork(const std::string& design, bool uplift) {
  // A basis that is neither ASD nor LRFD falls back to the nominal artwork; LRFD with uplift gives
  // "factors-lrfd-uplift".
  std::string basis = "nominal";
  if (model::spells(design, model::DesignBasis::asd)) basis = "asd";
  else if (model::spells(design, model::DesignBasis::lrfd)) basis = "lrfd";
  return qs("factors-" + basis + (uplift ? "-uplift" : ""));
}

// A form stores a disabled input as it reads, unjudged: a refused number
// left in a factor row that is being hidden goes back to the stored value,
// so the factor of another basis never reaches the project out of range.
void keep_stored_text(QWidget* editor, const Json& stored) {
  auto* numeric = dynamic_cast<NumericLineEdit*>(editor);
  // Leaves the editor alone when it is not numeric, is already disabled, holds an acceptable
  // number, or has no stored number to go back to.
  if (!numeric || !numeric->isEnabled() || !stored.is_number() || numeric->validate_value(false))
    return;
  // The shortest text is written with a point, so it is changed to the sign dec_point() gives: 2.5
  // becomes "2,5" where that is a comma.
  std::string text = base::shortest(stored.get<double>());
  if (const auto point = text.find('.'); point != std::string::npos)
    text.replace(point, 1, dec_point());
  numeric->setText(QString::fromStdString(text));
}

}  // namespace

// The pages must be built in this order: the design page sets the artwork of capacity_guide, which
// build_methods creates.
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
  // A reference, not a copy: the boxes start from the list the draft holds, and set_method later
  // changes that same list.
  const Json& ticked = capacity.at("methods");
  for (const std::string& name : model::field("capacity.methods").choices) {
    auto* box = new QCheckBox(qs(name));
    // Set before the signal is connected: a tick made here would otherwise run set_method, and
    // through it sync_methods, before reference_form and user_method_note exist.
    box->setChecked(std::find(ticked.begin(), ticked.end(), Json(name)) != ticked.end());
    box->setObjectName(qs("method_" + name));
    method_checks.store(name, box);
    connect(box, &QCheckBox::toggled, this,
            [this, name](bool on) { at_slot_boundary([&] { set_method(name, on); }); });
    (model::is_cpt_method(name) ? cpt : standard)->addWidget(box);
  }
  standard->addStretch();
  cpt->addStretch();
  // Its combo is filled by sync_methods with the ticked methods only, in place of whatever choices
  // the vocabulary field brings.
  reference_form = frame.form(capacity, {field_of("capacity.reference")}, methods);
  reference_form->setObjectName("reference_form");
  methods->addWidget(
      caption("Tick methods to compare. Transfer basis supplies resistance for automatic curves."));
  user_method_note = caption(
      "User defined: enter shaft and tip resistance in Soil Parameters \u2192 Axial Parameters "
      "\u2192 Capacity.");
  user_method_note->setProperty("part", "user_method_note");  // "Caption" names its look
  methods->addWidget(user_method_note);
  // Needs both reference_form and user_method_note, so it comes after them and gives them their
  // starting state.
  sync_methods();
  // Created without artwork; the factors closure in build_design_factors chooses it from the load
  // direction.
  capacity_guide = frame.guide("I-03", "Resistance components", methods);
  capacity_guide->setObjectName("capacity_guide");
  methods->addStretch();
}

void CapacityStep::build_design_factors(QVBoxLayout* design) {
  // This reference and the one to loading are captured by the factors closure, which runs long
  // after this call, so both records must stay in place in the draft while the page is open.
  Json& capacity = draft["capacity"];
  BoundForm* basis_form = frame.form(capacity, {field_of("capacity.design")}, design);
  Json& loading = draft["loading"];
  // Signed loading is for Settlement mode: offered only to a project that holds it.
  Json directions = Json::array();
  for (const std::string& d : model::field("loading.direction").choices)
    if (!model::spells(d, model::LoadDirection::signed_) ||
        model::spells(base::text_or(loading, "direction"), model::LoadDirection::signed_))
      directions.push_back(d);
  BoundForm* direction_form =
      frame.form(loading, {field_of("loading.direction", Json{{"choices", directions}})}, design);
  auto [factors_box, factors_layout] = group("Design factors");
  design->addWidget(factors_box);
  // Holds the factors of every basis at once; the factors closure then shows only the rows that
  // apply.
  BoundForm* factor_form =
      frame.form(capacity,
                 {field_of("capacity.safety_factor"), field_of("capacity.phi_shaft"),
                  field_of("capacity.phi_tip"), field_of("capacity.uplift_factor")},
                 factors_layout);
  factors_layout->addWidget(
      caption("Uplift shaft reduction applies to API, USACE, FHWA and Revised Lambda; the CPT "
              "methods (NGI, ICP, UWA, Fugro) use their own tension rules."));
  design_guide = frame.guide("I-11", "Resistance factors", design);
  design_guide->setObjectName("design_guide");

  // Reads the stored choices: connected after the forms' own store handlers.
  const auto factors = [this, &capacity, &loading, factor_form] {
    const std::string basis = base::text_or(capacity, "design");
    const bool asd = model::spells(basis, model::DesignBasis::asd);
    const bool lrfd = model::spells(basis, model::DesignBasis::lrfd);
    const bool uplift =
        model::spells(base::text_or(loading, "direction"), model::LoadDirection::uplift);
    // LRFD with uplift shows phi_shaft, phi_tip and uplift_factor and hides safety_factor; a
    // nominal basis in compression hides all four.
    const std::pair<const char*, bool> rows[] = {
        {"safety_factor", asd}, {"phi_shaft", lrfd}, {"phi_tip", lrfd}, {"uplift_factor", uplift}};
    for (const auto& [key, on] : rows) {
      QWidget* editor = factor_form->editors.value(key);
      // Must run before setEnabled(false), since keep_stored_text skips an editor that is already
      // disabled.
      if (!on) keep_stored_text(editor, capacity.at(key));
      editor->setEnabled(on);
      factor_form->set_row_visible(key, on);
    }
    // This guide sits on the Methods page, so changing the direction here also updates that page.
    capacity_guide->set_artwork(uplift ? "capacity-uplift" : "capacity-compression");
    design_guide->set_artwork(design_artwork(basis, uplift));
  };
  for (BoundForm* f : {basis_form, direction_form}) {
    // Both forms have a single field, so the first editor is its combo box; a second field would
    // need a lookup by key.
    auto* combo = qobject_cast<QComboBox*>(f->editors.begin()->second);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [factors](int) { at_slot_boundary(factors); });
  }
  // The combos took their stored choices before the connections were made, so the first state has
  // to be applied by hand.
  factors();
  design->addStretch();
}

void CapacityStep::build_calculation(QVBoxLayout* calc) {
  Json& capacity = draft["capacity"];
  // The permitted radii come from the record's range.only list, whereas usace_dc takes its values
  // from choices.
  const model::FieldRecord& averaging = model::field("capacity.tip_average");
  calc_form = frame.form(
      capacity,
      {field_of("capacity.shaft_start"), field_of("capacity.increment"),
       field_of("capacity.print_every"),
       field_of("capacity.tip_average",
                Json{{"choices", shown_choices(std::vector<Json>(averaging.range.only.begin(),
                                                                 averaging.range.only.end()),
                                               averaging_text)}}),
       field_of("capacity.usace_dc",
                Json{{"choices", shown_choices(texts(model::field("capacity.usace_dc").choices),
                                               critical_depth_text)}}),
       field_of("capacity.clay_toe")},
      calc);
  calc_form->setObjectName("calc_form");
  calc->addWidget(caption(
      "Extend the soil profile (and CPT) through the full averaging interval below the toe. API "
      "and CPT capacities follow the capacity step."));
  // Applies the greying for the methods already ticked; it needs calc_form, which was assigned
  // just above.
  calc_use();
  auto* weight = new QCheckBox("Include pile weight and buoyancy");
  weight->setObjectName("include_weight");
  // A missing key reads as unticked, and since the handler is connected afterwards, opening the
  // page does not write the key.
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

// Adding a method already listed or removing an absent one changes nothing, so the list gains no
// duplicates. New methods go to the end, so the stored order is the order of ticking, while the
// reference combo follows the vocabulary's order. The two calls after the change read the updated
// list.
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
    // Clearing and refilling would emit index changes, and a handler on the combo would then act
    // on a half-filled list. With signals held back, the reference has to be stored explicitly
    // below.
    const QSignalBlocker quiet(combo);
    combo->clear();
    const Json& methods = capacity.at("methods");
    for (const std::string& m : model::field("capacity.methods").choices)
      if (std::find(methods.begin(), methods.end(), Json(m)) != methods.end())
        combo->addItem(qs(m), QVariant::fromValue(Json(m)));
    const std::string reference = base::text_or(capacity, "reference");
    // findText gives -1 when the reference is no longer ticked, and max turns that into 0. If
    // USACE was the reference and is unticked, the first remaining method in vocabulary order
    // takes over. With no method ticked the combo is empty, its index stays -1 and the stored
    // reference is left as it was.
    combo->setCurrentIndex(std::max(0, combo->findText(qs(reference))));
    if (combo->currentIndex() >= 0) capacity["reference"] = combo->currentText().toStdString();
    combo->setToolTip(combo->currentText());
  }
  // Only the visibility depends on the mode; the reference above is kept in step with the ticks
  // even while the form is hidden.
  reference_form->setVisible(
      model::spells(base::text_or(draft.at("options"), "mode"), model::AnalysisMode::combined));
  const Json& methods = capacity.at("methods");
  user_method_note->setVisible(std::find(methods.begin(), methods.end(), Json("User defined")) !=
                               methods.end());
}

void CapacityStep::calc_use() {
  // calc_form is made by build_calculation, the last page built; before that there is nothing to
  // grey.
  if (!calc_form) return;
  std::set<std::string> ticked;
  for (const Json& m : draft.at("capacity").at("methods"))
    if (m.is_string()) ticked.insert(m.get<std::string>());
  const bool clay = std::any_of(ticked.begin(), ticked.end(), [](const std::string& m) {
    return model::field_use::CPT_CLAY.count(m);
  });
  // With nothing ticked any_of is false, so tip averaging is greyed as it is for User defined
  // alone. Ticking one other method beside User defined makes it editable.
  const bool not_only_user = std::any_of(ticked.begin(), ticked.end(), [](const std::string& m) {
    return !model::spells(m, model::Method::user_defined);
  });
  // No value means the input is in use; a text is the reason it is greyed. With an empty method
  // list all three carry a reason; ticking USACE alone clears those of usace_dc and tip_average.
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
  // The label is passed with the editor so that both can show the same state.
  for (const auto& [key, reason] : rules)
    set_used(calc_form->editors.value(key), reason, calc_form->field_labels().value(key));
}

}  // namespace tarvex::ui
