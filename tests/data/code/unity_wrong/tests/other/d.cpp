namespace tarvex {
namespace {
double scaled(double x) { return x; }
}  // namespace
double fourth(double x) { return scaled(x); }
}  // namespace tarvex
