// A step that lists the design bases itself, falls back on a default of its
// own and builds a new load case of defaults: each is refused.
Json bases() { return Json::array({"Nominal", "ASD", "LRFD"}); }
double factor(const Json& c) { return base::number_or(c, "safety_factor", 2.5); }
Json new_load() { return Json{{"load", 0.0}, {"tip_movement", 0.0}}; }
// Two methods named together are logic about them, not a list of choices.
bool offshore(const std::string& m) { return one_of(m, {"ICP", "UWA"}); }
// A default behind a block found by a call of its own.
std::string system(const Json& p) { return base::text_or(base::child(p, "options"), "units", "SI"); }
// The drawing's readers name the owner, not a default.
double length(const Json& s) { return f::number(s, "length", "a pile section"); }
// A soil that starts from its record's default, and a form field with its
// own bounds and the record's label written again.
struct Soil {
  double ocr = 1.0;
  double phi = 0.0;
  double depth = 0.8;
};
Json ratio_field() { return Json{{"key", "net_area_ratio"}, {"lo", 0.0}, {"hi", 1.0}}; }
Json nkt_field() { return Json{{"key", "nkt"}, {"label", "Nkt (0 = auto)"}}; }
Json any_field() { return Json{{"key", "shown"}, {"lo", 0.0}}; }
Json record_field() { return Json{{"field", "cpt_options.nkt"}}; }
