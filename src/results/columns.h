#pragma once
// The columns of the result tables. Values stay in stored SI units (m, kN,
// kPa); a column's unit kind says how a cell is converted for display.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/profile/record_keys.h"

namespace tarvex::results {

namespace keys = engine::keys;

// unit: "" (no unit: a count, a plain number or a text), "length", "force",
// "movement", "stress", or "control" (force or movement, chosen per row by
// the row's "control" entry).
struct ResultColumn {
  std::string key;
  std::string title;
  std::string unit;
  bool operator==(const ResultColumn&) const = default;
};
using Columns = std::vector<ResultColumn>;

// A capacity profile along the pile. The capacity summary is assembled from
// slices of this list, so the order matters.
inline const Columns CAPACITY{
    {keys::DISTANCE, "Distance along pile", "length"},
    {keys::DEPTH, "Depth", "length"},
    {keys::SHAFT, "Shaft", "force"},
    {keys::TIP, "Tip", "force"},
    {keys::WEIGHT, "Weight", "force"},
    {keys::NOMINAL, "Nominal", "force"},
    {keys::DESIGN_SHAFT, "Design shaft", "force"},
    {keys::DESIGN_TIP, "Design tip", "force"},
    {keys::DESIGN, "Design", "force"},
    {keys::PLUG_LENGTH, "Plug length", "length"},
    {keys::INTERNAL_RESISTANCE, "Internal resistance", "force"},
    {keys::UNIT_SHAFT, "Unit shaft resistance", "stress"},
};

// Load cases and tip-movement steps.
inline const Columns CASES{
    {keys::NAME, "Case", ""},
    {keys::HEAD_LOAD, "Head load", "force"},
    {keys::HEAD_MOVEMENT, "Head movement", "movement"},
    {keys::TIP_LOAD, "Tip load", "force"},
    {keys::TIP_MOVEMENT, "Tip movement", "movement"},
    {keys::SHAFT_FORCE, "Shaft force", "force"},
    {keys::WEIGHT, "Weight", "force"},
    {keys::MAX_FORCE, "Maximum N", "force"},
    {keys::MAX_ABS_FORCE, "Maximum |N|", "force"},
    {keys::NEUTRAL_DEPTHS, "Neutral depths", "length"},
    {keys::BALANCE_ERROR, "Balance error", "force"},
    {keys::CONTROL, "Control", ""},
    {keys::TARGET, "Target", "control"},
    {keys::CONTROL_ERROR, "Control error", "control"},
    {keys::ITERATIONS, "Iterations", ""},
};

// A pile profile at the nodes.
inline const Columns NODES{
    {keys::DISTANCE, "Distance along pile", "length"},
    {keys::DEPTH, "Depth", "length"},
    {keys::FORCE, "Axial force", "force"},
    {keys::MOVEMENT, "Pile movement", "movement"},
};

// The shaft elements of a pile profile.
inline const Columns ELEMENTS{
    {keys::DISTANCE, "Distance along pile", "length"},
    {keys::DEPTH, "Depth", "length"},
    {keys::MOVEMENT, "Pile movement", "movement"},
    {keys::SOIL_MOVEMENT, "Soil movement", "movement"},
    {keys::RELATIVE, "Relative movement", "movement"},
    {keys::SHAFT_STRESS, "Shaft stress", "stress"},
    {keys::SHAFT_FORCE, "Shaft force", "force"},
    {keys::WEIGHT, "Weight", "force"},
    {keys::STRAIN, "Strain", ""},
};

// The load-settlement curve.
inline const Columns SETTLEMENT{
    {keys::HEAD_MOVEMENT, "Head movement", "movement"},
    {keys::HEAD_LOAD, "Head load", "force"},
    {keys::TIP_MOVEMENT, "Tip movement", "movement"},
    {keys::TIP_LOAD, "Tip load", "force"},
};

// Columns whose header changes when depths are shown as elevations.
inline const std::vector<std::pair<std::string, std::string>> ELEVATED{
    {keys::DEPTH, "Elevation"},
    {keys::NEUTRAL_DEPTHS, "Neutral elevations"},
};

// The elevation header of a column key, or nullptr when the key is not in ELEVATED.
const std::string* elevated_label(std::string_view key);

}  // namespace tarvex::results
