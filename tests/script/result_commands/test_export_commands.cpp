// export and report by command: the target's suffix picks the file, the
// reply names what was written, and a failed write never answers "Exported".
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "model/reader.h"
#include "model/units.h"
#include "script/handlers/handlers_fixture.h"
#include "script/handlers_export.h"

namespace tarvex::testing {
namespace {

// The reply of an export: the file by its absolute path; a project export
// also says that the session's saves go to it now.
std::string exported(const std::string& name) {
  // Worked out on the text of the path, so it gives the same answer whether or not the file exists
  // yet.
  const fs::path path = (fs::current_path() / name).lexically_normal();
  const std::string ext = path.extension().native();
  // Knows two spellings of the suffix. A test that exports to "x.Tvxp" would get the plain
  // sentence from here, so extend this line before adding one.
  const bool project = ext == ".tvxp" || ext == ".TVXP";
  return "Exported " + path.native() + (project ? "; save now writes to it." : ".");
}

constexpr char KINDS[] =
    "Export to .pdf/.docx/.xlsx/.html (report, as the Report Builder), .tvxp (project), .json "
    "(all results, SI) or .csv (load-settlement and capacity at the toe, display units).";
constexpr char REPORT_CHOICES[] =
    "with= / without= choose report contents: use .pdf, .docx, .xlsx or .html.";
constexpr char NO_REPORTS[] =
    "Reports (.pdf, .docx, .xlsx, .html) are not available in this version of Tarvex.";
constexpr char EXPORT_NO_RESULTS[] = "No results: run the analysis first (run).";
constexpr char USAGE[] =
    "Usage: export <file.pdf|.docx|.xlsx|.html|.tvxp|.json|.csv> [with=a,b] [without=c,d]";

std::vector<std::string> export_lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line counts when its '\n' is found, so a last piece without one is left out of the list. The
  // check after the loop reports it: "a\nb" gives the one line "a" and start 2, while the size is
  // 3.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

// The numbers of a CSV line, after its first `skip` fields.
std::vector<double> numbers_of(const std::string& line, std::size_t skip = 0) {
  std::vector<double> out;
  std::size_t field = 0;
  // Uses <= so that an empty field after a last comma is visited too. std::stod then throws on it
  // instead of letting a missing number pass. With skip 1, "API,10,4" gives 10 and 4.
  for (std::size_t start = 0; start <= line.size(); ++field) {
    std::size_t end = line.find(',', start);
    if (end == std::string::npos) end = line.size();
    if (field >= skip) out.push_back(std::stod(line.substr(start, end - start)));
    // Steps past the comma. After the last field end is line.size(), so start goes beyond it and
    // the loop stops.
    start = end + 1;
  }
  return out;
}

class ExportCommands : public HandlerTest {
 protected:
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(fs::current_path()))
      names.push_back(fs::relative(e.path()).native());
    // Directory iteration has no fixed order, so lists taken at two moments compare equal only
    // when sorted. Folders are listed too, so one made by a refused export would show.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ExportCommands, TheSuffixChoosesAndIsCheckedFirst) {
  // A result is present, so none of these refusals can be put down to a missing run.
  auto s = session_with_result("driven");
  const std::vector<std::string> before = files();
  // The order of the checks shows where a line has two faults. Unknown options come before the
  // suffix, and the suffix before the report choices. For "zeta=1 alpha=2" the sentence names
  // alpha, the first by name and not by position. Report files are refused before their choices
  // are read, so "nosuch" is not mentioned.
  expect_lines(*s, {
                       {"export", false, USAGE},
                       {"export with=capacity", false, USAGE},
                       {"export out.txt", false, KINDS},
                       {"export out", false, KINDS},
                       {"export \"\"", false, "export needs a file name."},
                       {"export out.txt with=capacity", false, KINDS},
                       {"export out.json with=capacity", false, REPORT_CHOICES},
                       {"export out.CSV without=inputs", false, REPORT_CHOICES},
                       {"export r.pdf", false, NO_REPORTS},
                       {"export r.HTML with=nosuch", false, NO_REPORTS},
                       {"export r.docx without=a,b", false, NO_REPORTS},
                       {"export r.xlsx", false, NO_REPORTS},
                       {"export out.json zeta=1 alpha=2", false,
                        "'alpha' is not an export option: with, without (report contents; "
                        "'report' lists them)."},
                       {"export out.txt Zeta=1 with=a", false,
                        "'Zeta' is not an export option: with, without (report contents; "
                        "'report' lists them)."},
                   });
  EXPECT_EQ(files(), before);
}

TEST_F(ExportCommands, DataBeforeARunIsRefusedAndMakesNoFolder) {
  expect_lines(s_, {
                       {"export new/out.json", false, EXPORT_NO_RESULTS},
                       {"export new/out.csv", false, EXPORT_NO_RESULTS},
                   });
  // The missing result is noticed before the target's folder is made.
  EXPECT_FALSE(fs::exists("new"));
  // A project copy needs no result.
  expect_lines(s_, {{"export new/copy.tvxp", true, exported("new/copy.tvxp")}});
  // The session keeps the path as typed, relative here, while the reply shows the absolute one.
  EXPECT_EQ(s_.file(), fs::path("new/copy.tvxp"));
  EXPECT_EQ(model::load_project("new/copy.tvxp"), s_.project());
}

// A project export is a save-as: the next save writes the copy and leaves
// the file first opened as it was, as the reply says.
TEST_F(ExportCommands, SavesAfterAProjectExportWriteTheCopy) {
  expect_lines(s_, {{"save orig.tvxp", true, "Saved " + fs::absolute("orig.tvxp").native() + "."},
                    {"export cp/copy.tvxp", true, exported("cp/copy.tvxp")},
                    {"set info.name x", true, "info.name = x"},
                    {"save", true, "Saved " + fs::absolute("cp/copy.tvxp").native() + "."}});
  EXPECT_EQ(model::load_project("cp/copy.tvxp")["info"]["name"], "x");
  EXPECT_NE(model::load_project("orig.tvxp")["info"]["name"], "x");
}

TEST_F(ExportCommands, ProjectCopyIgnoresReportChoices) {
  auto s = session_with_result("drilled");
  // Held as a pointer, so the check below shows that the export kept the same result object and
  // not just an equal one.
  const auto result = s->result();
  // A project file has no report contents, so the choices are passed over, even the unknown
  // "nosuch". The .json and .csv targets refuse them instead.
  expect_lines(*s,
               {{"export copy.TVXP with=capacity without=nosuch", true, exported("copy.TVXP")}});
  EXPECT_EQ(s->file(), fs::path("copy.TVXP"));
  EXPECT_EQ(s->result(), result);
  EXPECT_EQ(model::load_project("copy.TVXP"), s->project());
}

// Blanks and commas alone make empty lists, which data exports accept.
TEST_F(ExportCommands, EmptyChoiceListsAreNoChoices) {
  auto s = session_with_result("driven");
  // The quotes keep the blanks inside the one word. Once blanks and empty pieces are dropped,
  // neither list has an entry, so the refusal of report choices for data files does not apply.
  expect_lines(*s, {{"export a.json with=\" , ,\" without=,", true, exported("a.json")}});
  EXPECT_EQ(read_bytes("a.json"), base::write_export_line(*s->result()));
}

// The stored SI values, one line, into folders made on the way; the same
// through the call the MCP export tool makes.
TEST_F(ExportCommands, JsonIsTheStoredResultEvenInAUsProject) {
  auto s = session_with_result("us-elevations");
  // On an SI project the stored and the displayed numbers could agree, and the test would show
  // nothing.
  ASSERT_EQ(s->system(), "US");
  expect_lines(*s, {{"export deep/er/out.JSON", true, exported("deep/er/out.JSON")}});
  const std::string bytes = read_bytes("deep/er/out.JSON");
  EXPECT_EQ(bytes, base::write_export_line(*s->result()));
  const Json back = base::read_json(bytes);
  const double stored = (*s->result())["capacity"][0]["tip"]["nominal"].get<double>();
  // Compared exactly, without a tolerance: writing a stored double and reading it back must lose
  // no digit.
  EXPECT_EQ(back["capacity"][0]["tip"]["nominal"].get<double>(), stored);
  EXPECT_NE(s->summary()["capacity"][0]["nominal"].get<double>(), stored);

  // The call takes the words after the command's name, so "export" itself is left out, and the
  // empty braces are the choices. The file must match the one written by the typed command byte
  // for byte.
  const Reply direct = script::c_export(*s, {"mcp.json"}, {});
  EXPECT_TRUE(direct.ok);
  EXPECT_EQ(direct.text, exported("mcp.json"));
  EXPECT_EQ(direct.data, nullptr);
  EXPECT_EQ(read_bytes("mcp.json"), bytes);
}

// The CSV of each analysis mode in SI and in US: the header names the display
// units, the curve has one line per point, capacities follow unless only
// settlement was analysed, and the US numbers are the SI ones converted.
TEST_F(ExportCommands, CsvOfEachModeInBothUnitSystems) {
  // Each factor turns a stored value into a displayed one. The loops below divide an SI number by
  // its SI factor and multiply by the US one, which gives the number expected in the US file.
  const double kip = model::factor("US", "force");
  const double inch = model::factor("US", "movement");
  const double kn = model::factor("SI", "force");
  const double mm = model::factor("SI", "movement");
  for (const char* mode : {"capacity", "settlement", "combined"}) {
    SCOPED_TRACE(mode);
    Json p = model::example_project("driven");
    p["options"]["mode"] = mode;
    Session s(p);
    ASSERT_TRUE(s.run_line("run").ok);
    // Refers into the result held by the session. Just the two counts taken from it are used after
    // the units change.
    const Json& r = *s.result();
    const std::size_t points = r["load_settlement"].size();
    const std::size_t methods = r["capacity"].size();
    // Capacity mode has no curve and settlement mode has no capacities. Combined has both, so the
    // two checks together tell the three modes apart.
    EXPECT_EQ(points == 0, std::string(mode) == "capacity");
    EXPECT_EQ(methods == 0, std::string(mode) == "settlement");

    // The units change between the two exports without another run, so both files come from one
    // analysis.
    expect_lines(s, {{"export si.csv", true, exported("si.csv")},
                     {"units US", true, "Units: US."},
                     {"export us.CSV", true, exported("us.CSV")}});
    const std::vector<std::string> si = export_lines_of(read_bytes("si.csv"));
    const std::vector<std::string> us = export_lines_of(read_bytes("us.CSV"));
    // One header and the curve's points, then, if there are capacities, a blank line, a second
    // header and one line per method. With 10 points and 1 method that is 1 + 10 + 3 = 14 lines,
    // and in capacity mode with 1 method it is 4.
    ASSERT_EQ(si.size(), 1 + points + (methods ? 2 + methods : 0));
    // ASSERT, because the lines of us are read below at positions counted from si.
    ASSERT_EQ(us.size(), si.size());
    EXPECT_EQ(si[0], "head load (kN),head movement (mm),tip load (kN),tip movement (mm)");
    EXPECT_EQ(us[0], "head load (kip),head movement (in),tip load (kip),tip movement (in)");
    for (std::size_t i = 1; i <= points; ++i) {
      const std::vector<double> a = numbers_of(si[i]);
      const std::vector<double> b = numbers_of(us[i]);
      ASSERT_EQ(a.size(), 4u) << si[i];
      ASSERT_EQ(b.size(), 4u) << us[i];
      for (std::size_t k = 0; k < 4; ++k) {
        // The columns alternate: 0 and 2 are loads, 1 and 3 are movements, so the parity of k
        // picks the factor.
        const double stored = k % 2 == 0 ? a[k] / kn : a[k] / mm;
        const double expected = stored * (k % 2 == 0 ? kip : inch);
        // The tolerance is relative: at 1000 it allows 0.02. Where the expected value is 0 it is 0
        // as well, so the US number must then be exactly 0.
        EXPECT_NEAR(b[k], expected, 2e-5 * std::abs(expected)) << us[i];
      }
    }
    // A settlement run ends with the curve, so the lines read below would not exist.
    if (!methods) continue;
    EXPECT_EQ(si[points + 1], "");
    EXPECT_EQ(si[points + 2], "method,shaft (kN),tip,weight,nominal,design");
    EXPECT_EQ(us[points + 2], "method,shaft (kip),tip,weight,nominal,design");
    EXPECT_EQ(si[points + 3].substr(0, 4), "API,");
    // Skips the method's name, on which std::stod would throw. The five numbers left, shaft, tip,
    // weight, nominal and design, are all forces, so one factor serves them.
    const std::vector<double> a = numbers_of(si[points + 3], 1);
    const std::vector<double> b = numbers_of(us[points + 3], 1);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_NEAR(b[k], a[k] / kn * kip, 2e-5 * std::abs(a[k] / kn * kip)) << us[points + 3];
  }
}

TEST_F(ExportCommands, AFailedWriteIsAFailedReplyAndLeavesNoFile) {
  auto s = session_with_result("driven");
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything. Each
    // replaces one system call. A full disk fails in write, while a failing close follows writes
    // that succeeded, so the reply must wait for close before it says "Exported".
    void (*install)(base::SystemCalls&);
    const char* text;
  } cases[] = {
      {"full.csv", [](base::SystemCalls& c) { c.write = write_to_full_disk; },
       "There is not enough free space on the disk to write full.csv. Free some space "
       "and try again."},
      {"full.json", [](base::SystemCalls& c) { c.write = write_to_full_disk; },
       "There is not enough free space on the disk to write full.json. Free some space "
       "and try again."},
      {"closed.csv", [](base::SystemCalls& c) { c.close = close_losing_data; },
       "closed.csv could not be written: Input/output error."},
      {"closed.json", [](base::SystemCalls& c) { c.close = close_losing_data; },
       "closed.json could not be written: Input/output error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r;
    {
      // Made before the call is replaced, and gone before the checks below. r is declared outside
      // the block to outlive it.
      SeamGuard guard;
      c.install(base::system_calls());
      r = s->run_line(std::string("export ") + c.name);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.text);
    // Whatever was written before the failure has to be removed, or a cut-off file could be taken
    // for a finished export.
    EXPECT_FALSE(fs::exists(c.name));
  }
}

TEST_F(ExportCommands, ReportTakesNoWordsAndIsNotAvailableYet) {
  // Words are refused before anything is said about availability. A choice such as with=capacity
  // counts as a word here, although export accepts that form.
  expect_lines(s_, {
                       {"report x", false, "report takes no words. Usage: report"},
                       {"report with=capacity", false, "report takes no words. Usage: report"},
                       {"report", false,
                        "The Report Builder options are not available in this version of "
                        "Tarvex."},
                   });
}

TEST(ReportLines, OnOrOffThenTwoBlanksAndTheName) {
  const Json options = Json::parse(R"({"inputs": true, "model3d": false, "table:cases": true})");
  // The state fills a column of five characters, "on" with three blanks and "off" with two, so the
  // names line up. Names are printed as their keys stand, "table:cases" included, and the last
  // line has no line end.
  EXPECT_EQ(script::report_option_lines(options),
            "Report Builder options (export with=/without= turns them on/off):\n"
            "on   inputs\n"
            "off  model3d\n"
            "on   table:cases");
}

}  // namespace
}  // namespace tarvex::testing
