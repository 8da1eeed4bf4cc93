#pragma once
// The engine's view of one project: the pile as section spans along its axis,
// the soil as horizontal layers below the ground surface, and the few project
// switches the later stages read. Built once per analysis from the project;
// its fields never change afterwards. Look-ups allocate nothing.
//
// Two coordinates: distance along the pile axis from the head (0) to the tip
// (`length`) addresses sections; depth below the ground surface addresses
// layers, soil states, stresses and CPT readings.
// depth = (distance - free) * cos.
#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "base/json.h"
#include "engine/profile/common.h"
#include "engine/profile/section.h"

namespace tarvex::engine {

enum class SoilFamily : unsigned char { clay, sand, silt, rock, user_defined, other };
enum class TomlinsonGraph : unsigned char { automatic, a, b, c, other };
SoilFamily soil_family_of(std::string_view text);
std::string_view soil_family_text(SoilFamily family);  // "" for other
TomlinsonGraph tomlinson_graph_of(std::string_view text);

struct Material;

// The soil at one depth: every number of the layer's material record (graded
// fields interpolated through the layer) and su, the undrained strength at the
// depth. A plain value; copying it allocates nothing.
struct SoilState {
  const Material* material = nullptr;  // the layer's material (texts, the project row)
  SoilFamily family = SoilFamily::clay;
  TomlinsonGraph tomlinson_graph = TomlinsonGraph::automatic;
  bool long_pile = false;
  bool gradient = false;

  double gamma = 0.0;      // kN/m3
  double gamma_sat = 0.0;  // kN/m3
  double su_top = 0.0;     // kPa
  double su_bottom = 0.0;  // kPa
  double phi = 0.0;        // degrees
  double n60 = 0.0;
  double ocr = 1.0;
  double dr = 0.0;
  double k0 = 0.0;
  double delta = 0.0;  // degrees
  double alpha = 0.0;
  double beta = 0.25;
  double shaft_limit = 0.0;  // kPa
  double tip_limit = 0.0;    // kPa
  double nq = 0.0;
  double pi = 0.0;           // plasticity index, %
  double su_remolded = 0.0;  // kPa
  double e50 = 0.01;
  double z_peak = 0.0;  // m
  double t_res = 0.9;
  double zc = 0.0;  // m
  double usace_nq = 0.0;
  double usace_k = 0.0;
  double fhwa_nq = 0.0;
  double critical_depth = 0.0;  // m
  double dilation = 2e-05;      // m
  double nordlund_k = 0.0;
  double nordlund_cf = 0.0;
  double fhwa_alpha_tip = 0.0;
  double fhwa_tip_limit = 0.0;  // kPa
  double rf_shaft = 0.0;
  double rf_tip = 0.0;
  double user_shaft = 0.0;  // kPa
  double user_tip = 0.0;    // kPa

  double su = 0.0;  // kPa, at the depth
};

using SoilField = double SoilState::*;
// The numeric soil field of a name ("phi", "gamma_sat" ...; "su" included),
// or nullptr when there is none.
SoilField soil_field(std::string_view name);

// One soil material record of the project, read once.
struct Material {
  const base::Json* record = nullptr;  // the project's row
  std::string id, name, color;
  std::string family_text;  // as written in the row
  std::string tomlinson_graph_text;
  std::string sand_tip_model;
  std::string tz_law;
  bool gradient = false;
  SoilState top;     // the row's own values: the layer top (su = su_top)
  SoilState bottom;  // the `bottom` values; fields it lacks keep the top value
  // The fields named in the row's `bottom` map, interpolated when gradient is set.
  std::array<SoilField, 40> graded{};
  std::size_t graded_count = 0;
};

struct Layer {
  double top = 0.0;     // m below the ground surface
  double bottom = 0.0;  // m
  const Material* material = nullptr;
};

// One depth-modifier row.
struct ModifierRow {
  double depth = 0.0;
  double shaft = 1.0;
  double tip = 1.0;
  double movement = 1.0;
  double tip_movement = 1.0;  // the row's movement when it has none
};

// Factors at a depth from the modifier rows.
struct Factors {
  double shaft = 1.0;
  double tip = 1.0;
  double movement = 1.0;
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

enum class AnalysisMode : unsigned char { combined, capacity, settlement };
enum class TipCondition : unsigned char { closed, open_plugged, open_unplugged, open_automatic };
enum class LoadDirection : unsigned char { compression, uplift, signed_ };

// The project switches the engine reads, read once.
struct ProjectOptions {
  bool water_enabled = false;
  double water_depth = 0.0;  // m below the ground surface
  bool cpt = false;          // CPT readings in use
  bool modifiers = false;    // depth modifiers in use
  bool downdrag = false;
  AnalysisMode mode = AnalysisMode::combined;
  bool include_weight = false;    // capacity.include_weight
  bool align_boundaries = false;  // solver.align_boundaries
  double increments = 100;        // solver.increments, as stored
  TipCondition tip = TipCondition::closed;
  LoadDirection direction = LoadDirection::compression;
  double phi_shaft = 0.55;
  double phi_tip = 0.5;
  double shaft_start = 0.0;           // capacity.shaft_start, m below the ground surface
  double capacity_increment = 0.0;    // capacity.increment, m along the axis; 0: the solver mesh
  std::string usace_dc = "Diameter";  // capacity.usace_dc
};

// Note keys recorded by the laws' domain guards ("icp_eta" ...); each once.
class NoteSet {
 public:
  void add(std::string_view key);
  bool contains(std::string_view key) const;
  bool empty() const { return keys_.empty(); }
  const std::vector<std::string>& keys() const { return keys_; }  // in order of first note

