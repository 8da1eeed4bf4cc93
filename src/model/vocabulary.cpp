/*
 * Builds one static table with a record for each project field (kind, label, unit, default, range,
 * choices) and answers questions from it: defaults of blocks and new rows, refusals of values,
 * names of changes, wording of limits. Patterns are dotted paths without row numbers, and the part
 * before the last dot names the parent. The order of steps in build() matters, because bottom soil
 * fields borrow from the material row's records and judge_soil_fields copies finished ranges.
 * index() builds the table on first use and hands it out as const, so pointers to records stay
 * valid. Limits are kept in stored units and converted by limit_text.
 */
#include "model/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "model/choices.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/units.h"

namespace tarvex::model {

namespace {

// One record under construction: the kind's defaults first, then the
// settings of the field.
class Entry {
 public:
  // The reference leads into Records::out, so a chain of settings must be finished before the next
  // record is added: growing the vector may move the records and leave the Entry dangling.
  explicit Entry(FieldRecord& r) : r_(r) {}
  Entry& unit(std::string u) {
    r_.unit = std::move(u);
    return *this;
  }
  Entry& at_least(double lo) {
    r_.range.lo = lo;
    return *this;
  }
  Entry& above(double lo) {
    // above and at_least both write lo, but at_least does not clear lo_open, so a chain should use
    // one of them. The same holds for below and at_most.
    r_.range.lo = lo;
    r_.range.lo_open = true;
    return *this;
  }
  Entry& at_most(double hi) {
    r_.range.hi = hi;
    return *this;
  }
  Entry& below(double hi) {
    r_.range.hi = hi;
    r_.range.hi_open = true;
    return *this;
  }
  // |value| <= limit, as the geometry limits judge.
  Entry& within(double limit) {
    r_.range.lo = -limit;
    r_.range.hi = limit;
    return *this;
  }
  Entry& whole() {
    r_.range.whole = true;
    return *this;
  }
  Entry& only(std::vector<double> values) {
    r_.range.only = std::move(values);
    return *this;
  }
  Entry& sentence(std::string s) {
    r_.range.sentence = std::move(s);
    return *this;
  }
  // Kept apart from the range, because number_refusal applies it only where the place is in use. A
  // section width of 0 thus passes as a stored value and is refused when the form needs it.
  Entry& in_use(double minimum = MIN_POSITIVE) {
    r_.in_use_minimum = minimum;
    return *this;
  }
  Entry& pile_minimum(double smallest) {
    r_.pile_minimum = smallest;
    return *this;
  }
  Entry& report(std::string label) {
    r_.report_label = std::move(label);
    return *this;
  }
  // A starting value for new rows only. new_row_fields writes it over the fallback, while
  // default_fields ignores it, so a row that lacks the field still reads as the fallback.
  Entry& fresh(double value) {
    r_.fresh = value;
    return *this;
  }
  Entry& engine() {
    r_.engine_soil = true;
    return *this;
  }
  // Lists the values that go with a choice, keyed by the bare field names of the same row, without
  // the table prefix. new_row_fields applies those that belong to the default choice.
  Entry& brings(std::string choice, std::vector<std::pair<std::string, double>> values) {
    r_.brings.push_back({std::move(choice), std::move(values)});
    return *this;
  }
  // A field may hold several rules, and their order counts: zero_note quotes the first. The value
  // is given only where the 0 stands for one fixed number; blank_value throws for a rule that has
  // words alone.
  Entry& blank(std::string rule, std::string words, std::optional<double> value = {}) {
    r_.blank.push_back({std::move(rule), std::move(words), value});
    return *this;
  }
  Entry& brings_choice(std::string choice, std::string key, std::string value) {
    r_.brings.push_back({std::move(choice), {}, {{std::move(key), std::move(value)}}});
    return *this;
  }

 private:
  FieldRecord& r_;
};

class Records {
 public:
  // Records stay in the order of these calls, and vocabulary() and fields_of return them in that
  // order. The Entry returned refers to the new last record.
  Entry add(std::string pattern, FieldKind kind, std::string label, Json fallback) {
    FieldRecord r;
    r.pattern = std::move(pattern);
    r.kind = kind;
    r.label = std::move(label);
    r.fallback = std::move(fallback);
    out.push_back(std::move(r));
    return Entry(out.back());
  }
  Entry block(std::string pattern) { return add(std::move(pattern), FieldKind::block, "", Json()); }
  Entry table(std::string pattern, std::string label = {}) {
    return add(std::move(pattern), FieldKind::table, std::move(label), Json::array());
  }
  Entry flag(std::string pattern, std::string label, bool fallback = false) {
    return add(std::move(pattern), FieldKind::flag, std::move(label), Json(fallback));
  }
  Entry integer(std::string pattern, std::string label, long long fallback) {
    return add(std::move(pattern), FieldKind::integer, std::move(label), Json(fallback));
  }
  Entry number(std::string pattern, std::string label, std::string unit, double fallback = 0.0) {
    return add(std::move(pattern), FieldKind::number, std::move(label), Json(fallback))
        .unit(std::move(unit));
  }
  // Free text a user types: names, notes.
  Entry text(std::string pattern, std::string label, std::string fallback = {}) {
    // out.back() is still the record of e, since nothing is added in between. The limit counts
    // characters as characters() does, not bytes.
    Entry e = add(std::move(pattern), FieldKind::text, std::move(label), Json(std::move(fallback)));
    out.back().max_length = MAX_TEXT_LENGTH;
    return e;
  }
  // Text the program writes (identifiers, tags, colours).
  Entry code(std::string pattern, std::string fallback = {}) {
    return add(std::move(pattern), FieldKind::text, "", Json(std::move(fallback)));
  }
  template <typename List>
  Entry choice(std::string pattern, std::string label, const List& choices,
               std::string_view fallback = {}) {
    std::vector<std::string> all(choices.begin(), choices.end());
    // Without a fallback the first choice becomes the default, so reordering a list of choices
    // changes the default of its field. The list must then hold at least one name, because front()
    // of an empty vector is undefined.
    Json initial(std::string(fallback.empty() ? std::string_view(all.front()) : fallback));
    Entry e = add(std::move(pattern), FieldKind::choice, std::move(label), std::move(initial));
    out.back().choices = std::move(all);
    return e;
  }
  template <typename List>
  Entry choice_list(std::string pattern, std::string label, const List& choices, Json fallback) {
    // Here the default is a whole list supplied by the caller and is not derived from choices, so
    // its names must be spelled as they are there, or list_refusal would refuse the default
    // itself.
    Entry e =
        add(std::move(pattern), FieldKind::choice_list, std::move(label), std::move(fallback));
    out.back().choices.assign(choices.begin(), choices.end());
    return e;
  }

