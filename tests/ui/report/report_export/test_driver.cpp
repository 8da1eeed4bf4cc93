// The export driver with the real report worker and with stand-in workers:
// the formats and refused names, the non-finite check and a given snapshot,
// the sentence of a failed child, Cancel, the delayed dialog, a target that
// cannot be replaced, a child that never ends, and no temporary folder left
// after any of them.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "export_fixture.h"
#include "report/document_source.h"
#include "report/low_memory.h"
#include "report/progress.h"
#include "report/snapshot.h"
#include "support/files.h"
#include "support/process.h"
#include "support/user_env.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using Driver = testing::ExportTest;
using base::Json;
using testing::read_bytes;

// The "-" makes pdftotext write to its standard output, and that output is what comes back. The
// exit code is not looked at, so a caller should search for a phrase that has to be there: a
// conversion that failed then shows as a missing phrase.
std::string text_of_pdf(const fs::path& pdf) {
  return tarvex::testing::run_process({"pdftotext", "-layout", pdf.native(), "-"}).output;
}

// The suffix chooses the format whatever its case, while the file keeps the name exactly as given.
// The listing is compared as a whole, so a second file such as "Pier 4.pdf" beside the target
// would fail it too.
TEST_F(Driver, CapitalSuffixIsAPdfUnderTheTargetsOwnName) {
  QWidget parent;
  const fs::path target = scratch / "Pier 4.PDF";
  EXPECT_TRUE(export_report(testing::small_report(), "Pier 4 report", target, &parent));
  EXPECT_EQ(read_bytes(target).substr(0, 5), "%PDF-");
  EXPECT_NE(text_of_pdf(target).find("Loads of the pile."), std::string::npos);
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"Pier 4.PDF"});
  expect_no_leftovers();
}

TEST_F(Driver, EveryFormatThroughTheWorker) {
  QWidget parent;
  for (const char* name : {"r.html", "r.docx", "r.xlsx"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(export_report(testing::small_report(), "Report", scratch / name, &parent));
  }
  EXPECT_NE(read_bytes(scratch / "r.html").find("Loads of the pile."), std::string::npos);
  // Word and Excel files are ZIP packages, and a ZIP file opens with the letters PK. This tells a
  // real package from an empty file or an error text without unpacking it.
  EXPECT_EQ(read_bytes(scratch / "r.docx").substr(0, 2), "PK");
  EXPECT_EQ(read_bytes(scratch / "r.xlsx").substr(0, 2), "PK");
  expect_no_leftovers();
}

// Only the last suffix counts, so "r.pdf.bak" is refused although it contains ".pdf". The name
// ".pdf" is refused as well: to std::filesystem a name that is one leading dot and letters is all
// stem and has no extension.
TEST_F(Driver, RefusedNamesCreateNothing) {
  QWidget parent;
  for (const char* name : {"r.txt", "r", "r.pdf.bak", ".pdf"}) {
    SCOPED_TRACE(name);
    try {
      export_report(testing::small_report(), "Report", scratch / name, &parent);
      // ADD_FAILURE records the failure and lets the loop go on to the next name. An exception of
      // another type is not caught here and ends the test as failed.
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), "Choose a PDF, Word, Excel or HTML report filename.");
    }
  }
  EXPECT_EQ(scratch.names(), std::vector<std::string>{});
  expect_no_leftovers();
}

TEST_F(Driver, MissingFolderIsNamedBeforeAnyChild) {
  QWidget parent;
  const std::string marker = (scratch / "started").native();
  // The worker's one act is to create the marker file, so a marker that is absent after the call
  // proves that no worker ran. The folder is therefore checked before the start and not when the
  // output is moved into place.
  set_report_worker_program(script("worker.sh", "touch '" + marker + "'"));
  try {
    export_report(testing::small_report(), "Report", scratch / "nowhere" / "r.pdf", &parent);
    ADD_FAILURE() << "accepted";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The folder " + (scratch / "nowhere").native() + " does not exist.");
    EXPECT_EQ(e.reason(), FileError::Reason::folder_not_found);
  }
  EXPECT_FALSE(fs::exists(marker));
  expect_no_leftovers();
}

