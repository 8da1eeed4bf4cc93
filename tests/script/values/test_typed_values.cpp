// The table of typed values through the built console program, the way a
// user meets it: typed at the shell's prompt and read from a command file.
// Each case saves the project before and after its line, so what was stored
// is read back from the files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_process.h"
#include "base/visible_text.h"
#include "support/files.h"
#include "support/typed_values.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

// The lines of one case: a new driven example in its units, saved, the
// case's line, saved again.
std::vector<std::string> case_lines(const TypedValueCase& c, const fs::path& folder) {
  std::vector<std::string> lines = {"new driven"};
  if (c.units != "SI") lines.push_back("units " + c.units);
  lines.push_back("save \"" + (folder / "before.tvxp").native() + "\"");
  lines.push_back(c.line);
  lines.push_back("save \"" + (folder / "after.tvxp").native() + "\"");
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A reply as the console prints it: "! " and the text for a failure.
void split_reply(std::string shown, bool& ok, std::string& text) {
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  ok = shown.rfind("! ", 0) != 0;
  text = ok ? shown : shown.substr(2);
}

void expect_saved_outcome(const TypedValueCase& c, const std::string& door, const fs::path& folder,
                          bool ok, const std::string& text) {
  const base::Json before = base::read_json(read_bytes(folder / "before.tvxp"));
  const base::Json after = base::read_json(read_bytes(folder / "after.tvxp"));
  expect_typed_value_outcome(c, door, ok, text, before, after);
}

TEST(TypedValues, AtTheShellPrompt) {
  for (const TypedValueCase& c : typed_value_cases()) {
    ScratchUserEnvironment env;
    std::vector<std::string> lines = case_lines(c, env.root());
    lines.push_back("quit");
    const ProcessResult r =
        run_process(TARVEX_CLI, {"--shell"}, ChildLimits{.watchdog_seconds = 120}, joined(lines));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The reply to each line follows its prompt; the case's line is the one
    // before the last save.
    std::vector<std::string> replies;
    const std::string prompt = "tarvex> ";
    for (std::size_t at = r.out.find(prompt); at != std::string::npos;) {
      const std::size_t next = r.out.find(prompt, at + prompt.size());
      replies.push_back(r.out.substr(at + prompt.size(), next - at - prompt.size()));
      at = next;
    }
    ASSERT_EQ(replies.size(), lines.size()) << r.out;
    bool ok = false;
    std::string text;
    split_reply(replies[lines.size() - 3], ok, text);
    expect_saved_outcome(c, "shell", env.root(), ok, text);
  }
}

TEST(TypedValues, InACommandFile) {
  for (const TypedValueCase& c : typed_value_cases()) {
    ScratchUserEnvironment env;
    const std::vector<std::string> lines = case_lines(c, env.root());
    const fs::path file = env.root() / "case.tvxs";
    write_bytes(file, joined(lines));
    const ProcessResult r = run_process(TARVEX_CLI, {"--keep-going", "--script", file.native()},
                                        ChildLimits{.watchdog_seconds = 120}, "");
    EXPECT_EQ(r.exit_code, c.ok ? 0 : 1) << r.err;
    // Each command is echoed as "> line" before its reply, a name in it shown.
    const std::string echo = "> " + base::shown_name(c.line) + "\n";
    const std::size_t start = r.out.find(echo);
    ASSERT_NE(start, std::string::npos) << r.out;
    const std::size_t end = r.out.find("\n> ", start + echo.size());
    bool ok = false;
    std::string text;
    split_reply(r.out.substr(start + echo.size(), end - start - echo.size()), ok, text);
    expect_saved_outcome(c, "command file", env.root(), ok, text);
  }
}

}  // namespace
}  // namespace tarvex::testing
