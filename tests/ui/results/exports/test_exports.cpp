// The JSON and CSV exports on a host: the names proposed and completed, the
// bytes written, and each failure as one sentence in an "Export results" box
// with the previous file left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "base/files.h"
#include "base/json.h"
#include "exports_fixture.h"
#include "results/csv.h"
#include "support/files.h"
#include "ui/results/exports.h"

namespace {

using namespace tarvex::testing;
using tarvex::base::Json;
using tarvex::ui::export_csv;
using tarvex::ui::export_json;

namespace fs = std::filesystem;

using Export = void (*)(tarvex::ui::ExportHost&);

// One export format, so a test can run the same steps for both. The extension keeps its dot
// because the tests append it straight to a bare name: "out" + ".csv" is "out.csv".
struct Kind {
  const char* extension;
  Export run;
  const char* filter;
};
const Kind JSON{".json", export_json, "JSON (*.json)"};
const Kind CSV{".csv", export_csv, "CSV (*.csv)"};

// A search from the back that may start only at position 0 is a "starts with" test:
// ".tarvex-export-1" counts, "a.tarvex-export-1" does not.
bool has_temporary(const ScratchFolder& dir) {
  for (const std::string& name : dir.names())
    if (name.rfind(".tarvex-export-", 0) == 0) return true;
  return false;
}

// The host's answer stays empty, so each run ends at the dialog, and the folder in the path need
// not exist. The dialog records its call before it answers, which is how the proposal can be
// checked after a cancel.
TEST(ResultExports, ProposeNamesFromTheProjectFileAndAskWithTheirTitleAndFilter) {
  qt_app();
  for (const Kind& kind : {JSON, CSV}) {
    SCOPED_TRACE(kind.extension);
    Boxes boxes;
    TestHost titled;
    titled.project_file = "/jobs/pier 4/pile1.tvxp";
    kind.run(titled.host);  // cancelled: the dialog answers nothing
    ASSERT_EQ(titled.asked.size(), 1u);
    EXPECT_EQ(titled.asked[0].proposed, QString("/jobs/pier 4/pile1-results") + kind.extension);
    EXPECT_EQ(titled.asked[0].title, "Export results");
    EXPECT_EQ(titled.asked[0].filter, kind.filter);
    EXPECT_EQ(titled.asked[0].parent, &titled.widget);

    TestHost untitled;
    kind.run(untitled.host);
    ASSERT_EQ(untitled.asked.size(), 1u);
    EXPECT_EQ(untitled.asked[0].proposed, QString("Tarvex-results") + kind.extension);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST(ResultExports, CompleteTheChosenNameAndAskBeforeReplacingACompletedOne) {
  qt_app();
  struct NameCase {
    const char* chosen;
    const char* written;
  };
  // An extension that matches in another case is kept as typed, and a different one is added to,
  // not replaced: "out.txt" becomes "out.txt.json".
  const NameCase cases[] = {
      {"out", "out.json"}, {"OUT.JSON", "OUT.JSON"}, {"out.txt", "out.txt.json"}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    ScratchFolder dir;
    Boxes boxes;
    TestHost t;
    t.answer = qpath(dir / c.chosen);
    export_json(t.host);
    EXPECT_EQ(dir.names(), std::vector<std::string>{c.written});
    EXPECT_TRUE(boxes.shown.empty());
  }

  // The dialog hands back "out" while the file in the way is "out.json", so the question must be
  // about the completed name. With no answer queued, Boxes says No and the old bytes have to
  // survive.
  ScratchFolder dir;
  write_bytes(dir / "out.json", "previous");
  Boxes boxes;
  TestHost t;
  t.answer = qpath(dir / "out");
  export_json(t.host);  // the question answered No
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Question);
  EXPECT_EQ(boxes.shown[0].title, "Export results");
  EXPECT_EQ(boxes.shown[0].text, "out.json already exists. Replace it?");
  EXPECT_EQ(boxes.shown[0].default_button, QMessageBox::No);
  EXPECT_EQ(read_bytes(dir / "out.json"), "previous");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.json"});

  // The same host and folder again, now with one Yes queued: the question is asked a second time
  // and this time the file is replaced.
  boxes.answers.push_back(QMessageBox::Yes);
  export_json(t.host);
  EXPECT_EQ(read_bytes(dir / "out.json"), tarvex::base::write_project_text(driven_result().json()));
}

TEST(ResultExports, CancelledDialogWritesNothingAndShowsNothing) {
  qt_app();
  for (const Kind& kind : {JSON, CSV}) {
    ScratchFolder dir;
    Boxes boxes;
    TestHost t;
    // The proposed name lies inside the scratch folder, so a file written there in spite of the
    // cancel would show up in dir.names().
    t.project_file = qpath(dir / "pile1.tvxp");
    kind.run(t.host);
    EXPECT_EQ(t.asked.size(), 1u);
    EXPECT_TRUE(dir.names().empty());
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST(ResultExports, JsonIsTheProjectTextOfTheResultInUtf8) {
  qt_app();
  ScratchFolder dir;
  Boxes boxes;
  TestHost t;
  // The extra warning goes into a separate record from which a new Result is built, since
  // driven_result() is const and shared by the tests. Its two characters lie outside ASCII, so
  // escaped and plain UTF-8 output differ.
  Json record = driven_result().json();
  record["warnings"].push_back("Tip at 21.5 m \u00b7 range 1\u20132 m");
  t.host.result = tarvex::engine::Result(record);
  t.answer = qpath(dir / "pile1-results.json");
  export_json(t.host);

  const std::string bytes = read_bytes(dir / "pile1-results.json");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], '{');
  EXPECT_EQ(bytes, tarvex::base::write_project_text(record));
  // U+00B7 is C2 B7 in UTF-8 and U+2013 is E2 80 93. The literal is split after \x93 because a hex
  // escape takes every hex digit that follows, and the "2" would otherwise become part of it.
  EXPECT_NE(bytes.find("Tip at 21.5 m \xC2\xB7 range 1\xE2\x80\x93"
                       "2 m"),
            std::string::npos);
  EXPECT_EQ(bytes.find("\\u00b7"), std::string::npos);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_NE(bytes.find("\n  \""), std::string::npos);  // indented by two
  EXPECT_NE(bytes.back(), '\n');
  // Reading the bytes back must give the same record, so the text is checked as data as well as
  // byte for byte.
  EXPECT_TRUE(tarvex::base::value_equals(tarvex::base::read_json(bytes), record));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(t.statuses.empty());
}

TEST(ResultExports, JsonOfANonFiniteNumberIsRefusedBeforeAnyFileIsMade) {
  qt_app();
  ScratchFolder dir;
  write_bytes(dir / "out.json", "previous");
  Boxes boxes;
  // Yes to the replace question lets the export go on to the NaN; the default No would end it
  // before that.
  boxes.answers.push_back(QMessageBox::Yes);
  TestHost t;
  Json record = driven_result().json();
  record["injected"] = std::numeric_limits<double>::quiet_NaN();
  t.host.result = tarvex::engine::Result(record);
  t.answer = qpath(dir / "out");
  // Overwritten at each box, so it ends up holding the folder as it was during the last one, the
  // refusal.
  std::vector<std::string> during;  // the folder while the box shows
  // Setting an empty answerer returns the one Boxes installed. The wrapper below notes the folder
  // and then passes the request on, so Boxes still records and answers it.
  tarvex::ui::message_box::Answerer counting = tarvex::ui::message_box::set_answerer({});
  tarvex::ui::message_box::set_answerer([&](const tarvex::ui::message_box::Request& r) {
    during = dir.names();
    return counting(r);
  });
  export_json(t.host);
  // The wrapper refers to locals of this test, so Boxes' own answerer is put back before they go
  // out of scope.
  tarvex::ui::message_box::set_answerer(counting);

  ASSERT_EQ(boxes.shown.size(), 2u);  // the replace question, then the refusal
  EXPECT_EQ(boxes.shown[1].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes.shown[1].title, "Export results");
  EXPECT_EQ(boxes.shown[1].text, "Out of range float values are not JSON compliant");
  EXPECT_EQ(boxes.shown[1].parent, &t.widget);
  EXPECT_EQ(during, std::vector<std::string>{"out.json"});
  EXPECT_EQ(read_bytes(dir / "out.json"), "previous");
}

TEST(ResultExports, CsvIsTheMarkThenExactlyTheCsvWritersBytes) {
  qt_app();
  ScratchFolder dir;
  Boxes boxes;
  TestHost t;
  t.answer = qpath(dir / "pile1-results");
  export_csv(t.host);

  // The writer's output has no mark of its own: the export puts the three bytes EF BB BF, the
  // UTF-8 byte order mark, in front, and everything after them must match.
  std::ostringstream expected;
  tarvex::results::write_csv(driven_result().json(), expected);
  const std::string bytes = read_bytes(dir / "pile1-results.csv");
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.substr(3), expected.str());
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  // Looks at every line feed, including one inside a field. The mark comes first, so no line feed
  // is at byte 0 and i - 1 stays in range.
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at byte " << i;
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(ResultExports, WithoutAResultNothingIsAskedAndTheBoxSaysWhy) {
  qt_app();
  Boxes boxes;
  TestHost t;
  // The result is checked before the save dialog opens, so the user is not asked for a name that
  // cannot be used.
  t.host.result.reset();
  export_csv(t.host);
  EXPECT_TRUE(t.asked.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Export results");
  EXPECT_EQ(boxes.shown[0].text, "There are no current results to export. Run the analysis first.");
}

int fail_with = 0;
// Fails the way the system call does, with -1 and the reason in errno, and takes no bytes.
ssize_t failing_export_write(int, const void*, size_t) {
  errno = fail_with;
  return -1;
}
int failing_fsync(int) {
  errno = fail_with;
  return -1;
}
int failing_rename(const char*, const char*) {
  errno = fail_with;
  return -1;
}

// Runs every fault against both formats, each time in a fresh folder that already holds a previous
// file.
TEST(ResultExports, EachSystemFailureIsOneSentenceAndThePreviousFileStays) {
  qt_app();
  using tarvex::base::system_calls;
  struct Fault {
    const char* name;
    // Called once the previous file is in place, with its path, so a fault can change the file
    // itself or replace a system call.
    std::function<void(const fs::path& target)> arrange;
    // Gets the folder because one message quotes a full path. The others write .EXT where the
    // extension of the format under test goes.
    std::function<std::string(const ScratchFolder& dir)> sentence;
    const char* target = "out";
    fs::perms mode = fs::perms(0640);  // of the previous file, afterwards
  };
  const Fault faults[] = {
      {"disk full at write",
       [](const fs::path&) {
         fail_with = ENOSPC;
         system_calls().write = failing_export_write;
       },
       [](const ScratchFolder&) {
         return std::string(
             "There is not enough free space on the disk to write out.EXT. Free "
             "some space and try again.");
       }},
      {"input/output error at flush",
       [](const fs::path&) {
         fail_with = EIO;
         system_calls().fsync = failing_fsync;
       },
       [](const ScratchFolder&) {
         return std::string("out.EXT could not be written: Input/output error.");
       }},
      {"permission refused at rename",
       [](const fs::path&) {
         fail_with = EACCES;
         system_calls().rename = failing_rename;
       },
       [](const ScratchFolder&) {
         return std::string(
             "out.EXT could not be replaced: it is open in another program or read-only. Close "
             "it and try again.");
       }},
      {"read-only target", [](const fs::path& target) { fs::permissions(target, fs::perms(0444)); },
       [](const ScratchFolder&) {
         // No system call is replaced here. On POSIX a rename goes by the folder's permissions,
         // not the target's, so this refusal has to come from the file's own mode, which must
         // still be 0444 afterwards.
         return std::string(
             "out.EXT could not be replaced: it is open in another program or read-only. Close "
             "it and try again.");
       },
       "out", fs::perms(0444)},
      {"missing folder", [](const fs::path&) {},
       [](const ScratchFolder& dir) {
         // Has no .EXT in it, so the replacement step further down leaves it as it is.
         return "The folder " + (dir.path() / "missing").native() + " does not exist.";
       },
       "missing/out"},
  };
  for (const Kind& kind : {JSON, CSV}) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(kind.extension) + " " + fault.name);
      ScratchFolder dir;
      const fs::path previous = dir / (std::string("out") + kind.extension);
      write_bytes(previous, "previous");
      // A fixed mode, whatever the umask gave, so the later check can tell that it was kept. It is
      // set before the fault is arranged, or it would undo the read-only one.
      fs::permissions(previous, fs::perms(0640));
      Boxes boxes;
      TestHost t;
      // The completed name exists for the plain names: already complete.
      t.answer = qpath(dir / (std::string(fault.target) + kind.extension));
      {
        // The block ends the guard's life before the checks below begin.
        SeamGuard guard;
        fault.arrange(previous);
        kind.run(t.host);
      }
      // For CSV, "out.EXT could not be written: Input/output error." becomes "out.csv could not be
      // written: Input/output error."
      std::string sentence = fault.sentence(dir);
      if (const auto at = sentence.find(".EXT"); at != std::string::npos)
        sentence.replace(at, 4, kind.extension);
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
      EXPECT_EQ(boxes.shown[0].title, "Export results");
      EXPECT_EQ(boxes.shown[0].text.toStdString(), sentence);
      EXPECT_EQ(read_bytes(previous), "previous");
      EXPECT_EQ(fs::status(previous).permissions(), fault.mode);
      EXPECT_FALSE(has_temporary(dir));
      // Also shows that the missing folder was not created by the export.
      EXPECT_EQ(dir.names(), std::vector<std::string>{std::string("out") + kind.extension});
    }
  }
}

}  // namespace
