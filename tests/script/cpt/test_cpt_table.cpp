// cpt table: the valid interpreted readings in display units, thinned by
// every, with the units line, and the sentences of bad options.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt/cpt_layers.h"
#include "cpt_fixture.h"
#include "script/text_table.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

const std::string SI_UNITS = "units: depth [m], stresses [kPa], unit weight [kN/m\u00b3]";
const std::vector<std::string> KEYS{
    "depth", "qt",  "unit_weight", "total_stress", "effective_stress", "Qtn", "Fr", "Ic", "Icn",
    "N60",   "phi", "su",          "type"};

Session with_readings(const std::string& units = "SI") {
  Json p = project_named("driven");
  p["cpt"] = readings();
  p["options"]["units"] = units;
  return Session(p);
}

// The depths of the printed records.
std::vector<double> depths(const Json& records) {
  std::vector<double> out;
  for (const Json& r : records) out.push_back(r["depth"].get<double>());
  return out;
}

using CptTable = HandlerTest;

TEST_F(CptTable, ThinsTheValidReadings) {
  // The reading at 2 m has no cone resistance and is never printed.
  const struct {
    std::string line;
    std::vector<double> depths;
  } cases[] = {
      {"cpt table", {0, 1, 3, 4, 5}},         {"cpt Table", {0, 1, 3, 4, 5}},
      {"cpt table every=2", {0, 3, 5}},       {"cpt table every=3", {0, 4}},
      {"cpt table every=0", {0, 1, 3, 4, 5}}, {"cpt table every=' 4 '", {0, 5}},
      {"cpt table every=+2", {0, 3, 5}},      {"cpt table every=99999999999999999999", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s = with_readings();
    give_history(s);
    const State before(s);
    const Reply r = s.run_line(c.line);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(depths(r.data), c.depths);
    // A header, one line per record and the units line.
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.text.begin(), r.text.end(), '\n')),
              c.depths.size() + 1);
    EXPECT_EQ(r.text.substr(r.text.rfind('\n') + 1), SI_UNITS);
    before.expect_held_by(s);
  }
}

TEST_F(CptTable, RecordsInDisplayUnits) {
  Session si = with_readings();
  Session us = with_readings("US");
  const std::vector<cpt::Interpreted> rows = cpt::interpreted_rows(si.project());
  const Reply a = si.run_line("cpt table");
  const Reply b = us.run_line("cpt table");
  ASSERT_EQ(a.data.size(), 5u);
  ASSERT_EQ(b.data.size(), 5u);
  const cpt::Interpreted& r = rows[1];  // 1 m
  ASSERT_EQ(r.depth, 1.0);
  const Json& s1 = a.data[1];
  const Json& u1 = b.data[1];
  std::vector<std::string> keys;
  for (const auto& [key, value] : s1.items()) keys.push_back(key);
  EXPECT_EQ(keys, KEYS);
  EXPECT_EQ(s1["depth"], 1.0);
  EXPECT_EQ(s1["qt"], r.qt);
  EXPECT_EQ(s1["unit_weight"], r.unit_weight);
  EXPECT_EQ(s1["total_stress"], r.total_stress);
  EXPECT_EQ(s1["effective_stress"], r.effective_stress);
  EXPECT_EQ(s1["Qtn"], r.qtn);
  EXPECT_EQ(s1["Fr"], r.normalized_friction_ratio);
  EXPECT_EQ(s1["Ic"], r.ic);
  EXPECT_EQ(s1["Icn"], r.icn);
  EXPECT_EQ(s1["N60"], r.n60);
  EXPECT_EQ(s1["phi"], *r.phi);
  EXPECT_EQ(s1["su"], r.su);
  EXPECT_EQ(s1["type"], r.ic_type);

  const double ft = 3.280839895013123;
  const double ksf = 0.02088543423315013;
  const double pcf = 6.365880354264159;
  EXPECT_DOUBLE_EQ(u1["depth"].get<double>(), ft);
  EXPECT_DOUBLE_EQ(u1["qt"].get<double>(), r.qt * ksf);
  EXPECT_DOUBLE_EQ(u1["unit_weight"].get<double>(), r.unit_weight * pcf);
  EXPECT_DOUBLE_EQ(u1["total_stress"].get<double>(), r.total_stress * ksf);
  EXPECT_DOUBLE_EQ(u1["effective_stress"].get<double>(), r.effective_stress * ksf);
  EXPECT_DOUBLE_EQ(u1["su"].get<double>(), r.su * ksf);
  EXPECT_EQ(u1["Qtn"], r.qtn);
  EXPECT_EQ(u1["phi"], *r.phi);
  EXPECT_EQ(b.text.substr(b.text.rfind('\n') + 1),
            "units: depth [ft], stresses [ksf], unit weight [pcf]");

  // The reading at 0 m has no effective stress, so no friction angle: an
  // empty cell, no word of another language.
  EXPECT_TRUE(a.data[0]["phi"].is_null());
  EXPECT_EQ(a.text.find("None"), std::string::npos);
}

