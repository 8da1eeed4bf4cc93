// The table of typed values typed into the window's Command Line: the log
// shows the line and the shell's reply (red for a refusal), and the window's
// project holds what the shell stores.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/visible_text.h"
#include "panel_fixture.h"
#include "panel_widgets.h"
#include "support/typed_values.h"

namespace tarvex::testing {
namespace {

class CommandLineTypedValues : public PanelTest {};

// A line into the input, then Return: typed key by key where keys can type
// it (short and printable ASCII: Tab moves the focus), else put in at once
// as a paste would.
void enter(ui::CommandPanel& p, const std::string& line) {
  const bool ascii =
      std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
  if (ascii && line.size() < 200) {
    PanelTest::type(p, QString::fromStdString(line));
    return;
  }
  ui::command_input(p)->setFocus();
  ui::command_input(p)->insert(QString::fromStdString(line));
  QTest::keyClick(ui::command_input(p), Qt::Key_Return);
}

TEST_F(CommandLineTypedValues, EveryLineReadsAsAtTheShell) {
  for (const TypedValueCase& c : typed_value_cases()) {
    auto w = open_window();
    ui::CommandPanel& p = panel_of(*w);
    if (c.units != "SI") type(p, QString::fromStdString("units " + c.units));
    const base::Json before = w->project();
    const int lines_before = ui::command_log(p)->document()->blockCount();
    enter(p, c.line);

    const std::vector<LogLine> all = log_lines(*ui::command_log(p));
    ASSERT_EQ(all.size(), static_cast<std::size_t>(lines_before) + 2) << c.line;
    EXPECT_EQ(all[lines_before].text.toStdString(), "> " + base::shown_name(c.line));
    const LogLine& reply = all[lines_before + 1];
    const std::string shown = reply.text.toStdString();
    const bool ok = shown.rfind("! ", 0) != 0;
    EXPECT_EQ(reply.paint_color, ok ? Color::normal : Color::red) << c.line;
    expect_typed_value_outcome(c, "Command Line", ok, ok ? shown : shown.substr(2), before,
                               w->project());
  }
}

// A new user's first edits, refused with sentences, and the loads listed
// unchanged; build/artifacts/command-line-typed-values.png shows the log.
TEST_F(CommandLineTypedValues, RefusedEditsLeaveTheLoadsAsTheyWere) {
  auto w = open_window();
  ui::CommandPanel& p = panel_of(*w);
  const base::Json loads = w->project()["loads"];
  const int lines_before = ui::command_log(p)->document()->blockCount();
  for (const char* line : {"edit loads 2 load=3,000", "set sections.1.length 22 ft",
                           "set info.name Bored # my note", "list loads"})
    type(p, line);
  EXPECT_TRUE(base::value_equals(w->project()["loads"], loads));
  EXPECT_EQ(w->project()["info"]["name"], "Bored");
  std::vector<LogLine> shown = log_lines(*ui::command_log(p));
  shown.erase(shown.begin(), shown.begin() + lines_before);
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown[0].text.toStdString(), "> edit loads 2 load=3,000");
  EXPECT_EQ(shown[1].paint_color, Color::red);
  EXPECT_EQ(shown[3], (LogLine{"! sections.1.length takes one number in m; units are those of "
                               "the project (units SI / units US).",
                               Color::red}));
  EXPECT_EQ(shown[5], (LogLine{"info.name = Bored", Color::normal}));
  EXPECT_EQ(shown[8].text.toStdString().substr(0, 22), "1  Service  800   2   ");
  EXPECT_EQ(shown[9].text.toStdString().substr(0, 22), "2  Test     1200  10  ");
  EXPECT_EQ(shown[11].text.toStdString(),
            "tip_movement: not used while loading.control is Head load");
  testing::command_line(*w)->resize(1100, 320);
  EXPECT_TRUE(save_artifact(*testing::command_line(*w), "command-line-typed-values.png"));
}

}  // namespace
}  // namespace tarvex::testing
