// The soil-material checks of analysis_issues.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/checks/check_run.h"
#include "engine/checks/fields.h"
#include "engine/profile/common.h"
#include "engine/laws/spt.h"
#include "engine/laws/usace.h"
#include "model/choices.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "model/validation_materials.h"
#include "model/vocabulary.h"

namespace tarvex::engine::detail {

namespace {

constexpr std::string_view NEED_N60 =
    ": without CPT readings the offshore methods take qc from SPT N60; enter N60 for this layer "
    "or add CPT readings.";
constexpr std::string_view LAYER_FACTORS = ": layer LRFD factors must be between 0 (global) and 1.";

bool factors_ok(const base::Json& m) {
  const double shaft = number(m, "rf_shaft");
  const double tip = number(m, "rf_tip");
  return shaft >= 0 && shaft <= 1 && tip >= 0 && tip <= 1;
}

// "Label A, Label B" for soil keys.
std::string names(const std::vector<std::string_view>& keys) {
  std::string out;
  for (std::string_view key : keys) {
    if (!out.empty()) out += ", ";
    out += model::soil_label(key);
  }
  return out;
}

std::string id_of(const base::Json& m) {
  const base::Json* id = member(m, "id");
  return id == nullptr ? std::string() : id_text(*id);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

constexpr std::array<std::string_view, 2> POSITIVE{"e50", "ocr"};
constexpr std::array<std::string_view, 17> NON_NEGATIVE{"su_remolded",
                                                        "n60",
                                                        "pi",
                                                        "nq",
                                                        "usace_nq",
                                                        "usace_k",
                                                        "fhwa_nq",
                                                        "zc",
                                                        "z_peak",
                                                        "dilation",
                                                        "critical_depth",
                                                        "nordlund_k",
                                                        "nordlund_cf",
                                                        "fhwa_tip_limit",
                                                        "fhwa_alpha_tip",
                                                        "user_shaft",
                                                        "user_tip"};
constexpr std::array<std::string_view, 3> BOTTOM_POSITIVE{"gamma", "gamma_sat", "e50"};
constexpr std::array<std::string_view, 9> BOTTOM_NON_NEGATIVE{
    "shaft_limit", "tip_limit", "user_shaft", "user_tip", "z_peak",
    "su_remolded", "nq",        "k0",         "n60"};

class MaterialChecks {
 public:
  MaterialChecks(CheckRun& run, const base::Json& m, std::size_t row)
      : run_(run), m_(m), row_(row), label_(text(m, "name")), family_(text(m, "family")) {}

  void run() {
    const base::Json& p = run_.p;
    // C1-C2.
    if (auto message = model::strength_issue(m_, p)) run_.issue("materials", std::move(*message));
    if (auto message = model::graded_sentinel_issue(m_, p))
      run_.issue("materials", std::move(*message));
    // C3-C6.
    if (!is_family()) fail(": unknown soil family.");
    const bool water = flag(block(p, "water"), "enabled");
    if (water && !(number(m_, "gamma_sat") >= WATER_WEIGHT))
      fail(": saturated unit weight must be at least the water unit weight.");
    if (model::spells(family_, model::SoilFamily::silt)) {
      for (const std::string& method : run_.methods)
        if (!model::spells(method, model::Method::usace) &&
            !model::spells(method, model::Method::user_defined)) {
          fail(": silt layers are computed by USACE or User defined capacity only.");
          break;
        }
    }
    const base::Json& t = run_.t;
    const bool manual_family = model::spells(family_, model::SoilFamily::rock) ||
                               model::spells(family_, model::SoilFamily::user_defined) ||
                               (model::spells(family_, model::SoilFamily::silt) &&
                                !model::spells(text(t, "method"), model::TransferMethod::usace));
    if (run_.response && manual_family &&
        (model::spells(text(t, "shaft_source"), model::CurveSource::automatic) ||
         model::spells(text(t, "tip_source"), model::CurveSource::automatic)))
      run_.issue("transfer", std::string(label_) +
                                 ": use manual transfer curves for this soil family" +
                                 (model::spells(family_, model::SoilFamily::silt)
                                      ? " (or the USACE load transfer for silt)."
                                      : "."));

    // Keys the analysis does not read are never judged.
    for (auto& [key, reason] : model::field_use::soil_unused(m_, p)) idle_.insert(key);

    // C7-C9.
    std::vector<std::string_view> bad;
    for (std::string_view key : POSITIVE)
      if (judged(key) && not_positive(number(m_, key))) bad.push_back(key);
    if (!bad.empty()) fail(": " + names(bad) + " must be positive.");
    bad.clear();
    for (std::string_view key : NON_NEGATIVE)
      if (judged(key) && below_zero(number(m_, key))) bad.push_back(key);
    if (!bad.empty()) fail(": " + names(bad) + " cannot be negative.");
    if (judged("t_res") && !within(number(m_, "t_res"), 0, 1))
      fail(": " + label("t_res") + " must be between 0 and 1 (0 = 0.9).");
    // C10-C15.
    if (!model::is_choice(
            "materials.tomlinson_graph",
            text(m_, "tomlinson_graph", model::default_text("materials.tomlinson_graph"))))
      fail(": unknown Tomlinson graph.");
    if (!idle_.contains("rf_shaft") && !factors_ok(m_)) fail(std::string(LAYER_FACTORS));
    const double delta = number(m_, "delta");
    if (judged("delta") && !(delta >= 0 && delta < 90))
      fail(": " + label("delta") + " must be at least 0 and below 90\u00b0.");
    if (judged("k0") && below_zero(number(m_, "k0")))
      fail(": " + label("k0") + " cannot be negative.");
    if (judged("alpha") && !within(number(m_, "alpha"), 0, 1))
      fail(": " + label("alpha") + " must be between 0 and 1 (0 = Tomlinson).");
    const bool sand = model::spells(family_, model::SoilFamily::sand);
    if (sand && !model::is_choice("materials.sand_tip_model", text(m_, "sand_tip_model")))
      fail(": unknown sand toe law.");
    // C16.
    if (sand && run_.has_method("USACE") && !(number(m_, "usace_nq") > 0)) usace_chart();
    // C17-C18.
    const std::string_view law = text(m_, "tz_law", model::default_text("materials.tz_law"));
    if (!model::is_choice("materials.tz_law", law)) {
      fail(": unknown t-z law.");
    } else if (!model::spells(law, model::TzLaw::automatic) &&
               ((!model::spells(family_, model::SoilFamily::clay) &&
                 !model::spells(family_, model::SoilFamily::sand) &&
                 !model::spells(family_, model::SoilFamily::silt)) ||
                (model::spells(law, model::TzLaw::coyle_reese) &&
                 !model::spells(family_, model::SoilFamily::clay)) ||
                (model::spells(law, model::TzLaw::mosher) &&
                 model::spells(family_, model::SoilFamily::clay)))) {
      fail(": the " + std::string(law) + " t-z law does not apply to " + lower(family_) +
           " layers.");
    }
    // C19-C20.
    const bool graded = flag(m_, "gradient");
    const base::Json& bottom = block(m_, "bottom");
    if (model::spells(family_, model::SoilFamily::clay) &&
        run_.has_any_method({"Fugro", "ICP", "UWA"}) &&
        (!(number(m_, "su_remolded") > 0) || (graded && !(number(bottom, "su_remolded") > 0))))
      fail(": ICP clay law requires remoulded strength (sensitivity) at the layer top and bottom" +
           strength_fields(graded));
    if (sand && run_.has_any_method({"ICP", "UWA"}) && !(delta > 0) && !(number(m_, "phi") > 5))
      fail(": enter the interface angle or a friction angle (default delta = phi - 5 deg).");
    // C21-C22.
    if (graded) {
      bad.clear();
      for (std::string_view key : BOTTOM_POSITIVE)
        if (judged(key) && not_positive(number(bottom, key))) bad.push_back(key);
      for (std::string_view key : BOTTOM_NON_NEGATIVE)
        if (judged(key) && below_zero(number(bottom, key))) bad.push_back(key);
      const double phi = number(bottom, "phi");
      if (judged("phi") && !(phi >= 0 && phi < 90)) bad.push_back("phi");
      if (judged("t_res") && !within(number(bottom, "t_res"), 0, 1)) bad.push_back("t_res");
      if (!bad.empty()) fail(": invalid value at the layer bottom (" + names(bad) + ").");
      if (water && !(number(bottom, "gamma_sat") >= WATER_WEIGHT))
        fail(": bottom saturated unit weight is below water weight.");
    }
  }

 private:
  static bool within(double x, double lo, double hi) { return x >= lo && x <= hi; }
  bool is_family() const {
    return std::find(model::SOIL_FAMILIES.begin(), model::SOIL_FAMILIES.end(), family_) !=
           model::SOIL_FAMILIES.end();
  }
  bool judged(std::string_view key) const { return !idle_.contains(std::string(key)); }
  static std::string label(std::string_view key) { return std::string(model::soil_label(key)); }
  void fail(const std::string& tail) { run_.issue("materials", std::string(label_) + tail); }

  // The end of the remoulded-strength finding: the fields to set and how.
  std::string strength_fields(bool graded) const {
    const std::string row = std::to_string(row_);
    return graded ? "; set su_remolded and bottom.su_remolded (edit materials " + row +
                        " su_remolded=<value> bottom.su_remolded=<value>)."
                  : "; set su_remolded (edit materials " + row + " su_remolded=<value>).";
  }

  // The angles the engine applies in this material against the USACE Nq chart.
  void usace_chart() {
    const Profile& profile = run_.profile();
    const std::string id = id_of(m_);
    std::vector<double> angles;
    for (const Layer& layer : profile.layers) {
      if (layer.material == nullptr || layer.material->id != id) continue;
      const std::vector<double> more = sand_angles(profile, layer.top, layer.bottom);
      angles.insert(angles.end(), more.begin(), more.end());
    }
    bool outside = false;
    for (double a : angles)
      if (!usace_nq(a).has_value()) outside = true;
    if (!outside) return;
    std::string detail;
    if (number(m_, "phi") == 0 && number(m_, "n60") > 0) {
      const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
      detail = " (the SPT friction angle here spans " + model::message_number(*lo, ".1f") +
               "\u2013" + model::message_number(*hi, ".1f") + "\u00b0)";
    }
    fail(": USACE Nq is automatic for 0\u201350\u00b0" + detail +
         "; enter Nq from the design chart outside that range.");
  }

  CheckRun& run_;
  const base::Json& m_;
  std::size_t row_;  // from 1
  std::string_view label_;
  std::string_view family_;
  std::set<std::string, std::less<>> idle_;
};

}  // namespace

void spt_in_place_of_cpt(CheckRun& run) {
  const base::Json& p = run.p;
  const std::set<std::string> reach = model::materials_in_reach(p);
  // The material at the tip: a boundary belongs to the lower layer; a tip
  // on the bottom of the last layer stands in that layer.
  const double tip = model::embedded_depth(p);
  std::optional<std::string> tip_id;
  double top = 0.0;
  const base::Json& layers = table(p, "layers");
  for (const base::Json& layer : layers) {
    const double thickness = number(layer, "thickness");
    if (top - ROUND_OFF <= tip && tip < top + thickness) {
      tip_id = id_text(member(layer, "material_id") ? layer.at("material_id") : base::Json());
      break;
    }
    top += thickness;
  }
  if (!tip_id && !layers.empty() && tip <= top + model::SOIL_REACH_TOLERANCE)
    tip_id = id_text(layers.back().value("material_id", base::Json()));

  const bool clay_methods = run.has_any_method({"Fugro", "ICP", "UWA"});
  for (const base::Json& m : table(p, "materials")) {
    const std::string id = id_of(m);
    const std::string_view family = text(m, "family");
    const bool needs =
        (model::spells(family, model::SoilFamily::sand) && reach.contains(id)) ||
        (model::spells(family, model::SoilFamily::clay) && tip_id == id && clay_methods);
    if (needs && !(number(m, "n60") > 0))
      run.issue("materials", std::string(text(m, "name")) + std::string(NEED_N60));
  }
}

void lrfd_below_toe(CheckRun& run) {
  if (!model::spells(text(run.c, "design"), model::DesignBasis::lrfd) || run.methods.empty())
    return;
  const std::set<std::string> reach = model::materials_in_reach(run.p);
  const Material& below = run.profile().layer_below(model::embedded_depth(run.p));
  if (reach.contains(below.id)) return;
  if (!factors_ok(table(run.p, "materials")[below.row]))
    run.issue("materials", below.name + std::string(LAYER_FACTORS));
}

void materials_in_reach_checks(CheckRun& run) {
  const std::set<std::string> reach = model::materials_in_reach(run.p);
  const base::Json& materials = table(run.p, "materials");
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (!reach.contains(id_of(materials[i]))) continue;
    MaterialChecks(run, materials[i], i + 1).run();
  }
}

}  // namespace tarvex::engine::detail
