// An assistant's tool calls on the open window: routed like lines of the
// Command Line, one undo step per change, the window's own undo, redo, save
// and unsaved-changes question, the result of a run, the echo in the
// Command Line and the one history entry of each call.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "mcp/bridge.h"
#include "mcp/live_server.h"
#include "mcp/tools.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"
#include "ui/window/cmdline/log_lines.h"
#include "ui/window/cmdline/panel_widgets.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::Color;
using testing::LogLine;
namespace fs = std::filesystem;

// Whether the window serves the bridge's socket.
bool serves_bridge(const MainWindow& w) {
  const auto* listener = w.findChild<QLocalServer*>();
  return listener && listener->isListening();
}

class WindowTools : public testing::WindowTest {
 public:
  using WindowTest::answers;
  using WindowTest::asked;
  using WindowTest::history;

  // The next file chooser gets Cancel.
  static void cancel_next_chooser() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        chooser->reject();
      }
    });
    timer->start(10);
  }
  std::vector<std::pair<std::string, std::string>> entries_since(std::size_t n) const {
    std::vector<std::pair<std::string, std::string>> out;
    const auto all = history();
    for (std::size_t i = n; i < all.size(); ++i)
      out.emplace_back(all[i].value("src", ""), all[i].value("cmd", ""));
    return out;
  }
  testing::ScratchFolder files;
};

Json named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

struct Row {
  const char* name;
  std::function<void(WindowTools&, MainWindow&)> prepare;
  const char* tool;
  std::function<Json(WindowTools&)> args;
  std::function<void(WindowTools&, MainWindow&, const Json& reply, const Json& before)> check;
  std::vector<std::pair<std::string, std::string>> recorded;  // (src, cmd)
  std::vector<LogLine> echo;                                  // empty: not checked
};

