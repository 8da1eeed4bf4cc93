/*
 * File-local constants and helpers, kept internal by the unnamed namespace, static or const, sit
 * beside externally linked functions such as first_of.
 */
namespace tarvex::layer {
using base::truthy;
using base::trim;
namespace {
constexpr double STEP = 0.5;
int count_rows(int n) { return n; }
int widened(int x) { return x + 1; }
}  // namespace
static double halved(double x) { return x / 2; }
const int ROWS[] = {1, 2};
// Returns a reference into the caller's array.
const double& first_of(const double* v) { return v[0]; }
constexpr double twice(double x) { return 2 * x; }
inline constexpr double SHARED = 1.0;
static_assert(sizeof(int) == 4);
struct Shared {
  int styles() const;
};
int Shared::styles() const { return 1; }
}  // namespace tarvex::layer
