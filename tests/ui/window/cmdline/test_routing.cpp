// The Command Line panel on a real main window: what each kind of line does
// to the window's project and stacks, what it writes into the log (and in
// which colour), and what reaches the shared command history.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/unhandled_failure.h"
#include "engine/checks/checks.h"
#include "model/reader.h"
#include "panel_fixture.h"
#include "panel_widgets.h"
#include "script/commands.h"
#include "script/session.h"
#include "support/files.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::Color;
using testing::Entry;
using testing::LogLine;
// A block counts as normal or red only when its fragments agree. One with both colours reads as
// mixed, equals neither constant, and so fails the comparisons here.
constexpr Color PLAIN_LINE = Color::normal;
constexpr Color RED_LINE = Color::red;
namespace fs = std::filesystem;

// The lambdas in rows() are no members of the fixture, so what they use (files, asked, answers,
// choosers_seen, type) has to be public.
class Routing : public testing::PanelTest {
 public:
  // One folder serves the whole run of the table, not one row, so the rows keep to different names
  // in it: ro.tvxp, "a b/x.tvxp", k.tvxp.
  testing::ScratchFolder files;
};

// Works on its own copy, so the window's project changes only when the result is handed to
// apply_project or replace_project.
Json named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

// The reply a session gives to line on project doc, as log lines.
std::vector<LogLine> session_reply(const Json& doc, const std::string& line) {
  // A session apart from the window runs the line, so the window under test is not touched and the
  // wording is not repeated here. A reply of two lines gives two log lines. They are set plain and
  // without the leading "! ", so this serves successful replies only.
  script::Session s(doc);
  const script::Reply r = s.command(line);
  std::vector<LogLine> out;
  for (const QString& l : QString::fromStdString(r.text).split('\n'))
    out.push_back({l, PLAIN_LINE});
  return out;
}

// One typed line and what must follow from it. prepare, reply and check may be null; line and
// recorded are called without a test and must be set.
struct Row {
  const char* name;
  // Runs before the log, the history and the project are noted, so whatever it writes or records
  // itself is not counted against the line.
  std::function<void(Routing&, MainWindow&, CommandPanel&)> prepare;
  // A function, not a text, because some lines hold a path in the fixture's folder, known only
  // when the test runs.
  std::function<QString(Routing&)> line;
  // The log lines after the echo; for a session reply, filled in by reply.
  std::vector<LogLine> written;
  // When set, it replaces written altogether. before is the project as it stood after prepare and
  // ahead of the line.
  std::function<std::vector<LogLine>(Routing&, const Json& before)> reply;
  // The sizes of the window's two stacks after the line, with the steps prepare left there
  // included.
  std::size_t undo, redo;
  // The history entries the line adds, in order. It gets the typed text, as an entry repeats the
  // line as it was typed.
  std::function<std::vector<Entry>(Routing&, const QString& line)> recorded;
  std::function<void(Routing&, MainWindow&, const Json& before)> check;
};

QString fixed(const char* s) { return QString::fromUtf8(s); }

// A document without its row ids, which every new example draws afresh.
Json without_ids(Json doc) {
  // Works at any depth: {"loads": [{"id": 7, "load": 900}]} becomes {"loads": [{"load": 900}]}. As
  // material_id goes too, two documents that differ only in that reference compare equal.
  if (doc.is_object()) {
    doc.erase("id");
    doc.erase("material_id");
    // items() hands out references, so the assignment rewrites the member in place. The erasing
    // comes first, because erasing during the loop would upset the iteration.
    for (auto& [k, v] : doc.items()) v = without_ids(v);
  } else if (doc.is_array()) {
    for (auto& v : doc) v = without_ids(v);
  }
  return doc;
}

