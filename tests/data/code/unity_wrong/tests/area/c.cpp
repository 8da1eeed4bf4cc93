namespace tarvex {
namespace {
constexpr double LIMIT = 3.0;
}  // namespace
double third() { return LIMIT; }
}  // namespace tarvex
