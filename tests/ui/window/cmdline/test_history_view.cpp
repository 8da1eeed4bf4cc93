// The Command Line's view of the shared history: the recent block at
// construction, which entries a poll shows and how, positions across a
// trim, and replay typed into the panel.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "base/version.h"
#include "model/reader.h"
#include "panel_fixture.h"
#include "panel_widgets.h"
#include "script/session.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::Color;
using testing::Entry;
using testing::LogLine;
constexpr Color PLAIN = Color::normal;
constexpr Color RED = Color::red;
namespace history = script::history;

const QString READY = QString("Tarvex ") + QString::fromUtf8(VERSION_TEXT.data()) +
                      " \u2014 ready. The same commands drive the MCP server (tarvex-cli --mcp).";

class HistoryView : public testing::PanelTest {
 protected:
  // Appends one raw line to the history file (a line end is not added).
  static void append_raw(const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(history::file_path()).parent_path());
    std::ofstream(history::file_path(), std::ios::binary | std::ios::app) << bytes;
  }
  static void append_entry(long long pid, const std::string& src, const std::string& cmd,
                           bool ok = true, const std::string& out = {}) {
    const Json e{{"t", "2026-12-18 10:11:12"},
                 {"pid", pid},
                 {"src", src},
                 {"cmd", cmd},
                 {"ok", ok},
                 {"out", out}};
    append_raw(e.dump() + "\n");
  }
  static long long other() { return static_cast<long long>(::getpid()) + 1; }
  // The mark in the label of an entry of other().
  static QString from_other() { return QString(" \u00b7 process %1").arg(other()); }

  // The lines a poll adds.
  static std::vector<LogLine> poll(CommandPanel& p) {
    const int before = command_log(p)->document()->blockCount();
    p.show_history();
    const auto all = testing::log_lines(*command_log(p));
    return std::vector<LogLine>(all.begin() + before, all.end());
  }
};

TEST_F(HistoryView, ConstructionWithoutHistoryShowsTheReadyLineOnly) {
  auto w = open_window();
  EXPECT_EQ(testing::log_lines(*command_log(panel_of(*w))), (std::vector<LogLine>{{READY, PLAIN}}));
  // Read from the start: the first entry written later is shown.
  append_entry(other(), "cli", "later");
  EXPECT_EQ(poll(panel_of(*w)),
            (std::vector<LogLine>{{"[CLI 10:11:12" + from_other() + "] later", PLAIN}}));
}

TEST_F(HistoryView, ConstructionShowsTheTwentyNewestEntries) {
  for (int i = 1; i <= 25; ++i)
    append_entry(i % 2 ? other() : ::getpid(), i % 3 ? "typed" : "mcp", "cmd " + std::to_string(i),
                 i != 25, "out");
  auto w = open_window();
  const auto lines = testing::log_lines(*command_log(panel_of(*w)));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], (LogLine{READY, PLAIN}));
  EXPECT_EQ(
      lines[1].text,
      "\u2014 recent commands (type 'history' for numbers, 'replay a-b' to run again) \u2014");
  EXPECT_EQ(lines[2].text, "[MCP 10:11:12] cmd 6");  // own entries too, no output lines
  EXPECT_EQ(lines[21], (LogLine{"[TYPED 10:11:12" + from_other() + "] cmd 25  (failed)", PLAIN}));
  // Read up to the end: a poll shows none of them again.
  EXPECT_TRUE(poll(panel_of(*w)).empty());
}

// A recent command wider than the log: it wraps, nothing scrolls sideways,
// and the log opens at its newest line.
TEST_F(HistoryView, TheLogOpensAtItsNewestLineWrapped) {
  append_entry(other(), "cli", "set info name " + std::string(400, 'x'));
  auto w = open_window();
  w->resize(1200, 800);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  CommandPanel& p = panel_of(*w);
  if (!command_log(p)->isVisible()) testing::command_line(*w)->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return command_log(p)->isVisible(); }));
  QTest::qWait(20);
  EXPECT_EQ(command_log(p)->horizontalScrollBar()->maximum(), 0) << "a long line scrolls sideways";
  QTextBlock last = command_log(p)->document()->lastBlock();
  while (last.isValid() && last.text().size() < 400) last = last.previous();
  ASSERT_TRUE(last.isValid());
  EXPECT_GT(last.layout()->lineCount(), 1) << "the long line is not wrapped";
  EXPECT_EQ(command_log(p)->verticalScrollBar()->value(),
            command_log(p)->verticalScrollBar()->maximum());
}