std::vector<Row> rows() {
  // Leaves one undo step and an empty redo stack, with the name "A" as the visible trace of the
  // change.
  auto change = [](Routing&, MainWindow& w, CommandPanel&) {
    w.apply_project(named(w.project(), "A"));
  };
  auto none = [](Routing&, const QString&) { return std::vector<Entry>{}; };
  // The returned lambda runs long after this call has ended, so it holds ok and out by value.
  auto typed = [](bool ok, std::string out) {
    return [ok, out](Routing&, const QString& line) {
      return std::vector<Entry>{{"typed", line.toStdString(), ok, out}};
    };
  };
  // Each row follows the field order of Row. An empty written together with a null reply means
  // that the log gets the echo and nothing more.
  return {
      {"capital UNDO",
       change,
       [](Routing&) { return fixed("UNDO"); },
       {{"Undone.", PLAIN_LINE}},
       nullptr,
       0,
       1,
       typed(true, "Undone."),
       [](Routing&, MainWindow& w, const Json&) {
         // The example built here has other row ids than the one the window opened with, so both
         // sides are compared without them.
         EXPECT_EQ(without_ids(w.project()), without_ids(model::example_project("driven")));
       }},
      // A word the window's own undo does not read is refused as the
      // session's undo refuses it: nothing is undone.
      {"undo with more words",
       change,
       [](Routing&) { return fixed("UNDO x"); },
       {{"! undo takes no words. Usage: undo", RED_LINE}},
       nullptr,
       1,
       0,
       typed(false, "undo takes no words. Usage: undo"),
       [](Routing&, MainWindow& w, const Json&) { EXPECT_EQ(w.project()["info"]["name"], "A"); }},
      {"undo with an empty stack",
       nullptr,
       [](Routing&) { return fixed("undo"); },
       {{"! Nothing to undo.", RED_LINE}},
       nullptr,
       0,
       0,
       none,
       nullptr},
      {"redo after a typed change",
       [](Routing&, MainWindow& w, CommandPanel& p) {
         // A change and its undo put one step on the redo stack. The typed edit must then clear
         // it, which leaves one undo step and nothing to redo.
         w.apply_project(named(w.project(), "A"));
         w.undo();
         // A failed ASSERT leaves this lambda only: the failure is reported, but the row goes on.
         ASSERT_EQ(w.document().redo_stack().size(), 1u);
         Routing::type(p, "edit loads 1 load=900");
       },
       [](Routing&) { return fixed("redo"); },
       {{"! Nothing to redo.", RED_LINE}},
       nullptr,
       1,
       0,
       none,
       nullptr},
      {"f5 with two findings",
       [](Routing&, MainWindow& w, CommandPanel&) {
         // A zero length yields the two findings the row needs. replace_project puts the document
         // in without an undo step, hence the 0 and 0 below.
         Json d = w.project();
         d["sections"][0]["length"] = 0.0;
         ASSERT_EQ(engine::analysis_issues(d).size(), 2u);
         w.replace_project(d);
       },
       [](Routing&) { return fixed("f5"); },
       {},
       [](Routing&, const Json& before) {
         // Only the first finding carries the "! ", yet both lines are red: the mark belongs to
         // the reply, the colour to each of its lines.
         const auto f = engine::analysis_issues(before);
         return std::vector<LogLine>{{QString::fromStdString("! " + f[0].message), RED_LINE},
                                     {QString::fromStdString(f[1].message), RED_LINE}};
       },
       0,
       0,
       none,
       [](Routing&, MainWindow& w, const Json&) {
         EXPECT_EQ(w.current_dialog(), nullptr);  // no Analysis step
         EXPECT_EQ(w.analysis_result(), nullptr);
       }},
      {"save untitled, chooser cancelled",
       [](Routing& t, MainWindow&, CommandPanel&) { t.answer_file_chooser(""); },
       [](Routing&) { return fixed("save"); },
       {},
       nullptr,
       0,
       0,
       typed(false, ""),
       [](Routing& t, MainWindow& w, const Json&) {
         // The chooser opens while type() is still running. The timer started in prepare finds it
         // there, notes its title and cancels it.
         EXPECT_EQ(t.choosers_seen, std::vector<QString>{"Save Tarvex project"});
         EXPECT_FALSE(w.current_file());
       }},
      {"save to a read-only file",
       [](Routing& t, MainWindow& w, CommandPanel&) {
         // The order matters: the file is written while it still can be, then made read-only, and
         // only then does the window get a differing project tied to that path.
         const fs::path file = t.files / "ro.tvxp";
         model::save_project(file, w.project());
         ::chmod(file.c_str(), 0444);
         w.replace_project(named(w.project(), "changed"), file.string(), false);
       },
       [](Routing&) { return fixed("save"); },
       {},
       nullptr,
       0,
       0,
       typed(false, ""),
       [](Routing& t, MainWindow& w, const Json&) {
         // The failure is told in a message box. The log gets just the echo, and the history an
         // entry that failed with no output.
         ASSERT_EQ(t.asked.size(), 1u);
         EXPECT_TRUE(t.asked[0].startsWith("Save project | ")) << t.asked[0].toStdString();
         EXPECT_TRUE(w.modified());
         // The file still holds the example as first written; the name "changed" never reached it.
         EXPECT_EQ(without_ids(model::load_project(t.files / "ro.tvxp")),
                   without_ids(model::example_project("driven")));
       }},
      {"save to a quoted path with a space",
       [](Routing& t, MainWindow&, CommandPanel&) { fs::create_directories(t.files / "a b"); },
       [](Routing& t) {
         // The quotes keep the path one word despite its space, and the ending is left out on
         // purpose: "a b/x" must be saved as "a b/x.tvxp".
         return QString::fromStdString("save \"" + (t.files / "a b/x").string() + "\"");
       },
       {},
       [](Routing& t, const Json&) {
         return std::vector<LogLine>{
             {QString::fromStdString("Saved " + (t.files / "a b/x.tvxp").string() + "."),
              PLAIN_LINE}};
       },
       0,
       0,
       [](Routing& t, const QString& line) {
         return std::vector<Entry>{{"typed", line.toStdString(), true,
                                    "Saved " + (t.files / "a b/x.tvxp").string() + "."}};
       },
       [](Routing& t, MainWindow& w, const Json&) {
         EXPECT_EQ(w.current_file(), (t.files / "a b/x.tvxp").string());
         // Row ids are compared here too, since the file was written from this very project and
         // not from a second example.
         EXPECT_EQ(model::load_project(t.files / "a b/x.tvxp"), w.project());
       }},
      // A name=value word is no file name, and no word is dropped.
      {"save with only a name=value token",
       [](Routing& t, MainWindow& w, CommandPanel&) {
         // Gives the window a current file, so that a save which merely dropped the odd word would
         // write k.tvxp and be noticed below.
         w.replace_project(w.project(), (t.files / "k.tvxp").string(), false);
       },
       [](Routing&) { return fixed("save k=v"); },
       {{"! 'k=v' is not a word of save; quote a value that holds \"=\". Usage: save [file.tvxp]",
         RED_LINE}},
       nullptr,
       0,
       0,
       typed(false,
             "'k=v' is not a word of save; quote a value that holds \"=\". Usage: save "
             "[file.tvxp]"),
       [](Routing& t, MainWindow& w, const Json&) {
         EXPECT_FALSE(fs::exists(t.files / "k.tvxp"));
         // The other wrong reading, the word taken as a file name, would have left this file.
         EXPECT_FALSE(fs::exists(t.files / "k=v.tvxp"));
         EXPECT_TRUE(w.modified());  // as it was: nothing was saved
       }},
      {"new blank",
       nullptr,
       [](Routing&) { return fixed("new blank"); },
       {},
       [](Routing&, const Json& before) { return session_reply(before, "new blank"); },
       0,
       0,
       [](Routing&, const QString& line) {
         script::Session s;
         return std::vector<Entry>{
             {"typed", line.toStdString(), true, s.command("new blank").text}};
       },
       [](Routing&, MainWindow& w, const Json&) {
         EXPECT_EQ(without_ids(w.project()), without_ids(model::new_project()));
         // A blank project starts unmodified, whereas an example put in by "new drilled" counts as
         // modified.
         EXPECT_FALSE(w.modified());
       }},
      {"new drilled",
       nullptr,
       [](Routing&) { return fixed("new drilled"); },
       {},
       [](Routing&, const Json& before) { return session_reply(before, "new drilled"); },
       0,
       0,
       [](Routing&, const QString& line) {
         script::Session s;
         return std::vector<Entry>{
             {"typed", line.toStdString(), true, s.command("new drilled").text}};
       },
       [](Routing&, MainWindow& w, const Json&) {
         EXPECT_EQ(without_ids(w.project()), without_ids(model::example_project("drilled")));
         EXPECT_TRUE(w.modified());
       }},
      {"new with changes, Cancel",
       [](Routing& t, MainWindow& w, CommandPanel&) {
         // The change is what makes the window ask at all, and the answer must be queued before
         // the line is typed.
         w.apply_project(named(w.project(), "A"));
         t.answers.push_back(QMessageBox::Cancel);
       },
       [](Routing&) { return fixed("new blank"); },
       {{"! Cancelled.", RED_LINE}},
       nullptr,
       1,
       0,
       none,
       [](Routing& t, MainWindow& w, const Json& before) {
         // before was taken after prepare, so it already holds the name "A": Cancel keeps the
         // change and its undo step.
         EXPECT_EQ(w.project(), before);
         ASSERT_EQ(t.asked.size(), 1u);
         EXPECT_TRUE(t.asked[0].startsWith("Unsaved changes | "));
       }},
      {"info changes nothing",
       nullptr,
       [](Routing&) { return fixed("info"); },
       {},
       [](Routing&, const Json& before) { return session_reply(before, "info"); },
       0,
       0,
       [](Routing&, const QString& line) {
         // recorded is not given the window's project, so it asks a session on a new driven
         // example. That works as long as the reply does not show row ids, which differ between
         // the two.
         script::Session s(model::example_project("driven"));
         return std::vector<Entry>{{"typed", line.toStdString(), true, s.command("info").text}};
       },
       nullptr},
      {"an edit is one undo step and one typed entry",
       [](Routing&, MainWindow& w, CommandPanel&) {
         // Starts from a filled redo stack (0 undo, 1 redo), so the expected 1 and 0 also show
         // that the edit cleared it.
         w.apply_project(named(w.project(), "A"));
         w.undo();
       },
       [](Routing&) { return fixed("edit loads 1 load=900"); },
       {},
       [](Routing&, const Json& before) { return session_reply(before, "edit loads 1 load=900"); },
       1,
       0,
       [](Routing&, const QString& line) {
         script::Session s(model::example_project("driven"));
         return std::vector<Entry>{
             {"typed", line.toStdString(), true, s.command("edit loads 1 load=900").text}};
       },
       [](Routing&, MainWindow& w, const Json& before) {
         // An undo step is the whole document from before the edit, row ids included.
         EXPECT_EQ(w.document().undo_stack().back(), before);
         EXPECT_EQ(w.project()["loads"][0]["load"], 900.0);
       }},
      {"a note", nullptr, [](Routing&) { return fixed("#x"); }, {}, nullptr, 0, 0, none, nullptr},
      {"a failing command",
       nullptr,
       [](Routing&) { return fixed("frobnicate"); },
       {{"! Unknown command 'frobnicate'. Type 'help'.", RED_LINE}},
       nullptr,
       0,
       0,
       typed(false, "Unknown command 'frobnicate'. Type 'help'."),
       nullptr},
  };
}

