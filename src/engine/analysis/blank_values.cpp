#include "engine/analysis/blank_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "base/errors.h"
#include "engine/laws/api.h"
#include "engine/laws/charts.h"
#include "engine/laws/cpt.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/usace.h"
#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"
#include "model/choices.h"
#include "model/soil_use.h"
#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

using base::Json;

namespace {

constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();
// Points of a layer read between its top and its bottom (or the tip).
constexpr int SPANS = 8;

bool is_blank(const Json& row, const std::string& key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return true;
  return it->is_number() && !it->is_boolean() && it->get<double>() == 0.0;
}

// The rules of one material as they are met, each kept with its range.
class Collected {
 public:
  explicit Collected(std::set<std::string> wanted) : wanted_(std::move(wanted)) {}
  bool wants(const std::string& key) const { return wanted_.contains(key); }
  void add(const std::string& key, const std::string& rule, double value) {
    if (!wants(key)) return;
    for (BlankValue& v : out_)
      if (v.key == key && v.rule == rule) {
        if (!std::isnan(value)) {
          v.low = std::min(v.low, value);
          v.high = std::max(v.high, value);
        }
        return;
      }
    out_.push_back({key, rule, value, value});
  }
  // Record order, as the report lists the fields.
  BlankValues take() {
    BlankValues sorted;
    for (const model::FieldRecord* r : model::fields_of("materials"))
      for (const BlankValue& v : out_)
        if (v.key == r->key()) sorted.push_back(v);
    return sorted;
  }

