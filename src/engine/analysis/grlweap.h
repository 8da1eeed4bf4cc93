#pragma once
// The soil resistance file of a driven pile for the wave-equation program:
// one entry per penetration with the unit shaft and toe resistance of the
// pile driven that far, the quakes, the damping factors, the setup factor of
// the soil there and the user's setup values. Computed afresh from a copy of
// the project; no state is kept between calls.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/profile/profile.h"

namespace tarvex::engine::grlweap {

inline constexpr double SHAFT_QUAKE = 0.0025;  // m
inline constexpr double TOE_DAMPING = 0.5;     // s/m

// One entry of the file. Fields in the file's order, in the file's units
// (m, kPa, s/m, hours), which are the stored units.
struct Entry {
  double Depth = 0.0;            // m below ground along the pile axis
  double UnitShaftResist = 0.0;  // kPa
  double UnitToeResist = 0.0;    // kPa
  double ShaftQuake = 0.0;       // m
  double ToeQuake = 0.0;         // m
  double ShaftDamp = 0.0;        // s/m
  double ToeDamp = 0.0;          // s/m
  double SetupFac = 0.0;
  double LimitDist = 0.0;  // m
  double SetupTime = 0.0;  // hours
  double ShapeFactor = 0.0;
  double ToeArea = 0.0;  // m2

  bool operator==(const Entry&) const = default;
};

// The tag of each field, in the file's order.
inline constexpr std::array<std::string_view, 12> KEYS{
    "Depth",   "UnitShaftResist", "UnitToeResist", "ShaftQuake", "ToeQuake",    "ShaftDamp",
    "ToeDamp", "SetupFac",        "LimitDist",     "SetupTime",  "ShapeFactor", "ToeArea"};
// The fields of an entry in the order of KEYS.
std::array<double, 12> values(const Entry& entry);

// The user's values, in stored units.
struct UserValues {
  double setup_clay = 1.0;
  double setup_sand = 1.0;
  double setup_time = 0.0;      // hours
  double limit_distance = 0.0;  // m
  double shape_factor = 0.0;
};

// The entries of the file in order, for the project's capacity.reference
// method as a compression capacity run. The project is not changed. Throws
// AnalysisError when the project is no driven pile in a capacity analysis,
// a setup value is negative or not finite, the method is not enabled, or the
// engine checks have findings; failures of the capacity rows pass through.
std::vector<Entry> entries(const base::Json& project, const UserValues& setup = {});

// Writes the rows as the file at path, replacing an existing file in one step:
// the target is afterwards either untouched or the complete new file. File
// failures are worded for the user; the temporary file never stays behind.
void write(const std::filesystem::path& path, std::span<const Entry> rows);

// The file's text: XML, CR LF after every line, no byte-order mark.
std::string file_text(std::span<const Entry> rows);

// Toe quake (m) of a soil for a toe diameter (m); phi, when given, in place of
// the soil's own friction angle (degrees).
double toe_quake(const SoilState& soil, double diameter, std::optional<double> phi = std::nullopt);

// A quake from D/60 (value at or below low) down to D/120 (at or above high).
double quake_between(double value, double low, double high, double diameter);

// One number of the file: three significant digits in exponent form,
// "2.50E-3", "-5.00E-1", "0.00E+0". Throws AnalysisError for NaN and infinities.
std::string file_number(double value);

// At most 100 of the lengths: every s-th from the first, s as small as that
// allows, and the last one always.
std::vector<double> thinned(std::span<const double> lengths);

}  // namespace tarvex::engine::grlweap