TEST_F(Routing, EachKindOfLine) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    // The fixture outlives the rows, so these lists would otherwise carry over and upset the size
    // checks. answers is not cleared: a row has to use up what it queues.
    asked.clear();
    choosers_seen.clear();
    auto w = open_window();
    CommandPanel& p = panel_of(*w);
    if (row.prepare) row.prepare(*this, *w, p);
    // Taken after prepare and before the line. A new window may also list earlier rows' commands
    // in its log, so the log is compared from this count on and not from its top.
    const Json before = w->project();
    const std::size_t entries_before = history().size();
    const int lines_before = command_log(p)->document()->blockCount();
    const QString line = row.line(*this);

    type(p, line);

    // The flag must be down again once the line is done, whatever its outcome was.
    EXPECT_FALSE(w->history_quiet());
    EXPECT_TRUE(command_input(p)->text().isEmpty());
    std::vector<LogLine> expected{{"> " + line, PLAIN_LINE}};
    // Worked out after the line has run, but from the project as it was before it.
    const std::vector<LogLine> reply = row.reply ? row.reply(*this, before) : row.written;
    expected.insert(expected.end(), reply.begin(), reply.end());
    const std::vector<LogLine> all = testing::log_lines(*command_log(p));
    EXPECT_EQ(std::vector<LogLine>(all.begin() + lines_before, all.end()), expected);
    EXPECT_EQ(w->document().undo_stack().size(), row.undo);
    EXPECT_EQ(w->document().redo_stack().size(), row.redo);
    EXPECT_EQ(entries_since(entries_before), row.recorded(*this, line));
    if (row.check) row.check(*this, *w, before);
  }
}