  std::vector<FieldRecord> out;
};

constexpr std::string_view FACTORS = "Resistance and uplift factors must be in (0, 1].";
constexpr std::string_view MODIFIER_FACTORS =
    "Resistance factors must be nonnegative; the movement factor must be positive.";
constexpr std::string_view CPT_SETTINGS =
    "CPT net area ratio must be between 0 and 1, and Nkt nonnegative (0 = automatic).";
constexpr std::string_view CPT_READINGS = "CPT qc and fs cannot be negative.";
constexpr std::string_view ONE_TO_TEN_THOUSAND = "{label}: enter an integer between 1 and 10000.";

// What a blank soil coefficient of a material row means to the analysis.
void soil_blank_rules(Entry e, std::string_view key) {
  // The first rule given for a key is the one zero_note quotes, so the order within a branch is
  // visible to the user for alpha and t_res. A key without a branch gets no rule and must not be
  // passed to zero_note.
  constexpr std::string_view API_DELTA_TABLE = "API table by \u03b4 = \u03c6 \u2212 5\u00b0";
  if (key == "phi")
    e.blank("spt", "SPT correlation from N60").blank("mosher", "Mosher: N60 table");
  else if (key == "k0") e.blank("default", "API default", 0.8);
  else if (key == "usace_k") e.blank("k0", "K\u2080 of this soil").blank("default", "API default");
  else if (key == "nq") e.blank("api", std::string(API_DELTA_TABLE));
  else if (key == "shaft_limit")
    e.blank("api", std::string(API_DELTA_TABLE))
        .blank("none", "no limit")
        .blank("others", "no limit in the other methods");
  else if (key == "tip_limit")
    e.blank("api", "API table by Nq")
        .blank("none", "no limit")
        .blank("others", "no limit in the other methods");
  else if (key == "delta")
    e.blank("cpt", "ICP, UWA: \u03c6 \u2212 5\u00b0")
        .blank("usace", "USACE: \u03b4/\u03c6 of the pile material")
        .blank("fhwa", "FHWA: Nordlund \u03b4/\u03c6 chart")
        .blank("icp_clay", "ICP, UWA, Fugro: chart by plasticity index");
  else if (key == "alpha") e.blank("tomlinson", "Tomlinson");
  else if (key == "z_peak") e.blank("api_clay", "API: 0.01 D", 0.01).blank("api", "API t-z law");
  else if (key == "t_res") e.blank("api", "API default", 0.9);
  else if (key == "zc")
    e.blank("usace", "USACE: 0.05 D")
        .blank("vijayvergiya", "Vijayvergiya: 0.05 D", 0.05)
        .blank("mosher", "Mosher: 6.35 mm", 0.00635);
  else if (key == "usace_nq")
    e.blank("usace", "USACE chart by \u03c6").blank("silt", "USACE: 1 for silt without \u03c6");
  else if (key == "critical_depth")
    e.blank("usace", "USACE: 10, 15 or 20 B by \u03c6").blank("stress", "USACE: depth of 3500 psf");
  else if (key == "fhwa_nq" || key == "fhwa_tip_limit") e.blank("fhwa", "FHWA chart by \u03c6");
  else if (key == "fhwa_alpha_tip") e.blank("fhwa", "FHWA chart by \u03c6 and embedment");
  else if (key == "nordlund_k") e.blank("fhwa", "Nordlund chart by \u03c6, taper and volume");
  else if (key == "nordlund_cf") e.blank("fhwa", "Nordlund chart by \u03c6 and \u03b4/\u03c6");
  else if (key == "rf_shaft") e.blank("project", "LRFD shaft resistance factor");
  else if (key == "rf_tip") e.blank("project", "LRFD tip resistance factor");
}

// The record of pattern among those built so far.
FieldRecord& field_in(std::vector<FieldRecord>& out, std::string_view pattern) {
  // The pattern must already have been added, as the position found is dereferenced directly. The
  // reference holds only until the next add.
  return *std::find_if(out.begin(), out.end(),
                       [&](const FieldRecord& r) { return r.pattern == pattern; });
}

// "(0 = 0.9)", "(0 = Tomlinson)": what a 0 of a soil field stands for, from
// the first blank rule of the material row's record (a graded layer's
// bottom means the same).
std::string zero_note(Records& v, const std::string& key) {
  // Reads the material row's record even for a field of the bottom block, so the row's field must
  // exist by then and carry at least one blank rule.
  const FieldRecord::BlankRule& b = field_in(v.out, "materials." + key).blank.front();
  return "(0 = " + (b.value ? base::shortest(*b.value) : b.words) + ")";
}

// The soil fields of a material row, or of its bottom block (prefix
// "materials.bottom"), that share their meaning and range.
void soil_number(Records& v, const std::string& prefix, const char* key, bool engine) {
  // Adds one record whose unit, default and range follow from the key alone. The row and its
  // bottom block run through the same branches, so a field has the same range in both. The row
  // alone receives the blank rules, the minimum in use and the values for a new soil.
  const std::string p = prefix + "." + key;
  const std::string k = key;
  // A fallback must be passed where 0 lies outside the range: ocr and e50 must be above 0, so they
  // start at 1 and 0.01.
  auto n = [&](std::string unit, double fallback = 0.0) {
    Entry e = v.number(p, std::string(soil_label(key)), std::move(unit), fallback);
    if (engine) e.engine();
    return e;
  };
  if (k == "gamma" || k == "gamma_sat") {
    // A material's own unit weights are what every layer of it weighs. A
    // new soil starts from a common clay's, so that it can be opened,
    // previewed and filled from a sounding without placeholders.
    Entry e = n("unit_weight").at_least(0);
    // A bottom block starts with weights of 0, which its range accepts; the demand that they be
    // above 0 is added for the analysis by judge_soil_fields.
    if (prefix == "materials") e.in_use().fresh(k == "gamma" ? 18.0 : 20.0);
  } else if (k == "phi") n("\u00b0").at_least(0).below(90);
  else if (k == "ocr") n("", 1.0).above(0);
  else if (k == "delta") n("\u00b0").at_least(0).below(90);
  else if (k == "alpha") n("").at_least(0).at_most(1);
  else if (k == "e50") n("", 0.01).above(0);
  else if (k == "t_res") n("", 0.9).at_least(0).at_most(1);
  else if (k == "rf_shaft" || k == "rf_tip") n("").at_least(0).at_most(1);
  else if (k == "pi") n("%").at_least(0);
  else if (k == "z_peak" || k == "zc") n("movement").at_least(0);
  else if (k == "dilation") n("movement", 2e-05).at_least(0);
  else if (k == "critical_depth") n("length").at_least(0);
  else if (k == "su_top" || k == "su_bottom" || k == "shaft_limit" || k == "tip_limit" ||
           k == "su_remolded" || k == "fhwa_tip_limit" || k == "user_shaft" || k == "user_tip")
    n("stress").at_least(0);
  else n("").at_least(0);  // n60, k0, nq and the chart factors
  // The blank rules must be in place before zero_note reads them for the sentences below. With
  // them alpha's sentence ends in "(0 = Tomlinson)." and that of t_res in "(0 = 0.9).", for the
  // row and the bottom alike.
  if (prefix == "materials") soil_blank_rules(Entry(v.out.back()), k);
  if (k == "alpha" || k == "t_res")
    v.out.back().range.sentence = "{label} must be between 0 and 1 " + zero_note(v, k) + ".";
}

// What the analysis's checks of a soil material judge, in the order their
// findings name the fields: first the fields of the lists, then those
// judged one by one; a graded layer's bottom values in one finding.
void judge_soil_fields(std::vector<FieldRecord>& out) {
  // Numbers are handed out in the order of the calls below and start at 1. judged_fields sorts by
  // them, so moving a call changes the order of the findings.
  std::size_t order = 0;
  const auto judge = [&](const std::string& pattern, std::string sentence, bool alone = false) {
    FieldRecord& r = field_in(out, pattern);
    // Copies the range as it stands and gives the copy its own sentence. Changes made through the
    // returned pointer therefore alter what the analysis judges, not what is accepted on entry: a
    // bottom gamma of 0 can be stored but fails the judged range, whose lower bound is open.
    r.judged = FieldRecord::Judged{r.range, ++order, alone};
    r.judged->range.sentence = std::move(sentence);
    return &r.judged->range;
  };
  const std::string positive = "{label} must be positive.";
  const std::string non_negative = "{label} cannot be negative.";
  for (const char* key : {"e50", "ocr"}) judge(std::string("materials.") + key, positive);
  for (const char* key : {"su_remolded", "n60", "pi", "nq", "usace_nq", "usace_k", "fhwa_nq", "zc",
                          "z_peak", "dilation", "critical_depth", "nordlund_k", "nordlund_cf",
                          "fhwa_tip_limit", "fhwa_alpha_tip", "user_shaft", "user_tip"})
    judge(std::string("materials.") + key, non_negative);
  judge("materials.t_res", field_in(out, "materials.t_res").range.sentence);
  judge("materials.delta", "{label} must be at least 0 and below 90\u00b0.", true);
  judge("materials.k0", non_negative, true);
  judge("materials.alpha", field_in(out, "materials.alpha").range.sentence, true);
  // A graded layer's bottom must weigh something, where a commit takes 0.
  for (const char* key : {"gamma", "gamma_sat"})
    judge(std::string("materials.bottom.") + key, {})->lo_open = true;
  for (const char* key : {"e50", "shaft_limit", "tip_limit", "user_shaft", "user_tip", "z_peak",
                          "su_remolded", "nq", "k0", "n60", "phi", "t_res"})
    judge(std::string("materials.bottom.") + key, {});
}

// A field below the top level needs a record for its block or table too. The defaults and the
// change walk descend through those records, so a field whose parent has none would be passed over
// by both.
std::vector<FieldRecord> build() {
  Records v;
  v.code("format", std::string(FORMAT));
  v.integer("version", "", VERSION);
  v.flag("_blank", "", true);

  v.block("info");
  v.text("info.name", "Title").report("Name");
  v.text("info.number", "Project number").report("Number");
  v.text("info.engineer", "Designer");
  v.text("info.company", "Company");
  v.text("info.notes", "Description").report("Notes");
  v.text("info.date", "Date");

  v.block("options");
  v.choice("options.units", "Unit system", UNIT_SYSTEMS);
  v.choice("options.mode", "Computation mode", MODE_KEYS);
  v.choice("options.installation", "Pile installation", INSTALLATIONS);
  v.flag("options.cpt", "Input CPT Measurements");
  v.flag("options.downdrag", "Include Soil Settlement / Downdrag");
  v.flag("options.modifiers", "Include Load-transfer Modification Factors");
  v.flag("options.load_test", "Input Data from Load Test for Comparison to Computed Values");
  v.flag("options.use_elevation", "Use elevations instead of depths");
  v.number("options.surface_elevation", "Elevation at Soil Surface", "length")
      .within(MAX_ELEVATION);

  v.block("pile");
  v.number("pile.free_length", "Pile Length Above Ground (free)", "length").within(MAX_LENGTH);
  v.number("pile.batter", "Batter from Vertical", "\u00b0")
      .at_least(0)
      .below(90)
      .sentence("Batter must be between 0 and 90 degrees from vertical.");
  v.choice("pile.tip", "Tip Condition", TIP_CONDITIONS);

  v.table("sections", "Pile sections");
  v.code("sections.id");
  v.text("sections.name", "Name", "Section 1");
  // The smallest sizes of any pile (micropiles, the thinnest steel walls):
  // below them a value is most likely meant in a larger unit.
  v.number("sections.length", "Length of Section", "length")
      .at_least(0)
      .at_most(MAX_LENGTH)
      .in_use()
      .pile_minimum(1.0);
  // A pipe is of steel unless its material was given.
  v.choice("sections.shape", "Section Type", SHAPES).brings_choice("Pipe", "material", "Steel");
  v.number("sections.diameter", "Diameter", "diameter")
      .at_least(0)
      .at_most(MAX_WIDTH)
      .in_use()
      .pile_minimum(0.05);
  v.number("sections.width", "Section Width", "diameter")
      .at_least(0)
      .at_most(MAX_WIDTH)
      .in_use()
      .pile_minimum(0.05);
  v.number("sections.wall", "Wall Thickness", "diameter")
      .at_least(0)
      .at_most(MAX_WIDTH)
      .in_use()
      .pile_minimum(0.002);
  v.number("sections.area", "Cross-sectional Area", "area").at_least(0).in_use().pile_minimum(1e-4);
  v.number("sections.perimeter", "Contact Perimeter", "length")
      .at_least(0)
      .in_use()
      .pile_minimum(0.1);
  v.number("sections.base_area", "Bearing Area", "area").at_least(0).pile_minimum(1e-4);
  v.number("sections.modulus", "Elastic Modulus E", "modulus").at_least(0).in_use();
  v.number("sections.modulus_bottom", "E at Section Bottom (0 = constant)", "modulus").at_least(0);
  v.number("sections.unit_weight", "Unit Weight", "unit_weight").at_least(0);
  // Timber and Other bring nothing: choosing them keeps what the row holds.
  v.choice("sections.material", "Material", SECTION_MATERIALS)
      .brings("Concrete", {{"modulus", 30000.0}, {"unit_weight", 24.0}})
      .brings("Steel", {{"modulus", 200000.0}, {"unit_weight", 78.5}});
  v.number("sections.diameter_bottom", "Diameter at Section Bottom (0 = straight)", "diameter")
      .at_least(0)
      .at_most(MAX_WIDTH)
      .pile_minimum(0.05);
  v.choice("sections.nordlund_type", "Nordlund Pile Type (FHWA)", NORDLUND_TYPES);

  v.table("materials", "Soil materials");
  v.code("materials.id");
  v.text("materials.name", std::string(soil_label("name")), "Soil 1");
  v.choice("materials.family", std::string(soil_label("family")), SOIL_FAMILIES);
  soil_number(v, "materials", "gamma", false);
  soil_number(v, "materials", "gamma_sat", false);
  v.code("materials.color", std::string(SOIL_COLORS[0]));
  for (const char* key : {"su_top", "su_bottom", "phi", "n60", "ocr"})
    soil_number(v, "materials", key, false);
  v.number("materials.dr", "", "");
  for (const char* key : {"k0", "delta", "alpha"}) soil_number(v, "materials", key, false);
  v.number("materials.beta", "", "", 0.25);
  for (const char* key :
       {"shaft_limit", "tip_limit", "nq", "pi", "su_remolded", "e50", "z_peak", "t_res", "zc"})
    soil_number(v, "materials", key,
                std::string_view(key) != "shaft_limit" && std::string_view(key) != "tip_limit");
  v.choice("materials.sand_tip_model", std::string(soil_label("sand_tip_model")),
           SAND_TIP_MODELS)
      .engine();
  for (const char* key : {"usace_nq", "usace_k", "fhwa_nq", "critical_depth"})
    soil_number(v, "materials", key, true);
  v.flag("materials.long_pile", std::string(soil_label("long_pile"))).engine();
  for (const char* key :
       {"dilation", "nordlund_k", "nordlund_cf", "fhwa_alpha_tip", "fhwa_tip_limit"})
    soil_number(v, "materials", key, true);
  v.choice("materials.tomlinson_graph", std::string(soil_label("tomlinson_graph")),
           TOMLINSON_GRAPHS)
      .engine();
  v.flag("materials.gradient", std::string(soil_label("gradient"))).engine();
  for (const char* key : {"rf_shaft", "rf_tip", "user_shaft", "user_tip"})
    soil_number(v, "materials", key, true);
  v.choice("materials.tz_law", std::string(soil_label("tz_law")), TZ_LAWS).engine();
  v.block("materials.bottom").engine();
  for (const char* key : {"gamma", "gamma_sat", "phi", "shaft_limit", "tip_limit", "user_shaft",
                          "user_tip", "e50", "z_peak", "t_res", "n60", "k0", "nq", "su_remolded"})
    soil_number(v, "materials.bottom", key, false);
  // Must follow the last materials.bottom field, because it looks patterns up and copies their
  // finished ranges. Later additions do no harm, as each copy is held within its own record.
  judge_soil_fields(v.out);

  v.table("layers", "Soil layers");
  v.number("layers.thickness", "Thickness", "length").at_least(0).at_most(MAX_LENGTH);
  v.code("layers.material_id");

  v.block("water");
  v.flag("water.enabled", "Water table");
  v.number("water.depth", "Water table depth", "length").at_least(0).at_most(MAX_LENGTH);

  v.block("solver");
  v.integer("solver.increments", "Number of Pile Increments", 100)
      .at_least(1)
      .at_most(10000)
      .whole()
      .sentence(std::string(ONE_TO_TEN_THOUSAND))
      .report("Number of pile increments");
  v.integer("solver.max_iterations", "Maximum Number of Iterations", 500)
      .at_least(1)
      .at_most(10000)
      .whole()
      .sentence(std::string(ONE_TO_TEN_THOUSAND))
      .report("Maximum number of iterations");
  // {hi} is filled in by limit_text when the message is made, so the sentence follows the limit
  // and reads "at most 0.1" here. Being above 0, the lower bound refuses 0 itself.
  v.number("solver.tolerance", "Convergence Tolerance (relative force)", "", 1e-05)
      .above(0)
      .at_most(0.1)
      .sentence("Convergence tolerance must be positive and at most {hi} (relative force).")
      .report("Convergence tolerance (relative force)");
  v.flag("solver.align_boundaries", "Align increments to soil boundaries and movement changes");

  v.block("capacity");
  v.choice_list("capacity.methods", "Capacity methods", METHODS, Json::array({"API"}));
  v.choice("capacity.reference", "Transfer basis", METHODS);
  v.choice("capacity.design", "Design basis", DESIGN_BASES);
  v.number("capacity.safety_factor", "ASD safety factor", "", 2.5)
      .above(1)
      .sentence("ASD safety factor must be greater than 1.");
  v.number("capacity.phi_shaft", "LRFD \u00b7 shaft resistance factor", "", 0.55)
      .above(0)
      .at_most(1)
      .sentence(std::string(FACTORS))
      .report("LRFD shaft resistance factor");
  v.number("capacity.phi_tip", "LRFD \u00b7 tip resistance factor", "", 0.5)
      .above(0)
      .at_most(1)
      .sentence(std::string(FACTORS))
      .report("LRFD tip resistance factor");
  v.number("capacity.uplift_factor", "Uplift shaft reduction", "", 0.8)
      .above(0)
      .at_most(1)
      .sentence("The uplift shaft reduction factor must be in (0, 1].");
  // The listed values are compared exactly, without round-off slack: 1.5 is accepted and 1.5000001
  // is not.
  v.number("capacity.tip_average", "Tip averaging radius", "")
      .only({0.0, 1.5, 3.0})
      .sentence("Tip averaging must be 0, 1.5 or 3 diameters.")
      .report("Tip averaging radius (D)");
  v.number("capacity.shaft_start", "Ignore shaft resistance above", "length")
      .at_least(0)
      .sentence("Shaft resistance start depth must be within the embedded pile.");
  v.flag("capacity.include_weight", "Include pile weight and buoyancy");
  v.number("capacity.increment", "Capacity step (0 = automatic)", "length")
      .at_least(0)
      .sentence("Capacity increment cannot be negative.");
  v.integer("capacity.print_every", "Print every N capacity steps", 1)
      .at_least(1)
      .whole()
      .sentence("Print every N capacity steps must be a whole number of at least 1.");
  v.choice("capacity.usace_dc", "USACE critical depth", USACE_CRITICAL_DEPTHS);
  v.choice("capacity.clay_toe", "Clay toe, ICP / Fugro / UWA", CLAY_TOES);

  v.block("transfer");
  v.choice("transfer.shaft_source", "Shaft t-z curves", CURVE_SOURCES);
  v.choice("transfer.tip_source", "Tip Q-w curve", CURVE_SOURCES);
  v.choice("transfer.method", "Model", TRANSFER_METHODS);
  v.choice("transfer.clay_model", "Clay", CLAY_MODELS);
  v.choice("transfer.sand_model", "Sand", SAND_MODELS);
  v.table("transfer.shaft_curves", "Shaft t-z curves");
  v.code("transfer.shaft_curves.id");
  v.text("transfer.shaft_curves.name", "Curve");
  v.number("transfer.shaft_curves.depth", "Depth below ground", "length");
  v.table("transfer.shaft_curves.points", "Points");
  v.number("transfer.shaft_curves.points.movement", "Movement z", "movement").at_least(0);
  v.number("transfer.shaft_curves.points.resistance", "Unit Friction t", "stress").at_least(0);
  v.table("transfer.tip_points", "Tip Q-w curve");
  v.number("transfer.tip_points.movement", "Tip Movement w", "movement").at_least(0);
  v.number("transfer.tip_points.resistance", "Tip Force Q", "force").at_least(0);

  v.block("loading");
  v.choice("loading.control", "Load control", LOAD_CONTROLS);
  v.choice("loading.direction", "Load direction", LOAD_DIRECTIONS);

  v.table("loads", "Load cases");
  v.text("loads.name", "Load case", "LC 1").report("Name");
  v.number("loads.load", "Head load", "force");
  v.number("loads.tip_movement", "Tip movement", "movement");

  v.table("settlement", "Soil settlement");
  v.number("settlement.depth", "Depth", "length");
  v.number("settlement.movement", "Soil Movement", "movement");

  v.table("modifiers", "Modification factors");
  v.number("modifiers.depth", "Depth", "length");
  // The four multipliers share one sentence, but their bounds differ: the shaft and tip factors
  // may be 0, while the two movement factors must be above it.
  v.number("modifiers.shaft", "t-multiplier", "", 1.0)
      .at_least(0)
      .sentence(std::string(MODIFIER_FACTORS));
  v.number("modifiers.tip", "Q-multiplier", "", 1.0)
      .at_least(0)
      .sentence(std::string(MODIFIER_FACTORS));
  v.number("modifiers.movement", "z-multiplier", "", 1.0)
      .above(0)
      .sentence(std::string(MODIFIER_FACTORS));
  v.number("modifiers.tip_movement", "w-multiplier", "", 1.0)
      .above(0)
      .sentence(std::string(MODIFIER_FACTORS));

  v.table("load_test", "Load test");
  v.number("load_test.movement", "Settlement", "movement");
  v.number("load_test.load", "Load", "force");

  v.table("output_depths", "Output depths");
  v.number("output_depths.depth", "Depth", "length");

  v.table("output_movements", "Additional tip-movement profiles");
  v.number("output_movements.movement", "Tip movement", "movement");

  // This field belongs to the project itself and not to a block. Its pattern has no dot, so its
  // parent is the empty prefix.
  v.number("output_curve_offset", "Offset inside layer ends", "length", 0.01)
      .at_least(0)
      .sentence("Layer curve offset must be nonnegative.");

  v.table("cpt", "CPT readings");
  v.number("cpt.depth", "Depth", "length");
  v.number("cpt.qc", "Cone qc", "modulus").at_least(0).sentence(std::string(CPT_READINGS));
  v.number("cpt.fs", "Sleeve fs", "stress").at_least(0).sentence(std::string(CPT_READINGS));
  v.number("cpt.u2", "Pore u\u2082", "stress");

  v.block("cpt_options");
  v.number("cpt_options.net_area_ratio", "Net area ratio", "", 0.78)
      .at_least(0)
      .at_most(1)
      .sentence(std::string(CPT_SETTINGS));
  v.number("cpt_options.nkt", "Nkt (0 = auto)", "").at_least(0).sentence(std::string(CPT_SETTINGS));
  v.choice("cpt_options.phi_method", "Friction angle", PHI_METHODS);

  v.block("report");
  v.flag("report.inputs", "Project and settings", true);
  v.flag("report.geometry", "Pile and soil geometry", true);
  v.flag("report.capacity", "Capacity", true);
  v.flag("report.settlement", LOAD_SETTLEMENT, true);
  v.flag("report.profiles", "Depth profiles", true);
  v.flag("report.transfer", "Transfer curves", true);
  // v.out is a member of a local object, so a plain return would copy the whole table; the
  // explicit move avoids that.
  return std::move(v.out);
}

// The map's keys are views into the pattern strings of records, so the vector must be complete
// before the map is filled and must not change afterwards. Declaring records first ensures that it
// is built before the constructor body runs. If a pattern occurred twice, emplace would keep the
// first.
struct Index {
  std::vector<FieldRecord> records = build();
  std::unordered_map<std::string_view, std::size_t> by_pattern;
  Index() {
    for (std::size_t i = 0; i < records.size(); ++i) by_pattern.emplace(records[i].pattern, i);
  }
};

// The local static is built by the first call, once even when several threads arrive together, and
// lasts until the program ends. Callers may therefore keep pointers to its records.
const Index& index() {
  static const Index built;
  return built;
}

// "materials.bottom.phi" gives "materials.bottom", and "format" gives an empty view. The result
// points into the argument, so it must not outlive that text.
std::string_view parent_of(std::string_view pattern) {
  const std::size_t dot = pattern.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : pattern.substr(0, dot);
}

// The characters (code points) of UTF-8 text.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, or it would match at every
// position without end.
std::string replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

constexpr std::string_view MIDDLE_DOT = "\u00b7";

// A name as choices are compared: ASCII letters in lower case, every run of
// white space one blank, none at either end or beside a hyphen.
std::string folded(std::string_view text) {
  // A blank is only remembered when met and is written before the next character, which drops it
  // at both ends: "  Steel -  Pipe " becomes "steel-pipe". Bytes outside ASCII pass unchanged, so
  // a Greek or accented letter keeps its case.
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank && c != '-' && out.back() != '-') out += ' ';
    blank = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// The name a sentence gives the field: its label, else where it sits.
std::string named(const FieldRecord& record, const FieldPlace& place) {
  if (!place.label.empty()) return place.label;
  if (!record.label.empty()) return record.label;
  return place.where.empty() ? std::string(record.key()) : place.where;
}

// Within a limit: a number typed in display units and converted back may
// land a few units in the last place outside; that much counts as on it.
constexpr double LIMIT_ROUND_OFF = 1e-12;
// The slack is relative to the limit: 100 admits values up to about 100 + 1e-10, while a limit of
// 0 has no slack, so -1e-15 is still below it. Open bounds do not use these helpers and are
// compared exactly.
bool at_least(double x, double lo) { return x >= lo - LIMIT_ROUND_OFF * std::fabs(lo); }
bool at_most(double x, double hi) { return x <= hi + LIMIT_ROUND_OFF * std::fabs(hi); }

// Tests the JSON kind, then the minimum in use, then the range, and returns nothing when all hold.
// A sentence of the field's own takes precedence over wording built from the limits, except for
// the minimum in use, which is worded on its own.
std::optional<std::string> number_refusal(const FieldRecord& record, const Json& value,
                                          std::string_view system, const FieldPlace& place) {
  const Range& r = record.range;
  // A placeholder is filled only when its limit exists, so a sentence may mention {lo} or {hi}
  // only if the field has that bound.
  const auto fill = [&](std::string sentence) {
    sentence = replaced(std::move(sentence), "{label}", named(record, place));
    if (r.lo)
      sentence = replaced(std::move(sentence), "{lo}", limit_text(record, *r.lo, true, system));
    if (r.hi)
      sentence = replaced(std::move(sentence), "{hi}", limit_text(record, *r.hi, false, system));
    return sentence;
  };
  if (!value.is_number())
    return r.sentence.empty() ? named(record, place) + " must be a number." : fill(r.sentence);
  const double x = value.get<double>();
  // For a field in use whose range starts at 0, a 0 passes the range but falls short of this
  // minimum. A minimum that is not above r.lo is left to the range test, which then already covers
  // it.
  const std::optional<double> minimum = place.in_use ? record.in_use_minimum : std::nullopt;
  // What a form asks beyond the range is worded on its own.
  if (minimum && !at_least(x, *minimum) && (!r.lo || *minimum > *r.lo))
    return named(record, place) + " must be at least " +
           limit_text(record, *minimum, true, system) + ".";
  // Infinity equals its own truncation, so the whole-number test needs the finite test beside it.
  const bool whole_ok = !r.whole || (std::isfinite(x) && std::trunc(x) == x);
  const bool only_ok = r.only.empty() || std::find(r.only.begin(), r.only.end(), x) != r.only.end();
  const bool lo_ok = !r.lo || (r.lo_open ? x > *r.lo : at_least(x, *r.lo));
  const bool hi_ok = !r.hi || (r.hi_open ? x < *r.hi : at_most(x, *r.hi));
  if (whole_ok && only_ok && lo_ok && hi_ok && std::isfinite(x)) return std::nullopt;
  if (!r.sentence.empty()) return fill(r.sentence);
  // Worded from the limits: both where there are two, the unit once.
  const std::string name = named(record, place);
  if (!std::isfinite(x)) return name + " must be a finite number.";
  if (!lo_ok || !hi_ok) {
    if (r.lo && r.hi && *r.lo == -*r.hi && !r.lo_open && !r.hi_open)
      return name + " must lie within \u00b1" + limit_text(record, *r.hi, false, system) + ".";
    if (r.lo && r.hi) {
      const std::string lo = limit_text(record, *r.lo, true, system, false);
      const std::string hi = limit_text(record, *r.hi, false, system);
      if (!r.lo_open && !r.hi_open) return name + " must be between " + lo + " and " + hi + ".";
      return name + (r.lo_open ? " must be greater than " : " must be at least ") + lo +
             (r.hi_open ? " and below " : " and at most ") + hi + ".";
    }
    if (r.lo) {
      // A bound of 0 is worded without a number or unit, since it is the same in every unit.
      if (*r.lo == 0) return name + (r.lo_open ? " must be positive." : " cannot be negative.");
      return name + (r.lo_open ? " must be greater than " : " must be at least ") +
             limit_text(record, *r.lo, true, system) + ".";
    }
    return name + (r.hi_open ? " must be below " : " must be at most ") +
           limit_text(record, *r.hi, false, system) + ".";
  }
  // The bounds hold here and the number is finite, so it failed the whole-number test or the list
  // of values. The one field with such a list, capacity.tip_average, has its own sentence and has
  // returned above.
  return name + " must be a whole number.";
}

std::optional<std::string> list_refusal(const FieldRecord& record, const Json& value,
                                        const FieldPlace& place) {
  const std::string where = place.where.empty() ? record.pattern : place.where;
  if (!value.is_array()) return where + " must be a list of names.";
  std::unordered_set<std::string> seen;
  // Stops at the first item that is empty, unknown or repeated, in that order of tests. The empty
  // name is tested first, because the list of valid names would not tell the user that a doubled
  // comma caused it. An empty list passes.
  for (const Json& item : value) {
    if (item.is_string() && item.get_ref<const std::string&>().empty())
      return where + " has an empty name; give the names separated by single commas (API,FHWA).";
    if (!item.is_string() || std::find(record.choices.begin(), record.choices.end(),
                                       item.get_ref<const std::string&>()) == record.choices.end())
      return "Each of " + where + " must be one of: " + joined_choices(record) + ".";
    if (!seen.insert(item.get<std::string>()).second)
      return where + " names " + item.get<std::string>() + " twice.";
  }
  return std::nullopt;
}

}  // namespace

std::string_view FieldRecord::key() const {
  const std::size_t dot = pattern.rfind('.');
  return dot == std::string::npos ? std::string_view(pattern)
                                  : std::string_view(pattern).substr(dot + 1);
}

const std::string& FieldRecord::reported_label() const {
  return report_label.empty() ? label : report_label;
}

const std::string& FieldRecord::blank_words(std::string_view rule) const {
  for (const BlankRule& b : blank)
    if (b.rule == rule) return b.words;
  throw NotFoundError(pattern + " has no blank rule " + std::string(rule) + ".");
}

double FieldRecord::blank_value(std::string_view rule) const {
  for (const BlankRule& b : blank)
    if (b.rule == rule && b.value) return *b.value;
  // Also reached when the rule exists but has words alone, such as "spt" of materials.phi, so a
  // caller must know that its rule stands for a number.
  throw NotFoundError(pattern + " has no blank number " + std::string(rule) + ".");
}

// True for a unit that is a key of UNITS and so depends on the unit system. For other units the
// stored number is also the one shown.
bool FieldRecord::converts() const {
  return std::any_of(UNITS.begin(), UNITS.end(), [&](const Unit& u) { return u.key == unit; });
}

const std::vector<FieldRecord>& vocabulary() { return index().records; }

const FieldRecord* find_field(std::string_view pattern) {
  // Returns nullptr for an unknown pattern, which suits keys read from a document, where strange
  // names can occur. field() is for patterns the program itself spells and throws instead.
  const Index& all = index();
  const auto it = all.by_pattern.find(pattern);
  return it == all.by_pattern.end() ? nullptr : &all.records[it->second];
}

const FieldRecord& field(std::string_view pattern) {
  const FieldRecord* record = find_field(pattern);
  if (record == nullptr) throw NotFoundError("No field " + std::string(pattern) + ".");
  return *record;
}

// Gives direct children only: "materials" yields materials.phi and the block materials.bottom, but
// not materials.bottom.phi. An empty prefix yields the top level. Each call scans the whole table.
std::vector<const FieldRecord*> fields_of(std::string_view prefix) {
  std::vector<const FieldRecord*> out;
  for (const FieldRecord& r : vocabulary())
    if (parent_of(r.pattern) == prefix) out.push_back(&r);
  return out;
}

std::vector<const FieldRecord*> judged_fields(std::string_view prefix) {
  std::vector<const FieldRecord*> out;
  for (const FieldRecord* r : fields_of(prefix))
    if (r->judged) out.push_back(r);
  // The order numbers are unique, so the result does not depend on how std::sort treats equal
  // elements.
  std::sort(out.begin(), out.end(), [](const FieldRecord* a, const FieldRecord* b) {
    return a->judged->order < b->judged->order;
  });
  return out;
}

// Compares exactly, without the round-off slack of number_refusal. A typed value a few units in
// the last place beyond a closed limit can therefore be accepted there and still lie outside here.
bool in_range(const Range& range, double x) {
  if (!std::isfinite(x)) return false;
  if (range.lo && !(range.lo_open ? x > *range.lo : x >= *range.lo)) return false;
  if (range.hi && !(range.hi_open ? x < *range.hi : x <= *range.hi)) return false;
  if (range.whole && std::trunc(x) != x) return false;
  return range.only.empty() ||
         std::find(range.only.begin(), range.only.end(), x) != range.only.end();
}

std::string judged_sentence(const FieldRecord::Judged& judged, const std::string& labels) {
  return replaced(judged.range.sentence, "{label}", labels);
}

std::string pattern_of(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ".") + k;
  return out;
}

