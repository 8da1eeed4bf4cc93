namespace tarvex::layer {
namespace {
int count_rows(long n) { return static_cast<int>(n); }
}  // namespace
}  // namespace tarvex::layer