// A typed run answers at once; its end is that command's outcome, said once
// and recorded as typed, not a second "[GUI] run" of the window's own.
TEST_F(Routing, RunAnswersAtOnceAndItsOutcomeFollowsOnce) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  const std::size_t entries_before = history().size();
  type(p, "run");
  // Checked before any further wait, so the first answer cannot have come from a finished
  // analysis.
  EXPECT_EQ(testing::last_lines(*command_log(p), 2),
            (std::vector<LogLine>{
                {"> run", PLAIN_LINE},
                {"Running the analysis (progress window). Then: results", PLAIN_LINE}}));
  // The wait keeps events running, which the analysis needs to deliver its results; it gives up
  // after 20 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->current_results() != nullptr; }, 20000));
  // The single entry holds the outcome, not the first answer "Running the analysis…".
  EXPECT_EQ(entries_since(entries_before),
            (std::vector<Entry>{{"typed", "run", true, "Analysis complete."}}));
  EXPECT_EQ(
      testing::last_lines(*command_log(p), 3),
      (std::vector<LogLine>{{"> run", PLAIN_LINE},
                            {"Running the analysis (progress window). Then: results", PLAIN_LINE},
                            {"Analysis complete.", PLAIN_LINE}}));
}

// A tool call of an assistant through the window is marked with its source
// in the log, as other processes' calls are, not as a line typed here.
TEST_F(Routing, AToolCallThroughTheWindowCarriesItsSource) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  const Json reply = w->run_mcp_tool("tarvex_command", Json{{"command", "set info.name Wharf"}}, 1);
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  const std::vector<LogLine> last = testing::last_lines(*command_log(p), 2);
  // Start and end are compared apart because the time between them varies.
  EXPECT_TRUE(last[0].text.startsWith("[MCP ")) << last[0].text.toStdString();
  EXPECT_TRUE(last[0].text.endsWith("] set info.name Wharf")) << last[0].text.toStdString();
  // The reply follows its label unchanged, without the four spaces that go before output read from
  // another process's entry.
  EXPECT_EQ(last[1].text.toStdString(), reply["text"].get<std::string>());
}