// default_value and default_fields call each other, so a block comes back filled down to its
// innermost block, while a table comes back empty. An empty prefix gives the defaults of a whole
// project.
Json default_value(const FieldRecord& record) {
  if (record.kind == FieldKind::block) return default_fields(record.pattern);
  return record.fallback;  // a copy: tables empty, lists fresh
}

Json default_of(std::string_view pattern) { return default_value(field(pattern)); }

Json default_fields(std::string_view prefix) {
  Json out = Json::object();
  for (const FieldRecord* r : fields_of(prefix)) out[std::string(r->key())] = default_value(*r);
  return out;
}

// Starts from the defaults, then adds the fresh values and what the default choice brings. A new
// soil thus gets gamma 18 although the field's default is 0, and if the default section material
// is Concrete, a new section starts with modulus 30000 and unit weight 24.
Json new_row_fields(std::string_view prefix) {
  Json out = default_fields(prefix);
  for (const FieldRecord* r : fields_of(prefix)) {
    const std::string key(r->key());
    if (r->fresh) out[key] = *r->fresh;
    if (r->kind != FieldKind::choice || !r->fallback.is_string()) continue;
    for (const FieldRecord::Brought& b : r->brings) {
      // Only the choice the row starts with counts; values tied to other choices would contradict
      // it.
      if (b.choice != r->fallback.get_ref<const std::string&>()) continue;
      for (const auto& [field_key, value] : b.values) out[field_key] = value;
      for (const auto& [field_key, text] : b.texts) out[field_key] = text;
    }
  }
  return out;
}

