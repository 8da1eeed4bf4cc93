// Inputs that the analysis does not read under a project's mode and settings:
// list and show mark them, a change of one is taken and its reply says so,
// and the rule agrees with what the analysis really computes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "script/operations/operations_fixture.h"
#include "script/reply.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

using script::Reply;

// A session on the named example after lines, each of which must pass.
std::unique_ptr<Session> prepared_by(const std::string& example,
                                     const std::vector<std::string>& lines) {
  auto s = std::make_unique<Session>(project_named(example));
  for (const std::string& line : lines) {
    const Reply r = s->run_line(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.text;
  }
  return s;
}

struct ShownCase {
  std::string example;
  std::vector<std::string> lines;  // settings made first
  std::string command;
  std::string text;  // the whole reply, or its last line with from_end
  bool from_end = false;
};

// Each input under a setting that leaves it unread and one that reads it.
TEST(UnusedInputs, ShowAndListMarkWhatTheModeDoesNotRead) {
  const std::string capacity = "set options.mode capacity";
  const std::string settlement = "set options.mode settlement";
  const std::vector<ShownCase> cases = {
      // The load-settlement inputs in capacity mode.
      {"driven", {capacity}, "show solver.tolerance",
       "1.0000e-05 (not used while options.mode is capacity)"},
      {"driven", {}, "show solver.tolerance", "1.0000e-05"},
      {"driven", {capacity}, "show solver.max_iterations",
       "500 (not used while options.mode is capacity)"},
      {"driven", {capacity}, "show loading.control",
       "Head load (not used while options.mode is capacity)"},
      {"driven", {capacity}, "show loading.direction", "Compression"},
      {"driven", {capacity}, "list loads", "Not used while options.mode is capacity.", true},
      {"driven", {capacity}, "show loads.1", "Not used while options.mode is capacity.", true},
      {"driven", {capacity}, "show transfer", "Not used while options.mode is capacity.", true},
      {"driven", {capacity}, "show output_curve_offset",
       "0.01 m (not used while options.mode is capacity)"},
      {"downdrag", {capacity}, "show settlement.1.movement",
       "30 mm (not used while options.mode is capacity)"},
      {"downdrag", {}, "show settlement.1.movement", "30 mm"},
      // Aligned boundaries make the depths nodes of the capacity rows.
      {"downdrag", {capacity, "set solver.align_boundaries true"}, "list settlement",
       "movement: not used while options.mode is capacity", true},
      {"downdrag", {capacity}, "show options.downdrag",
       "true (not used while options.mode is capacity)"},
      {"downdrag", {capacity, "set solver.align_boundaries true"}, "show options.downdrag",
       "true"},
      // The capacity factors in settlement mode and under the design basis.
      {"driven", {settlement}, "show capacity.print_every",
       "1 (not used while options.mode is settlement)"},
      {"driven", {settlement}, "show capacity.design",
       "Nominal (not used while options.mode is settlement)"},
      {"driven", {}, "show capacity.safety_factor",
       "2.5 (not used while capacity.design is Nominal)"},
      {"driven", {"set capacity.design ASD"}, "show capacity.safety_factor", "2.5"},
      {"driven", {"set capacity.design ASD"}, "show capacity.phi_tip",
       "0.5 (not used while capacity.design is ASD)"},
      {"driven", {"set capacity.design LRFD"}, "show capacity.phi_tip", "0.5"},
      {"driven", {}, "show capacity.uplift_factor",
       "0.8 (not used while loading.direction is Compression)"},
      {"driven", {"set loading.direction Uplift"}, "show capacity.uplift_factor", "0.8"},
      // Settings of methods the list leaves out.
      {"driven", {}, "show capacity.usace_dc",
       "Diameter (not used while capacity.methods lists no USACE)"},
      {"driven", {capacity, "set capacity.methods API,USACE"}, "show capacity.usace_dc",
       "Diameter"},
      // Settlement mode reads the reference method's resistances: kept as read.
      {"driven", {settlement}, "show capacity.usace_dc", "Diameter"},
      {"driven", {}, "show capacity.clay_toe",
       "Undrained (not used while capacity.methods lists none of ICP, UWA and Fugro)"},
      {"driven", {"set capacity.methods API,Fugro"}, "show capacity.clay_toe", "Undrained"},
      // Section inputs.
      {"driven", {capacity}, "show sections.1.modulus",
       "30000 MPa (not used while options.mode is capacity and capacity.methods lists no "
       "Revised Lambda)"},
      {"driven", {capacity, "set capacity.methods \"API,Revised Lambda\""}, "show sections.1.modulus",
       "30000 MPa"},
      {"driven", {}, "show sections.1.modulus", "30000 MPa"},
      {"driven", {}, "show sections.1.unit_weight",
       "24 kN/m\u00b3 (not used while capacity.include_weight is false)"},
      {"driven", {"set capacity.include_weight true"}, "show sections.1.unit_weight",
       "24 kN/m\u00b3"},
      {"driven", {}, "show sections.1.nordlund_type",
       "Automatic (not used while capacity.methods lists neither FHWA nor USACE)"},
      {"driven", {"set capacity.methods API,FHWA"}, "show sections.1.nordlund_type", "Automatic"},
      // Tables behind a switch, and the load column the control leaves out.
      {"driven", {"set water.enabled false"}, "show water.depth",
       "2 m (not used while water.enabled is false)"},
      {"driven", {}, "show water.depth", "2 m"},
      {"driven", {}, "list modifiers", "(none)\nNot used while options.modifiers is false."},
      {"driven", {}, "list load_test", "(none)\nNot used while options.load_test is false."},
      // Once on, every mode carries the load test into the result.
      {"driven", {capacity, "set options.load_test true"}, "list load_test", "(none)"},
      {"driven", {}, "list cpt", "(none)\nNot used while options.cpt is false."},
      {"driven", {}, "show loads.1.tip_movement",
       "2 mm (not used while loading.control is Head load)"},
      {"driven", {"set loading.control Tip movement"}, "show loads.1.load",
       "800 kN (not used while loading.control is Tip movement)"},
      {"driven", {"set loading.control Tip movement"}, "show loads.1.tip_movement", "2 mm"},
      {"driven", {}, "show transfer.tip_points",
       "[] (not used while transfer.tip_source is Automatic)"},
      // A soil's fields, judged for its own row: the family, the methods, the mode.
      {"driven", {}, "show materials.1.phi", "32 (not used for clay soil)"},
      {"driven", {}, "show materials.2.phi", "36"},
      {"driven", {}, "show materials.1.alpha", "0 (not used while capacity.methods lists no FHWA)"},
      {"driven", {"set capacity.methods API,FHWA"}, "show materials.1.alpha",
       "0.550865 \u2013 0.621041 (blank: Tomlinson)"},
      {"driven", {capacity}, "show materials.2.z_peak",
       "0 mm (not used while options.mode is capacity)"},
      {"driven", {}, "show materials.2.z_peak", "2.54 mm (blank: API t-z law)"},
      {"driven", {settlement}, "show materials.1.su_top",
       "25 kPa (not used while options.mode is settlement and this soil's own limits set its "
       "curves)"},
      // A limit of 0 takes the peak from the reference method, which reads the soil.
      {"driven", {settlement, "edit materials 1 shaft_limit=0"}, "show materials.1.su_top",
       "25 kPa"},
      {"driven", {settlement, "edit materials 1 shaft_limit=0"}, "show materials.1.alpha",
       "0 (not used while options.mode is settlement and capacity.reference is API)"},
      {"driven", {}, "list materials", "row 2 n60: not used while phi is entered", true},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.example + ": " + c.command);
    const std::unique_ptr<Session> s = prepared_by(c.example, c.lines);
    const Json before = s->project();
    const Reply r = s->run_line(c.command);
    ASSERT_TRUE(r.ok) << r.text;
    if (c.from_end) {
      EXPECT_EQ(r.text.substr(r.text.rfind('\n') + 1), c.text) << r.text;
    } else {
      EXPECT_EQ(r.text, c.text);
    }
    EXPECT_EQ(s->project(), before);
  }
}

