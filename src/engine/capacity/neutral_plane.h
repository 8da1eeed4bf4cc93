#pragma once
// The neutral plane of a pile under downdrag: where the drag load (permanent
// load plus the shaft resistance above) meets the resistance below (the
// mobilised toe plus the shaft resistance below), for three mobilised toe
// fractions, with both curves for drawing.
//
// Depths here run along the pile axis below the ground (capacity length minus
// the free length), not vertically. Loads in kN.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/run.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// Mobilised fractions of the toe resistance; rows and resistance curves follow this order.
inline constexpr std::array<double, 3> MOBILISED{1.0, 0.5, 0.0};

// The answer for one mobilised fraction.
struct NeutralRow {
  double mobilised = 0.0;
  std::string status;                 // "found", "no_intersection" or "multiple_intersections"
  std::vector<double> intersections;  // m, distinct, increasing
  std::optional<double> depth;        // m, when found
  std::optional<double> axial;        // kN, permanent + drag, when found
  std::optional<double> drag;         // kN, when found
};

struct NeutralPlane {
  double toe = 0.0;        // m, the toe penetration used
  double permanent = 0.0;  // kN
  double tip = 0.0;        // kN, unfactored toe resistance at the toe
  double shaft = 0.0;      // kN, unfactored shaft resistance down to the toe
  std::array<NeutralRow, MOBILISED.size()> rows;
  // One entry per capacity row used.
  std::vector<double> depth;                                     // m
  std::vector<double> plsr;                                      // kN, permanent load plus shaft
  std::array<std::vector<double>, MOBILISED.size()> resistance;  // kN, per MOBILISED entry

  // The record: toe, permanent, tip, shaft, rows and curves (depth, plsr,
  // r100, r50, r0), keys in that order.
  base::Json to_json() const;
};

// Where the capacity rows come from: capacity_at, unless a caller puts
// something in its place.
using CapacitySource = std::function<CapacityRow(CapacityRun& run, Method method, double length)>;

// The neutral plane of the pile driven to toe_length below ground along the
// axis (none or 0: the pile tip) under a permanent load, on the unfactored
// capacity rows of `method`. Rows are fetched once per run (kept in its
// neutral_rows); a call that needs no new length computes no capacity.
// Throws AnalysisError for a toe outside (0, embedded length] or a negative
// or non-finite permanent load.
NeutralPlane neutral_plane(CapacityRun& run, std::optional<double> toe_length = std::nullopt,
                           double permanent = 0.0, Method method = Method::fhwa,
                           const CapacitySource& source = {});

}  // namespace tarvex::engine
