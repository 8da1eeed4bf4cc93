#pragma once
// Load-transfer curves: the piecewise-linear relation of resistance against
// movement behind every t-z curve of the shaft (unit shaft resistance, kPa)
// and the Q-w curve of the toe (toe force, kN), and the published laws and
// user tables that make them.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/profile/common.h"
#include "engine/profile/options.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// A curve starts at (0, 0), holds its last resistance beyond its last point
// and is odd in the movement unless evaluated one-sided. It never changes
// after construction, so elements and callers may share one freely.
class Curve {
 public:
  // Checks the points (and puts an origin in front of a table that starts
  // beyond zero movement); throws AnalysisError on bad points.
  Curve(std::span<const double> x, std::span<const double> y, std::string label = {});
  Curve(std::initializer_list<double> x, std::initializer_list<double> y, std::string label = {});

  std::span<const double> x() const noexcept { return {data_.data(), n_}; }
  std::span<const double> y() const noexcept { return {data_.data() + n_, n_}; }
  // Segment slopes (y[i+1] - y[i]) / (x[i+1] - x[i]); negative on softening limbs.
  std::span<const double> slopes() const noexcept { return {data_.data() + 2 * n_, n_ - 1}; }
  std::size_t size() const noexcept { return n_; }
  const std::string& label() const noexcept { return label_; }
  // The largest segment slope (kPa/m or kN/m); the solver's mesh rule reads it.
  double max_slope() const noexcept { return max_slope_; }

  // Resistance at a movement: odd in the movement, or zero at zero and
  // negative movements when is_signed is false (a toe carries no tension).
  double value(double movement, bool is_signed = true) const noexcept;

  // A new curve with movements x * movement and resistances y * resistance.
  Curve scaled(double resistance = 1.0, double movement = 1.0) const;

  // One {"movement", "resistance"} map per point, the origin included.
  Json rows() const;

  // The movement y with y - c * t(y) = rhs on the odd extension t of the curve,
  // in closed form. Callers keep c >= 0 and c * max_slope() < 0.5, which makes
  // the left side strictly increasing with exactly one root.
  double relative_midpoint(double rhs, double coefficient) const noexcept;
  // The same, also giving the segment the root was found on, a guess for
  // value_on.
  double relative_midpoint(double rhs, double coefficient, std::size_t& segment) const noexcept;
  // value(movement), the very same number, without a search when movement
  // lies on the guessed segment (the solver evaluates the curve where
  // relative_midpoint has just found its root).
  double value_on(double movement, std::size_t segment) const noexcept;

 private:
  // x, then y, then the slopes, in one block.
  std::vector<double> data_;
  std::size_t n_ = 0;
  double max_slope_ = 0.0;
  std::string label_;
};

// The curve of a user table: rows of {"movement", "resistance"} in the given
// order, labelled "User defined".
Curve from_rows(std::span<const CurveRow> rows);
// The same over the table as stored.
Curve from_rows(const Json& rows);

// The blend first * (1 - fraction) + second * fraction over the union of both
// curves' movements, labelled "User defined, depth interpolation".
Curve mix_curves(const Curve& first, const Curve& second, double fraction);

// The soil values the transfer laws read. A number of 0 is blank (the law's
// default applies).
struct TransferSoil {
  std::string_view family;          // "Clay", "Sand", "Silt", "Rock", "User defined"
  std::string_view sand_tip_model;  // "Vijayvergiya (1977)" or "Mosher (1984)"
  double z_peak = 0.0;              // m, movement at the API shaft peak
  double t_res = 0.0;               // API clay residual ratio
  double phi = 0.0;                 // degrees
  double n60 = 0.0;
  double e50 = 0.0;  // clay strain at half the strength
  double zc = 0.0;   // m, critical toe movement
};

// The law values of a soil map (absent, null or non-number values are blank).
// The texts view into `soil`, which must outlive the result.
TransferSoil transfer_soil(const Json& soil);
// The law values of the profile's soil state at a depth; the texts view into
// its material, which lives as long as the profile.
TransferSoil transfer_soil(const SoilState& soil);

// The t-z curve of one published shaft law, scaled to the peak unit shaft
// resistance `maximum` (kPa) and, where the law is normalised by pile size, to
// the diameter (m). `soil` is the soil state at the depth.
Curve shaft_law(std::string_view kind, double diameter, double maximum, const TransferSoil& soil);
Curve shaft_law(std::string_view kind, double diameter, double maximum, const Json& soil);

// The movement at which the toe law `kind` reaches its full resistance, m:
// for "USACE" the knee of its curve (a sand's zc, else 0.04 D in clay and
// 0.05 D otherwise), for "Mosher (1984)" the zc of its toe model (the soil's
// own, else 0.05 D by Vijayvergiya or 6.35 mm by Mosher); 0 for any other law.
double toe_critical_movement(std::string_view kind, double diameter, const TransferSoil& soil);

// The friction angle (degrees) the Mosher laws use: the soil's own angle, or
// a fixed correlation with N60.
double transfer_friction_angle(const TransferSoil& soil);
double transfer_friction_angle(const Json& soil);

// The t-z curve at a depth from the user's tables (ascending depth):
// the first table above it, a blend between the tables that bracket it, the
// last table below it.
Curve manual_shaft(std::span<const ShaftTable> tables, double depth);
// The same over the tables as stored.
Curve manual_shaft(const Json& tables, double depth);

// Movements of the USACE toe curve, inches.
inline constexpr std::array<double, 10> USACE_QW_INCHES{0.0, 0.0001, 0.005, 0.01, 0.05,
                                                        0.1, 0.2,    0.5,   1.0,  2.0};

// The Q-w curve of the toe: toe force (kN) against toe movement (m) of a
// published law, for the toe diameter (m), the full toe resistance `maximum`
// (kN) and the soil at the toe.
Curve tip_law(std::string_view kind, double diameter, double maximum, const TransferSoil& soil);
Curve tip_law(std::string_view kind, double diameter, double maximum, const Json& soil);

}  // namespace tarvex::engine
