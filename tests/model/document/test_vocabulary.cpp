// The project vocabulary: a record for every field the program stores, each
// default one its own record takes, choices matched in any letter case, and
// refusals that name their limits in the display units.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/errors.h"
#include "model/examples.h"
#include "model/project.h"
#include "model/structure.h"
#include "model/vocabulary.h"

namespace tarvex::model {
namespace {

// Every field of node, by pattern, with where it was found.
void each_field(const Json& node, const std::vector<std::string>& keys,
                const std::function<void(const std::string&, const Json&)>& visit) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      std::vector<std::string> here = keys;
      here.push_back(it.key());
      visit(pattern_of(here), it.value());
      each_field(it.value(), here, visit);
    }
  } else if (node.is_array()) {
    for (const Json& row : node) each_field(row, keys, visit);
  }
}

bool kind_holds(FieldKind kind, const Json& v) {
  switch (kind) {
    case FieldKind::flag:
      return v.is_boolean();
    case FieldKind::integer:
      return v.is_number_integer();
    case FieldKind::number:
      return v.is_number_float();
    case FieldKind::text:
    case FieldKind::choice:
      return v.is_string();
    case FieldKind::choice_list:
    case FieldKind::table:
      return v.is_array();
    case FieldKind::block:
      return v.is_object();
  }
  return false;
}

// A new project, the examples and the structure template (a row in every
// table) hold only fields with a record, of the record's kind.
TEST(Vocabulary, EveryStoredFieldHasARecordOfItsKind) {
  std::vector<std::pair<std::string, Json>> documents{{"new project", new_project()},
                                                      {"template", structure_template()}};
  for (const char* kind : {"driven", "drilled", "downdrag"})
    documents.emplace_back(kind, example_project(kind));
  for (const auto& [name, doc] : documents) {
    each_field(doc, {}, [&, name = name](const std::string& pattern, const Json& value) {
      const FieldRecord* record = find_field(pattern);
      // Report switches beyond the six are names the Report Builder makes.
      if (record == nullptr && pattern.starts_with("report.")) return;
      ASSERT_NE(record, nullptr) << name << ": " << pattern;
      EXPECT_TRUE(kind_holds(record->kind, value)) << name << ": " << pattern << " " << value;
    });
  }
}

// What a new document or row holds is what the records give, and the
// records' own check takes every default.
TEST(Vocabulary, DefaultsAreTheNewDocumentsAndTheirRecordsTakeThem) {
  for (const FieldRecord& r : vocabulary()) {
    if (r.kind == FieldKind::block || r.kind == FieldKind::table) continue;
    EXPECT_EQ(refusal(r, r.fallback, "SI"), std::nullopt) << r.pattern << " " << r.fallback;
    if (r.kind == FieldKind::choice) {
      EXPECT_TRUE(is_choice(r.pattern, r.fallback)) << r.pattern;
    }
  }
  const Json p = new_project();
  EXPECT_EQ(p["capacity"]["safety_factor"], field("capacity.safety_factor").fallback);
  EXPECT_EQ(p["solver"]["increments"], 100);
  EXPECT_TRUE(p["solver"]["increments"].is_number_integer());
  EXPECT_EQ(engine_soil_defaults().size(), 26u);
  EXPECT_EQ(material().size(), 44u);
  EXPECT_EQ(default_fields("modifiers"),
            Json::parse(R"({"depth": 0.0, "shaft": 1.0, "tip": 1.0, "movement": 1.0,
                             "tip_movement": 1.0})"));
}

// A new row is usable as it comes: a section what its default material
// brings, a soil a clay's unit weights. A stored row without those fields
// keeps reading them as the fallback it always did.
TEST(Vocabulary, NewRowsGetWhatTheirDefaultsBringAndStoredRowsKeepTheirMeaning) {
  const struct {
    const char* pattern;
    double new_row;
    double missing;
  } cases[] = {
      {"sections.modulus", 30000.0, 0.0},   // Concrete brings its modulus
      {"sections.unit_weight", 24.0, 0.0},  // and its unit weight
      {"materials.gamma", 18.0, 0.0},        {"materials.gamma_sat", 20.0, 0.0},
      {"sections.modulus_bottom", 0.0, 0.0},  // brought by nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string pattern = c.pattern;
    const std::string table = pattern.substr(0, pattern.find('.'));
    const std::string key = pattern.substr(pattern.find('.') + 1);
    EXPECT_EQ(new_row_fields(table)[key].get<double>(), c.new_row);
    EXPECT_EQ(default_fields(table)[key].get<double>(), c.missing);
    EXPECT_EQ(number_field(Json::object(), pattern), c.missing);
  }
  EXPECT_EQ(section()["material"], "Concrete");
  EXPECT_EQ(section()["modulus"].get<double>(), 30000.0);
  EXPECT_EQ(material()["gamma"].get<double>(), 18.0);
  // The new soil's unit weights are what the editor takes.
  for (const char* key : {"gamma", "gamma_sat"})
    EXPECT_EQ(refusal(field(std::string("materials.") + key), material()[key], "SI",
                      FieldPlace{{}, true}),
              std::nullopt)
        << key;
}