TEST_F(HistoryView, PollShowsOthersAndSkipsWhatThePanelShowedItself) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  const auto lines = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + (i < n ? "\n" : "");
    return s;
  };
  std::vector<LogLine> eight;
  for (int i = 1; i <= 8; ++i) eight.push_back({QString("    line %1").arg(i), PLAIN});
  struct Case {
    const char* name;
    long long pid;
    std::string src, cmd, out;
    bool ok;
    std::vector<LogLine> shown;
  };
  auto with = [](std::vector<LogLine> head, std::vector<LogLine> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const std::vector<Case> cases{
      {"own typed", ::getpid(), "typed", "info", "x", true, {}},
      {"own mcp", ::getpid(), "mcp", "info", "x", true, {}},
      {"own gui: label only",
       ::getpid(),
       "gui",
       "undo",
       "Undone.",
       true,
       {{"[GUI 10:11:12] undo", PLAIN}}},
      {"other mcp with output",
       other(),
       "mcp",
       "info",
       "a\nb",
       true,
       {{"[MCP 10:11:12" + from_other() + "] info", PLAIN}, {"    a", PLAIN}, {"    b", PLAIN}}},
      {"other typed, failed",
       other(),
       "typed",
       "bad",
       "Unknown.",
       false,
       {{"[TYPED 10:11:12" + from_other() + "] bad  (failed)", PLAIN}, {"    Unknown.", PLAIN}}},
      {"other gui: no output",
       other(),
       "gui",
       "run",
       "Analysis complete.",
       true,
       {{"[GUI 10:11:12" + from_other() + "] run", PLAIN}}},
      {"8 lines", other(), "cli", "c8", lines(8), true,
       with({{"[CLI 10:11:12" + from_other() + "] c8", PLAIN}}, eight)},
      {"9 lines", other(), "cli", "c9", lines(9) + "\n", true,
       with(with({{"[CLI 10:11:12" + from_other() + "] c9", PLAIN}}, eight),
            {{"    \u2026 (1 more lines)", PLAIN}})},
      {"20 lines", other(), "cli", "c20", lines(20), true,
       with(with({{"[CLI 10:11:12" + from_other() + "] c20", PLAIN}}, eight),
            {{"    \u2026 (12 more lines)", PLAIN}})},
      {"Error red, its indented line not",
       other(),
       "cli",
       "run",
       "Error: bad\n  detail",
       false,
       {{"[CLI 10:11:12" + from_other() + "] run  (failed)", PLAIN},
        {"    Error: bad", RED},
        {"      detail", PLAIN}}},
  };
  for (const Case& c : cases) {
    append_entry(c.pid, c.src, c.cmd, c.ok, c.out);
    EXPECT_EQ(poll(p), c.shown) << c.name;
  }
}