std::vector<Row> rows() {
  auto change = [](WindowTools&, MainWindow& w) { w.apply_project(named(w.project(), "A")); };
  auto fixed = [](Json j) { return [j](WindowTools&) { return j; }; };
  return {
      {"an unknown tool",
       nullptr,
       "tarvex_nothing",
       fixed(Json::object()),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r, (Json{{"ok", false}, {"error", "Unknown tool 'tarvex_nothing'."}}));
         EXPECT_EQ(w.project(), before);
       },
       {},
       {}},
      {"undo, empty stack",
       nullptr,
       "tarvex_command",
       fixed(Json{{"command", "undo"}}),
       [](WindowTools&, MainWindow&, const Json& r, const Json&) {
         EXPECT_EQ(r, (Json{{"ok", false}, {"error", "Nothing to undo."}}));
       },
       {},
       {{"> undo", Color::normal}, {"! Nothing to undo.", Color::red}}},
      {"UNDO in capitals, one step",
       change,
       "tarvex_command",
       fixed(Json{{"command", "UNDO"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json&) {
         EXPECT_EQ(r, (Json{{"ok", true}, {"text", "Undone."}}));
         EXPECT_EQ(w.document().undo_stack().size(), 0u);
         EXPECT_EQ(w.document().redo_stack().size(), 1u);
       },
       {{"gui", "undo"}},
       {}},
      // A line break makes two commands of one call: nothing of it runs,
      // whatever its first word routes to.
      {"two commands in one call, the first routed to the window",
       change,
       "tarvex_command",
       fixed(Json{{"command", "undo\nrun"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r, (Json{{"ok", false}, {"error", mcp::ONE_COMMAND_PER_CALL}}));
         EXPECT_EQ(w.project(), before);
         EXPECT_EQ(w.document().undo_stack().size(), 1u);
         EXPECT_EQ(w.current_results(), nullptr);
       },
       {},
       {}},
      {"two commands in one call on the tool session",
       nullptr,
       "tarvex_command",
       fixed(Json{{"command", "set info.name A\r\nset info.name B"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r, (Json{{"ok", false}, {"error", mcp::ONE_COMMAND_PER_CALL}}));
         EXPECT_EQ(w.project(), before);
       },
       {},
       {}},
      {"the project tool's undo is not routed",
       change,
       "tarvex_project",
       fixed(Json{{"action", "undo"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json&) {
         EXPECT_EQ(r["ok"], false);
         EXPECT_EQ(w.document().undo_stack().size(), 1u);
       },
       {{"mcp", "# tarvex_project undo"}},
       {}},
      {"new with unsaved changes, Cancel",
       [](WindowTools& t, MainWindow& w) {
         w.apply_project(named(w.project(), "A"));
         t.answers.push_back(QMessageBox::Cancel);
       },
       "tarvex_project",
       fixed(Json{{"action", "new"}, {"kind", "blank"}}),
       [](WindowTools& t, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r, (Json{{"ok", false},
                            {"error", "Cancelled in the window (unsaved changes kept)."}}));
         EXPECT_EQ(w.project(), before);
         EXPECT_EQ(w.document().undo_stack().size(), 1u);
         EXPECT_EQ(t.asked.size(), 1u);
       },
       {},
       {}},
      {"new blank is not modified",
       nullptr,
       "tarvex_project",
       fixed(Json{{"action", "new"}, {"kind", "blank"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json&) {
         EXPECT_EQ(r["ok"], true);
         EXPECT_FALSE(w.modified());
         EXPECT_EQ(w.project()["_blank"], true);
       },
       {{"mcp", "new blank"}},
       {}},
      {"open through the command tool",
       [](WindowTools& t, MainWindow&) {
         model::save_project(t.files / "o.tvxp", model::example_project("drilled"));
       },
       "tarvex_command",
       [](WindowTools& t) {
         return Json{{"command", "open \"" + (t.files / "o.tvxp").string() + "\""}};
       },
       [](WindowTools& t, MainWindow& w, const Json& r, const Json&) {
         EXPECT_EQ(r["ok"], true) << r.dump();
         EXPECT_EQ(w.current_file(), (t.files / "o.tvxp").string());
         EXPECT_FALSE(w.modified());
         EXPECT_TRUE(w.document().undo_stack().empty());
       },
       {},
       {}},
      {"an unreadable open after Discard",
       [](WindowTools& t, MainWindow& w) {
         w.apply_project(named(w.project(), "A"));
         t.answers.push_back(QMessageBox::Discard);
       },
       "tarvex_project",
       [](WindowTools& t) {
         return Json{{"action", "open"}, {"path", (t.files / "missing.tvxp").string()}};
       },
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r["ok"], false);
         EXPECT_EQ(w.project(), before);
         EXPECT_TRUE(w.modified());
       },
       {},
       {}},
      // On the window's own session, as in the Command Line: what ran stays.
      {"a replay that stops keeps what it ran",
       [](WindowTools&, MainWindow&) {
         script::history::record("edit loads 1 load=777", "cli");
         script::history::record("edit loads 9 load=1", "cli");
       },
       "tarvex_command",
       [](WindowTools& t) {
         const std::size_t n = t.history().size();
         return Json{{"command", "replay " + std::to_string(n - 1) + "-" + std::to_string(n)}};
       },
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r["ok"], false);
         EXPECT_EQ(w.project()["loads"][0]["load"], 777.0);
         ASSERT_EQ(w.document().undo_stack().size(), 1u);
         EXPECT_EQ(w.document().undo_stack()[0], before);
       },
       {},
       {}},
      {"save untitled, chooser cancelled",
       [](WindowTools&, MainWindow&) { WindowTools::cancel_next_chooser(); },
       "tarvex_project",
       fixed(Json{{"action", "save"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json&) {
         EXPECT_EQ(r, (Json{{"ok", false}, {"text", "Cancelled."}, {"file", ""}}));
         EXPECT_FALSE(w.current_file());
       },
       {{"mcp", "save"}},
       {}},
      {"save to a quoted path with spaces",
       [](WindowTools& t, MainWindow&) { fs::create_directories(t.files / "a b"); },
       "tarvex_command",
       [](WindowTools& t) {
         return Json{{"command", "save \"" + (t.files / "a b/p.tvxp").string() + "\""}};
       },
       [](WindowTools& t, MainWindow& w, const Json& r, const Json&) {
         const std::string file = (t.files / "a b/p.tvxp").string();
         EXPECT_EQ(r, (Json{{"ok", true}, {"text", "Saved " + file + "."}, {"file", file}}));
         EXPECT_EQ(model::load_project(file), w.project());
       },
       {},
       {}},
      {"save to an unquoted path with a blank is refused, nothing written",
       nullptr,
       "tarvex_command",
       fixed(Json{{"command", "save my pile"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r,
                   (Json{{"ok", false},
                         {"error", "A file name with blanks must be quoted: save \"my pile\"."}}));
         EXPECT_FALSE(w.current_file());
         EXPECT_EQ(w.project(), before);
         EXPECT_FALSE(fs::exists("my.tvxp"));
       },
       {{"mcp", "save my pile"}},
       {{"> save my pile", Color::normal},
        {"! A file name with blanks must be quoted: save \"my pile\".", Color::red}}},
      {"an edit is one undo step and one mcp entry",
       nullptr,
       "tarvex_model",
       fixed(
           Json{{"action", "edit"}, {"target", "loads"}, {"row", 1}, {"values", {{"load", 900}}}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r["ok"], true);
         EXPECT_EQ(w.document().undo_stack().size(), 1u);
         EXPECT_EQ(w.project()["loads"][0]["load"], 900.0);
         w.undo();
         EXPECT_EQ(w.project(), before);
       },
       {{"mcp", "edit loads 1 load=900"}, {"gui", "undo"}},
       {{"> edit loads 1 load=900", Color::normal}, {"Changed loads row 1.", Color::normal}}},
      {"a refused edit is echoed red",
       nullptr,
       "tarvex_command",
       fixed(Json{{"command", "edit loads 9 load=1"}}),
       [](WindowTools&, MainWindow& w, const Json& r, const Json& before) {
         EXPECT_EQ(r["ok"], false);
         EXPECT_EQ(w.project(), before);
       },
       {{"mcp", "edit loads 9 load=1"}},
       {{"> edit loads 9 load=1", Color::normal},
        {"! loads has 2 row(s); row 9 does not exist.", Color::red}}},
  };
}

TEST_F(WindowTools, EachKindOfCall) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    asked.clear();
    answers.clear();
    MainWindow w(model::example_project("driven"));
    w.set_command_line_shown(true);
    if (row.prepare) row.prepare(*this, w);
    const Json before = w.project();
    const std::size_t entries = history().size();
    const int lines = command_log(*testing::command_line(w)->panel)->document()->blockCount();
    const Json reply = w.run_mcp_tool(row.tool, row.args(*this), 1);
    EXPECT_FALSE(w.history_quiet());
    const auto all = testing::log_lines(*command_log(*testing::command_line(w)->panel));
    if (!row.echo.empty()) {
      // The call's line is marked with its source and time, as other
      // processes' lines are: "[MCP 10:11:12] undo" for the "> undo" of a
      // typed line.
      std::vector<LogLine> shown(all.begin() + lines, all.end());
      std::vector<LogLine> expected = row.echo;
      ASSERT_FALSE(shown.empty());
      ASSERT_TRUE(expected.front().text.startsWith("> "));
      const QString command = expected.front().text.mid(2);
      EXPECT_TRUE(shown.front().text.startsWith("[MCP ")) << shown.front().text.toStdString();
      EXPECT_TRUE(shown.front().text.endsWith("] " + command)) << shown.front().text.toStdString();
      shown.front().text = expected.front().text;
      EXPECT_EQ(shown, expected);
    }
    row.check(*this, w, reply, before);
    if (!row.recorded.empty()) {
      EXPECT_EQ(entries_since(entries), row.recorded);
    }
  }
}

TEST_F(WindowTools, UnitsKeepTheResultAndARunBecomesTheWindowsResult) {
  MainWindow w(model::example_project("driven"));
  Json reply = w.run_mcp_tool("tarvex_run", Json::object(), 1);
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  const auto result = w.current_results();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(w.status_label()->text(), "Analysis complete");
  EXPECT_EQ(w.current_dialog(), nullptr);  // the results step does not open

  reply = w.run_mcp_tool("tarvex_project", Json{{"action", "units"}, {"units", "US"}}, 1);
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(w.current_results(), result);  // the same record, still current

  w.run_mcp_tool("tarvex_results", Json::object(), 1);  // reading keeps the record
  EXPECT_EQ(w.analysis_result(), result);
}

TEST_F(WindowTools, WithoutACommandLineNothingIsEchoed) {
  MainWindow w(model::example_project("driven"));
  const Json reply =
      w.run_mcp_tool("tarvex_command", Json{{"command", "edit loads 1 load=900"}}, 1);
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(testing::command_line(w), nullptr);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
}

TEST_F(WindowTools, ASecondWindowLeavesTheBridgeToTheFirst) {
  ::setenv("TARVEX_MCP_PIPE", "tarvex-live-two-windows", 1);
  MainWindow first;
  MainWindow second;
  ::unsetenv("TARVEX_MCP_PIPE");
  EXPECT_TRUE(serves_bridge(first));
  EXPECT_FALSE(serves_bridge(second));
  EXPECT_TRUE(second.close());
  ::setenv("TARVEX_MCP_PIPE", "tarvex-live-two-windows", 1);
  EXPECT_TRUE(std::filesystem::exists(mcp::marker_path()));
  EXPECT_TRUE(first.close());
  EXPECT_FALSE(std::filesystem::exists(mcp::marker_path()));
  ::unsetenv("TARVEX_MCP_PIPE");
}

TEST_F(WindowTools, ArgumentsTheToolDoesNotTakeLeaveTheHandler) {
  MainWindow w(model::example_project("driven"));
  const std::size_t entries = history().size();
  EXPECT_THROW(w.run_mcp_tool("tarvex_check", Json{{"nonsense", 1}}, 1), WrongTypeError);
  EXPECT_EQ(history().size(), entries);
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// The official MCP client drives tarvex-cli --mcp, which finds this window
// listening on its pipe: the calls run in the window and the replies come
// back as the window sent them, without the note of a windowless server.
TEST_F(WindowTools, TheOfficialClientDrivesTheOpenWindow) {
  const QString node = QStandardPaths::findExecutable("node");
  const QString sdk = QStringLiteral(TARVEX_SOURCE_DIR) +
                      "/tests/mcp/client/node_modules/@modelcontextprotocol/sdk";
  if (node.isEmpty() || !QFileInfo::exists(sdk)) GTEST_SKIP() << "the MCP client is not installed";
  ::setenv("TARVEX_MCP_PIPE", "tarvex-live-window-test", 1);
  MainWindow w(model::example_project("drilled"));
  ::unsetenv("TARVEX_MCP_PIPE");
  ASSERT_TRUE(serves_bridge(w));
  w.set_command_line_shown(true);

  QProcess client;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARVEX_MCP_PIPE", "tarvex-live-window-test");
  client.setProcessEnvironment(env);
  client.setWorkingDirectory(QStringLiteral(TARVEX_SOURCE_DIR) + "/tests/mcp/client");
  client.start(node, {QStringLiteral(TARVEX_SOURCE_DIR) + "/tests/mcp/client/window_client.mjs",
                      QStringLiteral(TARVEX_BINARY_DIR) + "/src/tarvex-cli"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 60000));
  ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  const QList<QByteArray> lines = client.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3);
  std::vector<Json> replies;
  for (const QByteArray& l : lines) replies.push_back(Json::parse(l.toStdString()));
  for (const Json& r : replies) {
    EXPECT_EQ(r["ok"], true) << r.dump();
    EXPECT_FALSE(r.contains("note")) << r.dump();
  }
  EXPECT_EQ(w.project()["options"]["installation"], "Driven pile");
  EXPECT_EQ(w.project()["loads"][0]["load"], 900.0);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  ASSERT_NE(w.current_results(), nullptr);
  const QString log = command_log(*testing::command_line(w)->panel)->toPlainText();
  // Each call's line carries its source, as other processes' lines do.
  EXPECT_TRUE(log.contains(QRegularExpression("\\[MCP \\d\\d:\\d\\d:\\d\\d\\] edit loads 1 load=900\n")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QRegularExpression("\\[MCP \\d\\d:\\d\\d:\\d\\d\\] run\n"))) << log.toStdString();
  EXPECT_FALSE(log.contains("> run")) << log.toStdString();
  w.undo();
  EXPECT_EQ(w.project()["loads"][0]["load"], 800.0);
  answers = {QMessageBox::Discard};  // the client's changes
  EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace tarvex::ui