// A whole block shows each unread key with its reason, and a listing names
// the unread columns of one reason together.
TEST(UnusedInputs, ABlockMarksEachKeyItsSettingsLeaveUnread) {
  const std::unique_ptr<Session> s = prepared_by("driven", {"set options.mode settlement"});
  const Reply shown = s->run_line("show capacity");
  ASSERT_TRUE(shown.ok) << shown.text;
  for (const std::string line :
       {"design: Nominal (not used while options.mode is settlement)",
        "safety_factor: 2.5 (not used while options.mode is settlement)",
        "uplift_factor: 0.8 (not used while loading.direction is Compression)",
        "shaft_start: 0 m"})
    EXPECT_NE(("\n" + shown.text + "\n").find("\n" + line + "\n"), std::string::npos) << line;
  ASSERT_TRUE(s->run_line("set options.mode capacity").ok);
  const Reply listed = s->run_line("list sections");
  EXPECT_NE(listed.text.find("\nmodulus: not used while options.mode is capacity and "
                             "capacity.methods lists no Revised Lambda\nunit_weight: not used "
                             "while capacity.include_weight is false"),
            std::string::npos)
      << listed.text;
}

struct ChangeCase {
  std::string example;
  std::vector<std::string> lines;
  std::string command;
  std::string text;  // the whole reply
  std::string pointer;
  Json stored;
};

