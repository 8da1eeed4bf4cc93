// The exports of a session: the kind follows the file's suffix; the JSON and
// the CSV need a result, are written whole through a temporary file and never
// leave a short file behind.
//
// The CSV copies of the driven example were written by
// tests/data/script/make_export_csv.py from the check run's result of
// examples/driven.tvxp, with printf's %.6g; the numbers come from the
// resistance laws through the C library (glibc 2.36 on x86-64 here), so
// another libm may differ in the sixth digit. After an intended change of the
// analysis, write them again as the script's first lines say and review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "model/reader.h"
#include "operations_fixture.h"
#include "support/files.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

namespace fs = std::filesystem;

constexpr char KINDS[] =
    "Export to .pdf/.docx/.xlsx/.html (report, as the Report Builder), .tvxp (project), .json "
    "(all results, SI) or .csv (load-settlement and capacity at the toe, display units).";
constexpr char REPORT_CHOICES[] =
    "with= / without= choose report contents: use .pdf, .docx, .xlsx or .html.";
constexpr char NO_REPORTS[] =
    "Reports (.pdf, .docx, .xlsx, .html) are not available in this version of Tarvex.";
constexpr char NO_RESULTS[] = "No results: run the analysis first (run).";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

// The CommandError sentence of f, or "" when it does not fail so.
template <class F>
std::string refusal(F&& f) {
  try {
    f();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "";
}

class SessionExport : public ::testing::Test {
 protected:
  fs::path in(const std::string& name) const { return scratch_.path() / name; }
  ScratchFolder scratch_;
};

TEST_F(SessionExport, CsvOfTheDrivenExampleMatchesItsCopies) {
  auto s = session_with_result("driven");
  for (const char* system : {"si", "us"}) {
    SCOPED_TRACE(system);
    edit_project(*s, [&](Json& p) { p["options"]["units"] = std::string(system) == "si" ? "SI" : "US"; });
    const fs::path target = in(std::string("driven_") + system + ".csv");
    EXPECT_EQ(s->export_to(target), target);
    EXPECT_EQ(read_bytes(target), read_bytes(std::string(TARVEX_TEST_DATA) +
                                             "/script/driven_export_" + system + ".csv"));
  }
}

// Every project: a header, one line per point, then (when capacities were
// computed) an empty line and one line per method; never a quoted field.
TEST_F(SessionExport, CsvHoldsThePointsThenTheCapacities) {
  Json capacity_mode = model::example_project("driven");
  capacity_mode["options"]["mode"] = "capacity";
  Session by_capacity(capacity_mode);
  by_capacity.run();
  by_capacity.export_to(in("capacity.csv"));
  EXPECT_EQ(
      lines_of(read_bytes(in("capacity.csv"))),
      (std::vector<std::string>{"head load (kN),head movement (mm),tip load (kN),tip movement (mm)",
                                "", "method,shaft (kN),tip,weight,nominal,design",
                                "API,1378.68,565.487,0,1944.17,1944.17"}));

  for (const std::string& name : PROJECTS) {
    SCOPED_TRACE(name);
    auto s = session_with_result(name);
    const Json& r = *s->result();
    s->export_to(in(name + ".csv"));
    const std::vector<std::string> lines = lines_of(read_bytes(in(name + ".csv")));
    const std::size_t points = r["load_settlement"].size();
    const std::size_t methods = r["capacity"].size();
    ASSERT_EQ(lines.size(), 1 + points + (methods ? 2 + methods : 0));
    EXPECT_EQ(lines[0], name == "us-elevations"
                            ? "head load (kip),head movement (in),tip load (kip),tip movement (in)"
                            : "head load (kN),head movement (mm),tip load (kN),tip movement (mm)");
    for (std::size_t i = 1; i <= points; ++i) {
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 3) << lines[i];
      EXPECT_EQ(lines[i].find('"'), std::string::npos);
    }
    if (methods == 0) continue;  // the settlement mode ends after its last point
    EXPECT_EQ(lines[points + 1], "");
    EXPECT_EQ(lines[points + 2].rfind("method,shaft (", 0), 0u);
  }
}

TEST_F(SessionExport, JsonIsTheWholeResultOnOneLine) {
  auto s = session_with_result("us-elevations");
  for (const char* name : {"out.JSON", "out.json", "sub/folder/out.Json"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s->export_to(in(name)), in(name));
    EXPECT_EQ(read_bytes(in(name)), base::write_export_line(*s->result()));
  }
}

