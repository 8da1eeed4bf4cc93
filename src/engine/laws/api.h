#pragma once
// The API RP 2A law: clay by the alpha method with a bearing factor of 9,
// sand by K σ'v tan δ and Nq σ'v, each capped by the API table.
#include <memory>
#include <string_view>

#include "engine/laws/frame.h"

namespace tarvex::engine {

// Clay adhesion factor α (0 to 1); 0 when su or the stress is not positive.
double api_alpha(double su, double stress);

// (fs, qb) of the API law for a soil state at an effective vertical stress
// (kPa), before any factor and before the toe area. A positive layer limit
// always caps both values; "Rock" and "User defined" states return their
// limits as they are.
Resistance api_resistance(const SoilState& m, double stress);

// The installation grid of the capacity stage (API, or Revised Lambda
// without the API table limit on the internal plug friction).
class ApiGrid;

// The profile's installation grid for `method`, built on first request and
// kept on the profile: "Revised Lambda" in its own slot without the API table
// limit on the plug friction, every other method with it. A failed build
// stores nothing, so the next request tries again.
ApiGrid& api_grid(Profile& profile, std::string_view method = "API");

// Builds the installation grid of a profile (defined with the grid itself).
std::shared_ptr<ApiGrid> make_api_grid(Profile& profile, bool internal_table_limit);

// The API / Revised Lambda branch of unit_resistance.
Resistance api_law(const LawPoint& pt);

}  // namespace tarvex::engine
