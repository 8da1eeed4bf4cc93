#include "engine/profile/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "base/summation.h"
#include "model/geometry.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

namespace {

constexpr double MISSING_VALUE = std::numeric_limits<double>::quiet_NaN();
// Absolute band of the joint comparison, for a property that is 0 on one side.
constexpr double ZERO_BAND = 1e-15;
// kPa: keeps 1915 / σ'v of the SPT overburden correction finite at the surface.
constexpr double LEAST_OVERBURDEN = 1e-9;

using base::child;
using base::number_or;
using base::text_or;

// Equal up to the round-off relative to either value, or absolutely within
// ZERO_BAND (a property that is 0 on one side of the joint).
bool close(double x, double y) {
  if (x == y) return true;
  if (std::isinf(x) || std::isinf(y)) return false;
  const double diff = std::fabs(y - x);
  return diff <= std::fabs(ROUND_OFF * y) || diff <= std::fabs(ROUND_OFF * x) || diff <= ZERO_BAND;
}

// A soil state copied in two halves: as one block the compiler emits a string
// move whose start-up costs more than the copy itself, and this copy is made
// at every point the laws evaluate.
void copy_state(SoilState& to, const SoilState& from) {
  static_assert(std::is_trivially_copyable_v<SoilState>);
  constexpr std::size_t half = sizeof(SoilState) / 2 / 8 * 8;
  std::memcpy(static_cast<void*>(&to), &from, half);
  std::memcpy(reinterpret_cast<unsigned char*>(&to) + half,
              reinterpret_cast<const unsigned char*>(&from) + half, sizeof(SoilState) - half);
}

// The two sides of a joint carry the same properties.
bool same_at_joint(const Section& a, const Section& b) {
  return close(a.area, b.area) && close(a.perimeter, b.perimeter) && close(a.base, b.base) &&
         close(a.annulus, b.annulus) && close(a.diameter, b.diameter) && close(a.inner, b.inner) &&
         close(a.ea, b.ea) && close(a.weight, b.weight) && a.material == b.material &&
         a.shape == b.shape && close(a.wall, b.wall) && close(a.omega, b.omega) && a.kind == b.kind;
}

}  // namespace

