#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/check_run.h"
#include "base/files.h"
#include "base/json.h"
#include "model/examples.h"
#include "model/reader.h"
#include "run_process.h"
#include "support/files.h"

namespace {

using tarvex::testing::read_bytes;

namespace fs = std::filesystem;
using tarvex::base::Json;
using tarvex::testing::ChildLimits;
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

// ---------------------------------------------------------------------------
// Hostile conditions: whatever stands at the target, whatever the limits, the
// run ends with a code and a sentence, writes whole files or none, never
// writes through a link and leaves no temporary file.

namespace hostile {

const std::string DRIVEN = fs::path(TARVEX_EXAMPLES) / "driven.tvxp";
const std::string PRECIOUS = "a file the run must not touch";

bool is_kind(const fs::path& p, fs::file_type kind) { return fs::symlink_status(p).type() == kind; }

// The result at path is a whole one-line record.
void expect_result(const fs::path& path) {
  ASSERT_TRUE(is_kind(path, fs::file_type::regular)) << path;
  const Json result = tarvex::base::read_json(read_bytes(path));
  EXPECT_EQ(result["engine_version"], "1.0.8");
}

// No temporary file of the atomic writer in folder.
void expect_no_temporary(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().filename().native().rfind(".tarvex-", 0), 0u) << e.path();
}

void nothing(const fs::path&) {}

const rlim_t NO_LIMIT = RLIM_INFINITY;

struct Case {
  const char* name;
  std::function<void(const fs::path& dir)> plant = nothing;  // what stands there before the run
  bool valid_project = true;                                 // else the project file does not exist
  std::string target = "r.json";                             // in the folder, unless absolute
  rlim_t file_size = NO_LIMIT;                               // the child's file-size limit, bytes
  int exit_code = 0;
  // The sentence: standard error for code 1, the error file for code 3;
  // {dir} stands for the folder.
  std::string said = {};
  std::vector<std::string> names_after = {};  // the whole folder afterwards
  std::function<void(const fs::path& dir)> check = nothing;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void plant_fifo(const fs::path& dir, const std::string& name) {
  ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0);
}

void plant_victim_link(const fs::path& dir, const std::string& link) {
  tarvex::testing::write_bytes(dir / "victim.txt", PRECIOUS);
  fs::create_symlink(dir / "victim.txt", dir / link);
}

void expect_victim(const fs::path& dir) { EXPECT_EQ(read_bytes(dir / "victim.txt"), PRECIOUS); }

const Case CASES[] = {
    // Opening a pipe used to block for ever; it is not even opened now.
    {.name = "pipe as result",
     .plant = [](const fs::path& dir) { plant_fifo(dir, "r.json"); },
     .exit_code = 1,
     .said = "r.json could not be written: it is not a regular file.",
     .names_after = {"r.json"},
     .check =
         [](const fs::path& dir) { EXPECT_TRUE(is_kind(dir / "r.json", fs::file_type::fifo)); }},
    {.name = "pipe as error file",
     .plant = [](const fs::path& dir) { plant_fifo(dir, "r.json.err"); },
     .valid_project = false,
     .exit_code = 1,
     .said = "r.json.err could not be written: it is not a regular file.",
     .names_after = {"r.json.err"},
     .check =
         [](const fs::path& dir) {
           EXPECT_TRUE(is_kind(dir / "r.json.err", fs::file_type::fifo));
         }},
    {.name = "folder as result",
     .plant = [](const fs::path& dir) { fs::create_directory(dir / "r.json"); },
     .exit_code = 1,
     .said = "r.json could not be written: it is a folder, not a file.",
     .names_after = {"r.json"},
     .check = [](const fs::path& dir) { EXPECT_TRUE(fs::is_empty(dir / "r.json")); }},
    {.name = "device as result",
     .target = "/dev/full",
     .exit_code = 1,
     .said = "full could not be written: it is not a regular file.",
     .check =
         [](const fs::path&) {
           EXPECT_TRUE(is_kind("/dev/full", fs::file_type::character));
           expect_no_temporary("/dev");
         }},
    // Writing through the link used to fill the "disk" and leave a partial file.
    {.name = "link to a device as result",
     .plant = [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "r.json"); },
     .names_after = {"r.json"},
     .check =
         [](const fs::path& dir) {
           expect_result(dir / "r.json");
           EXPECT_TRUE(is_kind("/dev/full", fs::file_type::character));
         }},
    {.name = "link to another file as result",
     .plant = [](const fs::path& dir) { plant_victim_link(dir, "r.json"); },
     .names_after = {"r.json", "victim.txt"},
     .check =
         [](const fs::path& dir) {
           expect_result(dir / "r.json");
           expect_victim(dir);
         }},
    // A planted link used to make every failing run overwrite its victim.
    {.name = "planted error-file link, failing run",
     .plant = [](const fs::path& dir) { plant_victim_link(dir, "r.json.err"); },
     .valid_project = false,
     .exit_code = 3,
     .said = "missing.tvxp could not be read: No such file or directory.",
     .names_after = {"r.json.err", "victim.txt"},
     .check =
         [](const fs::path& dir) {
           EXPECT_TRUE(is_kind(dir / "r.json.err", fs::file_type::regular));
           expect_victim(dir);
         }},
    {.name = "planted error-file link, successful run",
     .plant = [](const fs::path& dir) { plant_victim_link(dir, "r.json.err"); },
     .names_after = {"r.json", "victim.txt"},
     .check =
         [](const fs::path& dir) {
           expect_result(dir / "r.json");
           expect_victim(dir);
         }},
    // Stale files used to survive, so a folder could hold both outcomes.
    {.name = "stale error file, successful run",
     .plant = [](const fs::path& dir) { tarvex::testing::write_bytes(dir / "r.json.err", "old"); },
     .names_after = {"r.json"},
     .check = [](const fs::path& dir) { expect_result(dir / "r.json"); }},
    {.name = "stale result, failing run",
     .plant = [](const fs::path& dir) { tarvex::testing::write_bytes(dir / "r.json", "old"); },
     .valid_project = false,
     .exit_code = 3,
     .said = "missing.tvxp could not be read: No such file or directory.",
     .names_after = {"r.json.err"}},
    // The process used to die of SIGXFSZ with a partial file.
    {.name = "result over the file-size limit",
     .file_size = 100 * 1024,
     .exit_code = 1,
     .said = "r.json could not be written: File too large."},
    {.name = "error file over the file-size limit",
     .valid_project = false,
     .file_size = 16,
     .exit_code = 1,
     .said = "r.json.err could not be written: File too large."},
    // A failed write changes nothing, not even the other file.
    {.name = "file-size limit with earlier files",
     .plant =
         [](const fs::path& dir) {
           tarvex::testing::write_bytes(dir / "r.json", "old result");
           tarvex::testing::write_bytes(dir / "r.json.err", "old error");
         },
     .file_size = 100 * 1024,
     .exit_code = 1,
     .said = "r.json could not be written: File too large.",
     .names_after = {"r.json", "r.json.err"},
     .check =
         [](const fs::path& dir) {
           EXPECT_EQ(read_bytes(dir / "r.json"), "old result");
           EXPECT_EQ(read_bytes(dir / "r.json.err"), "old error");
         }},
    {.name = "missing folder",
     .target = "no-such/r.json",
     .exit_code = 1,
     .said = "The folder {dir}/no-such does not exist."},
    {.name = "missing folder for the error file",
     .valid_project = false,
     .target = "no-such/r.json",
     .exit_code = 1,
     .said = "The folder {dir}/no-such does not exist."},
};

