namespace tarvex::other {
namespace {
int count_rows(int n) { return n + 1; }
}  // namespace
}  // namespace tarvex::other
