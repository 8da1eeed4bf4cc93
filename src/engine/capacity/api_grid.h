#pragma once
// The API installation grid, built once per run and then asked for any
// penetration (API and Revised Lambda: shaft while driving, toe force,
// internal plug). Depths are vertical below the ground surface; lengths are
// along the pile from the head.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/laws/api.h"
#include "engine/profile/common.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// Three-point Gauss-Legendre rule on [-1, 1].
inline const std::array<double, 3> GAUSS_X{-0.7745966692414834, 0.0, 0.7745966692414834};
inline const std::array<double, 3> GAUSS_W{5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};

// State of the API installation history at one toe depth.
struct ApiState {
  double shaft = 0.0;        // kN, external shaft mobilised so far
  double design = 0.0;       // kN, the same with per-layer LRFD shaft factors
  double tip = 0.0;          // kN, toe force for the tip condition
  double plug_length = 0.0;  // m along the axis, soil entered (automatic plug)
  double internal = 0.0;     // kN, plug friction on the inner wall
  // (length m, force kN) of the entered segments that may still lie in the
  // reinforced toe, oldest first; empty for a uniform bore.
  std::vector<std::pair<double, double>> entered;
};

// One depth interval of the API grid; fixed at construction.
struct ApiCell {
  double a = 0.0;       // m, top
  double b = 0.0;       // m, bottom
  SoilState soil;       // soil at the midpoint, of the layer holding a + 1e-8
  double stress = 0.0;  // kPa, effective stress at the top
  double gamma = 0.0;   // kN/m3, effective unit weight through the cell
  double fs = 0.0;      // kPa, API unit shaft at the bottom stress
};

// The grid of one run: its states grow as deeper tips are asked for, and its
// toe windows keep the Gauss terms of whole cells once worked out (mutable,
// for the const look-up). Like the run that owns it, it serves one thread.
class ApiGrid {
 public:
  // Builds the cells, polling cancel. Throws AnalysisError "Capacity
  // increment produces more than 20000 intervals." before any cell is built;
  // soil failures and cancellation pass.
  ApiGrid(const Profile& profile, const CancelFn& cancel, bool internal_table_limit = true);
  ApiGrid(const ApiGrid&) = delete;
  ApiGrid& operator=(const ApiGrid&) = delete;

  const Profile& profile;
  const CancelFn& cancel;
  const bool internal_table_limit;
  double step = 0.0;          // m along the pile
  std::vector<double> edges;  // m below ground, ascending, distinct
  std::vector<ApiCell> cells;
  std::optional<double> shoe_length;  // m along the axis; none for a uniform bore

  // The state of a pile of this length; stored states are built forward only.
  ApiState at(double length);
  // Tip-averaged API unit toe resistance for a tip at this depth, kPa.
  double pressure(double depth) const;
  // Nodal API unit shaft resistance at edges[index], kPa.
  double unit_friction(std::size_t index) const;

  // The state for a tip at depth `end` in cell `cell`, from the state at the cell's top.
  ApiState advance(std::size_t cell, double end, const ApiState& previous) const;
  // The newest entered segments that can still lie inside the shoe.
  std::vector<std::pair<double, double>> trim(
      const std::vector<std::pair<double, double>>& entered) const;
  // Friction of the entered soil inside the shoe, kN.
  double within_shoe(const std::vector<std::pair<double, double>>& entered) const;
  // Number of cells whose bottom state is stored.
  std::size_t built() const { return built_; }

 private:
  double shaft_start_ = 0.0;
  double tip_average_ = 0.0;
  // states_[k] is the state at edges[k]; valid for k <= built_.
  std::vector<ApiState> states_;
  std::size_t built_ = 0;
  // The Gauss terms of each whole cell inside a toe window, worked out on the
  // first window: every window of the next tip holds nearly the same cells.
  mutable std::vector<std::array<double, 3>> window_terms_;
  mutable ApiSandTable sand_table_;
};

class CapacityRun;

// The run's installation grid for `method`, built on first request and kept
// by the run: Revised Lambda in its own grid without the API table limit on
// the plug friction, every other method with it. A failed build keeps
// nothing, so the next request tries again.
ApiGrid& api_grid(CapacityRun& run, Method method = Method::api);

}  // namespace tarvex::engine