class HostileTarget : public ::testing::TestWithParam<Case> {};

TEST_P(HostileTarget, EndsWithACodeAndASentenceAndLeavesNoPartialFile) {
  const Case& c = GetParam();
  tarvex::testing::ScratchFolder scratch;
  const fs::path dir = scratch.path();
  c.plant(dir);
  const fs::path target = fs::path(c.target).is_absolute() ? fs::path(c.target) : dir / c.target;
  const std::string project = c.valid_project ? DRIVEN : (dir / "missing.tvxp").string();
  ChildLimits limits;
  limits.file_size = c.file_size;
  limits.watchdog_seconds = 60;
  const auto r = run_process(TARVEX_CLI, {"--check-run", project, target}, limits);

  std::string said = c.said;
  if (auto at = said.find("{dir}"); at != std::string::npos) said.replace(at, 5, dir.native());
  EXPECT_EQ(r.signal, 0) << c.name;
  EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.err;
  if (c.exit_code == 1) {
    EXPECT_EQ(r.err, said + "\n") << c.name;
  } else {
    EXPECT_EQ(r.err, "") << c.name;
  }
  if (c.exit_code == 3) {
    EXPECT_EQ(read_bytes(dir / "r.json.err"), said) << c.name;
  }
  EXPECT_EQ(scratch.names(), c.names_after) << c.name;
  c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileTarget, ::testing::ValuesIn(CASES));

}  // namespace hostile