TEST_F(SessionExport, RefusesOtherSuffixesAndReportChoicesForData) {
  auto s = session_with_result("driven");
  Session without_result;
  const std::vector<std::string> choice{"capacity"};
  const struct {
    const char* target;
    std::vector<std::string> with;
    std::vector<std::string> without;
    const char* sentence;
  } cases[] = {
      {"out.txt", {}, {}, KINDS},
      {"out", {}, {}, KINDS},
      {"out.", {}, {}, KINDS},
      {".json", {}, {}, KINDS},  // a hidden name without a suffix
      {"out.json.bak", {}, {}, KINDS},
      {"out.csv", choice, {}, REPORT_CHOICES},
      {"out.json", {}, choice, REPORT_CHOICES},
      {"out.pdf", {}, {}, NO_REPORTS},
      {"out.DOCX", choice, {}, NO_REPORTS},
      {"out.xlsx", {}, choice, NO_REPORTS},
      {"out.html", {}, {}, NO_REPORTS},
  };
  for (Session* session : {s.get(), &without_result}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.target);
      // The suffix and the choices are judged before the result is looked at.
      EXPECT_EQ(refusal([&] { session->export_to(in(c.target), c.with, c.without); }), c.sentence);
    }
  }
  EXPECT_EQ(refusal([&] { s->report_options(); }),
            "The Report Builder options are not available in this version of Tarvex.");
  EXPECT_TRUE(scratch_.names().empty());
}

TEST_F(SessionExport, DataWithoutAResultMakesNoFolder) {
  Session s;
  for (const char* target : {"new/out.csv", "new/out.json"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(refusal([&] { s.export_to(in(target)); }), NO_RESULTS);
  }
  EXPECT_TRUE(scratch_.names().empty());
}

TEST_F(SessionExport, ProjectCopyBecomesTheSessionsFile) {
  auto s = session_with_result("drilled");
  const std::shared_ptr<const Json> result = s->result();
  const fs::path copy = in("copy.tvxp");
  EXPECT_EQ(s->export_to(copy, {"capacity"}, {"inputs"}), copy);
  EXPECT_EQ(s->file(), copy);
  EXPECT_EQ(s->result(), result);
  EXPECT_EQ(model::load_project(copy), s->project());

  edit_project(*s, [](Json& p) { p["info"]["name"] = "Saved later"; });
  EXPECT_EQ(s->save(), copy);
  EXPECT_EQ(model::load_project(copy)["info"]["name"], "Saved later");

  // A project copy needs no result.
  Session fresh;
  EXPECT_EQ(fresh.export_to(in("deeper/fresh.TVXP")), in("deeper/fresh.TVXP"));
  EXPECT_TRUE(fs::is_regular_file(in("deeper/fresh.TVXP")));
}

TEST_F(SessionExport, ANonFiniteResultIsRefusedBeforeTheFileIsOpened) {
  Json r = *analyzed("driven").result;
  r["cases"][0]["head_load"] = std::numeric_limits<double>::quiet_NaN();
  Session s;
  s.set_result(std::make_shared<const Json>(std::move(r)));
  for (const char* name : {"out.json", "out.csv"}) {
    SCOPED_TRACE(name);
    try {
      s.export_to(in(name));
      ADD_FAILURE() << "written";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), "Out of range float values are not JSON compliant: nan");
    }
    EXPECT_FALSE(fs::exists(in(name)));
  }
}

TEST_F(SessionExport, AFailedWriteGivesTheFilesSentenceAndKeepsTheEarlierFile) {
  auto s = session_with_result("driven");
  const struct {
    const char* name;
    void (*install)(base::SystemCalls&);
    const char* sentence;
  } cases[] = {
      {"full.csv", [](base::SystemCalls& c) { c.write = write_to_full_disk; },
       "There is not enough free space on the disk to write full.csv. Free some space and try "
       "again."},
      {"full.json", [](base::SystemCalls& c) { c.write = write_to_full_disk; },
       "There is not enough free space on the disk to write full.json. Free some space and try "
       "again."},
      {"closed.csv", [](base::SystemCalls& c) { c.close = close_losing_data; },
       "closed.csv could not be written: Input/output error."},
      {"closed.json", [](base::SystemCalls& c) { c.close = close_losing_data; },
       "closed.json could not be written: Input/output error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(in(c.name), "an earlier export");
    {
      SeamGuard guard;
      c.install(base::system_calls());
      try {
        s->export_to(in(c.name));
        ADD_FAILURE() << "written";
      } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), c.sentence);
      }
    }
    EXPECT_EQ(read_bytes(in(c.name)), "an earlier export");
  }
  EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"closed.csv", "closed.json", "full.csv",
                                                         "full.json"}));
}

}  // namespace
}  // namespace tarvex::testing
