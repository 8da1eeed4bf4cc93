#pragma once
// The API RP 2A law: clay by the alpha method with a bearing factor of 9,
// sand by K σ'v tan δ and Nq σ'v, each capped by the API table.

#include "engine/laws/frame.h"

namespace tarvex::engine {

// Clay adhesion factor α (0 to 1); 0 when su or the stress is not positive.
double api_alpha(double su, double stress);

// The interface angle of the API sand law, degrees: φ - 5 (φ of sand_phi at
// the stress, kPa), never below 0. The layer's own δ is not read.
double api_sand_delta(const SoilState& m, double stress);

// Nq and the caps of the API sand law at the interface angle δ (degrees):
// the layer's own values where entered, else the API table's.
struct ApiSandChart {
  double nq = 0.0;
  double shaft_cap = 0.0;  // kPa
  double tip_cap = 0.0;    // kPa
};
ApiSandChart api_sand_chart(const SoilState& m, double delta);

// (fs, qb) of the API law for a soil state at an effective vertical stress
// (kPa), before any factor and before the toe area. A positive layer limit
// always caps both values; "Rock" and "User defined" states return their
// limits as they are.
// `table` (optional) keeps the sand's table values for the next point with
// the same angle and layer entries.
using ApiSandTable = LastCall<4, 4>;
Resistance api_resistance(const SoilState& m, double stress, ApiSandTable* table = nullptr);

// The API / Revised Lambda branch of unit_resistance.
Resistance api_law(const LawPoint& pt);

}  // namespace tarvex::engine
