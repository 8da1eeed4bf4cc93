#include "engine/profile/common.h"

#include <charconv>
#include <cmath>

#include <boost/math/quadrature/gauss.hpp>

#include "base/numtext.h"

namespace tarvex::engine {

void check_cancel(const CancelFn& cancel) {
  if (cancel && cancel()) throw AnalysisCancelled("Analysis cancelled");
}

std::string depth_text(double depth) { return base::format_g(depth + 0.0, 6); }

double interp(std::span<const double> depths, std::span<const double> values, double depth,
              double default_value) {
  const std::size_t n = depths.size();
  if (n == 0) return default_value;
  if (std::isnan(depth)) return depth;
  if (depth < depths[0]) return values[0];
  if (depth > depths[n - 1]) return values[n - 1];
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (depths[mid] <= depth) lo = mid + 1;
    else hi = mid;
  }
  const std::size_t j = lo - 1;
  if (j == n - 1 || depths[j] == depth) return values[j];
  const double s = (values[j + 1] - values[j]) / (depths[j + 1] - depths[j]);
  return values[j] + s * (depth - depths[j]);
}

namespace {

// A value the row lacks reads as NaN, which no comparison passes.
double row_number(const Json& row, std::string_view key) {
  return base::number_or(row, key, std::nan(""));
}

}  // namespace

double interp(const Json& rows, double depth, std::string_view key, double default_value) {
  if (!rows.is_array() || rows.empty()) return default_value;
  const std::size_t n = rows.size();
  if (std::isnan(depth)) return depth;
  auto x = [&](std::size_t i) { return row_number(rows[i], "depth"); };
  auto y = [&](std::size_t i) { return row_number(rows[i], key); };
  if (depth < x(0)) return y(0);
  if (depth > x(n - 1)) return y(n - 1);
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (x(mid) <= depth) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0) return y(0);  // only with rows out of order
  const std::size_t j = lo - 1;
  const double xj = x(j);
  if (j == n - 1 || xj == depth) return y(j);
  const double yj = y(j);
  const double s = (y(j + 1) - yj) / (x(j + 1) - xj);
  return yj + s * (depth - xj);
}

const GaussLegendre5& gauss_legendre_5() {
  static const GaussLegendre5 rule = [] {
    using Rule = boost::math::quadrature::gauss<double, 5>;
    const auto& a = Rule::abscissa();  // 0 and the positive nodes, ascending
    const auto& w = Rule::weights();
    GaussLegendre5 r{};
    r.nodes = {-a[2], -a[1], a[0], a[1], a[2]};
    r.weights = {w[2], w[1], w[0], w[1], w[2]};
    return r;
  }();
  return rule;
}

}  // namespace tarvex::engine