namespace {

std::string changed_label(const std::string& pattern, const Json& before, const Json& after) {
  const FieldRecord* record = find_field(pattern);
  if (record && record->kind == FieldKind::table) return record->label;
  if (!(before.is_object() && after.is_object()))
    return record && record->kind != FieldKind::block ? record->label : std::string();
  for (const auto& [key, value] : after.items()) {
    const auto old = before.find(key);
    if (old != before.end() && base::value_equals(*old, value)) continue;
    // A key that is new is compared with null. A leaf or a table then still gives its label, but a
    // block that appears whole gives an empty one.
    return changed_label(pattern.empty() ? key : pattern + "." + key,
                         old != before.end() ? *old : Json(), value);
  }
  for (const auto& [key, value] : before.items())
    if (!after.contains(key))
      return changed_label(pattern.empty() ? key : pattern + "." + key, value, Json());
  return {};
}

}  // namespace

std::string change_name(const Json& before, const Json& after) {
  return changed_label("", before, after);
}

// The block is the object that holds the field, since only the last part of the pattern is used as
// the key. Taking the fallback from the record keeps readers in step with new projects: a solver
// block without increments reads as 100. A missing materials.gamma reads as 0, not as the 18 of a
// new soil.
double number_field(const Json& block, std::string_view pattern) {
  const FieldRecord& r = field(pattern);
  return base::number_or(block, r.key(), r.fallback.is_number() ? r.fallback.get<double>() : 0.0);
}

