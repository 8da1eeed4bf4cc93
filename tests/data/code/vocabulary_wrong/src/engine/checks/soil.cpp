// Soil checks that keep lists and bounds of their own: each is refused.
constexpr std::array<std::string_view, 2> POSITIVE{"e50", "ocr"};
bool ratio_ok(const Json& m) { return within(number(m, "t_res"), 0, 1); }
bool factors_ok(const Json& m) {
  const double shaft = number(m, "rf_shaft");
  return shaft >= 0 && shaft <= 1;
}
bool angle_ok(const Json& m) { return number(m, "delta") < 90; }
bool weight_ok(const Json& b) { return !(number(b, "gamma") <= 0); }
// An entered value and a law's own threshold are no bounds, nor is a
// record's range.
bool entered(const Json& m) { return number(m, "su_remolded") > 0 && number(m, "phi") > 5; }
bool judged(const Json& m) { return in_range(field("materials.t_res").range, number(m, "t_res")); }