// The check goes by the number in a Num cell. A text cell that reads "nan" passes, and so do an
// absent cell and an integer, while NaN and both infinities are refused with the same sentence.
TEST_F(Driver, NonFiniteNumbersAreRefusedUnlessTheCallerWroteTheSnapshot) {
  QWidget parent;
  const double inf = std::numeric_limits<double>::infinity();
  const std::string refused = "The report contains a non-finite number; run the analysis again.";
  struct Case {
    const char* name;
    report::Cell cell;
    bool passes;
  };
  const std::vector<Case> cases{
      {"NaN", report::Num{std::nan(""), "nan"}, false},
      {"infinity", report::Num{inf, "inf"}, false},
      {"minus infinity", report::Num{-inf, "-inf"}, false},
      {"text cell", std::string("nan"), true},
      {"absent cell", std::monostate{}, true},
      {"integer cell", report::Num{std::int64_t(3), "3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = scratch / "r.html";
    // Both ways out are tied to c.passes. A case that should be refused but returns fails on the
    // EXPECT_TRUE of the flag, and one that should pass but throws fails on the EXPECT_FALSE in
    // the handler.
    try {
      EXPECT_TRUE(export_report(testing::small_report(c.cell), "Report", target, &parent));
      EXPECT_TRUE(c.passes);
    } catch (const InputError& e) {
      EXPECT_FALSE(c.passes);
      EXPECT_EQ(e.what(), refused);
    }
    // A refused case has written no target. fs::remove then just returns false, so the same line
    // serves both outcomes and the next case starts without an old file.
    fs::remove(target);
  }
  expect_no_leftovers();
}

// The worker writes its findings into the report itself, which is the one thing the export hands
// back. Only base names are printed because the private folders' own names differ from run to run.
// stat needs -L: the output folder is reached through a link under /proc/self/fd, and without it
// the link's mode would be printed, not the folder's.
TEST_F(Driver, TheChildGetsPrivateFoldersAndItsFourArguments) {
  QWidget parent;
  // The output holds what the child saw: its arguments, the modes of the
  // snapshot, its folder and the output folder, and how the output folder
  // is reached: through a descriptor the child inherited, never by the name
  // of a folder that others may be able to rename.
  set_report_worker_program(script(
      "worker.sh",
      "printf '%s|%s|%s|%s|' \"$1\" \"$(basename \"$2\")\" \"$(basename \"$3\")\" \"$4\" > \"$3\"\n"
      "echo $(stat -L -c '%a' \"$2\" \"$(dirname \"$2\")\" \"$(dirname \"$3\")\") >> \"$3\"\n"
      "case \"$3\" in /proc/self/fd/*/report.docx) echo through a descriptor >> \"$3\";; esac\n"
      "echo 'not for anyone'"));
  // The target is spelled "r.Docx", yet the worker is told "docx" and writes "report.docx":
  // neither the target's name nor its spelling reaches the worker. Mode 600 is the snapshot, the
  // two 700s are the snapshot's folder and the output folder. The line echoed to standard output
  // must not turn up in the report.
  EXPECT_TRUE(export_report(testing::small_report(), "Report", scratch / "r.Docx", &parent));
  EXPECT_EQ(read_bytes(scratch / "r.Docx"),
            "--report-worker|snapshot.json|report.docx|docx|600 700 700\nthrough a descriptor\n");
  expect_no_leftovers();
}

// Another user of a shared folder renames the export folder while the child
// renders and puts a link to a folder of theirs in its place: the report
// published is still the child's, and nothing of theirs is read or removed.
TEST_F(Driver, ExportFolderSwappedForALinkStillPublishesTheChildsReport) {
  QWidget parent;
  const fs::path theirs = scratch / "theirs";
  fs::create_directory(theirs);
  // The file has the same name as the worker's output. Had the driver looked the report up by the
  // folder's name, it would have followed the link, found this file and published "their report".
  testing::write_bytes(theirs / "report.html", "their report");
  // The report is written before the swap. readlink -f is needed because $3 leads through a
  // descriptor, and mv and ln have to work on the folder's real name in the scratch folder.
  set_report_worker_program(script("worker.sh",
                                   "printf 'the report' > \"$3\"\n"
                                   "real=$(readlink -f \"$(dirname \"$3\")\")\n"
                                   "mv \"$real\" \"$real.moved\" && ln -s '" +
                                       theirs.native() + "' \"$real\"\n"));
  EXPECT_TRUE(export_report(testing::small_report(), "Report", scratch / "r.html", &parent));
  EXPECT_EQ(read_bytes(scratch / "r.html"), "the report");
  EXPECT_EQ(read_bytes(theirs / "report.html"), "their report");
  // Their link is left; our folder, under its new name, was emptied.
  for (const auto& e : fs::directory_iterator(scratch.path())) {
    const std::string name = e.path().filename();
    // The scratch folder also holds the target and the folder "theirs", which have nothing to do
    // with this check. Two entries carry the export prefix: the moved folder and the link put in
    // its place.
    if (!name.starts_with(ui::EXPORT_FOLDER_PREFIX)) continue;
    if (name.ends_with(".moved")) EXPECT_TRUE(fs::is_empty(e.path())) << name;
    else EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << name;
  }
}

// The sources are tried in the order file, stream, process errors, and the first that is not blank
// after trimming wins. A file holding only " \n\t" counts as blank, just like no file at all.
// Several process errors are joined with "; ", the default sentence stands in when nothing is
// left, and UTF-8 text comes through unchanged.
TEST(ChildFailureText, FirstNonEmptyOfFileStreamErrorsDefault) {
  struct Case {
    std::optional<std::string> file;
    std::string stream;
    std::vector<std::string> errors;
    std::string expected;
  };
  const std::vector<Case> cases{
      {" from the file \n", "from the stream", {"crashed"}, "from the file"},
      {" \n\t", "  from the stream\n", {"crashed"}, "from the stream"},
      {std::nullopt,
       "",
       {"Process crashed", "Error reading from process"},
       "Process crashed; Error reading from process"},
      {"", " ", {}, "The report was not written."},
      {std::nullopt, "caf\xc3\xa9 \xe2\x80\x94 ok", {}, "caf\xc3\xa9 \xe2\x80\x94 ok"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(child_failure_text(c.file, c.stream, c.errors), c.expected) << c.expected;
}

// A report is published only when the worker exits with 0 and its output is not empty; output
// followed by exit 1 is still a failure. Whatever the cause, the old target keeps its bytes and
// the temporary folders go.
TEST_F(Driver, AFailedChildLeavesTheTargetAndSaysWhy) {
  QWidget parent;
  struct Case {
    const char* name;
    std::string body;
    std::string expected;  // empty: any text, checked below
  };
  // The worker leaves its own message in a file named after the snapshot plus ".err", which comes
  // before standard error. The byte \377 (0xFF) cannot occur in UTF-8, so it is expected back as
  // U+FFFD, the bytes EF BF BD. In the last case all four private names, two of them full paths,
  // come back as "old.pdf", the one name the user knows.
  const std::vector<Case> cases{
      {"empty output", ": > \"$3\"", "The report was not written."},
      {"no output, exit 1", "exit 1", "The report was not written."},
      {"error file beats the stream",
       "printf 'There is not enough free space.' > \"$2.err\"; echo other >&2; exit 1",
       "There is not enough free space."},
      {"white space gives way to the stream",
       "printf '  \\n' > \"$2.err\"; echo ' from stderr ' >&2; exit 1", "from stderr"},
      {"bad bytes replaced", "printf 'bad \\377 byte' >&2; exit 1", "bad \xef\xbf\xbd byte"},
      {"output but exit 1", "echo x > \"$3\"; exit 1", "The report was not written."},
      {"crash", "echo x > \"$3\"; kill -SEGV $$", ""},
      {"the user's file is named, not the private copies",
       "printf 'report.pdf could not be written: gone (%s, %s, snapshot.json).' \"$3\" \"$2\" >&2; "
       "exit 1",
       "old.pdf could not be written: gone (old.pdf, old.pdf, old.pdf)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, destroyed at the end of the statement, so "old" is flushed and
    // the file closed before the export looks at it.
    std::ofstream(scratch / "old.pdf") << "old";
    set_report_worker_program(script("worker.sh", c.body));
    try {
      export_report(testing::small_report(), "Report", scratch / "old.pdf", &parent);
      ADD_FAILURE() << "succeeded";
    } catch (const SystemError& e) {
      // The wording for a crash does not come from the worker, so it is not pinned down. It only
      // has to say more than the default sentence.
      if (!c.expected.empty()) EXPECT_EQ(e.what(), c.expected);
      else EXPECT_STRNE(e.what(), "The report was not written.");
    }
    EXPECT_EQ(read_bytes(scratch / "old.pdf"), "old");
    expect_no_leftovers();
  }
}

// Another user who can write the target's folder takes the export's own
// folder away while the worker runs: the export answers the sentence every
// writer gives for a temporary copy replaced, not the reason of whatever
// call met the loss ("No such file or directory."). The old target stays.
TEST_F(Driver, AnExportFolderTakenAwayGivesTheWritersSentence) {
  QWidget parent;
  // The scripts close the quotes before the *, so the shell expands the star to the export
  // folder's actual name while the rest of the path stays quoted. The rmdir in the first case
  // works only on an empty folder, so it has to come before anything is written there.
  const std::string folder = scratch.path().native() + "/.tarvex-export-";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      // Removed while still empty; the worker cannot write into it.
      {"removed", "rmdir '" + folder + "'*; echo x > \"$3\""},
      // Renamed away after the report was written, and another put in its place.
      {"replaced", "echo x > \"$3\"; d=$(ls -d '" + folder + "'*); mv \"$d\" '" +
                       scratch.path().native() + "/elsewhere'; mkdir \"$d\"; exit 1"},
  };
  // Both workers end with a failure, the first because its output folder is gone and the second by
  // exit 1. The lost folder must still win over the general sentence for a failed worker.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(scratch / "old.pdf") << "old";
    set_report_worker_program(script("worker.sh", c.body));
    try {
      export_report(testing::small_report(), "Report", scratch / "old.pdf", &parent);
      ADD_FAILURE() << "succeeded";
    } catch (const SystemError& e) {
      EXPECT_STREQ(e.what(),
                   "old.pdf could not be written: another program replaced its temporary copy. "
                   "Choose a folder that only you can write.");
    }
    EXPECT_EQ(read_bytes(scratch / "old.pdf"), "old");
    fs::remove_all(scratch / "elsewhere");
    // The "replaced" case leaves a folder with the export prefix behind, so expect_no_leftovers
    // cannot be asked here. Clearing it also keeps the pattern in a worker script matching a
    // single folder.
    for (const auto& e : fs::directory_iterator(scratch.path()))
      if (e.path().filename().native().starts_with(".tarvex-export-")) fs::remove_all(e.path());
  }
}

// A worker given less memory than its report takes answers the sentence:
// its address space is capped, so an allocation fails inside it instead of
// the system ending a process. The old target stays; nothing is left.
TEST_F(Driver, AWorkerGivenTooLittleMemoryAnswersTheSentence) {
  QWidget parent;
  const report::Document report = testing::small_report();
  // The maker holds the report by reference, so the report has to outlive both exports below. Each
  // call builds a HeldDocument of its own, so the same maker can be used again after the failed
  // export.
  const DocumentMaker send = [&report](report::DocumentSink& sink, const std::function<bool()>&) {
    report::HeldDocument held(report, "Report");
    report::send_pass(held, sink);
  };
  std::ofstream(scratch / "old.pdf") << "old";
  try {
    // The last argument is the memory given to the worker: 1 here, and 256 << 20 = 268435456 in
    // the second export. The two calls are otherwise the same, so the limit alone decides between
    // the sentence and a PDF.
    export_report(send, "Report", scratch / "old.pdf", &parent, {}, NO_PROGRESS_LIMIT, 1);
    ADD_FAILURE() << "succeeded";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.what(), report::NOT_ENOUGH_MEMORY);
  }
  EXPECT_EQ(read_bytes(scratch / "old.pdf"), "old");
  expect_no_leftovers();
  // The same report with the memory it needs.
  EXPECT_TRUE(export_report(send, "Report", scratch / "old.pdf", &parent, {}, NO_PROGRESS_LIMIT,
                            std::uint64_t(256) << 20));
  EXPECT_EQ(read_bytes(scratch / "old.pdf").substr(0, 5), "%PDF-");
}

// With no process there is no error file and no stream, so the reason has to come from the failed
// start itself. Only the system's "No such file" is looked for, as the words around it are not
// fixed here.
TEST_F(Driver, AProgramThatCannotStartGivesTheProcessError) {
  QWidget parent;
  set_report_worker_program((scratch / "no-such-program").native());
  try {
    export_report(testing::small_report(), "Report", scratch / "r.pdf", &parent);
    ADD_FAILURE() << "succeeded";
  } catch (const SystemError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("No such file"), std::string::npos) << text;
  }
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
  expect_no_leftovers();
}

TEST_F(Driver, CancelKillsTheChildAndKeepsTheTarget) {
  QWidget parent;
  std::ofstream(scratch / "kept.pdf") << "kept";
  const std::string pid_file = (scratch / "pid").native();
  // exec lets sleep take over the shell's process, so the id written to the file is that of the
  // process the driver has to end. Without exec, sleep would be a second process under another id.
  set_report_worker_program(script("worker.sh", "echo $$ > '" + pid_file + "'; exec sleep 30"));
  testing::DialogWatch watch;
  watch.on_visible = [](QProgressDialog& d) {
    if (auto* button = d.findChild<QPushButton*>()) button->click();
  };
  // The worker would sleep for 30 seconds, so returning within 10 shows that it was stopped and
  // not waited for.
  const auto started = std::chrono::steady_clock::now();
  // Cancel is an answer and not an error: the call returns false and throws nothing.
  EXPECT_FALSE(export_report(testing::small_report(), "Report", scratch / "kept.pdf", &parent));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // Then "Cancelling…", for as long as the stop takes (a moment here).
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_EQ(watch.seen.front(), "Exporting PDF report\u2026");
  // The second label may come and go before the watch sees it, so one text or two are both
  // accepted, but no third.
  EXPECT_LE(watch.seen.size(), 2u);
  if (watch.seen.size() == 2) {
    EXPECT_EQ(watch.seen.back(), "Cancelling\u2026");
  }
  EXPECT_EQ(read_bytes(scratch / "kept.pdf"), "kept");
  const pid_t pid = std::stoi(read_bytes(pid_file));
  // Signal 0 sends nothing and only asks whether the process exists. A process that has ended but
  // was not yet waited for still exists to this call, so a failure here shows that it was reaped
  // as well.
  EXPECT_NE(::kill(pid, 0), 0);  // gone (reaped by the driver)
  expect_no_leftovers();
}

// The first worker is done well within 250 ms and must show no dialog; the second takes at least
// 800 ms and must show one.
TEST_F(Driver, TheDialogWaitsAQuarterSecond) {
  QWidget parent;
  for (const auto& [body, shown] : std::vector<std::pair<std::string, bool>>{
           {"echo x > \"$3\"", false}, {"sleep 0.8; echo x > \"$3\"", true}}) {
    SCOPED_TRACE(body);
    set_report_worker_program(script("worker.sh", body));
    testing::DialogWatch watch;
    EXPECT_TRUE(export_report(testing::small_report(), "Report", scratch / "r.xlsx", &parent));
    // A delayed show that fires after the export does nothing.
    QEventLoop later;
    // 400 ms is longer than the dialog's delay. The loop runs events while the watch is still
    // alive, so a show left pending by the finished export would fire now and be seen.
    QTimer::singleShot(400, &later, &QEventLoop::quit);
    later.exec();
    EXPECT_EQ(!watch.seen.empty(), shown);
  }
}

// A rename over a file needs write permission on the folder, not on the file, so mode 0444 alone
// would not stop one. The refusal has to come from the driver looking at the target's mode.
TEST_F(Driver, AReadOnlyTargetIsNotReplaced) {
  QWidget parent;
  const fs::path target = scratch / "locked.html";
  std::ofstream(target) << "locked";
  ::chmod(target.c_str(), 0444);
  try {
    export_report(testing::small_report(), "Report", target, &parent);
    ADD_FAILURE() << "replaced";
  } catch (const SystemError& e) {
    EXPECT_NE(std::string(e.what()).find("could not be replaced"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read_bytes(target), "locked");
  expect_no_leftovers();
}

// One rule for every writer: a pipe, a device or a folder at the target is
// refused before any child starts; a link is replaced, never followed.
TEST_F(Driver, SpecialTargetsAreRefusedAndALinkIsReplaced) {
  QWidget parent;
  const std::string marker = (scratch / "started").native();
  // The worker would succeed if it were started: it leaves the marker and writes a report. A
  // refusal therefore cannot be mistaken for a worker that failed.
  const std::string body = "touch '" + marker + "'; echo x > \"$3\"";
  const struct {
    const char* kind;
    const char* text;
  } cases[] = {
      {"pipe", "r.pdf could not be written: it is not a regular file."},
      {"device", "r.pdf could not be written: it is not a regular file."},
      {"folder", "r.pdf could not be written: it is a folder, not a file."},
      {"link", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    set_report_worker_program(script("worker.sh", body));
    const fs::path target = scratch / "r.pdf";
    const fs::path linked = scratch / "linked.txt";
    const std::string kind = c.kind;
    // Each kind is made under the same name, r.pdf. Where the device cannot be made, nothing was
    // created, so going straight to the next kind leaves nothing to clear.
    if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    } else if (kind == "device") {
      // The null device's numbers; only a privileged process may make one.
      if (::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) continue;
    } else if (kind == "folder") {
      fs::create_directory(target);
    } else {
      std::ofstream(linked) << "not to be touched";
      fs::create_symlink(linked, target);
    }
    if (kind == "link") {
      EXPECT_TRUE(export_report(testing::small_report(), "Report", target, &parent));
      // symlink_status does not follow links, so a regular file here means that the link itself
      // was replaced. The next two checks show that the report went to the target's name and that
      // the file once linked to kept its text.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_EQ(read_bytes(target), "x\n");
      EXPECT_EQ(read_bytes(linked), "not to be touched");
    } else {
      try {
        export_report(testing::small_report(), "Report", target, &parent);
        ADD_FAILURE() << "accepted";
      } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), c.text);
      }
      EXPECT_FALSE(fs::exists(marker)) << "a child was started";
      // The pipe, device or folder must still be there as it was, not swapped for a report.
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(target)));
    }
    expect_no_leftovers();
    // Clean-up takes an error code because linked.txt exists only in the link case. The target has
    // to go so that the next kind can be made under its name, and the marker so that it speaks for
    // one case only.
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::remove(linked, ec);
    fs::remove(marker, ec);
  }
}