// The log full of other processes' lines: they stay at their limit, and the
// reply written after them is red in all its lines.
TEST_F(Routing, ARedReplyInAFullLogIsRedInAllItsLines) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  fs::create_directories(fs::path(script::history::file_path()).parent_path());
  {
    // The inner block closes the stream, so the entries are in the file before the panel reads it.
    std::ofstream out(script::history::file_path(), std::ios::binary | std::ios::app);
    // With no output each entry takes one log line, its label, so 50 lines more than the limit
    // arrive and the oldest 50 have to give way.
    for (int i = 0; i < CommandPanel::LOG_LINES + 50; ++i)
      out << Json{{"t", "2026-12-18 10:11:12"}, {"pid", ::getpid() + 1}, {"src", "cli"},
                  {"cmd", "line " + std::to_string(i)}, {"ok", true}, {"out", ""}}
                 .dump()
          << "\n";
  }
  p.show_history();
  // The window's own line is not counted towards the limit, so it comes on top of it.
  const int own_before = 1;  // the ready line
  EXPECT_EQ(command_log(p)->document()->blockCount(), own_before + CommandPanel::LOG_LINES);
  Json d = w->project();
  d["sections"][0]["length"] = 0.0;
  w->replace_project(d);
  type(p, "run");
  const auto f = engine::analysis_issues(d);
  EXPECT_EQ(testing::last_lines(*command_log(p), 3),
            (std::vector<LogLine>{{"> run", PLAIN_LINE},
                                  {QString::fromStdString("! " + f[0].message), RED_LINE},
                                  {QString::fromStdString(f[1].message), RED_LINE}}));
}

// A reply longer than the panel is wide wraps at the panel's edge: every
// word of it stays in view, none behind a cut.
TEST_F(Routing, LongRepliesWrapAtThePanelsWidth) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  // Wrapping follows the real width of the panel, which is settled only once the window is on
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::command_line(*w)));
  type(p, "fields loads");
  QTextDocument* doc = command_log(p)->document();
  QTextBlock longest;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (!longest.isValid() || b.text().size() > longest.text().size()) longest = b;
  ASSERT_TRUE(longest.isValid());
  const int one_line = command_log(p)->fontMetrics().horizontalAdvance(longest.text());
  // A guard for the test itself: if the longest text fitted the panel, the checks below would say
  // nothing about wrapping.
  ASSERT_GT(one_line, command_log(p)->viewport()->width()) << "no reply longer than the panel";
  EXPECT_EQ(command_log(p)->lineWrapMode(), QTextEdit::WidgetWidth);
  ASSERT_NE(longest.layout(), nullptr);
  EXPECT_GT(longest.layout()->lineCount(), 1);
  EXPECT_EQ(command_log(p)->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(testing::save_artifact(*testing::command_line(*w), "command-line-wrapped.png"));
}