// What a label says of an entry: another process by its id, a window
// action too long to read by its outcome.
TEST(LogLabel, OtherProcessesAreMarkedAndLongWindowActionsShortened) {
  const std::int64_t own = 100;
  const std::string export_cmd =
      "export \"/home/u/r.pdf\" with=" + std::string(200, 'k') + " without=model3d";
  struct Case {
    const char* why;
    Json entry;
    std::string label;
  };
  const auto entry = [](Json pid, const std::string& src, const std::string& cmd,
                        const std::string& out, bool ok = true) {
    Json e{{"t", "2026-12-18 10:11:12"}, {"src", src}, {"cmd", cmd}, {"ok", ok}, {"out", out}};
    if (!pid.is_null()) e["pid"] = pid;
    return e;
  };
  const std::vector<Case> cases{
      {"own short window action", entry(own, "gui", "undo", ""), "[GUI 10:11:12] undo"},
      {"own export: its outcome",
       entry(own, "gui", export_cmd, "Report exported: r.pdf (51 pages)"),
       "[GUI 10:11:12] Report exported: r.pdf (51 pages)"},
      {"a long action without an outcome is cut", entry(own, "gui", export_cmd, ""),
       "[GUI 10:11:12] " + export_cmd.substr(0, 120) + "\u2026"},
      {"a command over two lines is cut at the break", entry(own, "gui", "# first\nsecond", ""),
       "[GUI 10:11:12] # first\u2026"},
      {"the outcome keeps the failure mark",
       entry(own, "gui", export_cmd, "Multi-file analysis of 3 project files", false),
       "[GUI 10:11:12] Multi-file analysis of 3 project files  (failed)"},
      {"a typed command stays whole", entry(own, "typed", export_cmd, "x"),
       "[TYPED 10:11:12] " + export_cmd},
      {"another process", entry(4321, "cli", "run", "Analysis complete."),
       "[CLI 10:11:12 \u00b7 process 4321] run"},
      {"another window's long action",
       entry(4321, "gui", export_cmd, "Report exported: r.pdf (3 pages)"),
       "[GUI 10:11:12 \u00b7 process 4321] Report exported: r.pdf (3 pages)"},
      {"no process id", entry(Json(), "mcp", "info", ""),
       "[MCP 10:11:12 \u00b7 another process] info"},
  };
  for (const Case& c : cases) EXPECT_EQ(log_label(c.entry, own), c.label) << c.why;
}

TEST_F(HistoryView, APollWithNothingNewKeepsTheScrollAndAnUnfinishedLineWaits) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  for (int i = 0; i < 100; ++i) p.write(QString("filler %1 ").arg(i).repeated(20));
  command_log(p)->verticalScrollBar()->setValue(3);
  EXPECT_TRUE(poll(p).empty());
  EXPECT_EQ(command_log(p)->verticalScrollBar()->value(), 3);

  const std::string line = Json{
      {"t", "2026-12-18 10:11:12"},
      {"pid", other()},
      {"src", "cli"},
      {"cmd", "late"},
      {"ok", true},
      {"out", ""}}.dump();
  append_raw(line.substr(0, 20));
  EXPECT_TRUE(poll(p).empty());
  append_raw(line.substr(20) + "\n");
  EXPECT_EQ(poll(p), (std::vector<LogLine>{{"[CLI 10:11:12" + from_other() + "] late", PLAIN}}));
  EXPECT_EQ(command_log(p)->verticalScrollBar()->value(),
            command_log(p)->verticalScrollBar()->maximum());
  EXPECT_EQ(command_log(p)->horizontalScrollBar()->value(), 0);
}

TEST_F(HistoryView, AWindowActionShowsAtOnce) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  w->set_command_line_shown(false);  // hidden: still shown in its log
  Json d = w->project();
  d["info"]["name"] = "B";
  w->apply_project(d);
  const int before = command_log(p)->document()->blockCount();
  w->undo();
  const auto all = testing::log_lines(*command_log(p));
  ASSERT_EQ(all.size(), static_cast<std::size_t>(before + 1));
  EXPECT_TRUE(all.back().text.startsWith("[GUI ") && all.back().text.endsWith("] undo"))
      << all.back().text.toStdString();
}

TEST_F(HistoryView, AHistoryFileCreatedLaterIsShownWhole) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  EXPECT_TRUE(poll(p).empty());
  append_entry(other(), "cli", "a");
  append_entry(other(), "cli", "b");
  EXPECT_EQ(poll(p), (std::vector<LogLine>{{"[CLI 10:11:12" + from_other() + "] a", PLAIN},
                                           {"[CLI 10:11:12" + from_other() + "] b", PLAIN}}));
}

TEST_F(HistoryView, ReadReportsANewIdentityAfterATrim) {
  const auto saved = history::trim_limits();
  history::trim_limits() = {300, 2};
  history::record("a", "cli");
  const history::Reading first = history::read_entries();
  ASSERT_TRUE(first.identity);
  // The second of these passes the cap: one trim, which swaps in a new file.
  for (int i = 0; i < 2; ++i)
    history::record("entry " + std::to_string(i), "cli", true, std::string(100, 'x'));
  const history::Reading second = history::read_entries();
  history::trim_limits() = saved;
  ASSERT_TRUE(second.identity);
  EXPECT_NE(*first.identity, *second.identity);
  EXPECT_EQ(second.entries.size(), 2u);
}

