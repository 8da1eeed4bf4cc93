/*
 * Scales an int by a file-local LIMIT: second(3) gives 6.0.
 */
namespace tarvex {
namespace {
constexpr double LIMIT = 2.0;
double scaled(int x) { return x * LIMIT; }
struct Row {
  int count = 0;
};
void helper() {
  int local = 0;
  (void)local;
}
}  // namespace
double second(int x) { return scaled(x); }
}  // namespace tarvex
