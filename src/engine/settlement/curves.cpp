#include "engine/settlement/curves.h"
#include "engine/profile/record_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/json_append.h"
#include "base/json_dismantle.h"

namespace tarvex::engine {

namespace {

constexpr const char* BAD_ORDINATES =
    "Transfer curves require finite, nonnegative paired ordinates";
constexpr const char* NOT_INCREASING = "Curve abscissae must be strictly increasing";
constexpr const char* NO_ORIGIN = "Transfer curves must have zero resistance at zero movement";

}  // namespace

Curve::Curve(std::initializer_list<double> x, std::initializer_list<double> y, std::string label)
    : Curve(std::span<const double>(x.begin(), x.size()),
            std::span<const double>(y.begin(), y.size()), std::move(label)) {}

Curve::Curve(std::span<const double> x, std::span<const double> y, std::string label)
    : label_(std::move(label)) {
  if (x.empty() || x.size() != y.size()) throw AnalysisError(BAD_ORDINATES);
  for (double v : x)
    if (!std::isfinite(v)) throw AnalysisError(BAD_ORDINATES);
  for (double v : y)
    if (!std::isfinite(v)) throw AnalysisError(BAD_ORDINATES);
  for (double v : y)
    if (v < 0.0) throw AnalysisError(BAD_ORDINATES);

  const bool origin = x[0] > 0.0;
  const std::size_t n = x.size() + (origin ? 1 : 0);
  if (n < 2) throw AnalysisError(NOT_INCREASING);
  data_.resize(3 * n - 1);
  double* xs = data_.data();
  double* ys = xs + n;
  std::size_t k = 0;
  if (origin) {
    xs[0] = 0.0;
    ys[0] = 0.0;
    k = 1;
  }
  std::copy(x.begin(), x.end(), xs + k);
  std::copy(y.begin(), y.end(), ys + k);
  for (std::size_t i = 1; i < n; ++i)
    if (!(xs[i] > xs[i - 1])) throw AnalysisError(NOT_INCREASING);
  if (xs[0] != 0.0 || ys[0] != 0.0) throw AnalysisError(NO_ORIGIN);

  n_ = n;
  double* slopes = ys + n;
  max_slope_ = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    slopes[i] = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]);
    max_slope_ = std::max(max_slope_, slopes[i]);
  }
}

double Curve::value(double movement, bool is_signed) const noexcept {
  if (!is_signed && movement <= 0.0) return 0.0;
  const double a = std::fabs(movement);
  const double* xs = data_.data();
  const double* ys = xs + n_;
  double r;
  if (!(a < xs[n_ - 1])) {
    if (std::isnan(a)) return a;
    r = ys[n_ - 1];
  } else {
    // xs[j] <= a < xs[j + 1]; a >= 0 = xs[0], so j >= 0.
    const std::size_t j = static_cast<std::size_t>(std::upper_bound(xs, xs + n_, a) - xs) - 1;
    const double* slope = ys + n_;
    r = slope[j] * (a - xs[j]) + ys[j];
  }
  return movement < 0.0 ? -r : r;
}

Curve Curve::scaled(double resistance, double movement) const {
  // Laws make short curves: their scaled points fit on the stack.
  constexpr std::size_t SHORT = 16;
  std::array<double, 2 * SHORT> local;
  std::vector<double> heap;
  double* xs = local.data();
  if (n_ > SHORT) {
    heap.resize(2 * n_);
    xs = heap.data();
  }
  double* ys = xs + n_;
  for (std::size_t i = 0; i < n_; ++i) xs[i] = data_[i] * movement;
  for (std::size_t i = 0; i < n_; ++i) ys[i] = data_[n_ + i] * resistance;
  return Curve(std::span<const double>(xs, n_), std::span<const double>(ys, n_), label_);
}

Json Curve::rows() const {
  Json out = Json::array();
  const base::DismantleOnUnwind guard_out(out);
  out.get_ref<Json::array_t&>().reserve(n_);
  const auto xs = x();
  const auto ys = y();
  for (std::size_t i = 0; i < n_; ++i) {
    Json row = Json::object();
    row.get_ref<Json::object_t&>().reserve(2);
    base::append_member(row, keys::MOVEMENT, xs[i]);
    base::append_member(row, keys::RESISTANCE, ys[i]);
    out.push_back(std::move(row));
  }
  return out;
}

double Curve::relative_midpoint(double rhs, double coefficient) const noexcept {
  std::size_t segment = 0;
  return relative_midpoint(rhs, coefficient, segment);
}

double Curve::value_on(double movement, std::size_t segment) const noexcept {
  const double a = std::fabs(movement);
  const double* xs = data_.data();
  // The segment value's search would find: xs[j] <= a < xs[j + 1] (false for NaN).
  if (segment + 1 < n_ && xs[segment] <= a && a < xs[segment + 1]) {
    const double r = slopes()[segment] * (a - xs[segment]) + xs[n_ + segment];
    return movement < 0.0 ? -r : r;
  }
  return value(movement);
}

double Curve::relative_midpoint(double rhs, double coefficient,
                                std::size_t& segment) const noexcept {
  const double c = coefficient;
  const double sign = rhs < 0.0 ? -1.0 : 1.0;
  const double target = std::fabs(rhs);
  const double* xs = data_.data();
  const double* ys = xs + n_;
  const std::size_t last = n_ - 1;
  if (target >= xs[last] - c * ys[last]) {
    segment = last;  // beyond the last point: no segment
    return sign * (target + c * ys[last]);
  }
  // Count the mapped values m[i] = x[i] - c * y[i] not greater than target;
  // they rise strictly under the callers' bound on c, so bisection applies.
  std::size_t lo = 0;
  std::size_t hi = n_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (xs[mid] - c * ys[mid] <= target) lo = mid + 1;
    else hi = mid;
  }
  std::size_t j = lo == 0 ? 0 : lo - 1;
  if (j > last - 1) j = last - 1;
  segment = j;
  const double s = slopes()[j];
  return sign * (target + c * (ys[j] - s * xs[j])) / (1.0 - c * s);
}

Curve from_rows(std::span<const CurveRow> rows) {
  std::vector<double> xs;
  std::vector<double> ys;
  xs.reserve(rows.size());
  ys.reserve(rows.size());
  for (const CurveRow& row : rows) {
    xs.push_back(row.movement);
    ys.push_back(row.resistance);
  }
  return Curve(xs, ys, "User defined");
}

Curve from_rows(const Json& rows) { return from_rows(read_curve_rows(rows)); }

Curve mix_curves(const Curve& first, const Curve& second, double fraction) {
  std::vector<double> xs;
  xs.reserve(first.size() + second.size());
  std::set_union(first.x().begin(), first.x().end(), second.x().begin(), second.x().end(),
                 std::back_inserter(xs));
  std::vector<double> ys(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    ys[i] = first.value(xs[i]) * (1.0 - fraction) + second.value(xs[i]) * fraction;
  return Curve(xs, ys, "User defined, depth interpolation");
}

}  // namespace tarvex::engine
