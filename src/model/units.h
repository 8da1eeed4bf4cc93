#pragma once
// Display conversions only. Project geometry stays in m; forces in kN.
//
// A display system is a text: "US" selects US customary units, every other
// text SI. A stored number times factor(system, key) is the shown number.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/project.h"

namespace tarvex::model {

struct Unit {
  std::string_view key;
  std::string_view si_label;
  std::string_view us_label;
  double si_factor;
  double us_factor;
  // The quantity whose unit is the next larger one of the same kind in both
  // systems (mm and m, in and ft); empty for none.
  std::string_view larger = {};
};

// The nine quantities. Each US factor is the double nearest to the reciprocal
// of the unit's size in SI (1 / 0.3048 ...).
inline constexpr std::array<Unit, 9> UNITS{{
    {"length", "m", "ft", 1.0, 3.280839895013123},
    {"depth", "m", "ft", 1.0, 3.280839895013123},
    {"diameter", "mm", "in", 1000.0, 39.37007874015748, "length"},
    {"movement", "mm", "in", 1000.0, 39.37007874015748, "length"},
    {"force", "kN", "kip", 1.0, 0.2248089430997105},
    {"stress", "kPa", "ksf", 1.0, 0.02088543423315013},
    {"modulus", "MPa", "ksi", 1.0, 0.14503773773020923},
    {"unit_weight", "kN/m\u00b3", "pcf", 1.0, 6.365880354264159},
    {"area", "m\u00b2", "ft\u00b2", 1.0, 10.763910416709722},
}};

// Unit weight of water, kN/m³ (standard gravity, not 9.81): the one value
// the analysis, its checks and the CPT interpretation take.
inline constexpr double WATER_UNIT_WEIGHT = 9.80665;

// The label of key in system; a key outside the table comes back unchanged,
// so a literal unit text ("%", a degree sign) may stand in for a key.
std::string unit_label(std::string_view system, std::string_view key);

// The factor of key in system. NotFoundError for a key outside the table.
double factor(std::string_view system, std::string_view key);

// The next larger unit of key in system: its label and how many of key's
// units it holds (m: 1000 mm; ft: 12 in). None for a key without one.
struct LargerUnit {
  std::string label;
  double ratio;
};
std::optional<LargerUnit> larger_unit(std::string_view system, std::string_view key);

// value x factor(system, key), unrounded. NotFoundError for an unknown key.
double shown(double value, std::string_view system, std::string_view key);
// The same for a document value: WrongTypeError when it is not a number (true and
// false count as 1 and 0).
double shown(const Json& value, std::string_view system, std::string_view key);


// (use elevations, surface elevation in m) of a project or of a display draft.
struct ElevationSetting {
  bool use = false;
  double surface = 0.0;  // metres
};

// display is set when project is a Display draft, whose surface elevation is
// in display length units. NotFoundError when options is missing; WrongTypeError when
// the surface elevation is present but not a number.
ElevationSetting elevation(const Json& project, bool display = false,
                           std::string_view system = "SI");

namespace detail {
// The truth of options.use_elevation: false when missing, null, false, zero or
// empty; true otherwise. options must be an object.
bool elevation_use(const Json& options);
// A document value as a number: true and false count as 1 and 0; WrongTypeError
// naming what for any other kind.
double number_value(const Json& value, std::string_view what);
}  // namespace detail

// Depth below the shown surface of an elevation (and, the same map, the
// elevation of a depth), in one display length unit. Ground level within
// round-off is exactly 0.0.
double below_surface(double surface, double elevation);

// Upper bound of an elevation input: the shown surface plus its round-off.
double surface_bound(double surface);

}  // namespace tarvex::model