// A change of an unread input is kept, for a later setting that reads it,
// and the reply says that it is not used now.
TEST(UnusedInputs, AChangeOfAnUnreadInputIsKeptAndNamed) {
  const std::string capacity = "set options.mode capacity";
  const std::vector<ChangeCase> cases = {
      {"driven", {capacity}, "set solver.tolerance 0.0001",
       "solver.tolerance = 0.0001\nsolver.tolerance is not used while options.mode is capacity.",
       "/solver/tolerance", 0.0001},
      {"driven", {}, "set solver.tolerance 0.0001", "solver.tolerance = 0.0001",
       "/solver/tolerance", 0.0001},
      {"driven", {capacity}, "edit loads 1 load=900",
       "Changed loads row 1.\nloads row 1 is not used while options.mode is capacity.",
       "/loads/0/load", 900.0},
      {"driven", {}, "edit loads 1 load=900 tip_movement=5",
       "Changed loads row 1.\nloads row 1: tip_movement is not used while loading.control is "
       "Head load.",
       "/loads/0/tip_movement", 0.005},
      {"driven", {}, "add cpt depth=1 qc=2",
       "Added cpt row 1.\ncpt row 1 is not used while options.cpt is false.", "/cpt/0/qc", 2.0},
      {"driven", {}, "edit sections 1 unit_weight=25",
       "Changed sections row 1.\nsections row 1: unit_weight is not used while "
       "capacity.include_weight is false.",
       "/sections/0/unit_weight", 25.0},
      {"driven", {}, "set capacity.safety_factor 3",
       "capacity.safety_factor = 3\ncapacity.safety_factor is not used while capacity.design is "
       "Nominal.",
       "/capacity/safety_factor", 3.0},
      {"driven", {capacity}, "edit materials 1 alpha=0.5",
       "Changed materials row 1.\nmaterials row 1: alpha is not used while capacity.methods "
       "lists no FHWA.",
       "/materials/0/alpha", 0.5},
      {"driven", {"set capacity.methods API,FHWA"}, "edit materials 1 alpha=0.5",
       "Changed materials row 1.", "/materials/0/alpha", 0.5},
      {"driven", {}, "set materials.1.phi 20",
       "materials.1.phi = 20\nmaterials.1.phi is not used for clay soil.", "/materials/0/phi",
       20.0},
      // No change, no note.
      {"driven", {}, "set capacity.safety_factor 2.5", "No change.", "/capacity/safety_factor",
       2.5},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.example + ": " + c.command);
    const std::unique_ptr<Session> s = prepared_by(c.example, c.lines);
    const Reply r = s->run_line(c.command);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, c.text);
    const Json& stored = s->project().at(Json::json_pointer(c.pointer));
    EXPECT_NEAR(stored.get<double>(), c.stored.get<double>(), 1e-12);
  }
}

// What the analysis gives, without the keys that tell when and from what.
Json computed(const Json& project) {
  Json out = *engine::analyze(project).shared();
  for (const char* key : {"created_utc", "input_hash", "settings", "engine_version"})
    out.erase(key);
  return out;
}

// The rule agrees with the analysis: a change of an input it calls unread
// leaves the result as it was, and the same change under a setting that
// reads it does not.
TEST(UnusedInputs, AnInputCalledUnreadLeavesTheResultAsItWas) {
  const struct {
    std::vector<std::string> lines;
    std::string change;
    bool unread;
  } cases[] = {
      {{"set options.mode capacity"}, "set solver.tolerance 0.1", true},
      {{}, "set solver.tolerance 0.1", false},
      {{"set options.mode capacity"}, "edit loads 1 load=1500", true},
      {{}, "edit loads 1 tip_movement=30", true},
      {{}, "edit loads 1 load=1500", false},
      {{"set options.mode capacity"}, "edit sections 1 modulus=10000", true},
      {{}, "edit sections 1 modulus=10000", false},
      {{}, "edit sections 1 unit_weight=60", true},
      {{"set capacity.include_weight true"}, "edit sections 1 unit_weight=60", false},
      {{}, "set capacity.phi_shaft 0.3", true},
      {{"set capacity.design LRFD"}, "set capacity.phi_shaft 0.3", false},
      // Uplift of the example's loads fails the settlement part: capacity alone.
      {{"set options.mode capacity"}, "set capacity.uplift_factor 0.5", true},
      {{"set options.mode capacity", "set loading.direction Uplift"},
       "set capacity.uplift_factor 0.5", false},
      {{"set water.enabled false"}, "set water.depth 6", true},
      {{}, "set water.depth 6", false},
      // Soil fields.
      {{}, "edit materials 1 alpha=0.3", true},
      {{"set capacity.methods API,FHWA"}, "edit materials 1 alpha=0.3", false},
      {{}, "edit materials 1 phi=20", true},
      {{"set options.mode capacity"}, "edit materials 2 z_peak=10", true},
      {{}, "edit materials 2 z_peak=10", false},
      {{"set options.mode settlement"}, "edit materials 1 su_top=50", true},
      {{"set options.mode settlement", "edit materials 1 shaft_limit=0"},
       "edit materials 1 su_top=50", false},
      {{"set options.mode settlement", "edit materials 1 shaft_limit=0"},
       "edit materials 1 alpha=0.3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const std::unique_ptr<Session> s = prepared_by("driven", c.lines);
    const Json before = computed(s->project());
    const Reply r = s->run_line(c.change);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text.find(" is not used ") != std::string::npos, c.unread) << r.text;
    EXPECT_EQ(computed(s->project()) == before, c.unread);
  }
}

}  // namespace
}  // namespace tarvex::testing
