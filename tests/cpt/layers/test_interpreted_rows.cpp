// The project's own CPT table interpreted with its options: qc goes in as
// kPa, the water table only when it is enabled, a stored Nkt of 0 as the
// automatic factor, and the sentences for rows and options it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "cpt/cpt_layers.h"
#include "model/project.h"

namespace {

using namespace tarvex::cpt;
using tarvex::base::Json;

// A blank project with three readings (qc in MPa) and the water table at 1 m.
Json rows_project() {
  Json p = tarvex::model::new_project();
  p["cpt"] = Json::array({
      {{"depth", 3.0}, {"qc", 1.0}, {"fs", 30.0}, {"u2", 200.0}},
      {{"depth", 1.0}, {"qc", 2.5}, {"fs", 40.0}, {"u2", 0.0}},
      {{"depth", 2.0}, {"qc", 5.0}, {"fs", 20.0}, {"u2", 50.0}},
  });
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 1.0;
  return p;
}

// The same readings as the interpretation takes them, qc in kPa.
const std::vector<Reading> READINGS{{3, 1000, 30, 200}, {1, 2500, 40, 0}, {2, 5000, 20, 50}};

void expect_same(const std::vector<Interpreted>& got, const std::vector<Interpreted>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(to_json(got[i]), to_json(expected[i]));
  }
}

TEST(InterpretedRows, InterpretsTheTableWithTheProjectOptions) {
  Json p = rows_project();
  const Json before = p;
  const std::vector<Interpreted> rows = interpreted_rows(p);
  EXPECT_EQ(p, before);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].depth, 1.0);
  EXPECT_EQ(rows[0].qc, 2500.0);  // 2.5 MPa
  expect_same(rows, interpret(READINGS, {.water_depth = 1.0}));

  // Disabled, the water depth is not read at all.
  p["water"]["enabled"] = false;
  expect_same(interpreted_rows(p), interpret(READINGS, {}));
  p["water"]["depth"] = "not read";
  expect_same(interpreted_rows(p), interpret(READINGS, {}));
}

TEST(InterpretedRows, StoredNktOfZeroIsAutomatic) {
  Json p = rows_project();
  const std::vector<Interpreted> automatic = interpreted_rows(p);
  expect_same(automatic, interpret(READINGS, {.water_depth = 1.0}));
  p["cpt_options"]["nkt"] = 14.0;
  p["cpt_options"]["net_area_ratio"] = 0.8;
  p["cpt_options"]["phi_method"] = "Mayne (2006)";
  const std::vector<Interpreted> chosen = interpreted_rows(p);
  expect_same(chosen, interpret(READINGS, {.water_depth = 1.0,
                                           .net_area_ratio = 0.8,
                                           .nkt = 14.0,
                                           .phi_method = "Mayne (2006)"}));
  EXPECT_NE(chosen[2].su, automatic[2].su);
}

TEST(InterpretedRows, MissingPoreAndNoTable) {
  Json p = rows_project();
  p["cpt"][0].erase("u2");
  const std::vector<Interpreted> rows = interpreted_rows(p);
  EXPECT_EQ(rows[2].u2, 0.0);  // the reading at 3 m
  p.erase("cpt");
  EXPECT_TRUE(interpreted_rows(p).empty());
  p["cpt"] = Json::array();
  EXPECT_TRUE(interpreted_rows(p).empty());
}

TEST(InterpretedRows, Refusals) {
  const struct {
    const char* what;
    const char* path;  // the field replaced
    Json value;
    std::string message;
  } cases[] = {
      {"text depth", "/cpt/1/depth", "deep", "CPT row 2 has no number in depth."},
      {"null qc", "/cpt/0/qc", nullptr, "CPT row 1 has no number in qc."},
      {"list fs", "/cpt/2/fs", Json::array(), "CPT row 3 has no number in fs."},
      {"null u2", "/cpt/2/u2", nullptr, "CPT row 3 has no number in u2."},
      {"unknown method", "/cpt_options/phi_method", "Meyerhof",
       "Unknown CPT friction angle method."},
      {"method not a text", "/cpt_options/phi_method", 1, "Unknown CPT friction angle method."},
      {"ratio", "/cpt_options/net_area_ratio", 1.5, "Net area ratio must be between 0 and 1."},
      {"negative nkt", "/cpt_options/nkt", -2.0, "Nkt must be positive."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json p = rows_project();
    p[Json::json_pointer(c.path)] = c.value;
    try {
      interpreted_rows(p);
      ADD_FAILURE() << "no refusal";
    } catch (const tarvex::InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A row missing depth altogether.
  Json p = rows_project();
  p["cpt"][1].erase("depth");
  EXPECT_THROW(interpreted_rows(p), tarvex::InputError);
}

}  // namespace
