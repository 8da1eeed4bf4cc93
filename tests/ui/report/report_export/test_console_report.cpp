// Reports exported by the console program (tarvex-cli --script) as a new
// user would: the downdrag example analysed and exported as PDF and HTML, its
// copied text against the HTML's; and the decimal point of a console report
// under a decimal-comma locale, the window's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/run_process.h"
#include "base/json.h"
#include "report/low_memory.h"
#include "support/address_space.h"
#include "support/files.h"
#include "support/process.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::read_bytes;
using tarvex::testing::run_process;

const std::string EXAMPLES = std::string(TARVEX_TEST_DATA) + "/../../examples/";

class ConsoleReport : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(scratch / "tmp"); }

  // Runs a command file in the scratch folder; the transcript.
  std::string run(const std::string& commands, const std::map<std::string, std::string>& env = {}) {
    std::ofstream(scratch / "commands.tvxs") << commands;
    std::map<std::string, std::string> all = {{"APPDATA", (scratch / "appdata").native()},
                                              {"TMPDIR", (scratch / "tmp").native()}};
    for (const auto& [k, v] : env) all[k] = v;
    const auto outcome = run_process({"sh", "-c",
                                      "cd '" + scratch.path().native() + "' && exec '" +
                                          TARVEX_CLI + "' --script commands.tvxs"},
                                     {.captured = 1, .env = all});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    return outcome.output;
  }

  tarvex::testing::ScratchFolder scratch;
};

// The text of an HTML document as a reader sees it: elements dropped, the
// report's few entities resolved. (std::regex recurses per character: a
// report of megabytes would overflow the stack.)
std::string html_text(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (std::size_t i = html.find("<body>"); i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      in_tag = true;
      text += ' ';
    } else if (c == '>') {
      in_tag = false;
    } else if (!in_tag) {
      text += c;
    }
  }
  for (const auto& [entity, character] :
       std::vector<std::pair<std::string, std::string>>{{"&lt;", "<"},
                                                        {"&gt;", ">"},
                                                        {"&quot;", "\""},
                                                        {"&#x27;", "'"},
                                                        {"&#39;", "'"},
                                                        {"&nbsp;", " "},
                                                        {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + character.size()))
      text.replace(at, entity.size(), character);
  }
  return text;
}

bool is_word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '.';
}

// Every negative number of a text, sorted: a minus before a digit that
// follows no letter, digit or point, with its digits, point and exponent.
std::vector<std::string> negatives(const std::string& text) {
  std::vector<std::string> out;
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' || !digit(i + 1) || (i > 0 && is_word_char(text[i - 1]))) continue;
    std::size_t end = i + 1;
    while (digit(end)) ++end;
    if (end < text.size() && text[end] == '.' && digit(end + 1))
      for (++end; digit(end);) ++end;
    if (end < text.size() && text[end] == 'e') {
      std::size_t e = end + 1;
      if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
      if (digit(e)) {
        while (digit(e)) ++e;
        end = e;
      }
    }
    out.push_back(text.substr(i, end - i));
    i = end - 1;
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ConsoleReport, TheDowndragPdfGivesBackTheNumbersItShows) {
  run("open " + EXAMPLES +
      "downdrag.tvxp\nrun\nexport d.pdf with=stored_input\n"
      "export d.html with=stored_input\n");
  const std::string html = read_bytes(scratch / "d.html");
  const std::string pdf_text = run_process({"pdftotext", (scratch / "d.pdf").native(), "-"}).output;
  const std::vector<std::string> shown = negatives(html_text(html));
  ASSERT_GT(shown.size(), 50u);  // the downdrag report is full of them
  EXPECT_EQ(negatives(pdf_text), shown);
  const std::string artifacts = std::string(TARVEX_BINARY_DIR) + "/artifacts";
  fs::create_directories(artifacts);
  EXPECT_EQ(run_process({"pdftoppm", "-png", "-r", "80", "-f", "10", "-l", "10", "-singlefile",
                         (scratch / "d.pdf").native(), artifacts + "/report-downdrag-p10"})
                .exit_code,
            0);
}

// Under a decimal-comma locale the console's report shows numbers as the
// window's does; its own replies keep the point.
TEST_F(ConsoleReport, ReportsFollowTheDisplayDecimalPoint) {
  struct Case {
    const char* locale;
    const char* shown;
    const char* not_shown;
  };
  for (const Case& c : {Case{"de_DE.UTF-8", "1378,7", "1378.7"}, Case{"C", "1378.7", "1378,7"}}) {
    SCOPED_TRACE(c.locale);
    const std::string transcript =
        run("open " + EXAMPLES + "driven.tvxp\nrun\nexport r.html\nresults\n",
            {{"LC_ALL", c.locale}, {"LANG", c.locale}});
    const std::string html = read_bytes(scratch / "r.html");
    EXPECT_NE(html.find(c.shown), std::string::npos);
    EXPECT_EQ(html.find(c.not_shown), std::string::npos);
    EXPECT_NE(transcript.find("1378.68"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("1378,68"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// A report export with less memory than it needs fails with one sentence;
// the shell goes on with its session and the edit made before (an unsaved
// name), which a save then keeps. The address space is capped just above
// what the shell held once it had analysed.
TEST_F(ConsoleReport, LowMemoryFailsTheExportAndKeepsTheSession) {
  const std::string before = "set info.name \"Pier 7\"\nrun\n";
  setenv("APPDATA", (scratch / "appdata").c_str(), 1);
  const std::uint64_t held = testing::shell_peak(TARVEX_CLI, before, 3);
  ASSERT_GT(held, 0u);
  const fs::path saved = scratch / "kept.tvxp";
  const testing::ProcessResult r = testing::run_process(
      TARVEX_CLI, {"--shell"},
      {.address_space = held + report::APPLICATION_MEMORY / 2, .watchdog_seconds = 120},
      before + "export " + (scratch / "r.pdf").native() + "\nshow info.name\nsave " +
          saved.native() + "\n");
  unsetenv("APPDATA");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("tarvex> ! Not enough memory to write this report.\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("tarvex> Pier 7\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
  EXPECT_EQ(base::read_json(read_bytes(saved))["info"]["name"], "Pier 7");
}

}  // namespace
}  // namespace tarvex::ui