Profile::Profile(const base::Json& p) {
  const base::Json& pile = child(p, "pile");
  cos = std::cos(number_or(pile, "batter", 0.0) * (std::numbers::pi / 180));
  free = number_or(pile, "free_length", 0.0);
  options = read_options(p);

  double start = 0.0;
  base::NeumaierSum stored_length;
  const base::Json& section_rows = child(p, "sections");
  if (section_rows.is_array()) {
    sections.reserve(section_rows.size());
    for (const auto& row : section_rows) {
      sections.push_back(section_properties(row, start));
      start = sections.back().end;
      stored_length.add(number_or(row, "length", 0.0));
    }
  }
  length = start;
  depth = (length - free) * cos;
  if (!sections.empty()) toe_ = sections.back().at(sections.back().end);

  // As the model's soil reach sums it: the stored lengths, compensated.
  const double above = stored_length.value() - free;
  const double embedded = (above > 0.0 ? above : 0.0) * cos;
  double toe_width = 0.0;
  if (!sections.empty()) {
    const Section& last = sections.back();
    const bool round = last.shape == Shape::circular || last.shape == Shape::pipe;
    toe_width = round && last.diameter_end != 0 ? last.diameter_end : last.diameter;
  }
  averaging_reach = embedded + options.capacity.tip_average * toe_width;

  const base::Json& material_rows = child(p, "materials");
  std::unordered_map<std::string, std::size_t> by_id;
  if (material_rows.is_array()) {
    materials.reserve(material_rows.size());
    for (std::size_t i = 0; i < material_rows.size(); ++i) {
      materials.push_back(read_material(material_rows[i], i));
      by_id[materials.back().id] = i;  // a later record wins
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
    for (std::size_t k = 1; k < layers.size(); ++k)
      layers[k].continues_above = continues(material_rows[layers[k - 1].material->row],
                                            material_rows[layers[k].material->row]);
  }
  bottom = top;

  if (options.modifiers) {
    const base::Json& rows = child(p, "modifiers");
    if (rows.is_array()) {
      modifiers.reserve(rows.size());
      for (const auto& row : rows) {
        ModifierRow r;
        r.depth = number_or(row, "depth", 0.0);
        r.shaft = model::number_field(row, "modifiers.shaft");
        r.tip = model::number_field(row, "modifiers.tip");
        r.movement = model::number_field(row, "modifiers.movement");
        r.tip_movement = number_or(row, "tip_movement", r.movement);
        modifiers.push_back(r);
      }
    }
  }

  const base::Json& load_rows = child(p, "loads");
  if (load_rows.is_array())
    for (const auto& row : load_rows)
      loads.push_back(
          {text_or(row, "name"), number_or(row, "load", 0.0), number_or(row, "tip_movement", 0.0)});
  const base::Json& steps = child(p, "output_movements");
  if (steps.is_array())
    for (const auto& row : steps) output_movements.push_back(number_or(row, "movement", 0.0));
  const base::Json& requested = child(p, "output_depths");
  if (requested.is_array())
    for (const auto& row : requested) output_depths.push_back(number_or(row, "depth", 0.0));
  output_curve_offset = model::number_field(p, "output_curve_offset");
  const base::Json& settled = child(p, "settlement");
  if (settled.is_array())
    for (const auto& row : settled)
      settlement.push_back(
          {number_or(row, "depth", MISSING_VALUE), number_or(row, "movement", MISSING_VALUE)});

  const base::Json& readings = child(p, "cpt");
  if (readings.is_array()) {
    cpt_depths_.reserve(readings.size());
    cpt_qc_.reserve(readings.size());
    for (const auto& row : readings) {
      cpt_depths_.push_back(number_or(row, "depth", MISSING_VALUE));
      cpt_qc_.push_back(number_or(row, "qc", MISSING_VALUE) * 1000.0);
    }
  }
  cpt_positive_ = std::any_of(cpt_qc_.begin(), cpt_qc_.end(), [](double q) { return q > 0; });

  find_shoe();
  build_stress_cache();
  find_joints();
}

Profile::Profile(const Profile& other)
    : cos(other.cos),
      free(other.free),
      sections(other.sections),
      length(other.length),
      depth(other.depth),
      materials(other.materials),
      layers(other.layers),
      bottom(other.bottom),
      modifiers(other.modifiers),
      options(other.options),
      loads(other.loads),
      output_movements(other.output_movements),
      output_depths(other.output_depths),
      output_curve_offset(other.output_curve_offset),
      settlement(other.settlement),
      averaging_reach(other.averaging_reach),
      toe_(other.toe_),
      shoe_(other.shoe_),
      stress_tops_(other.stress_tops_),
      stress_prefix_(other.stress_prefix_),
      cpt_depths_(other.cpt_depths_),
      cpt_qc_(other.cpt_qc_),
      cpt_positive_(other.cpt_positive_),
      joints_(other.joints_) {
  for (Layer& layer : layers) layer.material = &materials[layer.material->row];
}

std::unique_ptr<Profile> Profile::without_modifiers() const {
  std::unique_ptr<Profile> plain(new Profile(*this));
  plain->options.modifiers = false;
  plain->modifiers.clear();
  return plain;
}

double Profile::water_table() const {
  return options.water_enabled ? options.water_depth : std::numeric_limits<double>::infinity();
}

double Profile::installation_step() const {
  const double increment = options.capacity.increment;
  if (increment != 0) return increment;
  return length / options.solver.increments;
}

// ---- sections ----

void Profile::find_shoe() {
  if (sections.empty()) return;
  const Section& toe = sections.back();
  if (!(toe.inner > 0)) return;
  double run = 0.0;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
    if (std::fabs(it->inner - toe.inner) > SAME_PLACE) break;
    run += it->end - it->start;
  }
  const bool wider = std::any_of(sections.begin(), sections.end(), [&](const Section& s) {
    return s.inner > toe.inner + SAME_PLACE;
  });
  if (wider) shoe_ = Shoe{toe.at(toe.end), run};
}

const Section& Profile::toe_section(double) const {
  if (sections.empty()) throw AnalysisError("Add at least one pile section.");
  return toe_;
}

Section Profile::section(double distance) const {
  if (sections.empty()) throw AnalysisError("Add at least one pile section.");
  const auto it = std::partition_point(sections.begin(), sections.end(), [&](const Section& s) {
    return !(distance <= s.end + ON_BOUNDARY);
  });
  return (it == sections.end() ? sections.back() : *it).at(distance);
}

// ---- soil ----

