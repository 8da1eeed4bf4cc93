#pragma once
// Command lines run on small projects, each on a session of its own that
// holds a file, a result and an undo and a redo step, with what the line must
// answer and whether it made a new undo step. A line that fails, only reads
// or changes nothing must leave all of the session exactly as it was.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/project.h"
#include "script/operations/operations_fixture.h"
#include "script/reply.h"
#include "script/session.h"

namespace tarvex::testing {

using script::Reply;

// The projects the cases start from, by name:
//   blank, driven, drilled, downdrag, us-elevations: as they come;
//   blank-us: the blank project shown in US units;
//   no-loads: the blank project without load cases;
//   dangling: the blank project whose layer names a material that is gone;
//   curve: the driven example with one automatic-source t-z curve
//     ("Upper clay" at 3 m, one point of 10 mm and 20 kPa);
//   manual: the driven example with manual shaft curves and the curve
//     "Upper" of three points;
//   tip-rows: the driven example with two manual tip curve rows;
//   named-2: the driven example whose first material is named "2";
//   spare-material: the driven example with a third material no layer uses;
//   deep-layers: the driven example with a third layer of 20 m of the first
//     material;
//   three-loads: the driven example with a third load case "Extreme";
//   us-settlement: us-elevations with one settlement row at 10 ft depth
//     moving 1 in;
//   full-loads: the driven example with 10,000 load cases;
//   blank-sand: the driven example whose sand leaves K₀ and the unit shaft
//     limit blank.
inline Json start_project(const std::string& name) {
  if (name == "blank") return model::new_project();
  if (name == "blank-us" || name == "no-loads" || name == "dangling") {
    Json p = model::new_project();
    if (name == "blank-us") p["options"]["units"] = "US";
    if (name == "no-loads") p["loads"] = Json::array();
    if (name == "dangling") p["layers"][0]["material_id"] = "gone";
    return p;
  }
  if (name == "us-settlement") {
    Json p = project_named("us-elevations");
    p["settlement"] = Json::array({{{"depth", 3.048}, {"movement", 0.0254}}});
    return p;
  }
  if (name == "driven" || name == "drilled" || name == "downdrag" || name == "us-elevations")
    return project_named(name);

  Json p = project_named("driven");
  if (name == "curve") {
    p["transfer"]["shaft_curves"] = one_manual_curve();
  } else if (name == "manual") {
    p["transfer"]["shaft_source"] = "Manual";
    p["transfer"]["shaft_curves"] =
        Json::array({{{"id", "c1"},
                      {"name", "Upper"},
                      {"depth", 3.0},
                      {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                              {{"movement", 0.005}, {"resistance", 30.0}},
                                              {{"movement", 0.01}, {"resistance", 40.0}}})}}});
  } else if (name == "tip-rows") {
    p["transfer"]["tip_points"] = Json::array(
        {{{"movement", 0.0}, {"resistance", 0.0}}, {{"movement", 0.005}, {"resistance", 100.0}}});
  } else if (name == "named-2") {
    p["materials"][0]["name"] = "2";
  } else if (name == "spare-material") {
    Json spare = model::material();
    spare["name"] = "Spare";
    p["materials"].push_back(std::move(spare));
  } else if (name == "deep-layers") {
    p["layers"].push_back({{"thickness", 20.0}, {"material_id", p["materials"][0]["id"]}});
  } else if (name == "bad-third-layer") {
    // A third layer without thickness: the project already has a finding.
    p["layers"].push_back({{"thickness", 0.0}, {"material_id", p["materials"][0]["id"]}});
    p["layers"].push_back({{"thickness", 20.0}, {"material_id", p["materials"][0]["id"]}});
  } else if (name == "blank-sand") {
    p["materials"][1]["k0"] = 0.0;
    p["materials"][1]["shaft_limit"] = 0.0;
  } else if (name == "three-loads") {
    p["loads"].push_back({{"name", "Extreme"}, {"load", 1500.0}, {"tip_movement", 0.0}});
  } else if (name == "full-loads") {
    Json loads = Json::array();
    for (int i = 0; i < 10000; ++i)
      loads.push_back(
          {{"name", "LC " + std::to_string(i + 1)}, {"load", 800.0}, {"tip_movement", 0.0}});
    p["loads"] = std::move(loads);
  } else {
    ADD_FAILURE() << "no project named " << name;
  }
  return p;
}

// A session on the named project with a file, a result, one undo and one redo
// step, so a line that changes nothing can be seen to keep them all.
inline std::unique_ptr<Session> prepared(const std::string& name) {
  const Json start = start_project(name);
  auto s = std::make_unique<Session>(model::new_project(), "earlier.tvxp");
  s->amend(start, script::Entry::new_step);
  s->amend(project_named("drilled"), script::Entry::new_step);
  s->undo();
  s->mark_saved();
  s->set_result(analyzed("driven").result);
  return s;
}

struct EditCase {
  std::string project;
  std::string line;
  bool ok;
  std::string text;
  bool changed = false;  // the line made one new undo step
  // Further checks on the reply and on the session afterwards.
  std::function<void(const Reply&, const Session&)> then = nullptr;
};

// Runs each case on a fresh session of its project.
inline void expect_cases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.project + ": " + c.line);
    const std::unique_ptr<Session> s = prepared(c.project);
    const State before(*s);
    const Reply r = s->run_line(c.line);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.text, c.text);
    if (c.changed) {
      ASSERT_TRUE(c.ok) << "a case that fails cannot change the project";
      EXPECT_FALSE(base::value_equals(s->project(), before.project));
      ASSERT_EQ(s->undo_stack().size(), before.undo.size() + 1);
      EXPECT_EQ(s->undo_stack().back(), before.project);
      EXPECT_TRUE(s->redo_stack().empty());
      EXPECT_EQ(s->result(), nullptr);
      EXPECT_EQ(s->file(), before.path);
      EXPECT_TRUE(r.data.is_null());
    } else {
      before.expect_held_by(*s);
    }
    if (c.then) c.then(r, *s);
  }
}

}  // namespace tarvex::testing
