// The main of the test programs. A program holds the tests of one area in
// groups (see test_groups.h). The filter word "tarvex_group=<name>" in
// --gtest_filter narrows a run to that group's tests (any other patterns of
// the filter narrow it further, as gtest reads them); CTest's runs of single
// tests name the test itself. Before a test starts, the set-up of its group
// runs, once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_groups.h"

namespace tarvex::testing {

namespace {

std::map<std::string, std::function<void()>>& setups() {
  static std::map<std::string, std::function<void()>> known;
  return known;
}

constexpr std::string_view group_word = "tarvex_group=";

// gtest's pattern rule: '*' any run of characters, '?' one character.
bool matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(by, start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool any_matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& p : patterns)
    if (matches(p, name)) return true;
  return false;
}

// A gtest file path ends with "tests/<file>" whether the compiler was given
// it absolute or relative to the build folder.
bool same_file(std::string_view path, std::string_view relative) {
  if (path.size() < relative.size() + 6) return false;
  return path.substr(path.size() - relative.size()) == relative &&
         path.substr(path.size() - relative.size() - 6, 6) == "tests/";
}

const TestGroupFile* group_of(std::string_view path) {
  for (const TestGroupFile& f : test_group_files())
    if (same_file(path, f.file)) return &f;
  return nullptr;
}

// Replaces a filter with the group word by the exact names of the group's
// tests that the rest of the filter takes; false for an unknown group. As in
// gtest, the first '-' starts the patterns that exclude.
bool narrow_to_group(std::string& filter) {
  const size_t dash = filter.find('-');
  const std::string positive_text = filter.substr(0, dash);
  const std::string negative_text = dash == std::string::npos ? "" : filter.substr(dash + 1);
  std::string group;
  std::vector<std::string> positive;
  for (std::string& p : split(positive_text, ':')) {
    if (std::string_view(p).substr(0, group_word.size()) == group_word)
      group = p.substr(group_word.size());
    else
      positive.push_back(std::move(p));
  }
  if (group.empty()) return true;
  std::set<std::string> files;
  for (const TestGroupFile& f : test_group_files())
    if (group == f.group) files.insert(f.file);
  if (files.empty()) {
    std::fprintf(stderr, "No test group is called %s in this program.\n", group.c_str());
    return false;
  }
  if (positive.empty()) positive.push_back("*");
  const std::vector<std::string> negative = split(negative_text, ':');
  std::string names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(j);
      const std::string name = std::string(suite.name()) + "." + test.name();
      bool mine = false;
      for (const std::string& file : files) mine = mine || same_file(test.file(), file);
      if (mine && any_matches(positive, name) && !any_matches(negative, name))
        names += (names.empty() ? "" : ":") + name;
    }
  }
  filter = names.empty() ? "-*" : names;
  return true;
}

// Set-ups run before the first test of their group, and before its suite's
// own SetUpTestSuite.
class GroupSetUp : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
    for (int j = 0; j < suite.total_test_count(); ++j)
      if (suite.GetTestInfo(j)->should_run()) set_up(*suite.GetTestInfo(j));
  }
  void OnTestStart(const ::testing::TestInfo& test) override { set_up(test); }

  void set_up(const ::testing::TestInfo& test) {
    const TestGroupFile* file = group_of(test.file());
    if (!file || !*file->setup || !done_.insert(file->setup).second) return;
    const auto known = setups().find(file->setup);
    if (known == setups().end()) {
      std::fprintf(stderr, "The set-up %s of group %s is not in this program.\n", file->setup,
                   file->group);
      std::abort();
    }
    known->second();
  }
  std::set<std::string> done_;
};

}  // namespace

bool register_test_setup(const std::string& name, std::function<void()> set_up) {
  setups()[name] = std::move(set_up);
  return true;
}

}  // namespace tarvex::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = GTEST_FLAG_GET(filter);
  if (!tarvex::testing::narrow_to_group(filter)) return 2;
  GTEST_FLAG_SET(filter, filter);
  ::testing::UnitTest::GetInstance()->listeners().Append(new tarvex::testing::GroupSetUp);
  return RUN_ALL_TESTS();
}