// The worker prints no progress line, so the limit of 1 second runs out long before its 60 seconds
// do. The sentence names the limit that was passed in, with "second" in the singular.
TEST_F(Driver, AChildThatMakesNoProgressIsStopped) {
  QWidget parent;
  set_report_worker_program(script("worker.sh", "exec sleep 60"));
  const auto started = std::chrono::steady_clock::now();
  try {
    export_report(testing::small_report(), "Report", scratch / "r.pdf", &parent,
                  std::chrono::seconds(1));
    ADD_FAILURE() << "succeeded";
  } catch (const SystemError& e) {
    EXPECT_STREQ(e.what(),
                 "The report was not written: the report worker made no progress for 1 second.");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
  expect_no_leftovers();
}

// A long report takes as long as it takes: a child that goes on reporting
// pages is never stopped, however long it runs, and the dialog shows how far
// it is.
TEST_F(Driver, AChildThatMakesProgressRunsPastTheLimitAndShowsItsPages) {
  QWidget parent;
  const std::string body =
      "[ -n \"$TARVEX_REPORT_PROGRESS\" ] || exit 3\n"
      "for i in 1 2 3 4 5 6 7 8; do echo \"progress pages $i\"; sleep 0.25; done\n"
      "printf 'a report' > \"$3\"";
  set_report_worker_program(script("worker.sh", body));
  QString shown;
  // The timer is set before the export because that call blocks; it fires in the event loop that
  // runs inside it. Line i is printed at about (i - 1) * 0.25 s, so at 1.5 s the count is 6 or 7,
  // and a slow start may bring it down to 4. That is the range the pattern below accepts.
  QTimer::singleShot(1500, &parent, [&] {
    auto* dialog = parent.findChild<QProgressDialog*>();
    // With no dialog the label stays empty, and the pattern after the export reports it.
    if (!dialog) return;
    shown = dialog->labelText();
    const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
    fs::create_directories(artifacts);
    dialog->grab().save(
        QString::fromStdString((artifacts / "report-export-progress.png").native()));
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(export_report(testing::small_report(), "Report", scratch / "r.pdf", &parent,
                            std::chrono::milliseconds(800)));
  // The worker's sleeps add up to 2 s. A run shorter than 1.8 s would mean that it had not been
  // left to finish.
  EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1800));
  EXPECT_EQ(read_bytes(scratch / "r.pdf"), "a report");
  EXPECT_TRUE(
      QRegularExpression("^Exporting PDF report\u2026 [4-7] pages$").match(shown).hasMatch())
      << shown.toStdString();
  expect_no_leftovers();
}

// The real worker reports its progress as it writes.
TEST(WorkerProgress, LinesOnTheStandardOutputOnlyWhenAsked) {
  const std::string sample = std::string(TARVEX_TEST_DATA) + "/report/sample.json";
  tarvex::testing::ScratchFolder dir;
  tarvex::testing::ScratchUserEnvironment env;
  // Not asking is tested with the variable set but empty, so an empty value has to count as no.
  // The output must then be empty, not merely short.
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked);
    const auto run = tarvex::testing::run_process(
        {TARVEX_CLI, "--report-worker", sample, (dir / "r.pdf").native(), "pdf"},
        {.captured = 1, .env = {{report::PROGRESS_VARIABLE, asked ? "1" : ""}}});
    EXPECT_EQ(run.exit_code, 0);
    if (!asked) {
      EXPECT_EQ(run.output, "");
      continue;
    }
    std::vector<std::string> kinds;
    long long pages = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      const auto progress = report::read_progress_line(line);
      ASSERT_TRUE(progress) << line;
      // Repeated lines of one phase fold into a single entry: pages 1, pages 2, outline 1 gives
      // pages, outline. A phase that came back after another had begun would be listed twice and
      // fail the comparison.
      if (kinds.empty() || kinds.back() != progress->what) kinds.push_back(progress->what);
      if (progress->what == "pages") pages = std::max(pages, progress->done);
    }
    // Each phase in its order, each told at once however short it was.
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"started", "snapshot read", "parts", "pages", "outline"}))
        << run.output;
    const std::string info =
        tarvex::testing::run_process({"pdfinfo", (dir / "r.pdf").native()}).output;
    // The closing line break belongs to the search: without it a count of 1 would also be found in
    // a report of 12 pages. The highest number told must equal the pages that pdfinfo finds in the
    // finished file.
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << info;
  }
}

