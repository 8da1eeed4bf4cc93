#include "engine/profile/profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "model/geometry.h"

namespace tarvex::engine {

namespace {

constexpr double PI = std::numbers::pi;

struct FieldName {
  std::string_view name;
  SoilField field;
};

// Every numeric field of a soil material, in the row's order.
constexpr std::array<FieldName, 34> MATERIAL_NUMBERS{{
    {"gamma", &SoilState::gamma},
    {"gamma_sat", &SoilState::gamma_sat},
    {"su_top", &SoilState::su_top},
    {"su_bottom", &SoilState::su_bottom},
    {"phi", &SoilState::phi},
    {"n60", &SoilState::n60},
    {"ocr", &SoilState::ocr},
    {"dr", &SoilState::dr},
    {"k0", &SoilState::k0},
    {"delta", &SoilState::delta},
    {"alpha", &SoilState::alpha},
    {"beta", &SoilState::beta},
    {"shaft_limit", &SoilState::shaft_limit},
    {"tip_limit", &SoilState::tip_limit},
    {"nq", &SoilState::nq},
    {"pi", &SoilState::pi},
    {"su_remolded", &SoilState::su_remolded},
    {"e50", &SoilState::e50},
    {"z_peak", &SoilState::z_peak},
    {"t_res", &SoilState::t_res},
    {"zc", &SoilState::zc},
    {"usace_nq", &SoilState::usace_nq},
    {"usace_k", &SoilState::usace_k},
    {"fhwa_nq", &SoilState::fhwa_nq},
    {"critical_depth", &SoilState::critical_depth},
    {"dilation", &SoilState::dilation},
    {"nordlund_k", &SoilState::nordlund_k},
    {"nordlund_cf", &SoilState::nordlund_cf},
    {"fhwa_alpha_tip", &SoilState::fhwa_alpha_tip},
    {"fhwa_tip_limit", &SoilState::fhwa_tip_limit},
    {"rf_shaft", &SoilState::rf_shaft},
    {"rf_tip", &SoilState::rf_tip},
    {"user_shaft", &SoilState::user_shaft},
    {"user_tip", &SoilState::user_tip},
}};

SoilField material_number(std::string_view name) {
  for (const auto& f : MATERIAL_NUMBERS)
    if (f.name == name) return f.field;
  return nullptr;
}

using base::child;
using base::flag;
using base::number_or;
using base::text_or;

Material read_material(const base::Json& row) {
  Material m;
  m.record = &row;
  m.id = text_or(row, "id");
  m.name = text_or(row, "name");
  m.color = text_or(row, "color");
  m.family_text = text_or(row, "family", "Clay");
  m.tomlinson_graph_text = text_or(row, "tomlinson_graph", "Automatic");
  m.sand_tip_model = text_or(row, "sand_tip_model", "Vijayvergiya (1977)");
  m.tz_law = text_or(row, "tz_law", "Automatic");
  m.gradient = flag(row, "gradient");

  SoilState& top = m.top;
  top.family = soil_family_of(m.family_text);
  top.tomlinson_graph = tomlinson_graph_of(m.tomlinson_graph_text);
  top.long_pile = flag(row, "long_pile");
  top.gradient = m.gradient;
  for (const auto& f : MATERIAL_NUMBERS) top.*f.field = number_or(row, f.name, top.*f.field);
  top.su = top.su_top;

  m.bottom = top;
  const base::Json& bottom = child(row, "bottom");
  if (bottom.is_object()) {
    for (auto it = bottom.begin(); it != bottom.end(); ++it) {
      const SoilField field = material_number(it.key());
      if (field == nullptr) continue;
      m.bottom.*field = number_or(it.value(), m.top.*field);
      if (m.graded_count < m.graded.size()) m.graded[m.graded_count++] = field;
    }
  }
  return m;
}

AnalysisMode mode_of(std::string_view t) {
  if (t == "capacity") return AnalysisMode::capacity;
  if (t == "settlement") return AnalysisMode::settlement;
  return AnalysisMode::combined;
}

TipCondition tip_of(std::string_view t) {
  if (t == "Open \u00b7 plugged") return TipCondition::open_plugged;
  if (t == "Open \u00b7 unplugged") return TipCondition::open_unplugged;
  if (t == "Open \u00b7 automatic plug") return TipCondition::open_automatic;
  return TipCondition::closed;
}

LoadDirection direction_of(std::string_view t) {
  if (t == "Uplift") return LoadDirection::uplift;
  if (t == "Signed") return LoadDirection::signed_;
  return LoadDirection::compression;
}

// math.isclose with rel_tol 1e-12 and abs_tol 1e-15.
bool close(double x, double y) {
  if (x == y) return true;
  if (std::isinf(x) || std::isinf(y)) return false;
  const double diff = std::fabs(y - x);
  return diff <= std::fabs(1e-12 * y) || diff <= std::fabs(1e-12 * x) || diff <= 1e-15;
}

// The two sides of a joint carry the same properties.
bool same_at_joint(const Section& a, const Section& b) {
  return close(a.area, b.area) && close(a.perimeter, b.perimeter) && close(a.base, b.base) &&
         close(a.annulus, b.annulus) && close(a.diameter, b.diameter) && close(a.inner, b.inner) &&
         close(a.ea, b.ea) && close(a.weight, b.weight) && a.material == b.material &&
         a.shape == b.shape && close(a.wall, b.wall) && close(a.omega, b.omega) && a.kind == b.kind;
}

}  // namespace

SoilFamily soil_family_of(std::string_view t) {
  if (t == "Clay") return SoilFamily::clay;
  if (t == "Sand") return SoilFamily::sand;
  if (t == "Silt") return SoilFamily::silt;
  if (t == "Rock") return SoilFamily::rock;
  if (t == "User defined") return SoilFamily::user_defined;
  return SoilFamily::other;
}

std::string_view soil_family_text(SoilFamily family) {
  switch (family) {
    case SoilFamily::clay:
      return "Clay";
    case SoilFamily::sand:
      return "Sand";
    case SoilFamily::silt:
      return "Silt";
    case SoilFamily::rock:
      return "Rock";
    case SoilFamily::user_defined:
      return "User defined";
    case SoilFamily::other:
      break;
  }
  return {};
}

TomlinsonGraph tomlinson_graph_of(std::string_view t) {
  if (t == "Automatic") return TomlinsonGraph::automatic;
  if (t == "A") return TomlinsonGraph::a;
  if (t == "B") return TomlinsonGraph::b;
  if (t == "C") return TomlinsonGraph::c;
  return TomlinsonGraph::other;
}

SoilField soil_field(std::string_view name) {
  if (name == "su") return &SoilState::su;
  return material_number(name);
}

void NoteSet::add(std::string_view key) {
  if (!contains(key)) keys_.emplace_back(key);
}

bool NoteSet::contains(std::string_view key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

Profile::Profile(base::Json project) : p(std::move(project)) {
  const base::Json& pile = child(p, "pile");
  cos = std::cos(number_or(pile, "batter", 0.0) * (PI / 180));
  free = number_or(pile, "free_length", 0.0);

  double start = 0.0;
  const base::Json& section_rows = child(p, "sections");
  if (section_rows.is_array()) {
    sections.reserve(section_rows.size());
    for (const auto& row : section_rows) {
      sections.push_back(section_properties(row, start));
      start = sections.back().end;
    }
  }
  length = start;
  depth = (length - free) * cos;
  if (!sections.empty()) toe_ = sections.back().at(sections.back().end);

  const base::Json& material_rows = child(p, "materials");
  std::unordered_map<std::string, std::size_t> by_id;
  if (material_rows.is_array()) {
    materials.reserve(material_rows.size());
    for (const auto& row : material_rows) {
      materials.push_back(read_material(row));
      by_id[materials.back().id] = materials.size() - 1;  // a later record wins
    }
  }

  double top = 0.0;
  const base::Json& layer_rows = child(p, "layers");
  if (layer_rows.is_array()) {
    layers.reserve(layer_rows.size());
    std::size_t i = 0;
    for (const auto& row : layer_rows) {
      ++i;
      const auto found = by_id.find(text_or(row, "material_id"));
      if (found == by_id.end())
        throw AnalysisError("Layer " + std::to_string(i) + ": assign an existing soil material.");
      const double layer_bottom = top + number_or(row, "thickness", 0.0);
      layers.push_back({top, layer_bottom, &materials[found->second]});
      top = layer_bottom;
    }
  }
  bottom = top;

  const base::Json& opts = child(p, "options");
  const base::Json& water = child(p, "water");
  const base::Json& solver = child(p, "solver");
  const base::Json& capacity = child(p, "capacity");
  options.water_enabled = flag(water, "enabled");
  options.water_depth = number_or(water, "depth", 0.0);
  options.cpt = flag(opts, "cpt");
  options.modifiers = flag(opts, "modifiers");
  options.downdrag = flag(opts, "downdrag");
  options.mode = mode_of(text_or(opts, "mode", "combined"));
  options.include_weight = flag(capacity, "include_weight");
  options.align_boundaries = flag(solver, "align_boundaries");
  options.increments = number_or(solver, "increments", 100.0);
  options.tip = tip_of(text_or(pile, "tip", "Closed end"));
  options.direction = direction_of(text_or(child(p, "loading"), "direction", "Compression"));
  options.phi_shaft = number_or(capacity, "phi_shaft", 0.55);
  options.phi_tip = number_or(capacity, "phi_tip", 0.5);
  options.shaft_start = number_or(capacity, "shaft_start", 0.0);
  options.capacity_increment = number_or(capacity, "increment", 0.0);
  options.usace_dc = text_or(capacity, "usace_dc", "Diameter");

  if (options.modifiers) {
    const base::Json& rows = child(p, "modifiers");
    if (rows.is_array()) {
      modifiers.reserve(rows.size());
      for (const auto& row : rows) {
        ModifierRow r;
        r.depth = number_or(row, "depth", 0.0);
        r.shaft = number_or(row, "shaft", 1.0);
        r.tip = number_or(row, "tip", 1.0);
        r.movement = number_or(row, "movement", 1.0);
        r.tip_movement = number_or(row, "tip_movement", r.movement);
        modifiers.push_back(r);
      }
    }
  }
}

double Profile::water_table() const {
  return options.water_enabled ? options.water_depth : std::numeric_limits<double>::infinity();
}

// ---- sections ----

const std::optional<Shoe>& Profile::shoe() const {
  if (_shoe_done) return _shoe;
  _shoe_done = true;
  _shoe.reset();
  if (sections.empty()) return _shoe;
  const Section& toe = sections.back();
  if (!(toe.inner > 0)) return _shoe;
  double run = 0.0;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
    if (std::fabs(it->inner - toe.inner) > 1e-9) break;
    run += it->end - it->start;
  }
  const bool wider = std::any_of(sections.begin(), sections.end(),
                                 [&](const Section& s) { return s.inner > toe.inner + 1e-9; });
  if (wider) _shoe = Shoe{toe.at(toe.end), run};
  return _shoe;
}

const Section& Profile::toe_section(double) const {
  if (sections.empty()) throw AnalysisError("Add at least one pile section.");
  return toe_;
}

Section Profile::section(double distance) const {
  if (sections.empty()) throw AnalysisError("Add at least one pile section.");
  const auto it = std::partition_point(sections.begin(), sections.end(), [&](const Section& s) {
    return !(distance <= s.end + 1e-10);
  });
  return (it == sections.end() ? sections.back() : *it).at(distance);
}

// ---- soil ----

std::size_t Profile::soil_layer_index(double z) const {
  const auto it = std::partition_point(layers.begin(), layers.end(),
                                       [&](const Layer& l) { return !(z <= l.bottom + 1e-10); });
  if (it != layers.end()) return static_cast<std::size_t>(it - layers.begin());
  // The same reach as validation's, so a project without findings never fails here.
  if (!layers.empty() && z <= layers.back().bottom + model::SOIL_REACH_TOLERANCE)
    return layers.size() - 1;
  return layers.size();
}

SoilState Profile::soil(double z_depth, std::optional<double> layer_at) const {
  const std::size_t i = soil_layer_index(layer_at ? *layer_at : z_depth);
  if (i >= layers.size())
    throw AnalysisError("Soil profile does not reach " + depth_text(z_depth) + " m");
  const Layer& layer = layers[i];
  const Material& m = *layer.material;
  SoilState value = m.top;
  value.material = &m;
  const double ratio =
      std::max(0.0, std::min(1.0, (z_depth - layer.top) / (layer.bottom - layer.top)));
  if (m.gradient) {
    for (std::size_t k = 0; k < m.graded_count; ++k) {
      const SoilField f = m.graded[k];
      value.*f = m.top.*f + (m.bottom.*f - m.top.*f) * ratio;
    }
  }
  value.su = m.top.su_top + (m.top.su_bottom - m.top.su_top) * ratio;
  return value;
}

const Material& Profile::layer_below(double z_depth) const {
  if (layers.empty()) throw AnalysisError("Add the soil layer geometry.");
  const auto it = std::partition_point(
      layers.begin(), layers.end(), [&](const Layer& l) { return !(z_depth < l.bottom - 1e-10); });
  return *(it == layers.end() ? layers.back() : *it).material;
}

// ---- effective stress ----

double Profile::_layer_stress(double top, double layer_bottom, const Material& m, double base,
                              double wt) {
  const double dry = std::max(0.0, std::min(base, wt) - top);
  const double wet = (base - top) - dry;
  const SoilState& t = m.top;
  if (!m.gradient) return dry * t.gamma + wet * (t.gamma_sat - WATER_WEIGHT);
  // Unit weights linear through the layer: exact integrals of the two parts.
  const SoilState& b = m.bottom;
  const double h = layer_bottom - top;
  const double ratio = (base - top) / h;
  const double dry_end = std::min(base, std::max(top, wt));
  const double dry_ratio = (dry_end - top) / h;
  const double mean_dry = t.gamma + (b.gamma - t.gamma) * dry_ratio / 2;
  const double mean_wet = t.gamma_sat + (b.gamma_sat - t.gamma_sat) * (dry_ratio + ratio) / 2;
  return dry * mean_dry + wet * (mean_wet - WATER_WEIGHT);
}

void Profile::build_stress_cache() const {
  const double wt = water_table();
  _stress_tops.clear();
  _stress_prefix.assign(1, 0.0);
  _stress_tops.reserve(layers.size());
  _stress_prefix.reserve(layers.size() + 1);
  double s = 0.0;
  for (const Layer& l : layers) {
    _stress_tops.push_back(l.top);
    s += _layer_stress(l.top, l.bottom, *l.material, l.bottom, wt);
    _stress_prefix.push_back(s);
  }
  _stress_done = true;
}

double Profile::stress(double z_depth) const {
  if (!_stress_done) build_stress_cache();
  const auto k = std::lower_bound(_stress_tops.begin(), _stress_tops.end(), z_depth) -
                 _stress_tops.begin() - 1;
  if (k < 0) return 0.0;
  const Layer& l = layers[static_cast<std::size_t>(k)];
  return std::max(0.0, _stress_prefix[static_cast<std::size_t>(k)] +
                           _layer_stress(l.top, l.bottom, *l.material, std::min(z_depth, l.bottom),
                                         water_table()));
}

// ---- cone resistance ----

void Profile::build_cpt() const {
  _cpt_depths.clear();
  _cpt_qc.clear();
  const base::Json& rows = child(p, "cpt");
  if (rows.is_array()) {
    _cpt_depths.reserve(rows.size());
    _cpt_qc.reserve(rows.size());
    for (const auto& row : rows) {
      _cpt_depths.push_back(number_or(row, "depth", std::nan("")));
      _cpt_qc.push_back(number_or(row, "qc", std::nan("")) * 1000.0);
    }
  }
  _cpt_positive = std::any_of(_cpt_qc.begin(), _cpt_qc.end(), [](double q) { return q > 0; });
  _cpt_done = true;
}

CptArrays Profile::cpt_arrays() const {
  if (!_cpt_done) build_cpt();
  return {_cpt_depths, _cpt_qc};
}

bool Profile::has_cpt() const {
  if (!options.cpt) return false;
  if (!_cpt_done) build_cpt();
  return _cpt_positive;
}

double Profile::qc_spt(double z_depth) const {
  const double d = std::min(z_depth, bottom);
  double n = soil(d).n60;
  if (n <= 0) return 0.0;
  if (SPT_QC_NCORR) {
    const double sv = stress(d);
    const double cn = std::max(0.0, 0.77 * std::log10(1915.0 / std::max(sv, 1e-9)));
    n = n * cn;
  }
  return 2.8 * n * 100.0;
}

double Profile::qc(double z_depth) const {
  if (!has_cpt()) return qc_spt(z_depth);
  const std::vector<double>& z = _cpt_depths;
  const std::vector<double>& q = _cpt_qc;
  const std::size_t n = z.size();
  if (n == 0 || z_depth < z[0] - 1e-9 || z_depth > z[n - 1] + 1e-9)
    throw AnalysisError("CPT readings must cover depth " + depth_text(z_depth) + " m");
  if (std::isnan(z_depth)) return z_depth;
  const auto lb = std::lower_bound(z.begin(), z.end(), z_depth);
  if (lb != z.end() && *lb == z_depth) return q[static_cast<std::size_t>(lb - z.begin())];
  if (z_depth <= z[0]) return q[0];
  if (z_depth >= z[n - 1]) return q[n - 1];
  // At a jump the second reading starts the interval below it.
  const std::size_t j =
      static_cast<std::size_t>(std::upper_bound(z.begin(), z.end(), z_depth) - z.begin()) - 1;
  const double slope = (q[j + 1] - q[j]) / (z[j + 1] - z[j]);
  double v = slope * (z_depth - z[j]) + q[j];
  if (std::isnan(v)) {
    v = slope * (z_depth - z[j + 1]) + q[j + 1];
    if (std::isnan(v) && q[j] == q[j + 1]) v = q[j];
  }
  return v;
}

// ---- depth averaging ----

void Profile::_average_edges(double top, double bottom_depth, std::span<const double> breaks,
                             int pieces, EdgeList& edges) const {
  edges.clear();
  edges.push_back(top);
  edges.push_back(bottom_depth);
  for (const Layer& l : layers)
    if (top < l.bottom && l.bottom < bottom_depth) edges.push_back(l.bottom);
  for (const double b : breaks)
    if (top < b && b < bottom_depth) edges.push_back(b);
  if (options.water_enabled && top < options.water_depth && options.water_depth < bottom_depth)
    edges.push_back(options.water_depth);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  if (pieces > 1) {
    EdgeList cut;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      const double a = edges[i], b = edges[i + 1];
      for (int k = 0; k < pieces; ++k) cut.push_back(a + (b - a) * k / pieces);
    }
    cut.push_back(edges.back());
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    edges.swap(cut);
  }
}

