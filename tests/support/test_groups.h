#pragma once
// The groups of a test program. A program holds the tests of one area; each
// group is what a folder names as one test program, with its source files
// and the set-up its tests run in. The table is written by tests/CMakeLists.txt.
#include <functional>
#include <string>
#include <vector>

namespace tarvex::testing {

struct TestGroupFile {
  const char* group;
  const char* setup;  // "" for none
  const char* file;   // relative to tests/
};

const std::vector<TestGroupFile>& test_group_files();

// Makes a set-up known by its name; called from a static initialiser of the
// file that holds it. Returns true so that it can initialise a constant.
bool register_test_setup(const std::string& name, std::function<void()> set_up);

}  // namespace tarvex::testing