 private:
  std::set<std::string> wanted_;
  BlankValues out_;
};

bool names_method(const model::field_use::MethodSet& methods, std::string_view name) {
  return methods.find(name) != methods.end();
}

// The peak movement and the residual ratio of the API t-z curve the
// transfer builds for this soil and diameter, read off the curve itself.
std::pair<double, double> api_curve_shape(const SoilState& state, double diameter) {
  const Curve curve = shaft_law("API", diameter, 1.0, transfer_soil(state));
  const auto y = curve.y();
  const double top = *std::max_element(y.begin(), y.end());
  std::size_t i = 0;
  while (i + 1 < y.size() && y[i] < top) ++i;
  return {curve.x()[i], top > 0 ? y.back() / top : NO_VALUE};
}

// The rules at one depth of the material's layer.
void collect_at(LawRun& run, const model::field_use::Context& ctx,
                const std::string& shaft_law_kind, double z, Collected& c) {
  const Profile& profile = run.profile;
  const SoilState state = profile.soil(z);
  const double stress = profile.stress(z);
  const bool clay = state.family == SoilFamily::clay;
  const bool layered = state.family == SoilFamily::rock || state.family == SoilFamily::user_defined;
  const bool granular = !clay && !layered;
  const auto& methods = ctx.methods;
  auto at = [&](Method method) {
    SoilState scratch;
    UnitOptions options;
    options.soil = &state;
    return prepare_point(run, method, z, std::nullopt, options, scratch);
  };
  // A value the law cannot give at this point (its own checks refuse the
  // project) is left out.
  auto add = [&](const std::string& key, const std::string& rule, auto&& value) {
    if (!c.wants(key)) return;
    try {
      c.add(key, rule, value());
    } catch (const AnalysisError&) {
    } catch (const NotFoundError&) {
    }
  };

  if (granular && state.phi == 0 && state.n60 > 0 && state.family != SoilFamily::silt &&
      !methods.empty())
    add("phi", "spt", [&] { return sand_phi(state, stress); });
  if (granular && state.phi == 0 && ctx.shaft_auto &&
      model::spells(shaft_law_kind, model::TzLaw::mosher))
    add("phi", "mosher", [&] { return transfer_friction_angle(transfer_soil(state)); });
  add("k0", "default", [] { return K0_DEFAULT; });
  add("usace_k", state.k0 != 0 ? "k0" : "default", [&] { return usace_k(state); });
  const bool api = names_method(methods, "API") || names_method(methods, "Revised Lambda");
  if (granular && api) {
    const ApiSandChart chart = api_sand_chart(state, api_sand_delta(state, stress));
    add("nq", "api", [&] { return chart.nq; });
    add("shaft_limit", "api", [&] { return chart.shaft_cap; });
    add("tip_limit", "api", [&] { return chart.tip_cap; });
  }
  // Elsewhere a blank limit caps nothing (rock and user-defined layers take
  // their limits as their values).
  const bool other_methods = std::any_of(methods.begin(), methods.end(), [&](const auto& m) {
    return !model::spells(m, model::Method::user_defined) &&
           (clay || (!model::spells(m, model::Method::api) &&
                     !model::spells(m, model::Method::revised_lambda)));
  });
  if (!layered && other_methods) {
    const std::string rule = granular && api ? "others" : "none";
    add("shaft_limit", rule, [] { return NO_VALUE; });
    add("tip_limit", rule, [] { return NO_VALUE; });
  }
  if (granular) {
    const double phi = sand_phi(state, stress);
    if (names_method(methods, "ICP") || names_method(methods, "UWA"))
      add("delta", "cpt", [&] { return cpt_sand_delta(state, phi); });
    if (names_method(methods, "USACE")) {
      add("delta", "usace", [&] { return usace_delta(at(Method::usace)); });
      add("usace_nq", state.family == SoilFamily::silt && phi == 0 ? "silt" : "usace",
          [&] { return usace_used_nq(at(Method::usace)); });
      const bool stress_option =
          profile.options.capacity.usace_dc == UsaceCriticalDepth::stress_3500_psf;
      add("critical_depth", stress_option ? "stress" : "usace",
          [&] { return usace_used_dc(at(Method::usace)); });
    }
    if (names_method(methods, "FHWA")) {
      add("delta", "fhwa", [&] { return nordlund_used(at(Method::fhwa)).delta; });
      add("nordlund_k", "fhwa", [&] { return nordlund_used(at(Method::fhwa)).kd; });
      add("nordlund_cf", "fhwa", [&] { return nordlund_used(at(Method::fhwa)).cf; });
      add("fhwa_nq", "fhwa", [&] { return fhwa_used_tip(at(Method::fhwa)).nq; });
      add("fhwa_alpha_tip", "fhwa", [&] { return fhwa_used_tip(at(Method::fhwa)).alpha_t; });
      add("fhwa_tip_limit", "fhwa", [&] { return fhwa_used_tip(at(Method::fhwa)).q_limit; });
    }
  }
  if (clay) {
    if (names_method(methods, "ICP") || names_method(methods, "UWA") ||
        names_method(methods, "Fugro"))
      add("delta", "icp_clay", [&] { return icp_clay_delta(state); });
    if (names_method(methods, "FHWA"))
      add("alpha", "tomlinson", [&] { return fhwa_clay_alpha(at(Method::fhwa)); });
  }
  if (ctx.shaft_auto && model::spells(shaft_law_kind, model::TzLaw::api) &&
      (c.wants("z_peak") || c.wants("t_res"))) {
    const double diameter = profile.section(profile.free + z / profile.cos).diameter;
    const auto [peak, residual] = api_curve_shape(state, diameter);
    add("z_peak", clay ? "api_clay" : "api", [&] { return peak; });
    if (clay) add("t_res", "api", [&] { return residual; });
  }
  add("rf_shaft", "project", [&] { return profile.options.capacity.phi_shaft; });
  add("rf_tip", "project", [&] { return profile.options.capacity.phi_tip; });
}

// The toe law's critical movement when the material is at the toe.
void collect_toe(const Profile& profile, const std::string& toe_kind, std::size_t row,
                 Collected& c) {
  if ((!c.wants("zc") && !c.wants("phi")) || profile.layers.empty()) return;
  const SoilState state = profile.soil(profile.depth);
  if (state.material == nullptr || state.material->row != row) return;
  const TransferSoil soil = transfer_soil(state);
  const double d = profile.toe_section(profile.length).diameter;
  const std::string rule = model::spells(toe_kind, model::TransferMethod::usace) ? "usace"
                           : model::spells(soil.sand_tip_model, model::SandTipModel::vijayvergiya)
                               ? "vijayvergiya"
                               : "mosher";
  if (model::spells(toe_kind, model::TransferMethod::usace) ||
      model::spells(toe_kind, model::TzLaw::mosher))
    c.add("zc", rule, toe_critical_movement(toe_kind, d, soil));
  if (model::spells(toe_kind, model::TzLaw::mosher) && state.phi == 0 &&
      state.family != SoilFamily::clay)
    c.add("phi", "mosher", transfer_friction_angle(soil));
}

BlankValues material_values(LawRun& run, const model::field_use::Context& ctx, const Json& project,
                            std::size_t row) {
  const Json& m = project.at("materials").at(row);
  std::set<std::string> wanted;
  const model::field_use::UnusedMap unused = model::field_use::soil_unused(m, project);
  for (const model::FieldRecord* r : model::fields_of("materials")) {
    const std::string key(r->key());
    if (r->blank.empty() || !is_blank(m, key)) continue;
    if (std::any_of(unused.begin(), unused.end(), [&](const auto& u) { return u.first == key; }))
      continue;
    wanted.insert(key);
  }
  Collected c(std::move(wanted));
  const Profile& profile = run.profile;
  const std::string shaft_kind = ctx.kind(m);
  for (const Layer& layer : profile.layers) {
    if (layer.material == nullptr || layer.material->row != row) continue;
    const double top = layer.top;
    const double bottom = std::min(layer.bottom, profile.depth);
    if (!(bottom > top)) continue;
    for (int k = 0; k <= SPANS; ++k) {
      // The top itself belongs to the layer above.
      const double z = k == 0 ? top + (bottom - top) * 1e-9 : top + (bottom - top) * k / SPANS;
      collect_at(run, ctx, shaft_kind, z, c);
    }
  }
  if (ctx.tip_auto) collect_toe(profile, ctx.tip_kind(m), row, c);
  return c.take();
}

}  // namespace

std::vector<BlankValues> blank_values(const Json& project) {
  const Json* materials =
      project.is_object() && project.contains("materials") ? &project["materials"] : nullptr;
  const std::size_t count = materials && materials->is_array() ? materials->size() : 0;
  std::vector<BlankValues> out(count);
  try {
    const model::field_use::Context ctx(project);
    const Profile profile(project);
    LawRun run(profile);
    for (std::size_t i = 0; i < count; ++i) out[i] = material_values(run, ctx, project, i);
  } catch (const std::exception&) {
    // A project the engine cannot read: its blanks print as they are.
    return std::vector<BlankValues>(count);
  }
  return out;
}

std::string blank_text(const BlankValues& values, std::string_view key, std::string_view system,
                       const std::function<std::string(double)>& number) {
  std::string out;
  for (const BlankValue& v : values) {
    if (v.key != key) continue;
    const model::FieldRecord& record = model::field("materials." + v.key);
    auto shown = [&](double x) {
      return number(record.converts() ? model::shown(x, system, record.unit) : x);
    };
    std::string value = "none";
    if (!std::isnan(v.low)) {
      value = shown(v.low);
      const std::string high = shown(v.high);
      if (high != value) value += " \u2013 " + high;
    }
    if (!out.empty()) out += "; ";
    out += value + " (blank: " + record.blank_words(v.rule) + ")";
  }
  return out;
}

}  // namespace tarvex::engine
