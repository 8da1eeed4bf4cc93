#pragma once
// Display units of the result tables.
//
// STAND-IN: a local copy of the model's unit table, kept only until
// model/units.h is available. When it is, switch these three functions to
// model::u, model::factor and model::shown and delete this table.
#include <string>
#include <string_view>

namespace tarvex::results::detail {

// The display unit label of a quantity: US when system is exactly "US", SI
// otherwise; a quantity the table does not hold is its own label.
std::string unit_label(std::string_view system, std::string_view quantity);

// Stored value x factor = shown value. Throws LookupError for a quantity the
// table does not hold.
double unit_factor(std::string_view system, std::string_view quantity);

inline double unit_shown(double value, std::string_view system, std::string_view quantity) {
  return value * unit_factor(system, quantity);
}

}  // namespace tarvex::results::detail
