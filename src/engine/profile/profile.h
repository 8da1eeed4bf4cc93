#pragma once
// The engine's view of one project: the pile as section spans along its axis,
// the soil as horizontal layers below the ground surface, and the project's
// settings and tables as typed values. Built once from the checked document;
// it never changes afterwards, so runs on any number of threads may read one
// profile at once. Look-ups allocate nothing.
//
// Two coordinates: distance along the pile axis from the head (0) to the tip
// (`length`) addresses sections; depth below the ground surface addresses
// layers, soil states, stresses and CPT readings.
// depth = (distance - free) * cos.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/json.h"
#include "engine/profile/common.h"
#include "engine/profile/options.h"
#include "engine/profile/section.h"
#include "engine/profile/soil.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

struct Layer {
  double top = 0.0;     // m below the ground surface
  double bottom = 0.0;  // m
  const Material* material = nullptr;
  // The material carries on the clay of the layer above across the boundary
  // (continues() of the two project rows).
  bool continues_above = false;
};

// The default of a depth-modifier row's factor, from its record.
inline double modifier_default(std::string_view key) {
  return model::field("modifiers." + std::string(key)).fallback.get<double>();
}

// One depth-modifier row.
struct ModifierRow {
  double depth = 0.0;
  double shaft = modifier_default("shaft");
  double tip = modifier_default("tip");
  double movement = modifier_default("movement");
  double tip_movement = modifier_default("tip_movement");  // the row's movement when it has none
};

// A factor that changes nothing.
inline constexpr double UNCHANGED = 1.0;

// Factors at a depth from the modifier rows.
struct Factors {
  double shaft = UNCHANGED;
  double tip = UNCHANGED;
  double movement = UNCHANGED;
};

// A reinforced toe: the toe at its lower end and the shoe length along the axis.
struct Shoe {
  Section toe;
  double length = 0.0;
};

struct CptArrays {
  std::span<const double> depths;  // m, table order
  std::span<const double> qc;      // kPa
};

// One row of the soil-settlement table; a value the row lacks is NaN.
struct SettlementRow {
  double depth = 0.0;     // m below the ground surface
  double movement = 0.0;  // m
};

// One load case as stored: both targets are magnitudes, the loading
// direction signs them.
struct LoadCase {
  std::string name;
  double load = 0.0;          // kN
  double tip_movement = 0.0;  // m
};

class Profile {
 public:
  // Reads the project once; keeps nothing of the document. Throws
  // AnalysisError for a layer that names no material.
  explicit Profile(const base::Json& project);
  Profile& operator=(const Profile&) = delete;

  // The same profile without its depth modifiers.
  std::unique_ptr<Profile> without_modifiers() const;

  // Fields, fixed at construction.
  double cos = 1.0;   // cosine of the batter
  double free = 0.0;  // m, pile head to ground surface along the axis
  std::vector<Section> sections;
  double length = 0.0;              // m, end of the last span
  double depth = 0.0;               // m, vertical depth of the tip
  std::vector<Material> materials;  // project order
  std::vector<Layer> layers;
  double bottom = 0.0;                 // m, bottom of the soil profile
  std::vector<ModifierRow> modifiers;  // empty unless modifiers are in use
  ProjectOptions options;
  std::vector<LoadCase> loads;
  std::vector<double> output_movements;  // m, the extra tip-movement steps as stored
  std::vector<double> output_depths;     // m, the requested t-z output depths
  // m, of the generated t-z depths
  double output_curve_offset = model::field("output_curve_offset").fallback.get<double>();
  std::vector<SettlementRow> settlement;
  double averaging_reach = 0.0;  // m, the deepest soil a toe averaging window reads

  // Water-table depth in effect: +infinity when the water table is off.
  double water_table() const;
  // Installation step along the pile, m: capacity.increment, or the pile
  // length over the solver increments when the increment is 0.
  double installation_step() const;