std::size_t Profile::soil_layer_index(double z) const {
  const auto it = std::partition_point(
      layers.begin(), layers.end(), [&](const Layer& l) { return !(z <= l.bottom + ON_BOUNDARY); });
  if (it != layers.end()) return static_cast<std::size_t>(it - layers.begin());
  // The same reach as validation's, so a project without findings never fails here.
  if (!layers.empty() && z <= layers.back().bottom + model::SOIL_REACH_TOLERANCE)
    return layers.size() - 1;
  return layers.size();
}

// The one-argument form keeps the laws' hot path free of an optional built on
// the stack and read back at once.
SoilState Profile::soil(double z_depth) const {
  return soil_in(soil_layer_index(z_depth), z_depth);
}

SoilState Profile::soil(double z_depth, std::optional<double> layer_at) const {
  return soil_in(soil_layer_index(layer_at ? *layer_at : z_depth), z_depth);
}

SoilState Profile::soil_in(std::size_t i, double z_depth) const {
  if (i >= layers.size())
    throw AnalysisError("Soil profile does not reach " + depth_text(z_depth) + " m");
  const Layer& layer = layers[i];
  const Material& m = *layer.material;
  SoilState value;
  copy_state(value, m.top);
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
  const auto it = std::partition_point(layers.begin(), layers.end(), [&](const Layer& l) {
    return !(z_depth < l.bottom - ON_BOUNDARY);
  });
  return *(it == layers.end() ? layers.back() : *it).material;
}

// ---- effective stress ----

double Profile::layer_stress(double top, double layer_bottom, const Material& m, double base,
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

void Profile::build_stress_cache() {
  const double wt = water_table();
  stress_prefix_.assign(1, 0.0);
  stress_tops_.reserve(layers.size());
  stress_prefix_.reserve(layers.size() + 1);
  double s = 0.0;
  for (const Layer& l : layers) {
    stress_tops_.push_back(l.top);
    s += layer_stress(l.top, l.bottom, *l.material, l.bottom, wt);
    stress_prefix_.push_back(s);
  }
}

double Profile::stress(double z_depth) const {
  const auto k = std::lower_bound(stress_tops_.begin(), stress_tops_.end(), z_depth) -
                 stress_tops_.begin() - 1;
  if (k < 0) return 0.0;
  const Layer& l = layers[static_cast<std::size_t>(k)];
  return std::max(0.0, stress_prefix_[static_cast<std::size_t>(k)] +
                           layer_stress(l.top, l.bottom, *l.material, std::min(z_depth, l.bottom),
                                        water_table()));
}

// ---- cone resistance ----

double Profile::qc_spt(double z_depth) const {
  const double d = std::min(z_depth, bottom);
  double n = soil(d).n60;
  if (n <= 0) return 0.0;
  if (SPT_QC_NCORR) {
    const double sv = stress(d);
    const double cn = std::max(0.0, 0.77 * std::log10(1915.0 / std::max(sv, LEAST_OVERBURDEN)));
    n = n * cn;
  }
  return 2.8 * n * 100.0;
}

double Profile::qc(double z_depth) const {
  if (!has_cpt()) return qc_spt(z_depth);
  const std::vector<double>& z = cpt_depths_;
  const std::vector<double>& q = cpt_qc_;
  const std::size_t n = z.size();
  if (n == 0 || z_depth < z[0] - SAME_PLACE || z_depth > z[n - 1] + SAME_PLACE)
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

void Profile::average_edges(double top, double bottom_depth, std::span<const double> breaks,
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

void Profile::find_joints() {
  for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
    const Section& upper = sections[i];
    const Section& lower = sections[i + 1];
    if (!same_at_joint(upper.at(upper.end), lower.at(lower.start))) joints_.push_back(upper.end);
  }
  joints_.push_back(length);
}

std::vector<double> Profile::mesh() const {
  const double steps = options.solver.increments;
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
  if (options.solver.align_boundaries)
    for (const Layer& l : layers) v.push_back(free + l.bottom / cos);
  if (options.water_enabled && options.capacity.include_weight)
    v.push_back(free + options.water_depth / cos);
  if (options.solver.align_boundaries) {
    for (const ModifierRow& r : modifiers) v.push_back(free + r.depth / cos);
    // A row without a depth reads NaN, which the range below drops.
    if (options.downdrag)
      for (const SettlementRow& row : settlement) v.push_back(free + row.depth / cos);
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