std::string text_field(const Json& block, std::string_view pattern) {
  const FieldRecord& r = field(pattern);
  return base::text_or(block, r.key(), r.fallback.is_string() ? r.fallback.get<std::string>() : "");
}

// The reference leads into the static table and stays valid, so callers need not copy the text.
const std::string& default_text(std::string_view pattern) {
  const FieldRecord& r = field(pattern);
  if (!r.fallback.is_string()) throw WrongTypeError(std::string(pattern) + " has no default text.");
  return r.fallback.get_ref<const std::string&>();
}

std::optional<std::string> matched_choice(const std::vector<std::string>& choices,
                                          std::string_view typed) {
  for (const std::string& choice : choices)
    if (choice == typed) return choice;
  const std::string wanted = folded(typed);
  // A dot typed as it is, blanks beside it or not, counts as a hyphen.
  const std::string dashed = folded(replaced(std::string(typed), MIDDLE_DOT, "-"));
  for (const std::string& choice : choices) {
    if (folded(choice) == wanted) return choice;
    if (choice.find(MIDDLE_DOT) == std::string::npos) continue;
    const std::string as_hyphen = folded(replaced(choice, MIDDLE_DOT, "-"));
    if (as_hyphen == wanted || as_hyphen == dashed ||
        folded(replaced(choice, MIDDLE_DOT, " ")) == wanted)
      return choice;
  }
  return std::nullopt;
}