// A table reply wider than the panel keeps its columns: each of its lines
// stands on one line, the log scrolls sideways to the rest, and the view
// stays at the first column; the sentence above it still wraps.
TEST_F(Routing, ATableReplyKeepsItsColumns) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::command_line(*w)));
  QTextEdit& log = *command_log(p);
  // Blocks are numbered from 0, so this count is the number the echo will get, and the reply
  // starts one later. With the ready line alone it is 1: the echo is block 1 and the header block
  // 2.
  const int before = log.document()->blockCount();
  type(p, "list materials");
  // Lets pending layout work finish before line counts and scroll ranges are read.
  QApplication::processEvents();
  std::vector<QTextBlock> rows;
  // After the echo: the header and the rows, then the line of units and the
  // sentences naming what a row's soil does not use ("row 1 phi: not used …"),
  // which wrap as sentences do.
  for (QTextBlock b = log.document()->findBlockByNumber(before + 1); b.isValid(); b = b.next())
    if (!b.text().startsWith("units:") && !b.text().startsWith("row ")) rows.push_back(b);
  ASSERT_GE(rows.size(), 3u) << "a header and two materials";
  const int header_width = log.fontMetrics().horizontalAdvance(rows.front().text());
  ASSERT_GT(header_width, log.viewport()->width()) << "the table fits the panel: nothing to keep";
  // Each row's family cell starts under the heading "family".
  const qsizetype family = rows.front().text().indexOf("family");
  // Also catches a missing heading, for which indexOf gives -1.
  ASSERT_GT(family, 0);
  for (const QTextBlock& b : rows) {
    SCOPED_TRACE(b.text().toStdString());
    ASSERT_NE(b.layout(), nullptr);
    EXPECT_EQ(b.layout()->lineCount(), 1);
    // With the heading at column 10, columns 8 and 9 must be blank and column 10 filled, so a cell
    // shifted either way is noticed.
    EXPECT_EQ(b.text().mid(family - 2, 2), "  ");
    EXPECT_NE(b.text().at(family), u' ');
  }
  EXPECT_GT(log.horizontalScrollBar()->maximum(), 0);
  // Typing the line must not leave the view scrolled to the right, where the first columns would
  // be out of sight.
  EXPECT_EQ(log.horizontalScrollBar()->value(), 0);
  const QTextBlock ready = log.document()->firstBlock();
  EXPECT_GT(ready.layout()->lineCount(), 1) << "the ready sentence no longer wraps";
}

TEST_F(Routing, BlankLineDoesNothing) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  const int lines = command_log(p)->document()->blockCount();
  const std::size_t entries = history().size();
  // The input is emptied as for other lines, but there is no echo, no history entry and nothing to
  // recall.
  type(p, "   ");
  EXPECT_TRUE(command_input(p)->text().isEmpty());
  EXPECT_TRUE(command_input(p)->history.empty());
  EXPECT_EQ(command_log(p)->document()->blockCount(), lines);
  EXPECT_EQ(history().size(), entries);
}

TEST_F(Routing, TypedLinesAreRecalledWithUp) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  type(p, "info");
  // With nothing to undo this line fails and is not recorded in the shared history. It is recalled
  // all the same, as the input keeps its own list.
  type(p, "undo");
  QTest::keyClick(command_input(p), Qt::Key_Up);
  EXPECT_EQ(command_input(p)->text(), "undo");
  QTest::keyClick(command_input(p), Qt::Key_Up);
  EXPECT_EQ(command_input(p)->text(), "info");
}

TEST_F(Routing, AFailureEscapingALineLowersTheQuietFlagAndReachesTheHandler) {
  auto w = open_window();
  CommandPanel& p = panel_of(*w);
  std::vector<std::string> caught;
  // The handler refers to the local list caught, so it must be taken out again before this test
  // ends.
  const auto previous = base::set_unhandled_failure_handler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      caught.push_back(ex.what());
    }
  });
  // Handlers are set for the whole program, not per window, so the real one is kept and put back;
  // otherwise later tests would meet the throwing one.
  const script::Handler info = script::handler_of("info");
  script::set_handler("info",
                      [](script::Session&, const std::vector<std::string>&,
                         const script::KeywordArgs&) -> script::Reply {
                        throw std::logic_error("broken handler");
                      });
  const int lines = command_log(p)->document()->blockCount();
  type(p, "info");
  // Both are restored ahead of the checks, so a failing check cannot leave them in place.
  script::set_handler("info", info);
  base::set_unhandled_failure_handler(previous);
  EXPECT_FALSE(w->history_quiet());
  EXPECT_EQ(caught, std::vector<std::string>{"broken handler"});
  // The exception cut the line short after its echo, so no reply was written.
  EXPECT_EQ(command_log(p)->document()->blockCount(), lines + 1);  // the echo only
}

}  // namespace
}  // namespace tarvex::ui