// The text shows a gap where a value does not apply to the reading, by the
// window's rule (a friction angle of a clay, an undrained strength of a
// sand); the data keeps the numbers the interpretation computed.
TEST_F(CptTable, TheTextLeavesAGapWhereAValueDoesNotApply) {
  Session s = with_readings();
  const Reply r = s.run_line("cpt table");
  ASSERT_TRUE(r.ok);
  std::vector<cpt::Interpreted> valid;
  for (const cpt::Interpreted& row : cpt::interpreted_rows(s.project()))
    if (row.valid) valid.push_back(row);
  ASSERT_EQ(valid.size(), r.data.size());
  const std::pair<const char*, const char*> judged[] = {
      {"phi", "phi"}, {"su", "su"},   {"Qtn", "qtn"}, {"Fr", "normalized_friction_ratio"},
      {"Ic", "ic"},   {"Icn", "icn"}, {"N60", "n60"}, {"type", "ic_type"}};
  Json shown = r.data;
  int gaps_over_numbers = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    for (const auto& [column, quantity] : judged) {
      if (cpt::meaningful_quantity(valid[i], quantity)) continue;
      if (r.data[i][column].is_number()) ++gaps_over_numbers;
      shown[i][column] = nullptr;
    }
  }
  EXPECT_GT(gaps_over_numbers, 0) << "the sounding holds no value that does not apply";
  EXPECT_EQ(r.text, script::fmt_rows(shown, KEYS) + "\n" + SI_UNITS);
}

TEST_F(CptTable, NoReadings) {
  edit_project(s_, [](Json& p) { p["cpt"] = Json::array(); });
  const Reply r = s_.run_line("cpt table");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "(none)\n" + SI_UNITS);
  EXPECT_EQ(r.data, Json::array());
}

TEST_F(CptTable, Failures) {
  const struct {
    const char* path;
    Json value;
    std::string text;
  } cases[] = {
      {"/cpt_options/phi_method", "Meyerhof", "Unknown CPT friction angle method."},
      {"/cpt_options/net_area_ratio", 1.5, "Net area ratio must be between 0 and 1."},
      {"/cpt_options/nkt", -1.0, "Nkt must be positive."},
      {"/cpt/1/qc", "high", "CPT row 2 has no number in qc."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Session s = with_readings();
    edit_project(s, [&](Json& p) { p[Json::json_pointer(c.path)] = c.value; });
    const State before(s);
    for (const char* line : {"cpt table", "cpt fill"}) {
      const Reply r = s.run_line(line);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.text, c.text);
      before.expect_held_by(s);
    }
  }
  // No word is dropped: a count that is not one, and words the command does
  // not read, are refused with its usage.
  Session s = with_readings();
  const State held(s);
  for (const char* line : {"cpt table every=abc", "cpt table every=-3", "cpt table every=2.5",
                           "cpt table every=", "cpt table other=1"}) {
    SCOPED_TRACE(line);
    const Reply r = s.run_line(line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Usage: cpt table [every=n]");
  }
  EXPECT_EQ(s.run_line("cpt table extra").text, "Unexpected 'extra'. Usage: cpt table [every=n]");
  held.expect_held_by(s);
}

}  // namespace
}  // namespace tarvex::testing