// What an undo takes back, named as users name it.
// The numbers a blank soil value stands for are the published ones, kept in
// the records the analysis and the report both read: API's K = 0.8, its clay
// t-z peak at 0.01 D and residual 0.9, and the toe's critical movement of
// 0.05 D (Vijayvergiya) or 0.25 in (Mosher).
TEST(Vocabulary, BlankRulesOfTheirOwnNumberGiveIt) {
  struct Case {
    const char* pattern;
    const char* rule;
    double value;
  };
  for (const Case& c : {Case{"materials.k0", "default", 0.8},
                        Case{"materials.z_peak", "api_clay", 0.01},
                        Case{"materials.t_res", "api", 0.9},
                        Case{"materials.zc", "vijayvergiya", 0.05},
                        Case{"materials.zc", "mosher", 0.25 * 0.0254}}) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.rule);
    EXPECT_DOUBLE_EQ(field(c.pattern).blank_value(c.rule), c.value);
  }
  // Words without a number of their own, and a rule the record lacks.
  EXPECT_EQ(field("materials.zc").blank_words("usace"), "USACE: 0.05 D");
  EXPECT_THROW(field("materials.zc").blank_value("usace"), NotFoundError);
  EXPECT_THROW(field("materials.k0").blank_value("api"), NotFoundError);
}

TEST(Vocabulary, AChangeIsNamedByItsFirstLabelledTableOrField) {
  const Json before = new_project();
  const struct {
    const char* name;
    std::function<void(Json&)> edit;
    const char* named;
  } cases[] = {
      {"a load", [](Json& p) { p["loads"][0]["load"] = 5.0; }, "Load cases"},
      {"a row added", [](Json& p) { p["layers"].push_back(p["layers"][0]); }, "Soil layers"},
      {"the units", [](Json& p) { p["options"]["units"] = "US"; }, "Unit system"},
      {"the title", [](Json& p) { p["info"]["name"] = "Pier 4"; }, "Title"},
      {"first in document order wins",
       [](Json& p) {
         p["loads"][0]["load"] = 5.0;
         p["info"]["name"] = "Pier 4";
       },
       "Title"},
      {"nothing", [](Json&) {}, ""},
  };
  for (const auto& c : cases) {
    Json after = before;
    c.edit(after);
    EXPECT_EQ(change_name(before, after), c.named) << c.name;
  }
}

TEST(Vocabulary, ChoicesMatchInAnyLetterCaseAndADotByAHyphenOrBlank) {
  const auto tip = field("pile.tip").choices;
  const auto mode = field("options.mode").choices;
  const struct {
    const std::vector<std::string>* choices;
    const char* typed;
    std::optional<std::string> stored;
  } cases[] = {
      {&mode, "combined", "combined"},
      {&mode, "COMBINED", "combined"},
      {&mode, " Settlement ", "settlement"},
      {&mode, "Capacity + Settlement", std::nullopt},  // a label, not a choice
      {&tip, "open plugged", "Open \u00b7 plugged"},
      {&tip, "Open - plugged", "Open \u00b7 plugged"},
      {&tip, "open-plugged", "Open \u00b7 plugged"},
      {&tip, "OPEN \u00b7 AUTOMATIC PLUG", "Open \u00b7 automatic plug"},
      {&tip, "open  automatic   plug", "Open \u00b7 automatic plug"},
      {&tip, "open\u00b7plugged", "Open \u00b7 plugged"},  // the dot pasted without blanks
      {&tip, "Open \u00b7plugged", "Open \u00b7 plugged"},
      {&tip, "openplugged", std::nullopt},
      {&tip, "Open plugged end", std::nullopt},
      {&tip, "closed END", "Closed end"},
  };
  for (const auto& c : cases) EXPECT_EQ(matched_choice(*c.choices, c.typed), c.stored) << c.typed;
  // A hyphen of a choice itself is no dot: it is matched as it is.
  const auto& nordlund = field("sections.nordlund_type").choices;
  EXPECT_EQ(matched_choice(nordlund, "raymond step-taper"), "Raymond step-taper");
  EXPECT_EQ(matched_choice(nordlund, "Raymond step taper"), std::nullopt);
}

