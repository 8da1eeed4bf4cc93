// The soil-material checks of analysis_issues.
#include <algorithm>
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

// The layer factors are judged by the range a commit takes.
bool factors_ok(const base::Json& m) {
  for (const char* pattern : {"materials.rf_shaft", "materials.rf_tip"}) {
    const model::FieldRecord& r = model::field(pattern);
    if (!model::in_range(r.range, number(m, r.key()))) return false;
  }
  return true;
}

// "Label A, Label B" for fields.
std::string names(const std::vector<const model::FieldRecord*>& fields) {
  std::string out;
  for (const model::FieldRecord* r : fields) out += (out.empty() ? "" : ", ") + r->label;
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
    judge_values(false);
    // C10-C15.
    if (!model::is_choice(
            "materials.tomlinson_graph",
            text(m_, "tomlinson_graph", model::default_text("materials.tomlinson_graph"))))
      fail(": unknown Tomlinson graph.");
    if (!idle_.contains("rf_shaft") && !factors_ok(m_)) fail(std::string(LAYER_FACTORS));
    // The fields judged one by one.
    judge_values(true);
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
    if (sand && run_.has_any_method({"ICP", "UWA"}) && !(number(m_, "delta") > 0) &&
        !(number(m_, "phi") > 5))
      fail(": enter the interface angle or a friction angle (default delta = phi - 5 deg).");
    // C21-C22.
    if (graded) {
      const std::vector<const model::FieldRecord*> bad = outside("materials.bottom", bottom);
      if (!bad.empty()) fail(": invalid value at the layer bottom (" + names(bad) + ").");
      if (water && !(number(bottom, "gamma_sat") >= WATER_WEIGHT))
        fail(": bottom saturated unit weight is below water weight.");
    }
  }

 private:
  bool is_family() const {
    return std::find(model::SOIL_FAMILIES.begin(), model::SOIL_FAMILIES.end(), family_) !=
           model::SOIL_FAMILIES.end();
  }
  bool judged(std::string_view key) const { return !idle_.contains(std::string(key)); }
  void fail(const std::string& tail) { run_.issue("materials", std::string(label_) + tail); }

  // The fields judged at prefix whose values lie outside what the analysis
  // accepts, in order; keys the analysis does not read are left alone.
  std::vector<const model::FieldRecord*> outside(std::string_view prefix,
                                                 const base::Json& values) const {
    std::vector<const model::FieldRecord*> out;
    for (const model::FieldRecord* r : model::judged_fields(prefix))
      if (judged(r->key()) && !model::in_range(r->judged->range, number(values, r->key())))
        out.push_back(r);
    return out;
  }

  // The material row's judged fields, of the lists or those judged alone:
  // one finding per sentence, naming every field that fails it.
  void judge_values(bool alone) {
    std::vector<std::vector<const model::FieldRecord*>> findings;
    for (const model::FieldRecord* r : outside("materials", m_)) {
      if (r->judged->alone != alone) continue;
      const auto same = [&](const auto& f) {
        return f.front()->judged->range.sentence == r->judged->range.sentence;
      };
      const auto shared =
          alone ? findings.end() : std::find_if(findings.begin(), findings.end(), same);
      if (shared == findings.end()) findings.push_back({r});
      else shared->push_back(r);
    }
    for (const auto& f : findings)
      fail(": " + model::judged_sentence(*f.front()->judged, names(f)));
  }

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