std::string display_system(const Json& project) {
  return text_field(base::child(project, "options"), "options.units");
}

bool is_choice(std::string_view pattern, const Json& value) {
  return value.is_string() &&
         is_choice(pattern, std::string_view(value.get_ref<const std::string&>()));
}

// Asks for the exact spelling, unlike matched_choice. A field without choices gives false, and an
// unknown pattern throws through field().
bool is_choice(std::string_view pattern, std::string_view value) {
  const FieldRecord& r = field(pattern);
  return std::find(r.choices.begin(), r.choices.end(), value) != r.choices.end();
}

std::string joined_choices(const FieldRecord& record) {
  std::string out;
  for (const std::string& c : record.choices) out += (out.empty() ? "" : ", ") + c;
  return out;
}

// Returns nothing when the value fits, else one sentence for the user. Messages about choices
// begin with the place in the document, or the pattern when no place is given, while those about
// flags, numbers and text begin with the label where there is one.
std::optional<std::string> refusal(const FieldRecord& record, const Json& value,
                                   std::string_view system, const FieldPlace& place) {
  switch (record.kind) {
    case FieldKind::flag:
      if (value.is_boolean()) return std::nullopt;
      return named(record, place) + " must be true or false.";
    case FieldKind::integer:
    case FieldKind::number:
      return number_refusal(record, value, system, place);
    case FieldKind::text: {
      if (!value.is_string()) return named(record, place) + " must be text.";
      const std::size_t n = characters(value.get_ref<const std::string&>());
      // A max_length of 0 means no limit. A text of exactly max_length characters is accepted.
      if (record.max_length == 0 || n <= record.max_length) return std::nullopt;
      return named(record, place) + " takes at most " +
             base::grouped_integer(static_cast<long long>(record.max_length)) +
             " characters; this text has " + base::grouped_integer(static_cast<long long>(n)) + ".";
    }
    case FieldKind::choice: {
      if (value.is_string() &&
          std::find(record.choices.begin(), record.choices.end(),
                    value.get_ref<const std::string&>()) != record.choices.end())
        return std::nullopt;
      const std::string where = place.where.empty() ? record.pattern : place.where;
      // No shape of its own: a square is a rectangle with equal sides.
      if (record.pattern == "sections.shape" && value.is_string() &&
          base::ascii_lower(base::trim_space(value.get_ref<const std::string&>())) == "square") {
        return where + " must be one of: " + joined_choices(record) +
               "; a square section is Rectangular with width equal to diameter.";
      }
      return where + " must be one of: " + joined_choices(record) + ".";
    }
    case FieldKind::choice_list:
      return list_refusal(record, value, place);
    case FieldKind::block:
    case FieldKind::table:
      return std::nullopt;  // their fields are judged one by one
  }
  return std::nullopt;
}