TEST(Vocabulary, RefusalsWordTheirLimitsInTheDisplayUnits) {
  const struct {
    const char* pattern;
    Json value;  // stored
    const char* system;
    bool in_use;
    std::optional<std::string> sentence;
  } cases[] = {
      {"sections.diameter", 0.0, "SI", true, "Diameter must be at least 0.001 mm."},
      {"sections.diameter", 0.0, "US", true, "Diameter must be at least 0.0000393701 in."},
      {"sections.diameter", 0.0, "SI", false, std::nullopt},  // 0: not given, outside a form
      {"sections.diameter", 1e-6, "SI", true, std::nullopt},  // the limit itself
      {"sections.diameter", 150.0, "SI", false, "Diameter must be between 0 and 100000 mm."},
      {"sections.diameter", -0.1, "US", false, "Diameter must be between 0 and 3937 in."},
      {"sections.length", 1e5, "US", false, "Length of Section must be between 0 and 32808.3 ft."},
      {"pile.free_length", -2e4, "SI", false,
       "Pile Length Above Ground (free) must lie within \u00b110000 m."},
      {"pile.batter", 90.0, "SI", false, "Batter must be between 0 and 90 degrees from vertical."},
      {"pile.batter", 89.99, "SI", false, std::nullopt},
      {"materials.phi", 90.0, "SI", false, "Friction angle must be at least 0 and below 90\u00b0."},
      {"materials.ocr", 0.0, "SI", false, "OCR / yield stress ratio must be positive."},
      {"materials.n60", -1.0, "SI", false, "SPT N60 cannot be negative."},
      // A ratio whose 0 stands for something says what, from its blank rule.
      {"materials.t_res", 1.5, "SI", false,
       "API clay residual ratio must be between 0 and 1 (0 = 0.9)."},
      {"materials.bottom.t_res", -0.1, "SI", false,
       "API clay residual ratio must be between 0 and 1 (0 = 0.9)."},
      {"materials.alpha", 1.2, "SI", false,
       "Adhesion factor \u03b1 must be between 0 and 1 (0 = Tomlinson)."},
      // The analysis asks more of a graded layer's bottom than a commit.
      {"materials.bottom.gamma", 0.0, "SI", false, std::nullopt},
      {"capacity.safety_factor", 1.0, "SI", false, "ASD safety factor must be greater than 1."},
      {"capacity.phi_tip", 1.0, "SI", false, std::nullopt},
      {"capacity.phi_tip", 0.0, "SI", false, "Resistance and uplift factors must be in (0, 1]."},
      {"capacity.tip_average", 2.0, "SI", false, "Tip averaging must be 0, 1.5 or 3 diameters."},
      {"capacity.tip_average", 1.5, "SI", false, std::nullopt},
      {"solver.increments", 12.5, "SI", false,
       "Number of Pile Increments: enter an integer between 1 and 10000."},
      {"solver.increments", 10001, "SI", false,
       "Number of Pile Increments: enter an integer between 1 and 10000."},
      {"solver.tolerance", 0.2, "SI", false,
       "Convergence tolerance must be positive and at most 0.1 (relative force)."},
      {"water.depth", 1e300, "SI", false, "Water table depth must be between 0 and 10000 m."},
      {"options.mode", "Combined", "SI", false,
       "options.mode must be one of: combined, capacity, settlement."},
      {"capacity.methods", Json::array({"API", "API"}), "SI", false,
       "capacity.methods names API twice."},
      {"capacity.methods", Json::array({"API", ""}), "SI", false,
       "capacity.methods has an empty name; give the names separated by single commas "
       "(API,FHWA)."},
      {"capacity.methods", Json::array({"API", "api"}), "SI", false,
       "Each of capacity.methods must be one of: API, USACE, FHWA, Revised Lambda, User defined, "
       "NGI, ICP, UWA, Fugro."},
      {"capacity.methods", Json::array(), "SI", false,
       std::nullopt},  // the input checks' to refuse
      {"info.notes", std::string(MAX_TEXT_LENGTH, 'x'), "SI", false, std::nullopt},
      {"info.notes", std::string(MAX_TEXT_LENGTH + 1, 'x'), "SI", false,
       "Description takes at most 10,000 characters; this text has 10,001."},
      // Characters, not bytes: 10,000 of two bytes each pass.
      {"info.name",
       [] {
         std::string s;
         for (std::size_t i = 0; i < MAX_TEXT_LENGTH; ++i) s += "\u00e9";
         return s;
       }(),
       "SI", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string where = field(c.pattern).kind == FieldKind::choice_list ||
                                      field(c.pattern).kind == FieldKind::choice
                                  ? c.pattern
                                  : "";
    EXPECT_EQ(refusal(field(c.pattern), c.value, c.system, FieldPlace{where, c.in_use}), c.sentence)
        << c.pattern << " " << c.value.dump().substr(0, 40) << " " << c.system;
  }
}

// What the material checks accept is never wider than what a commit takes,
// so a value the analysis takes can always be typed; it is narrower where the
// analysis asks more (a graded layer's bottom must weigh something).
TEST(Vocabulary, TheMaterialChecksAcceptNoMoreThanACommit) {
  std::vector<std::string> narrower;
  for (const char* prefix : {"materials", "materials.bottom"}) {
    const std::vector<const FieldRecord*> judged = judged_fields(prefix);
    ASSERT_FALSE(judged.empty()) << prefix;
    for (const FieldRecord* r : judged) {
      bool fewer = false;
      for (double x : {-1.0, -1e-12, 0.0, 1e-12, 0.5, 1.0, 1.0 + 1e-9, 89.99, 90.0, 1e6}) {
        const bool committed = !refusal(*r, x, "SI").has_value();
        if (in_range(r->judged->range, x)) EXPECT_TRUE(committed) << r->pattern << " " << x;
        else if (committed && x == 0.0) fewer = true;
      }
      if (fewer) narrower.push_back(r->pattern);
    }
  }
  EXPECT_EQ(narrower,
            (std::vector<std::string>{"materials.bottom.gamma", "materials.bottom.gamma_sat"}));
}

// A stored value is judged exactly, NaN and infinities outside.
TEST(Vocabulary, InRangeJudgesExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Range open_low;
  open_low.lo = 0.0;
  open_low.lo_open = true;
  Range unit;
  unit.lo = 0.0;
  unit.hi = 1.0;
  Range angle;
  angle.lo = 0.0;
  angle.hi = 90.0;
  angle.hi_open = true;
  Range steps;
  steps.lo = 1.0;
  steps.whole = true;
  Range averaging;
  averaging.only = {0.0, 1.5, 3.0};
  const struct {
    const Range& range;
    double x;
    bool inside;
  } cases[] = {
      {open_low, 0.0, false},     {open_low, 1e-300, true}, {open_low, inf, false},
      {open_low, nan, false},     {unit, 0.0, true},        {unit, 1.0, true},
      {unit, 1.0 + 1e-15, false}, {unit, -0.0, true},       {angle, 90.0, false},
      {angle, 89.999, true},      {angle, -inf, false},     {steps, 2.0, true},
      {steps, 2.5, false},        {averaging, 1.5, true},   {averaging, 2.0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(in_range(c.range, c.x), c.inside) << c.x;
}

// A changed field is judged; one kept from before (moved with its row, or
// left as it was) is not, so a project read from a file keeps what it held.
TEST(Vocabulary, OnlyChangedFieldsAreJudged) {
  Json before = example_project("driven");
  before["info"]["notes"] = std::string(MAX_TEXT_LENGTH + 5, 'n');  // a file's long note
  before["layers"][1]["thickness"] = -3.0;                          // a file's bad row
  const auto judged = [&](const std::function<void(Json&)>& change) {
    Json after = before;
    change(after);
    return first_refused_change(before, after, "SI");
  };
  EXPECT_EQ(judged([](Json& p) { p["info"]["name"] = "Renamed"; }), std::nullopt);
  EXPECT_EQ(judged([](Json& p) { p["layers"].erase(0); }), std::nullopt);
  EXPECT_EQ(judged([](Json& p) { p["layers"][0]["thickness"] = 9.0; }), std::nullopt);
  EXPECT_EQ(judged([](Json& p) { p["layers"][1]["thickness"] = -4.0; }),
            "Thickness must be between 0 and 10000 m.");
  EXPECT_EQ(judged([](Json& p) { p["info"]["notes"] = std::string(MAX_TEXT_LENGTH + 6, 'n'); }),
            "Description takes at most 10,000 characters; this text has 10,006.");
  EXPECT_EQ(judged([](Json& p) { p["options"]["units"] = "us"; }),
            "options.units must be one of: SI, US.");
  EXPECT_EQ(judged([](Json& p) { p["sections"][0]["shape"] = "Round"; }),
            "sections.1.shape must be one of: Circular, Pipe, Rectangular, H section, User "
            "defined.");
}

}  // namespace
}  // namespace tarvex::model
