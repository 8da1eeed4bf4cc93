#pragma once
// The CPT methods (NGI, ICP, UWA, Fugro) on their capacity grid: one node per
// capacity increment from the ground surface to the tip of the full-length
// pile, the toe values of each increment as a top and a bottom half, the
// internal friction of soil entering an open toe, and the installation
// history of the soil plug of an open pipe.
//
// Everything belongs to the full-length pile: a node's unit friction is the
// same in every capacity row, so it is computed once and shared. Grids and
// histories belong to one run and only grow.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/capacity/plug_history.h"
#include "engine/laws/frame.h"
#include "engine/profile/profile.h"
#include "engine/profile/section.h"

namespace tarvex::engine {

class CapacityRun;

// Factor of NGI on the internal friction in soils other than clay.
inline constexpr double NGI_SAND_INNER = 3.0;
// When true the 9 su plugged unit of clay covers every CPT method on the
// automatic plug, not only NGI (unless the clay toe is drained).
inline constexpr bool CLAY_PLUG_9SU = false;

// The unit resistance law the grid and the plug history evaluate; the
// resistance laws' unit_resistance unless a caller hands another.
using CptLaw = Resistance (*)(LawRun&, Method, double, std::optional<double>, const UnitOptions&);

// Which toe value a half, an integral or a window carries: the unit toe
// resistance (kPa), the plugged base force or the annulus force (kN).
enum class ToeKind : unsigned char { unit, plugged, annulus };

// The grid of one run; its memos grow as rows ask for more, so like the run
// that owns it, it serves one thread.
class CptGrid {
 public:
  // A complete grid of the full-length pile: computes `nodes` and `units`.
  // Failures of the laws and look-ups pass out.
  CptGrid(CapacityRun& run, Method method, CptLaw law = &unit_resistance);
  CptGrid(const CptGrid&) = delete;
  CptGrid& operator=(const CptGrid&) = delete;

  CapacityRun& run;
  const Profile& profile;
  const Method method;
  const CptLaw law;
  double dz = 0.0;            // m, vertical node spacing
  double half = 0.0;          // m, dz / 2
  double depth = 0.0;         // m, tip depth of the full-length pile
  double start = 0.0;         // m, shaft start: shallower nodes carry no friction
  Section toe{};              // toe of the full-length pile
  double w = 0.0;             // m, half-width of the tip-averaging window
  std::vector<double> nodes;  // m, capacity nodes of the full-length pile
  std::vector<double> units;  // kPa, unit friction at those nodes

  // ---- nodes and shaft ----

  // Node depths 0, dz, 2 dz ... ending at d (a multiple of dz within SAME_PLACE
  // of d ends the list instead).
  std::vector<double> row_nodes(double d) const;
  // Cone resistance of the increment centered at `at`, kPa; the mean of the
  // readings where the CPT is dense. Memoised.
  double increment_qc(double at);
  // The soil state at `at`, never below the bottom of the soil profile.
  SoilState soil(double at) const;
  // Unit shaft friction of the node at depth z, kPa (that of the
  // full-length pile, so the same in every row). Memoised.
  double node_unit(double z);
  // Unit friction at each node; NGI's clay surface node repeats node 1.
  std::vector<double> row_units(const std::vector<double>& row);
  // Outer shaft resistance of the pile of `length` (m along the axis), kN;
  // with `design` each increment is weighted by the LRFD factor of its lower node.
  double shaft(double length, bool design = false);

  // ---- toe halves, integrals and segments ----