// A child process appends through record with a small trim cap while the
// panel polls after each entry: a trim swaps in a new file, often longer
// than the panel's position, and still no entry is skipped and no part of
// a line shows.
TEST_F(HistoryView, TrimsByAnotherProcessSkipNothing) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  constexpr int ROUNDS = 120, PER_ROUND = 1;
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    history::trim_limits() = {3000, 4};
    std::mt19937 random(7);
    char c = 0;
    int n = 0;
    for (int r = 0; r < ROUNDS; ++r) {
      if (::read(go[0], &c, 1) != 1) ::_exit(2);
      for (int k = 0; k < PER_ROUND; ++k, ++n) {
        const bool big = random() % 3 == 0;
        history::record("c" + std::to_string(n), "cli", true, big ? std::string(1200, 'x') : "");
      }
      if (::write(done[1], &c, 1) != 1) ::_exit(2);
    }
    ::_exit(0);
  }
  std::set<int> seen;
  const QRegularExpression label(R"(^\[CLI \d\d:\d\d:\d\d \x{b7} process \d+\] c(\d+)$)");
  for (int r = 0; r < ROUNDS; ++r) {
    char c = 'g';
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::read(done[0], &c, 1), 1);
    for (const LogLine& l : poll(p)) {
      const auto m = label.match(l.text);
      if (m.hasMatch()) seen.insert(m.captured(1).toInt());
      else EXPECT_EQ(l.text, "    " + QString(1200, 'x')) << "round " << r;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::set<int> all;
  for (int i = 0; i < ROUNDS * PER_ROUND; ++i) all.insert(i);
  EXPECT_EQ(seen, all);
}

// replay typed into the panel runs on the window's session, each line one
// undo step as in the shell, and the window's own words stop it.
TEST_F(HistoryView, ReplayInThePanel) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  type(p, "edit loads 1 load=900");
  type(p, "edit loads 1 load=950");
  type(p, "undo");
  type(p, "undo");
  ASSERT_EQ(w->document().undo_stack().size(), 0u);
  type(p, "replay 1-2");
  EXPECT_EQ(w->document().undo_stack().size(), 2u);
  EXPECT_EQ(w->project()["loads"][0]["load"], 950.0);

  const std::filesystem::path other_file =
      std::filesystem::path(history::file_path()).parent_path() / "o.tvxp";
  model::save_project(other_file, model::example_project("drilled"));
  type(p, "edit loads 1 load=700");
  answers.push_back(QMessageBox::Discard);
  type(p, "open \"" + QString::fromStdString(other_file.string()) + "\"");
  ASSERT_EQ(w->current_file(), other_file.string());
  type(p, "new driven");  // no changes to save: the example is installed
  ASSERT_FALSE(w->current_file());
  const std::size_t n = history().size();  // ... 6 edit, 7 open, 8 new
  const Json before = w->project();
  type(p, QString("replay %1-%2").arg(n - 2).arg(n - 1));
  EXPECT_EQ(testing::last_lines(*command_log(p), 4),
            (std::vector<LogLine>{
                {"! " + QString("%1> edit loads 1 load=700").arg(n - 2), RED},
                {"Changed loads row 1.", RED},
                {"'open' cannot be replayed in the Command Line; type it instead.", RED},
                {"Stopped at entry " + QString::number(n - 1) + ".", RED}}));
  EXPECT_FALSE(w->current_file());
  EXPECT_EQ(w->project()["loads"][0]["load"], 700.0);  // the entry before open still ran
  EXPECT_EQ(w->document().undo_stack().size(), 1u);
  EXPECT_NE(w->project(), before);

  script::Session console;  // the console's refused list is empty: open runs
  const script::Reply r =
      console.command(QString("replay %1-%2").arg(n - 2).arg(n - 1).toStdString());
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(console.file(), other_file);
}

