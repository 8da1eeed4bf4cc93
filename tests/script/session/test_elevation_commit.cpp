// Switching elevations on or off and moving the surface by command: the
// commit reconverts the draft's elevation rows, so every stored depth stays
// as it was, byte for byte in the saved file, in SI and in US units.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/examples.h"
#include "script/session.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::Session;

const fs::path SOUNDING =
    fs::path(TARVEX_TEST_DATA).parent_path().parent_path() / "examples" / "sounding.csv";

// The driven example with rows in every table whose depths are shown as
// elevations: settlement, modifiers, output depths and a shaft curve.
Json with_depth_rows() {
  Json p = model::example_project("driven");
  p["settlement"] =
      Json::array({{{"depth", 0.3}, {"movement", 0.01}}, {{"depth", 7.1}, {"movement", 0.002}}});
  p["modifiers"] = Json::array(
      {{{"depth", 0.0}, {"shaft", 0.9}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}},
       {{"depth", 13.7}, {"shaft", 1.1}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}}});
  p["transfer"]["shaft_curves"] =
      Json::array({{{"id", "a1b2c3d4e5f6"},
                    {"name", "Upper"},
                    {"depth", 3.3},
                    {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                            {{"movement", 0.005}, {"resistance", 30.0}}})}}});
  return p;
}

// The depth tables of a saved project file, each as its saved text.
std::vector<std::string> depth_tables(const fs::path& file) {
  const Json p = base::read_json(read_bytes(file));
  std::vector<std::string> out;
  for (const char* table : {"settlement", "modifiers", "output_depths", "cpt"})
    out.push_back(base::write_project_text(p.at(table)));
  out.push_back(base::write_project_text(p.at("transfer").at("shaft_curves")));
  return out;
}

void expect_ok(Session& s, const std::string& line, const std::string& reply) {
  const script::Reply r = s.command(line);
  EXPECT_TRUE(r.ok) << line << ": " << r.text;
  EXPECT_EQ(r.text, reply) << line;
}

TEST(ElevationCommit, SurfaceMovedAfterACptImportKeepsEveryDepth) {
  for (const char* units : {"SI", "US"}) {
    SCOPED_TRACE(units);
    ScratchUserEnvironment env;
    Session s(with_depth_rows());
    if (std::string(units) == "US") expect_ok(s, "units US", "Units: US.");
    expect_ok(s, "set options.use_elevation true", "options.use_elevation = true");
    expect_ok(s, "set options.surface_elevation 100", "options.surface_elevation = 100");
    const script::Reply imported = s.command("cpt import \"" + SOUNDING.native() + "\"");
    ASSERT_TRUE(imported.ok) << imported.text;
    const fs::path before = env.root() / "before.tvxp";
    s.save(before);
    const std::vector<std::string> stored = depth_tables(before);

    expect_ok(s, "set options.surface_elevation 110", "options.surface_elevation = 110");
    const fs::path after = env.root() / "after.tvxp";
    s.save(after);
    EXPECT_EQ(depth_tables(after), stored);

    // The readings keep the depths of the file, 0 m to 26.0 m.
    const Json& cpt = s.project()["cpt"];
    ASSERT_EQ(cpt.size(), 261u);
    EXPECT_NEAR(cpt[1]["depth"].get<double>(), 0.1, 1e-12);
    EXPECT_EQ(cpt.front()["depth"].get<double>(), 0.0);
    EXPECT_NEAR(cpt.back()["depth"].get<double>(), 26.0, 1e-12);

    // An edit after the move is typed as an elevation under the new surface.
    expect_ok(s, "edit output_depths 2 depth=105", "Changed output_depths row 2.");
    const double feet = std::string(units) == "US" ? 0.3048 : 1.0;
    EXPECT_NEAR(s.project()["output_depths"][1]["depth"].get<double>(), 5.0 * feet, 1e-12);
  }
}

TEST(ElevationCommit, SwitchingOnAndOffKeepsTheExamplesDepths) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    for (const char* units : {"SI", "US"}) {
      SCOPED_TRACE(std::string(kind) + " " + units);
      ScratchUserEnvironment env;
      Json p = model::example_project(kind);
      p["options"]["units"] = units;
      Session s(p);
      const fs::path start = env.root() / "start.tvxp";
      s.save(start);
      const std::vector<std::string> stored = depth_tables(start);
      const std::vector<std::pair<std::string, std::string>> steps = {
          {"set options.use_elevation true", "options.use_elevation = true"},
          {"set options.surface_elevation 37.5", "options.surface_elevation = 37.5"},
          {"set options.surface_elevation -12", "options.surface_elevation = -12"},
          {"set options.use_elevation false", "options.use_elevation = false"},
          {"set options.surface_elevation 3", "options.surface_elevation = 3"},
          {"set options.use_elevation yes", "options.use_elevation = true"},
      };
      for (const auto& [line, reply] : steps) {
        expect_ok(s, line, reply);
        const fs::path saved = env.root() / "step.tvxp";
        s.save(saved);
        EXPECT_EQ(depth_tables(saved), stored) << line;
      }
      // Each switch was one undo step; undoing them all gives the start back.
      for (std::size_t i = 0; i < steps.size(); ++i) s.undo();
      EXPECT_TRUE(base::value_equals(s.project(), p));
    }
  }
}

}  // namespace
}  // namespace tarvex::testing
