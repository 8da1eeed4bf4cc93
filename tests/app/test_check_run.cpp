#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/examples.h"
#include "model/reader.h"
#include "run_process.h"
#include "support/files.h"

namespace {

using tarvex::testing::read_bytes;

namespace fs = std::filesystem;
using tarvex::base::Json;
using tarvex::testing::run_process;

class CheckRun : public ::testing::Test {
 protected:
  tarvex::testing::ScratchFolder scratch_;
  const fs::path& dir_ = scratch_.path();
};

TEST_F(CheckRun, ValidProjectWritesOneAsciiLineInRecordOrder) {
  const fs::path target = dir_ / "result.json";
  auto r =
      run_process(TARVEX_CLI, {"--check-run", fs::path(TARVEX_EXAMPLES) / "driven.tvxp", target});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "result.json.err"));
  const std::string text = read_bytes(target);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  for (unsigned char c : text) ASSERT_LT(c, 0x80) << "non-ASCII byte in the result";
  const Json result = tarvex::base::read_json(text);
  std::vector<std::string> keys;
  for (const auto& item : result.items()) keys.push_back(item.key());
  const std::vector<std::string> expected{
      "engine_version",  "input_hash",    "created_utc",
      "units",           "capacity",      "cases",
      "load_settlement", "shaft_curves",  "tip_curve",
      "warnings",        "settings",      "load_test",
      "sweep_profiles",  "element_count", "generated_shaft_curves",
      "tip_model"};
  // note_quantities may stand after load_test when a quantity note was added.
  std::vector<std::string> without_notes;
  for (const auto& k : keys)
    if (k != "note_quantities") without_notes.push_back(k);
  EXPECT_EQ(without_notes, expected);
  EXPECT_EQ(result["engine_version"], "1.0.8");
  EXPECT_FALSE(result["capacity"].empty());
  EXPECT_FALSE(result["cases"].empty());
}

TEST_F(CheckRun, FailuresOfReadingOrAnalysingGoToTheErrorFile) {
  Json bad = tarvex::model::example_project("driven");
  bad["sections"][0]["length"] = 0.0;
  bad["layers"] = Json::array();
  const fs::path project = dir_ / "bad.tvxp";
  tarvex::model::save_project(project, bad);

  struct Case {
    fs::path project;
    std::string error_text;
  };
  const Case cases[] = {
      {project,
       "Section 1: length and modulus must be positive.\nAdd the soil layer geometry.\n"
       "Output depths must lie between ground level and the pile tip."},
      {dir_ / "missing.tvxp", "missing.tvxp could not be read: No such file or directory."},
  };
  for (const auto& c : cases) {
    const fs::path target = dir_ / "result.json";
    auto r = run_process(TARVEX_CLI, {"--check-run", c.project, target});
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_FALSE(fs::exists(target));
    // the message alone: no final line break
    EXPECT_EQ(read_bytes(dir_ / "result.json.err"), c.error_text);
    fs::remove(dir_ / "result.json.err");
  }
}

TEST_F(CheckRun, ExitOneWritesNothing) {
  const std::string driven = fs::path(TARVEX_EXAMPLES) / "driven.tvxp";
  struct Case {
    std::vector<std::string> args;
    fs::path must_not_exist;
  };
  const Case cases[] = {
      {{"--check-run", driven}, dir_ / "x"},
      {{"--check-run", driven, (dir_ / "a.json").string(), (dir_ / "b.json").string()},
       dir_ / "a.json"},
      {{"--check-run", driven, (dir_ / "no-such-folder" / "r.json").string()},
       dir_ / "no-such-folder"},
  };
  for (const auto& c : cases) {
    auto r = run_process(TARVEX_CLI, c.args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(fs::exists(c.must_not_exist));
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CheckRun, RefusesToWriteOverTheProject) {
  const fs::path project = dir_ / "p.tvxp";
  fs::copy_file(fs::path(TARVEX_EXAMPLES) / "driven.tvxp", project);
  const std::string before = read_bytes(project);
  // as the result file, and as the error file of a failing run
  for (const std::string& target : {project.string(), (dir_ / "p").string()}) {
    fs::copy_file(project, dir_ / "p.err", fs::copy_options::overwrite_existing);
    const fs::path p = target == project.string() ? project : dir_ / "p.err";
    auto r = run_process(TARVEX_CLI, {"--check-run", p, target});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("must not be the project file"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(p), before);
  }
}

}  // namespace
