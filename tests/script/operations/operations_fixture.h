#pragma once
// The projects the session operations are tried on: the three examples and a
// US project showing elevations (the driven example in US units with the
// ground surface at elevation 100 m), each with its analysis result, worked
// out once per test program; and what a session holds, to compare it whole.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "script/session.h"

namespace tarvex::testing {

using base::Json;
using script::Location;
using script::Session;

inline const std::vector<std::string> PROJECTS{"driven", "drilled", "downdrag", "us-elevations"};

inline Json project_named(const std::string& name) {
  if (name != "us-elevations") return model::example_project(name);
  Json p = model::example_project("driven");
  p["options"]["units"] = "US";
  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 100.0;
  return p;
}

// The shaft_curves table of one manual t-z curve at 3 m with one point.
inline Json one_manual_curve() {
  return Json::array({{{"id", "c1"},
                       {"name", "Upper clay"},
                       {"depth", 3.0},
                       {"points", Json::array({{{"movement", 0.01}, {"resistance", 20.0}}})}}});
}

// One project with the result of its analysis, both fixed for the program.
struct Analyzed {
  Json project;
  std::shared_ptr<const Json> result;
};

inline const Analyzed& analyzed(const std::string& name) {
  static std::map<std::string, Analyzed> done;
  auto it = done.find(name);
  if (it == done.end()) {
    Json p = project_named(name);
    auto r = std::make_shared<const Json>(engine::analyze(p));
    it = done.emplace(name, Analyzed{std::move(p), std::move(r)}).first;
  }
  return it->second;
}

// A session on the analysed project, holding its result.
inline std::unique_ptr<Session> session_with_result(const std::string& name) {
  const Analyzed& a = analyzed(name);
  auto s = std::make_unique<Session>(a.project);
  s->set_result(a.result);
  return s;
}

// Everything a session holds.
struct State {
  Json project;
  std::filesystem::path path;
  std::shared_ptr<const Json> result;
  std::vector<Json> undo;
  std::vector<Json> redo;

  explicit State(const Session& s)
      : project(s.project()),
        path(s.file()),
        result(s.result()),
        undo(s.undo_stack()),
        redo(s.redo_stack()) {}

  void expect_held_by(const Session& s) const {
    EXPECT_EQ(s.project(), project);
    EXPECT_EQ(s.file(), path);
    EXPECT_EQ(s.result(), result);
    EXPECT_EQ(s.undo_stack(), undo);
    EXPECT_EQ(s.redo_stack(), redo);
  }
};

// A session with a file (none for an empty one), a result, an undo step and
// a redo step.
inline void give_history(Session& s, const std::filesystem::path& file = "earlier.tvxp") {
  for (const double load : {900.0, 950.0}) {
    Json d = s.display_draft();
    d["loads"][0]["load"] = load;
    s.commit_draft(d);
  }
  s.undo();
  if (!file.empty()) s.mark_saved(file);
  s.set_result(analyzed("driven").result);
  ASSERT_EQ(s.undo_stack().size(), 1u);
  ASSERT_EQ(s.redo_stack().size(), 1u);
}

// A location written as in the tests: keys as texts, rows as numbers from 0.
inline Location at(std::initializer_list<script::Step> steps) { return Location(steps); }

}  // namespace tarvex::testing