// A shared history that is a named pipe: the log says once, in red, that
// recording is off, and typed lines still run; nothing waits on the pipe.
TEST_F(HistoryView, AHistoryThatIsANamedPipeIsSaidOnceAndCommandsRun) {
  std::filesystem::create_directories(std::filesystem::path(history::file_path()).parent_path());
  ASSERT_EQ(::mkfifo(history::file_path().c_str(), 0600), 0);
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  const QString warning =
      QString::fromStdString("Warning: command history switched off: " + history::file_path() +
                             " is a named pipe, not a regular file.");
  EXPECT_EQ(testing::log_lines(*command_log(p)),
            (std::vector<LogLine>{{READY, PLAIN}, {warning, RED}}));
  type(p, "set info.name Pier");
  type(p, "undo");
  EXPECT_EQ(poll(p), (std::vector<LogLine>{}));
  const auto lines = testing::log_lines(*command_log(p));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2].text, "> set info.name Pier");
  EXPECT_EQ(lines.back().text, "Undone.");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](const LogLine& l) { return l.text == warning; }),
            1);
  EXPECT_FALSE(history::ENABLED.load());
}

// Another process runs a long command file while the window is open: the log
// keeps the newest lines of the shared history, and every line this window
// wrote, those before the run and those between two runs.
TEST_F(HistoryView, TheLogKeepsThisWindowsLinesAfter600CommandsOfAnotherProcess) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  type(p, "set info.name Pier");
  Json d = w->project();
  d["info"]["name"] = "Quay";
  w->apply_project(d);  // a window action, shown as a [GUI] line
  std::vector<LogLine> own = testing::log_lines(*command_log(p));
  ASSERT_GE(own.size(), 4u);
  ASSERT_TRUE(own.back().text.startsWith("[GUI ")) << own.back().text.toStdString();

  const auto run_script = [](const std::string& tag) {
    const std::string file =
        (std::filesystem::path(history::file_path()).parent_path() / ("long-" + tag + ".txt"))
            .native();
    std::ofstream out(file);
    for (int i = 0; i < 600; ++i) out << "set info.name " << tag << i << "\n";
    out.close();
    QProcess cli;
    cli.start(QStringLiteral(TARVEX_BINARY_DIR) + "/src/tarvex-cli",
              {"--script", QString::fromStdString(file)});
    return cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit &&
           cli.exitCode() == 0;
  };
  // Each command of the other process shows as its label and one output line.
  const auto from_the_script = [](const LogLine& l, const std::string& tag) {
    const QString t = QString::fromStdString(tag);
    return l.text.startsWith("    info.name = " + t) ||
           (l.text.contains(" \u00b7 process ") && l.text.contains("] set info.name " + t));
  };
  const auto check = [&](const std::string& tag) {
    const std::vector<LogLine> all = testing::log_lines(*command_log(p));
    std::vector<LogLine> kept_own;
    std::size_t others = 0;
    for (const LogLine& l : all) {
      if (from_the_script(l, tag)) ++others;
      else kept_own.push_back(l);
    }
    EXPECT_EQ(kept_own, own) << "this window's lines are not all kept, in order";
    EXPECT_EQ(others, static_cast<std::size_t>(CommandPanel::LOG_LINES));
    ASSERT_FALSE(all.empty());
    // The newest 200 commands: from number 400 to the last.
    const auto first_other = std::find_if(
        all.begin(), all.end(), [&](const LogLine& l) { return from_the_script(l, tag); });
    ASSERT_NE(first_other, all.end());
    EXPECT_TRUE(
        first_other->text.endsWith(QString::fromStdString("] set info.name " + tag + "400")))
        << first_other->text.toStdString();
    EXPECT_EQ(all.back().text, QString::fromStdString("    info.name = " + tag + "599"));
  };

  ASSERT_TRUE(run_script("a"));
  p.show_history();
  check("a");

  type(p, "set info.name Wharf");
  own.push_back({"> set info.name Wharf", PLAIN});
  own.push_back({"info.name = Wharf", PLAIN});
  ASSERT_TRUE(run_script("b"));
  p.show_history();
  // The first run's lines are history now as well: the second run pushed them out.
  for (const LogLine& l : testing::log_lines(*command_log(p)))
    EXPECT_FALSE(l.text.contains("set info.name a") || l.text.contains("info.name = a"))
        << l.text.toStdString();
  check("b");
}

}  // namespace
}  // namespace tarvex::ui
