#pragma once
#include <cmath>

namespace tarvex::base {

// Compensated (Neumaier) summation in the order the values are added. The
// compensation is left out when it is zero or not finite, so an overflowed sum
// stays infinite rather than turning into NaN, and -0.0 keeps its sign.
class NeumaierSum {
 public:
  void add(double x) {
    const double t = sum_ + x;
    if (std::fabs(sum_) >= std::fabs(x)) comp_ += (sum_ - t) + x;
    else comp_ += (x - t) + sum_;
    sum_ = t;
  }
  double value() const { return comp_ != 0.0 && std::isfinite(comp_) ? sum_ + comp_ : sum_; }

 private:
  double sum_ = 0.0;
  double comp_ = 0.0;
};

}  // namespace tarvex::base