namespace {

// A value of the JSON kind its field holds; another kind is left to the
// structure check, whose sentence names the place in the file's words.
bool same_kind(const FieldRecord& record, const Json& value) {
  switch (record.kind) {
    case FieldKind::flag:
      return value.is_boolean();
    case FieldKind::integer:
    case FieldKind::number:
      return value.is_number();
    case FieldKind::text:
      return value.is_string();
    default:
      return true;  // choices judge every kind: a choice is one of the texts
  }
}

// Judges only what differs between two states of a document, so a value that was already out of
// range does not block an edit elsewhere. fields and rows call each other down the tree, and both
// stop at the first refusal. system_ is a view, so the text it was made from must outlive the
// walk.
class ChangeWalk {
 public:
  explicit ChangeWalk(std::string_view system) : system_(system) {}

  // The fields of the block or row `after` at pattern, against `before`
  // (null where there was none).
  std::optional<std::string> fields(const Json& before, const Json& after,
                                    const std::string& pattern, const std::string& where) {
    if (!after.is_object()) return std::nullopt;
    for (auto it = after.begin(); it != after.end(); ++it) {
      const std::string sub = pattern.empty() ? it.key() : pattern + "." + it.key();
      const FieldRecord* record = find_field(sub);
      if (record == nullptr) continue;  // the structure check names it
      // A before that is null or no object leaves old empty for each key, so every known field of
      // after is judged as new.
      const Json* old = before.is_object() ? base::find_member(before, it.key()) : nullptr;
      if (old != nullptr && base::value_equals(*old, it.value())) continue;
      // sub and at differ once a table is entered: the record is looked up as materials.phi, while
      // the message names materials.2.phi for the second row.
      const std::string at = where.empty() ? it.key() : where + "." + it.key();
      std::optional<std::string> found;
      if (record->kind == FieldKind::block)
        found = fields(old != nullptr ? *old : Json(), it.value(), sub, at);
      else if (record->kind == FieldKind::table)
        found = rows(old != nullptr ? *old : Json(), it.value(), sub, at);
      else if (same_kind(*record, it.value()))
        found = refusal(*record, it.value(), system_, FieldPlace{at});
      if (found) return found;
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> rows(const Json& before, const Json& after, const std::string& pattern,
                                  const std::string& where) {
    if (!after.is_array()) return std::nullopt;
    // With equal sizes, rows are compared by position. With different sizes, positions have
    // shifted, so unchanged rows are recognised by their whole text wherever they now stand.
    const bool same_size = before.is_array() && before.size() == after.size();
    // Rows kept whole where the table grew or shrank.
    std::unordered_multiset<std::string> kept;
    if (!same_size && before.is_array())
      for (const Json& row : before) kept.insert(row.dump());
    for (std::size_t i = 0; i < after.size(); ++i) {
      const Json& row = after[i];
      const Json* old = before.is_array() && i < before.size() ? &before[i] : nullptr;
      if (same_size) {
        if (base::value_equals(*old, row)) continue;
      } else {
        const auto it = kept.find(row.dump());
        if (it != kept.end()) {
          // Each old row is used up by one match. If a row occurred twice before and three times
          // now, the third is judged as new.
          kept.erase(it);
          continue;
        }
      }
      // The fields of a row that is not recognised are compared with the row formerly at its
      // position. A row beyond the old end has no counterpart, so all its known fields are judged.
      // Row numbers in messages start at 1.
      if (auto found = fields(old != nullptr ? *old : Json(), row, pattern,
                              where + "." + std::to_string(i + 1)))
        return found;
    }
    return std::nullopt;
  }

  std::string_view system_;
};

}  // namespace

std::optional<std::string> first_refused_change(const Json& before, const Json& after,
                                                std::string_view system) {
  return ChangeWalk(system).fields(before, after, "", "");
}

// Words a range for use within a sentence, without a label. The shaft resistance factor gives
// "greater than 0 and at most 1", and the tip averaging radius "one of 0, 1.5, 3". A list of
// values takes precedence over bounds, and a field with neither gives an empty text.
std::string range_words(const FieldRecord& record, std::string_view system) {
  const Range& r = record.range;
  if (!r.only.empty()) {
    std::string out = "one of ";
    for (std::size_t i = 0; i < r.only.size(); ++i)
      out += (i ? ", " : "") + limit_text(record, r.only[i], true, system, false);
    return out;
  }
  // Both helpers dereference their bound, so each may be called only after a test that the bound
  // exists.
  const auto lo = [&](bool unit) { return limit_text(record, *r.lo, true, system, unit); };
  const auto hi = [&] { return limit_text(record, *r.hi, false, system); };
  if (r.lo && r.hi && !r.lo_open && !r.hi_open) return "between " + lo(false) + " and " + hi();
  if (r.lo && r.hi)
    return (r.lo_open ? "greater than " : "at least ") + lo(false) +
           (r.hi_open ? " and below " : " and at most ") + hi();
  if (r.lo) return (r.lo_open ? "greater than " : "at least ") + lo(true);
  if (r.hi) return (r.hi_open ? "below " : "at most ") + hi();
  return {};
}

// Rounds towards the inside so that the number shown, typed back, still meets the limit. Without
// conversion, 0.123456789 is shown as 0.123457 when it is a lower limit and as 0.123456 when it is
// an upper one.
std::string limit_text(const FieldRecord& record, double stored, bool lower,
                       std::string_view system, bool with_unit) {
  // Conversion comes before rounding, because the six digits must hold in the unit the user sees.
  const double x = record.converts() ? shown(stored, system, record.unit) : stored;
  std::string digits = "0";
  if (x != 0 && std::isfinite(x)) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    // Moves the first significant digit to the hundred-thousands place: 0.123456789 has exponent
    // -1, hence 6 decimals and a scaled value of 123456.789. For numbers of a million and more
    // this is negative, and rounding then acts on places left of the point.
    const int decimals = 5 - exponent;
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    const double nearest = std::round(scaled);
    // Six significant digits, rounded towards the inside of the range.
    double kept = nearest;
    // Within round-off of a six-digit number it is that number; else it is
    // moved inside (scaled lies between 1e5 and 1e6).
    if (std::fabs(scaled - nearest) > 1e-6) kept = lower ? std::ceil(scaled) : std::floor(scaled);
    digits = base::format_f(kept / scale, std::max(0, decimals));
    // Zeros are stripped only behind a point: "10000.0" becomes "10000", while a whole number such
    // as "1234560" must keep its last zero.
    if (digits.find('.') != std::string::npos) {
      while (digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
    }
    if (digits == "-0") digits = "0";
  } else if (!std::isfinite(x)) {
    digits = base::shortest(x);
  }
  // The trimming above looks for '.', so the decimal mark for display may be applied only
  // afterwards.
  digits = with_point(std::move(digits), decimal_point());
  if (record.unit.empty() || !with_unit) return digits;
  if (record.converts()) return digits + " " + unit_label(system, record.unit);
  return digits + record.unit;  // a sign: "90°", "50%"
}

}  // namespace tarvex::model