 private:
  std::vector<std::string> keys_;
};

class ApiGrid;  // installation grid of the capacity stage

class Profile {
 public:
  // Reads the project once. The profile keeps its own copy of the document
  // (pass an rvalue to move it in). Throws AnalysisError for a layer that
  // names no material.
  explicit Profile(base::Json project);
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  // Fields, fixed at construction.
  const base::Json p;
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

  // Water-table depth in effect: +infinity when the water table is off.
  double water_table() const;

  // The reinforced toe, or nothing.
  const std::optional<Shoe>& shoe() const;
  // The last span at its lower end, whatever the distance.
  const Section& toe_section(double distance = 0.0) const;
  // The span at a distance, evaluated there; a joint belongs to the upper span.
  Section section(double distance) const;
  // The soil at a depth; layer_at (when given) chooses the layer instead.
  // Throws AnalysisError "Soil profile does not reach <depth> m".
  SoilState soil(double depth, std::optional<double> layer_at = std::nullopt) const;
  // Index into layers of the layer soil() reads at z, or layers.size() when
  // z lies below the profile.
  std::size_t soil_layer_index(double z) const;
  // The material of the layer just below a depth (a boundary belongs to the lower layer).
  const Material& layer_below(double depth) const;

  // Effective vertical stress, kPa, never negative.
  double stress(double depth) const;
  // Stress added by one layer from top down to base for a water table at wt.
  static double _layer_stress(double top, double bottom, const Material& m, double base, double wt);

  // CPT readings (depths in m, qc in kPa), in table order.
  CptArrays cpt_arrays() const;
  // CPT readings in use with at least one positive qc.
  bool has_cpt() const;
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

  // Distances where the pile really changes section, then the length.
  const std::vector<double>& joints() const;
  // Node distances of the solver mesh, ascending, distinct, within [0, length].
  std::vector<double> mesh() const;
  // (shaft, tip, movement) factors of the depth modifiers at a depth.
  Factors factors(double depth) const;

  // Slots that later stages fill on first use and keep for the analysis.
  CancelFn cancel;                         // the run's cancel query
  NoteSet _notes;                          // domain-guard notes of the laws
  std::optional<double> _usace_stress_dc;  // depth of USACE's 3500 psf option
  std::shared_ptr<ApiGrid> _api_grid;      // API installation grid
  std::shared_ptr<ApiGrid> _lambda_grid;   // Revised Lambda installation grid
  std::map<double, double> _lambda_cache;  // Revised Lambda factor per pile length

  // Further named slots (_plug_history, _cpt_grid, _neutral_rows ...): the
  // object of type T kept under name, default-made on first use. One type per name.
  template <class T>
  T& slot(std::string_view name);
  template <class T>
  T* find_slot(std::string_view name) const;

  using EdgeList = boost::container::small_vector<double, 64>;
  // The averaging edges of [top, bottom] (already clamped, top < bottom).
  void _average_edges(double top, double bottom, std::span<const double> breaks, int pieces,
                      EdgeList& edges) const;

 private:
  void build_stress_cache() const;
  void build_cpt() const;

  Section toe_{};
  mutable bool _shoe_done = false;
  mutable std::optional<Shoe> _shoe;
  mutable bool _stress_done = false;
  mutable std::vector<double> _stress_tops;
  mutable std::vector<double> _stress_prefix;
  mutable bool _cpt_done = false;
  mutable std::vector<double> _cpt_depths;
  mutable std::vector<double> _cpt_qc;
  mutable bool _cpt_positive = false;
  mutable std::optional<std::vector<double>> _joints;
  std::map<std::string, std::shared_ptr<void>, std::less<>> slots_;
};

template <class T>
T& Profile::slot(std::string_view name) {
  auto it = slots_.find(name);
  if (it == slots_.end()) it = slots_.emplace(std::string(name), std::make_shared<T>()).first;
  return *static_cast<T*>(it->second.get());
}

template <class T>
T* Profile::find_slot(std::string_view name) const {
  const auto it = slots_.find(name);
  return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class F>
double Profile::average(F&& function, double top, double bottom_depth,
                        std::span<const double> breaks, int pieces) const {
  top = std::max(0.0, top);
  bottom_depth = std::min(bottom, bottom_depth);
  if (!(bottom_depth > top)) return function(top);
  EdgeList edges;
  _average_edges(top, bottom_depth, breaks, pieces, edges);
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
