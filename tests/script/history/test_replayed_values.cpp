// What the shared history records replays to the value that was stored: the
// lines a session runs and the window's equivalent commands quote every text
// so that the scanner and the typed-value reader give it back whole, and the
// file stays UTF-8 whatever the texts hold.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "base/textdecode.h"
#include "history_fixture.h"
#include "model/examples.h"
#include "script/equivalent.h"
#include "script/session.h"
#include "script/value_tokens.h"

namespace tarvex::testing {
namespace {

using base::Json;

// Texts that a plain word, a naive quoting or the reader's trim would change.
const std::vector<std::string> NAMES{
    "plain",
    "two words",
    "both ' and \" #",
    "'single' and \"double\"",
    "\"\"''",
    "# a note sign first",
    "a # in the middle",
    "  blanks at the start",
    "blanks at the end  ",
    "\t tab and blank \t",
    "x=1",
    "name=\"A b\"",
    "back\\slash\\",
    "line\nbreak",
    "cr\r\nlf",
    "bell\x07 and escape\x1b[31m",
    "nul\x01"
    "control",
    "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80",
    "no-break\xC2\xA0space\xE3\x80\x80",
    "",
};

// The history's last command.
std::string last_command() {
  const std::vector<Json> entries = script::history::read_entries().entries;
  if (entries.empty()) return {};
  return entries.back()["cmd"].get<std::string>();
}

// Replays the history's last entry on a new session of the driven example
// and gives back its project name.
std::optional<std::string> replayed_name() {
  script::Session replay;
  const std::size_t n = script::history::read_entries().entries.size();
  const script::Reply r = replay.command("replay " + std::to_string(n));
  if (!r.ok) {
    ADD_FAILURE() << r.text;
    return std::nullopt;
  }
  return replay.project()["info"]["name"].get<std::string>();
}

TEST_F(HistoryTest, RecordedLinesReplayToTheStoredValue) {
  for (const std::string& name : NAMES) {
    SCOPED_TRACE(::testing::PrintToString(name));
    // The console and command files: a typed line, quoted as a writer of
    // command text quotes it.
    script::Session typed;
    typed.set_history_source("cli");
    const script::Reply set = typed.command("set info.name " + script::text_token(name));
    ASSERT_TRUE(set.ok) << set.text;
    EXPECT_EQ(typed.project()["info"]["name"], name);
    EXPECT_EQ(replayed_name(), name) << last_command();

    // The window: the equivalent command of an edit of the name, recorded as
    // the window records it.
    const Json old_doc = model::example_project("driven");
    Json new_doc = old_doc;
    new_doc["info"]["name"] = name;
    const script::EquivalentResult lines = script::equivalent_commands(old_doc, new_doc);
    if (name == old_doc["info"]["name"]) continue;
    ASSERT_EQ(lines.commands.size(), 1u);
    EXPECT_TRUE(lines.exact) << lines.commands[0];
    script::history::record(lines.commands[0], "gui");
    EXPECT_EQ(replayed_name(), name) << last_command();
  }
  EXPECT_EQ(base::utf8_error_offset(read_bytes(history())), std::nullopt);
}

// A file name that is not UTF-8 (a byte 0x9b, CSI in Latin-1) is written
// escaped: the history stays UTF-8, its reader takes every line, and a replay
// names the same file, byte for byte.
TEST_F(HistoryTest, AFileNameThatIsNotUtf8KeepsTheHistoryUtf8) {
  const fs::path file = env_.root() / "pile\x9b.tvxp";
  script::Session s;
  s.set_history_source("cli");
  ASSERT_TRUE(s.command("save " + script::text_token(file.native())).ok);
  ASSERT_TRUE(s.command("open " + script::text_token(file.native())).ok);
  const std::string bytes = read_bytes(history());
  EXPECT_EQ(base::utf8_error_offset(bytes), std::nullopt) << bytes;
  EXPECT_NE(bytes.find("pile\\udc9b.tvxp"), std::string::npos) << bytes;
  const std::vector<Json> entries = script::history::read_entries().entries;
  ASSERT_EQ(entries.size(), 2u);

  fs::remove(file);
  script::Session replay;
  const script::Reply r = replay.command("replay 1");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(replay.file(), file);
}

}  // namespace
}  // namespace tarvex::testing
