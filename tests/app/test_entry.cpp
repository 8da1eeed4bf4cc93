#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/options.h"
#include "run_process.h"

namespace {

using tarvex::testing::run_process;

struct CliCase {
  std::vector<std::string> args;
  int exit_code;
  std::string out;  // exact standard output, when checked
  bool check_out;
  std::string err_has;  // a piece of standard error
};

class CliEntry : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliEntry, ExitCodeAndOutput) {
  const CliCase& c = GetParam();
  auto r = run_process(TARVEX_CLI, c.args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  if (c.check_out) {
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliEntry,
    ::testing::Values(
        CliCase{{"--version"}, 0, "Tarvex 1.0.8\n", true, ""},
        // --version wins over everything else given with it
        CliCase{{"--shell", "p.tvxp", "--version"}, 0, "Tarvex 1.0.8\n", true, ""},
        CliCase{{"--frobnicate"}, 2, "", true, "error: unrecognized arguments: --frobnicate"},
        // headless modes count only as the first word
        CliCase{{"--version", "--check-run"}, 2, "", true, "unrecognized arguments: --check-run"},
        CliCase{{"a.tvxp", "b.tvxp"}, 2, "", true, "unrecognized arguments: b.tvxp"},
        CliCase{{"--example", "big"}, 2, "", true, "invalid choice: 'big'"},
        CliCase{{"--script"}, 2, "", true, "argument --script: expected one argument"},
        CliCase{{"--vers"}, 2, "", true, "unrecognized arguments: --vers"},
        CliCase{{"-h"}, 0, "", false, ""}));

// --mcp runs the MCP server whatever follows it; an empty input ends it at
// once, having written nothing.
TEST(CliEntry, McpServerEndsWithItsInput) {
  auto r = run_process(TARVEX_CLI, {"--mcp", "ignored", "words"}, {}, std::string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(CliEntry, HelpListsEveryOptionAndPointsToTheManual) {
  auto r = run_process(TARVEX_CLI, {"--help"});
  EXPECT_EQ(r.exit_code, 0);
  const struct {
    std::string_view text;
    bool listed;
  } entries[] = {
      {"Tarvex axial pile analysis", true},
      {"  --version             show the program's version and exit\n", true},
      {"  --script FILE         run a file of Command Line commands (one per line, # = note)\n",
       true},
      {"  --keep-going          --script: go on after a command fails\n", true},
      {"  --shell               interactive Command Line in the console\n", true},
      {"[--script FILE] [--keep-going] [--shell]", true},
      {"\nHeadless: --mcp (MCP server, stdio), --script FILE, --shell, --check-run.\n", true},
      {"[--example {driven,drilled,downdrag}]", true},
      {"  --example {driven,drilled,downdrag}\n"
       "                        the window starts on this example project\n",
       true},
      // The first-word modes have entries with what they take, and usage
      // lines of their own.
      {"  --check-run PROJECT RESULT\n                        first word only: ", true},
      {"  --mcp                 first word only: ", true},
      {"\n       tarvex-cli --check-run PROJECT RESULT\n       tarvex-cli --mcp\n", true},
      {"man tarvex", true},
  };
  for (const auto& e : entries) {
    EXPECT_EQ(r.out.find(e.text) != std::string::npos, e.listed) << e.text << "\n" << r.out;
  }
}

TEST(ParseOptions, ValuesFlagsAndForms) {
  auto p = tarvex::app::parse_options(
      {"--script=run.txt", "--keep-going", "proj.tvxp", "--example", "drilled"});
  ASSERT_FALSE(p.error);
  EXPECT_EQ(*p.options.script, "run.txt");
  EXPECT_TRUE(p.options.keep_going);
  EXPECT_EQ(*p.options.project, "proj.tvxp");
  EXPECT_EQ(*p.options.example, "drilled");
  EXPECT_FALSE(p.options.shell);

  // an empty script value is still a value (it counts as no script later)
  auto e = tarvex::app::parse_options({"--script", ""});
  ASSERT_FALSE(e.error);
  EXPECT_EQ(*e.options.script, "");

  // a value that looks like an option is not taken as the value
  auto m = tarvex::app::parse_options({"--script", "--shell"});
  ASSERT_TRUE(m.error);
  EXPECT_EQ(*m.error, "argument --script: expected one argument");
}

}  // namespace