// Memory running out used to end the run in std::terminate (SIGABRT) or with
// exit code 1 and no error file. Each row caps the address space lower than
// the run needs (about 215 MB of address space, 109 MB of it the result's
// rows): memory runs out while the project is read, or the analysis is
// refused before it starts, with the size it would need; either way the
// error file alone is left. Tip-movement control keeps the rows fast; the
// head-load row is the run first seen to abort.
struct MemoryCase {
  const char* name;
  const char* control;
  rlim_t address_space_kib;
  bool refused;  // by the size of its result, else out of memory
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryExhaustion : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryExhaustion, TenThousandLoadCasesEndInTheErrorFile) {
  const MemoryCase& c = GetParam();
  tarvex::testing::ScratchFolder scratch;
  const fs::path dir = scratch.path();
  Json project = tarvex::model::example_project("driven");
  project["loading"]["control"] = c.control;
  Json loads = Json::array();
  for (int i = 0; i < 10000; ++i)
    loads.push_back(Json::object({{"name", "Case " + std::to_string(i + 1)},
                                  {"load", 100.0 + 0.1 * i},
                                  {"tip_movement", 0.002}}));
  project["loads"] = std::move(loads);
  tarvex::model::save_project(dir / "big.tvxp", project);

  ChildLimits limits;
  limits.address_space = c.address_space_kib * 1024;
  limits.watchdog_seconds = 120;
  const auto r = run_process(TARVEX_CLI, {"--check-run", dir / "big.tvxp", dir / "r.json"}, limits);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string said = read_bytes(dir / "r.json.err");
  if (!c.refused) {
    EXPECT_EQ(said, "Not enough memory to analyse this project.");
    return;
  }
  // The binding limit is the address-space cap, and the sentence says so.
  EXPECT_TRUE(
      said.starts_with("This analysis would need about 123 MB (10,000 load cases and 9 "
                       "tip-movement profiles of 101 nodes); this session may use "))
      << said;
  EXPECT_TRUE(said.ends_with(" MB. Use fewer load cases or pile increments.")) << said;
  EXPECT_EQ(scratch.names(), (std::vector<std::string>{"big.tvxp", "r.json.err"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoryExhaustion,
    ::testing::Values(MemoryCase{"100 MB, tip movement", "Tip movement", 100000, false},
                      MemoryCase{"140 MB, tip movement", "Tip movement", 140000, true},
                      MemoryCase{"170 MB, tip movement", "Tip movement", 170000, true},
                      MemoryCase{"195 MB, tip movement", "Tip movement", 195000, true},
                      MemoryCase{"195 MB, head load", "Head load", 195000, true}));

// A full disk cannot be made for real here, so the system calls fail instead;
// the run is called in this process, where the replaced calls apply.
struct DiskCase {
  const char* name;
  void (*install)(tarvex::base::SystemCalls&);
  bool valid_project;
  std::string said;  // standard error
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

int g_writes = 0;

const DiskCase DISK_CASES[] = {
    {"result, full at the first write",
     [](tarvex::base::SystemCalls& c) { c.write = tarvex::testing::write_to_full_disk; }, true,
     "There is not enough free space on the disk to write r.json. Free some space and try again."},
    // The reported case: a partial result of whole blocks stayed.
    {"result, full after some blocks",
     [](tarvex::base::SystemCalls& c) {
       g_writes = 0;
       c.write = [](int fd, const void* b, size_t n) -> ssize_t {
         if (g_writes++ < 3)
           return tarvex::base::real_system_calls().write(fd, b, std::min<size_t>(n, 65536));
         errno = ENOSPC;
         return -1;
       };
     },
     true,
     "There is not enough free space on the disk to write r.json. Free some space and try again."},
    {"result, full at the flush",
     [](tarvex::base::SystemCalls& c) {
       c.fsync = [](int) {
         errno = ENOSPC;
         return -1;
       };
     },
     true,
     "There is not enough free space on the disk to write r.json. Free some space and try again."},
    // The reported case: an empty error file stayed.
    {"error file, full at the first write",
     [](tarvex::base::SystemCalls& c) { c.write = tarvex::testing::write_to_full_disk; }, false,
     "There is not enough free space on the disk to write r.json.err. Free some space and try "
     "again."},
};

class FullDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FullDisk, LeavesNoResultAndNoErrorFile) {
  const DiskCase& c = GetParam();
  tarvex::testing::ScratchFolder scratch;
  const fs::path dir = scratch.path();
  // An earlier run's files stay as they were: the failed write changes nothing.
  tarvex::testing::write_bytes(dir / "old.txt", "kept");
  const std::string project = c.valid_project ? hostile::DRIVEN : (dir / "missing.tvxp").string();
  int code = -1;
  std::string err;
  {
    tarvex::testing::SeamGuard guard;
    c.install(tarvex::base::system_calls());
    ::testing::internal::CaptureStderr();
    code = tarvex::app::check_run({project, (dir / "r.json").string()});
    err = ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, c.said + "\n");
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"old.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, FullDisk, ::testing::ValuesIn(DISK_CASES));

}  // namespace