// The HTML writer plans the whole report before it writes: that pass
// counts too.
TEST(WorkerProgress, TheHtmlPlanCounts) {
  const std::string sample = std::string(TARVEX_TEST_DATA) + "/report/sample.json";
  tarvex::testing::ScratchFolder dir;
  tarvex::testing::ScratchUserEnvironment env;
  const auto run = tarvex::testing::run_process(
      {TARVEX_CLI, "--report-worker", sample, (dir / "r.html").native(), "html"},
      {.captured = 1, .env = {{report::PROGRESS_VARIABLE, "1"}}});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> kinds;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const auto progress = report::read_progress_line(line);
    ASSERT_TRUE(progress) << line;
    if (kinds.empty() || kinds.back() != progress->what) kinds.push_back(progress->what);
  }
  // Planning comes between reading the snapshot and writing the parts. Unlike the PDF, this format
  // tells no pages and no outline.
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"started", "snapshot read", "blocks planned", "parts"}))
      << run.output;
}

// The name of a phase may hold spaces, so the number is what follows the last one: "progress
// snapshot read 1" gives "snapshot read" and 1. The line is written with a line break but read
// without it, as std::getline hands it over. Refused are a missing or empty name, a missing or
// non-numeric count, a space at the end and a capital P.
TEST(ProgressLine, WrittenAndReadBack) {
  EXPECT_EQ(report::progress_line("pages", 12), "progress pages 12\n");
  const auto back = report::read_progress_line("progress snapshot read 1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->what, "snapshot read");
  EXPECT_EQ(back->done, 1);
  for (const char* other : {"", "pages 1", "progress pages", "progress pages x", "progress  1",
                            "progress pages 1 ", "Progress pages 1"})
    EXPECT_FALSE(report::read_progress_line(other)) << other;
}

// The largest unit that divides the limit evenly is used: 90 seconds is not a whole number of
// minutes and stays in seconds, and 250 ms is not a whole second. One minute takes the singular.
TEST(LimitWords, MinutesSecondsMilliseconds) {
  EXPECT_EQ(limit_words(NO_PROGRESS_LIMIT), "2 minutes");
  EXPECT_EQ(limit_words(std::chrono::minutes(1)), "1 minute");
  EXPECT_EQ(limit_words(std::chrono::seconds(90)), "90 seconds");
  EXPECT_EQ(limit_words(std::chrono::milliseconds(250)), "250 ms");
}

// Choices that are true go into with= and those that are false into without=, in the order written
// here, and an empty list is left out. The key "charts" is in neither list, whatever its value.
// From mixed, "notes" drops out because its value is not a boolean, and "Bad Key", "a:b:c" and the
// key with a quote because of their form.
TEST(ExportCommand, ChoicesAndQuotes) {
  const Json all_on = {{"inputs", true}, {"charts", true}, {"model2d", true}, {"chart:tz", true}};
  const Json all_off = {{"inputs", false}, {"charts", false}, {"table:nodes-0", false}};
  const Json mixed = {{"model3d", false}, {"inputs", true},       {"charts", false},
                      {"notes", "yes"},   {"Bad Key", true},      {"a:b:c", true},
                      {"x\"y", false},    {"chart:auto_tz", true}};
  struct Case {
    std::string path;
    Json choices;
    std::string expected;
  };
  // A path goes in double quotes, or in single quotes if it contains double ones. With both kinds
  // in the path, the pieces between stay in double quotes and each double quote is wrapped in
  // single ones, all joined without spaces: "/r/it's " then '"' then "x" then '"' then ".pdf".
  const std::vector<Case> cases{
      {"/r/Pier 4.pdf", all_on, "export \"/r/Pier 4.pdf\" with=inputs,model2d,chart:tz"},
      {"/r/a.pdf", all_off, "export \"/r/a.pdf\" without=inputs,table:nodes-0"},
      {"/r/a.pdf", mixed, "export \"/r/a.pdf\" with=inputs,chart:auto_tz without=model3d"},
      {"/r/a.pdf", Json::object(), "export \"/r/a.pdf\""},
      {"/r/say \"hi\".pdf", Json::object(), "export '/r/say \"hi\".pdf'"},
      {"/r/it's \"x\".pdf", all_on,
       "export \"/r/it's \"'\"'\"x\"'\"'\".pdf\" with=inputs,model2d,chart:tz"},
  };
  for (const Case& c : cases) EXPECT_EQ(export_command(c.path, c.choices), c.expected);
}

}  // namespace
}  // namespace tarvex::ui