// ---- joints, mesh, modifiers ----

const std::vector<double>& Profile::joints() const {
  if (_joints) return *_joints;
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
    const Section& upper = sections[i];
    const Section& lower = sections[i + 1];
    if (!same_at_joint(upper.at(upper.end), lower.at(lower.start))) out.push_back(upper.end);
  }
  out.push_back(length);
  _joints = std::move(out);
  return *_joints;
}

std::vector<double> Profile::mesh() const {
  const double steps = options.increments;
  // Validation keeps the increments between 1 and 10000; never convert a
  // non-finite or absurd count.
  if (!(steps >= 0 && steps <= 10000))
    throw AnalysisError("Number of Pile Increments: enter an integer between 1 and 10000.");
  const auto n = static_cast<long>(steps);
  std::vector<double> v;
  v.reserve(static_cast<std::size_t>(n) + 8 + layers.size() + modifiers.size());
  if (n == 0) {
    v.push_back(0.0);
  } else {
    const double step = length / static_cast<double>(n);
    for (long i = 0; i < n; ++i) v.push_back(static_cast<double>(i) * step);
    v.push_back(length);
  }
  v.push_back(free);
  const std::vector<double>& j = joints();
  v.insert(v.end(), j.begin(), j.end());
  if (options.align_boundaries)
    for (const Layer& l : layers) v.push_back(free + l.bottom / cos);
  if (options.water_enabled && options.include_weight)
    v.push_back(free + options.water_depth / cos);
  if (options.align_boundaries) {
    for (const ModifierRow& r : modifiers) v.push_back(free + r.depth / cos);
    if (options.downdrag) {
      const base::Json& rows = child(p, "settlement");
      if (rows.is_array())
        for (const auto& row : rows) v.push_back(free + number_or(row, "depth", 0.0) / cos);
    }
  }
  std::vector<double> out;
  out.reserve(v.size());
  for (const double x : v)
    if (x >= 0 && x <= length) out.push_back(std::nearbyint(x * 1e12) / 1e12);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Factors Profile::factors(double z_depth) const {
  const std::span<const ModifierRow> rows(modifiers);
  if (!rows.empty() && options.mode == AnalysisMode::settlement &&
      (z_depth < rows.front().depth || z_depth > rows.back().depth))
    return {1.0, interp(rows, z_depth, &ModifierRow::tip), 1.0};
  return {interp(rows, z_depth, &ModifierRow::shaft), interp(rows, z_depth, &ModifierRow::tip),
          interp(rows, z_depth, &ModifierRow::movement)};
}

}  // namespace tarvex::engine