  // The reinforced toe, or nothing.
  const std::optional<Shoe>& shoe() const { return shoe_; }
  // The last span at its lower end, whatever the distance.
  const Section& toe_section(double distance = 0.0) const;
  // The span at a distance, evaluated there; a joint belongs to the upper span.
  Section section(double distance) const;
  // The soil at a depth; layer_at (when given) chooses the layer instead.
  // Throws AnalysisError "Soil profile does not reach <depth> m".
  SoilState soil(double depth) const;
  SoilState soil(double depth, std::optional<double> layer_at) const;
  // Index into layers of the layer soil() reads at z, or layers.size() when
  // z lies below the profile.
  std::size_t soil_layer_index(double z) const;
  // The material of the layer just below a depth (a boundary belongs to the lower layer).
  const Material& layer_below(double depth) const;

  // Effective vertical stress, kPa, never negative.
  double stress(double depth) const;
  // Stress added by one layer from top down to base for a water table at wt.
  static double layer_stress(double top, double bottom, const Material& m, double base, double wt);

  // CPT readings (depths in m, qc in kPa), in table order.
  CptArrays cpt_arrays() const { return {cpt_depths_, cpt_qc_}; }
  // CPT readings in use with at least one positive qc.
  bool has_cpt() const { return options.cpt && cpt_positive_; }
  // Cone resistance from SPT N60 at a depth, kPa.
  double qc_spt(double depth) const;
  // Cone resistance at a depth, kPa: the readings, or the SPT estimate.
  double qc(double depth) const;

  // Mean of function over [top, bottom] (clamped to the soil profile) by
  // five-point Gauss-Legendre on pieces split at layer bottoms, the water
  // table and the breaks, each cut into `pieces` equal parts.
  template <class F>
  double average(F&& function, double top, double bottom, std::span<const double> breaks = {},
                 int pieces = 1) const;

  using EdgeList = boost::container::small_vector<double, 64>;
  // The averaging edges of [top, bottom] (already clamped, top < bottom).
  void average_edges(double top, double bottom, std::span<const double> breaks, int pieces,
                     EdgeList& edges) const;

  // Distances where the pile really changes section, then the length.
  const std::vector<double>& joints() const { return joints_; }
  // Node distances of the solver mesh, ascending, distinct, within [0, length].
  std::vector<double> mesh() const;
  // (shaft, tip, movement) factors of the depth modifiers at a depth.
  Factors factors(double depth) const;

 private:
  // The soil at a depth in layers[i] (soil() has found the layer).
  SoilState soil_in(std::size_t i, double z_depth) const;
  // A copy whose layers point at its own materials.
  Profile(const Profile& other);

  void find_shoe();
  void build_stress_cache();
  void find_joints();

  Section toe_{};
  std::optional<Shoe> shoe_;
  std::vector<double> stress_tops_;
  std::vector<double> stress_prefix_;
  std::vector<double> cpt_depths_;
  std::vector<double> cpt_qc_;
  bool cpt_positive_ = false;
  std::vector<double> joints_;
};

template <class F>
double Profile::average(F&& function, double top, double bottom_depth,
                        std::span<const double> breaks, int pieces) const {
  top = std::max(0.0, top);
  bottom_depth = std::min(bottom, bottom_depth);
  if (!(bottom_depth > top)) return function(top);
  EdgeList edges;
  average_edges(top, bottom_depth, breaks, pieces, edges);
  const GaussLegendre5& rule = gauss_legendre_5();
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double a = edges[i], b = edges[i + 1];
    const double m = (a + b) / 2, h = (b - a) / 2;
    NeumaierSum s;
    for (std::size_t k = 0; k < 5; ++k)
      s.add(rule.weights[k] * function(m + rule.nodes[k] * (b - a) / 2));
    total = total + h * s.value();
  }
  return total / (bottom_depth - top);
}

}  // namespace tarvex::engine
