/*
 * File-local helpers and constants sit beside an externally linked first_of in a nested namespace.
 */
#include "layer/layer.h"
namespace tarvex::layer::sub {
using detail::truthy;
using base::trim;
namespace {
// Dividing by 2.0 keeps the fraction: 3 gives 1.5.
double halved(int x) { return x / 2.0; }
int styles() { return 2; }
int widened(int x) { return x + 2; }
}  // namespace
static const double STEP = 0.25;
const int ROWS[] = {3, 4};
const double& first_of(const double* v) { return v[1]; }
constexpr double twice(double x) { return 2 * x; }
inline constexpr double SHARED = 1.0;
static_assert(sizeof(long) == 8);
}  // namespace tarvex::layer::sub