  // Final-length unit shaft friction at a depth, kPa.
  double unit_friction(double depth) const;
  // Middle depth of element k (k >= 1).
  double mid(std::int64_t k) const;
  // Unit toe resistance of a half of element k, kPa. Memoised.
  double element_unit(std::int64_t k, bool plugged = false, bool bottom = false);
  // DRAINED_ANNULUS on a drained clay annulus, else 1.0.
  double annulus_factor(double at) const;
  // Value of half i (i >= 1): kPa for unit, kN for plugged and annulus.
  double half_value(ToeKind kind, std::int64_t i);
  // Integral of the half values from the ground surface down to z.
  double integral(ToeKind kind, double z);
  // Mean over depth +- w about a tip depth; the part above the ground
  // surface counts zero over the full width 2 w. Needs w > 0.
  double window(ToeKind kind, double depth);
  // Unit shaft friction at the top node of element k with the element's own
  // soil and cone resistance, kPa.
  double top_value(std::int64_t k);
  // NGI's internal unit friction of clay in element k, kPa.
  double ngi_clay_internal(std::int64_t k);
  // Internal friction force of each element of `nodes`, kN (entry 0 is 0).
  const std::vector<double>& segments();
  // Internal friction force of the soil entering between depths a <= b, kN,
  // at the rate of the element that holds b.
  double segment(double a, double b);

 private:
  // The shaft terms of the full-length nodes, cached: the running total
  // after each increment (nominal and design), so a row reads the totals of
  // the nodes it shares with the full-length pile.
  struct ShaftCache {
    bool built = false;
    std::vector<double> value;   // kN/m: unit friction x perimeter at each node
    std::vector<double> factor;  // LRFD factor of the increment ending at each node
    std::vector<double> total;   // running total after node i
  };
  void build_shaft(ShaftCache& cache, bool design);
  double node_value(double z, double unit) const;
  double annulus_force(double at);

  std::unordered_map<std::int64_t, double> node_units_;
  std::unordered_map<std::int64_t, double> increment_qc_;
  std::unordered_map<std::int64_t, double> element_units_;
  std::optional<std::vector<double>> segments_;
  ShaftCache nominal_, design_;
  // Running totals of whole elements per toe kind: entry k after element k.
  std::array<std::vector<double>, 3> element_total_;
  bool has_cpt_ = false;
  bool nine_su_ = false;  // the plugged unit of clay is 9 su
  bool drained_ = false;  // drained_clay_toe of the profile and method
  bool icp_ = false;
};

// The run's grid of a CPT method, built on the first request (with `law`)
// and kept; a failed construction keeps nothing.
CptGrid& cpt_grid(CapacityRun& run, Method method, CptLaw law = &unit_resistance);

// The installation history of the soil plug of an open pipe under a CPT
// method: the toe steps down by the capacity increment (the base's look-up
// `at`); soil enters while the coring toe (annulus plus internal friction)
// stays below the plugged base. Its states carry `plugged` and `coring`.
class CptPlugHistory : public PlugHistory {
 public:
  // Fails with AnalysisError unless the tip condition is "Open · automatic plug".
  CptPlugHistory(CapacityRun& run, Method method, CptLaw law = &unit_resistance);

  const TipCondition mode;
  const CptLaw law;

  // Plugged base resistance of the pile whose toe is at `depth`, kN.
  double plugged(double depth) const;
  // Annulus resistance at `depth`, kN.
  double annulus(double depth) const;
  // Unit toe resistance of a plugged toe at z of the pile of `length`, kPa.
  double unit_plugged(double z, double length) const;
  // Internal friction of the soil entering between depths a and b, kN.
  double segment(double a, double b) const;
  PlugState advance(double a, double b, const PlugState& previous) const override;

 private:
  static double toe(double plugged, double coring) { return std::min(plugged, coring); }
  // The run's grid, found on first use (a const look-up of this run's thread).
  CptGrid& grid() const;
  mutable CptGrid* grid_ = nullptr;
  double average_ = 0.0;  // capacity.tip_average
};

// The outer shaft of a CPT method for a tip at `length`, kN, from its CPT grid.
double cpt_shaft(CapacityRun& run, Method method, double length, bool design);
// Tip-averaged unit toe resistance of a CPT method at a tip depth, kPa, from its CPT grid.
double cpt_window(CapacityRun& run, Method method, double depth);

}  // namespace tarvex::engine
