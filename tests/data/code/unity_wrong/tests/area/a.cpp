/*
 * Scales a number by a file-local LIMIT of 1.0.
 */
namespace tarvex {
namespace {
constexpr double LIMIT = 1.0;
double scaled(double x) { return x * LIMIT; }
}  // namespace
double first(double x) { return scaled(x); }
}  // namespace tarvex
