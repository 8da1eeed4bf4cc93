namespace tarvex::layer {
namespace {
constexpr double STEP = 2.0;
}  // namespace
}  // namespace tarvex::layer
