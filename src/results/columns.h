#pragma once
// The columns of the result tables. Values stay in stored SI units (m, kN,
// kPa); a column's unit kind says how a cell is converted for display.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::results {

// unit: "" (no unit: a count, a plain number or a text), "length", "force",
// "movement", "stress", or "control" (force or movement, chosen per row by
// the row's "control" entry).
struct Column {
  std::string key;
  std::string title;
  std::string unit;
  bool operator==(const Column&) const = default;
};
using Columns = std::vector<Column>;

// A capacity profile along the pile. The capacity summary is assembled from
// slices of this list, so the order matters.
inline const Columns CAPACITY{
    {"distance", "Distance along pile", "length"},
    {"depth", "Depth", "length"},
    {"shaft", "Shaft", "force"},
    {"tip", "Tip", "force"},
    {"weight", "Weight", "force"},
    {"nominal", "Nominal", "force"},
    {"design_shaft", "Design shaft", "force"},
    {"design_tip", "Design tip", "force"},
    {"design", "Design", "force"},
    {"plug_length", "Plug length", "length"},
    {"internal_resistance", "Internal resistance", "force"},
    {"unit_shaft", "Unit shaft resistance", "stress"},
};

// Load cases and tip-movement steps.
inline const Columns CASES{
    {"name", "Case", ""},
    {"head_load", "Head load", "force"},
    {"head_movement", "Head movement", "movement"},
    {"tip_load", "Tip load", "force"},
    {"tip_movement", "Tip movement", "movement"},
    {"shaft_force", "Shaft force", "force"},
    {"weight", "Weight", "force"},
    {"max_force", "Maximum N", "force"},
    {"max_abs_force", "Maximum |N|", "force"},
    {"neutral_depths", "Neutral depths", "length"},
    {"balance_error", "Balance error", "force"},
    {"control", "Control", ""},
    {"target", "Target", "control"},
    {"control_error", "Control error", "control"},
    {"iterations", "Iterations", ""},
};

// A pile profile at the nodes.
inline const Columns NODES{
    {"distance", "Distance along pile", "length"},
    {"depth", "Depth", "length"},
    {"force", "Axial force", "force"},
    {"movement", "Pile movement", "movement"},
};

// The shaft elements of a pile profile.
inline const Columns ELEMENTS{
    {"distance", "Distance along pile", "length"},
    {"depth", "Depth", "length"},
    {"movement", "Pile movement", "movement"},
    {"soil_movement", "Soil movement", "movement"},
    {"relative", "Relative movement", "movement"},
    {"shaft_stress", "Shaft stress", "stress"},
    {"shaft_force", "Shaft force", "force"},
    {"weight", "Weight", "force"},
    {"strain", "Strain", ""},
};

// The load-settlement curve.
inline const Columns SETTLEMENT{
    {"head_movement", "Head movement", "movement"},
    {"head_load", "Head load", "force"},
    {"tip_movement", "Tip movement", "movement"},
    {"tip_load", "Tip load", "force"},
};

// Columns whose header changes when depths are shown as elevations.
inline const std::vector<std::pair<std::string, std::string>> ELEVATED{
    {"depth", "Elevation"},
    {"neutral_depths", "Neutral elevations"},
};

// The elevation header of a column key, or nullptr when the key is not in ELEVATED.
const std::string* elevated_label(std::string_view key);

}  // namespace tarvex::results
