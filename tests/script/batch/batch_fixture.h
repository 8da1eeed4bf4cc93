#pragma once
// A scratch folder that is the working folder of the test, with project
// files written into it: the examples and their variants, damaged files and
// files that are no projects.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/examples.h"
#include "support/files.h"

namespace tarvex::testing {

using base::Json;

// The example after edit.
inline Json example(const std::string& kind, const std::function<void(Json&)>& edit = {}) {
  Json p = model::example_project(kind);
  if (edit) edit(p);
  return p;
}

inline void us_units(Json& p) { p["options"]["units"] = "US"; }
inline void capacity_only(Json& p) { p["options"]["mode"] = "capacity"; }
inline void settlement_only(Json& p) { p["options"]["mode"] = "settlement"; }

class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  // Writes bytes to the relative path, making its folders.
  static void put_bytes(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    write_bytes(path, bytes);
  }
  static void put(const fs::path& path, const Json& project) {
    put_bytes(path, base::write_project_text(project));
  }

  ScratchFolder folder_;
  fs::path previous_;
};

}  // namespace tarvex::testing
