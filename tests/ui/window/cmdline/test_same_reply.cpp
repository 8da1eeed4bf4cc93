// One line, three doors: the window's Command Line, an assistant's tool call
// through the window bridge and the console's session answer the words the
// window takes over (save, new, undo, open, run) with the same reply, and leave
// the project counted as saved or not alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/examples.h"
#include "panel_fixture.h"
#include "script/session.h"
#include "support/files.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using base::Json;
namespace fs = std::filesystem;

struct Answer {
  bool ok = false;
  std::string text;
  bool modified = false;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << "{ok " << a.ok << ", \"" << a.text << "\", modified " << a.modified << "}";
}

class SameReply : public testing::PanelTest {
 public:
  testing::ScratchFolder files;

  std::string folder() const { return files.path().string(); }

  // The line with {dir} standing for the scratch folder.
  std::string expanded(const std::string& line) const {
    std::string out = line;
    const auto at = out.find("{dir}");
    if (at != std::string::npos) out.replace(at, 5, folder());
    return out;
  }

  Answer shell(const std::string& line) {
    script::Session session(model::example_project("driven"));
    const script::Reply reply = session.command(line);
    return {reply.ok, reply.text, session.has_unsaved_changes()};
  }

  Answer command_line(const std::string& line) {
    auto w = open_window();
    const script::Reply reply = panel_of(*w).execute(QString::fromStdString(line));
    return {reply.ok, reply.text, w->modified()};
  }

  Answer bridge(const std::string& line) {
    MainWindow w(model::example_project("driven"));
    const Json reply = w.run_mcp_tool("tarvex_command", Json{{"command", line}}, ::getpid());
    const bool ok = reply.value("ok", false);
    return {ok, reply.value(ok ? "text" : "error", ""), w.modified()};
  }

  void forget_files() {
    for (const auto& e : fs::directory_iterator(files.path())) fs::remove_all(e.path());
  }
};

TEST_F(SameReply, EveryDoorAnswersALineAlike) {
  const struct {
    const char* line;
    bool ok;
    const char* starts;  // the reply begins so
  } rows[] = {
      // a name with a blank, unquoted: refused, never written as "my.tvxp"
      {"save {dir}/my pile", false, "A file name with blanks must be quoted"},
      // quoted: written under the whole name
      {"save \"{dir}/my pile\"", true, "Saved "},
      // the blank project in capitals is the blank project: counted as saved
      {"new BLANK", true, "New project (blank)."},
      // nothing changed yet
      {"undo", false, "Nothing to undo."},
      // a file that is not there
      {"open x", false, ""},
      // words the command does not read are refused, not dropped, also by
      // the words the window carries out itself
      {"undo all", false, "undo takes no words. Usage: undo"},
      {"redo 5", false, "redo takes no words. Usage: redo"},
      {"run now", false, "run takes no words. Usage: run"},
      {"save {dir}/x.tvxp a=b", false, "'a=b' is not a word of save"},
      {"new blank x=1", false, "'x=1' is not a word of new"},
      {"undo \"", false, "The quote after 'undo' is not closed."},
  };
  for (const auto& row : rows) {
    const std::string line = expanded(row.line);
    SCOPED_TRACE(line);
    const Answer by_shell = shell(line);
    forget_files();
    const Answer by_command_line = command_line(line);
    forget_files();
    const Answer by_bridge = bridge(line);
    forget_files();
    EXPECT_EQ(by_shell.ok, row.ok);
    EXPECT_TRUE(by_shell.text.starts_with(row.starts)) << by_shell.text;
    EXPECT_FALSE(by_shell.text.empty());
    EXPECT_EQ(by_command_line, by_shell);
    EXPECT_EQ(by_bridge, by_shell);
  }
}

// run on a project that cannot be analysed: every door refuses with the
// same findings and starts nothing.
TEST_F(SameReply, RunOnAnIncompleteProjectIsRefusedAlike) {
  const Json incomplete = model::new_project();
  script::Session session(incomplete);
  const script::Reply by_shell = session.command("run");
  ASSERT_FALSE(by_shell.ok);
  ASSERT_FALSE(by_shell.text.empty());

  auto w = open_window(incomplete);
  const script::Reply typed = panel_of(*w).execute("run");
  EXPECT_FALSE(typed.ok);
  EXPECT_EQ(typed.text, by_shell.text);
  EXPECT_FALSE(w->current_results());

  MainWindow bridged(incomplete);
  const Json reply = bridged.run_mcp_tool("tarvex_command", Json{{"command", "run"}}, ::getpid());
  EXPECT_FALSE(reply.value("ok", true));
  EXPECT_EQ(reply.value("error", ""), by_shell.text);
  EXPECT_FALSE(bridged.current_results());
}

TEST_F(SameReply, AQuotedNameIsWrittenWholeAndAnUnquotedOneNotAtAll) {
  auto w = open_window();
  panel_of(*w).execute(QString::fromStdString("save " + folder() + "/my pile"));
  EXPECT_FALSE(fs::exists(files.path() / "my.tvxp"));
  EXPECT_FALSE(w->current_file());
  panel_of(*w).execute(QString::fromStdString("save \"" + folder() + "/my pile\""));
  EXPECT_TRUE(fs::exists(files.path() / "my pile.tvxp"));
  EXPECT_EQ(w->current_file(), (files.path() / "my pile.tvxp").string());
}

TEST_F(SameReply, NewOfAnExampleInAnyLetterCaseStaysUnsaved) {
  for (const char* line : {"new drilled", "new DRILLED", "new Blank", "new blank"}) {
    SCOPED_TRACE(line);
    const bool blank = std::string(line).ends_with("lank");
    EXPECT_EQ(command_line(line).modified, !blank);
    EXPECT_EQ(bridge(line).modified, !blank);
  }
}

}  // namespace
}  // namespace tarvex::ui
