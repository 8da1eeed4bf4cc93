/*
 * Looks up the display label and conversion factor of a quantity kind in one constant table. Both
 * lookups go through find_row but treat an unknown kind differently: unit_label returns the name
 * itself, while unit_factor throws because no number could take its place.
 */
#include "results/display_units.h"

#include <array>

#include "base/errors.h"

namespace tarvex::results::detail {
namespace {

// STAND-IN for the model's unit table (see display_units.h).
struct UnitRow {
  std::string_view key;
  std::string_view si_label;
  std::string_view us_label;
  double si_factor;
  double us_factor;
};

// Factors multiply the stored value: a diameter of 0.6 shows as 600 mm or about 23.62 in. Keep the
// array size equal to the number of rows, since a larger size would add zero-filled rows with an
// empty key.
constexpr std::array<UnitRow, 9> UNIT_ROWS{{
    {"length", "m", "ft", 1.0, 3.280839895013123},
    {"depth", "m", "ft", 1.0, 3.280839895013123},
    {"diameter", "mm", "in", 1000.0, 39.37007874015748},
    {"movement", "mm", "in", 1000.0, 39.37007874015748},
    {"force", "kN", "kip", 1.0, 0.2248089430997105},
    {"stress", "kPa", "ksf", 1.0, 0.02088543423315013},
    {"modulus", "MPa", "ksi", 1.0, 0.14503773773020923},
    {"unit_weight", "kN/m\u00b3", "pcf", 1.0, 6.365880354264159},
    {"area", "m\u00b2", "ft\u00b2", 1.0, 10.763910416709722},
}};

const UnitRow* find_row(std::string_view quantity) {
  for (const UnitRow& row : UNIT_ROWS) {
    if (row.key == quantity) return &row;
  }
  return nullptr;
}

}  // namespace

std::string unit_label(std::string_view system, std::string_view quantity) {
  const UnitRow* row = find_row(quantity);
  if (row == nullptr) return std::string(quantity);
  return std::string(system == "US" ? row->us_label : row->si_label);
}

double unit_factor(std::string_view system, std::string_view quantity) {
  const UnitRow* row = find_row(quantity);
  if (row == nullptr) throw LookupError("Unknown unit quantity: " + std::string(quantity));
  return system == "US" ? row->us_factor : row->si_factor;
}

}  // namespace tarvex::results::detail
