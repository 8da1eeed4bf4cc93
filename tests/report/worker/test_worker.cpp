// The report worker as its parent sees it: the built tarvex-cli started with
// --report-worker, its exit code, the .err file beside the snapshot, its
// error stream and the one record it appends to the application log. The
// full-disk case runs in this process, where the system-call seam can fail
// a write.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/report_worker.h"
#include "report/html.h"
#include "report/snapshot.h"
#include "support/files.h"
#include "support/process.h"
#include "support/user_env.h"

namespace tarvex::app {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::read_bytes;
using tarvex::testing::write_bytes;

const std::string SAMPLE = std::string(TARVEX_TEST_DATA) + "/report/sample.json";
// Opens most of the worker's error lines. The lines for a full disk and for exhausted memory are
// whole sentences without it.
const std::string NOT_WRITTEN = "The report could not be written: ";

struct Outcome {
  int exit_code = -1;
  std::string err;  // the error stream
};

// Runs tarvex-cli --report-worker args...; with_error_stream false closes
// descriptor 2 in the child, as a program without a console starts.
Outcome run_worker(const std::vector<std::string>& args, bool with_error_stream = true) {
  std::vector<std::string> argv{TARVEX_CLI, "--report-worker"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Only descriptor 2 is captured, so anything the worker prints on standard output does not reach
  // the comparison of err.
  const auto run =
      tarvex::testing::run_process(argv, {.captured = 2, .close_captured = !with_error_stream});
  return {run.exit_code, run.output};
}

// GoogleTest builds a new fixture for each test, so every test starts with its own user
// environment and an empty work folder. The records are read from the log below that environment's
// data folder, which ties the tests to the child process using the same environment.
class Worker : public ::testing::Test {
 protected:
  fs::path log_file() const { return env_.data_folder() / "logs" / "tarvex.log"; }

  // The records of the log file: each starts with its time stamp.
  std::vector<std::string> records() const {
    // The text has to outlive the loop, because the regex iterators point into it. A missing stamp
    // yields no record, and anything before the first stamp is dropped.
    const std::string text = read_bytes(log_file());
    static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}  )");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), stamp);
         it != std::sregex_iterator(); ++it) {
      const std::size_t start = std::size_t(it->position());
      // A record ends where the next stamp begins, not at a line end, so a failure logged with its
      // causes on further lines stays one record.
      const auto next = std::next(it);
      const std::size_t end =
          next == std::sregex_iterator() ? text.size() : std::size_t(next->position());
      // The stamp is 25 characters long: 10 for the date, a space, 8 for the time, a comma, 3 for
      // the milliseconds and two spaces. With stamps at 0 and 90, the first record is the 65
      // characters from index 25.
      out.push_back(text.substr(start + 25, end - start - 25));
    }
    return out;
  }

  void snapshot(const std::string& name, const std::string& text) {
    write_bytes(dir_ / name, text);
  }

  tarvex::testing::ScratchUserEnvironment env_;
  // Initialised from env_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  fs::path dir_ = env_.root() / "work";
  void SetUp() override { fs::create_directories(dir_); }
};

TEST_F(Worker, WritesTheHtmlReport) {
  // The same JSON text is given under three names, which shows that neither the extension nor its
  // case decides how a snapshot is read.
  for (const char* name : {"sample.json", "x.PKL", "snapshot.pkl"}) {
    SCOPED_TRACE(name);
    fs::copy_file(SAMPLE, dir_ / name, fs::copy_options::overwrite_existing);
    const fs::path target = dir_ / "report.html";
    const Outcome r = run_worker({(dir_ / name).native(), target.native(), "html"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir_ / (std::string(name) + ".err")));
    const report::Snapshot sample = report::read_snapshot(SAMPLE);
    // The file made by the child process must equal, byte for byte, what this process builds from
    // the same snapshot. Anything that varies between runs, such as the current time, would break
    // this if it entered the report.
    EXPECT_EQ(read_bytes(target), report::build_report_html(sample.report, sample.title));
    // Removed so that the next round cannot pass on the file left by this one.
    fs::remove(target);
  }
  // Checked after all three runs: a successful export leaves no log file at all, not even an empty
  // one.
  EXPECT_FALSE(fs::exists(log_file()));
}

// Runs one table of failures through the real program and checks the same text in three places.
// The snapshots made first are each broken in a single way, so that each reaches its own message.
TEST_F(Worker, EachFailureIsOneLineInTheErrorFileOnTheErrorStreamAndInTheLog) {
  const std::string good = read_bytes(SAMPLE);
  snapshot("sample.json", good);
  // The text is 8 characters long and stops before the outer list is closed, so the parser misses
  // its delimiter at column 9.
  snapshot("syntax.json", "[[], \"T\"");
  // The paragraph comes first, so the table is block 2 of the section. Its only cell has a number
  // but no text, hence "row 1, cell 1" in the expected line: all positions count from 1.
  snapshot(
      "number.json",
      R"([[["section-0", "S", [["p", ""], ["table", "T", ["A"], [[{"$number": 1}]]]]]], "T"])");
  // The table has its kind, title and headers but no rows, which makes 3 elements instead of 4.
  snapshot("three.json", R"([[["section-0", "S", [["table", "T", ["A"]]]]], "T"])");
  // The Base64 text has 11 characters. Padded text comes in groups of four, so it is refused
  // before any picture is decoded.
  snapshot("base64.json",
           R"([[["section-0", "S", [["image", "c", {"$png": "iVBORw0KGgo"}]]]], "T"])");
  // The limit of 512 levels is passed by the 513th bracket, which is the column in the expected
  // line. The parser must stop there and not follow the 100000 levels down.
  snapshot("bomb.json", std::string(100000, '[') + std::string(100000, ']'));
  const std::string s = (dir_ / "sample.json").native();
  const std::string out = (dir_ / "out.html").native();
  const std::string damaged = NOT_WRITTEN + "The report snapshot is damaged at ";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string line;
    std::string err_file;     // where the error file must be; "" for none
    std::string logged = "";  // the failure in the log when it has causes
  };
  // The error file's name is the first argument with ".err" added. With no arguments there is no
  // name to build it from, so the stream and the log are the only places; with two or four
  // arguments the first still serves. A snapshot that does not exist gets its error file all the
  // same.
  const Case cases[] = {
      {"no arguments",
       {},
       NOT_WRITTEN + "The report worker takes three arguments (the snapshot, the "
                     "output file and the extension), not 0.",
       ""},
      {"two arguments",
       {s, out},
       NOT_WRITTEN + "The report worker takes three arguments (the snapshot, the "
                     "output file and the extension), not 2.",
       s + ".err"},
      {"four arguments",
       {s, out, "html", "more"},
       NOT_WRITTEN + "The report worker takes three arguments (the snapshot, the "
                     "output file and the extension), not 4.",
       s + ".err"},
      // The line is the sentence alone; the log keeps the failure's kind.
      {"no writer",
       {s, out, "odt"},
       NOT_WRITTEN + "There is no report writer for 'odt'.",
       s + ".err",
       "LookupError: There is no report writer for 'odt'."},
      {"upper-case extension",
       {s, out, "HTML"},
       NOT_WRITTEN + "There is no report writer for 'HTML'.",
       s + ".err",
       "LookupError: There is no report writer for 'HTML'."},
      {"JSON syntax",
       {(dir_ / "syntax.json").native(), out, "html"},
       NOT_WRITTEN + "Expecting ',' delimiter: line 1 column 9",
       (dir_ / "syntax.json.err").native()},
      {"number without text",
       {(dir_ / "number.json").native(), out, "html"},
       damaged + "section 1, block 2, row 1, cell 1: a numeric cell must be {\"$number\": a "
                 "finite number, \"text\": a text}.",
       (dir_ / "number.json.err").native()},
      {"table of three",
       {(dir_ / "three.json").native(), out, "html"},
       damaged + "section 1, block 1: a \"table\" block must have 4 elements (kind, title, "
                 "headers and rows), not 3.",
       (dir_ / "three.json.err").native()},
      {"bad Base64",
       {(dir_ / "base64.json").native(), out, "html"},
       damaged + "section 1, block 1: the picture's \"$png\" must be Base64 text (standard "
                 "alphabet, padded).",
       (dir_ / "base64.json.err").native()},
      {"nesting bomb",
       {(dir_ / "bomb.json").native(), out, "html"},
       NOT_WRITTEN + "Nesting deeper than 512 levels: line 1 column 513",
       (dir_ / "bomb.json.err").native()},
      {"missing snapshot",
       {(dir_ / "missing.json").native(), out, "html"},
       NOT_WRITTEN + "missing.json could not be read: No such file or directory.",
       (dir_ / "missing.json.err").native(),
       "OSError: missing.json could not be read: No such file or directory.\n"
       "Caused by: OSError: No such file or directory"},
      {"missing output folder",
       {s, (dir_ / "nowhere" / "out.html").native(), "html"},
       NOT_WRITTEN + "The folder " + (dir_ / "nowhere").native() + " does not exist.",
       s + ".err",
       "OSError: The folder " + (dir_ / "nowhere").native() +
           " does not exist.\nCaused by: OSError: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a log, so the records read at its end are its own. Removing a file
    // that is not there is no error.
    fs::remove(log_file());
    const Outcome r = run_worker(c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.line + "\n");
    if (!c.err_file.empty()) {
      EXPECT_EQ(read_bytes(c.err_file), c.line);  // UTF-8, no line end
      // Taken away before the folder is searched, so that any .err file found below is one the
      // case did not expect.
      fs::remove(c.err_file);
    }
    std::vector<std::string> leftovers;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".err") leftovers.push_back(e.path().filename());
    EXPECT_EQ(leftovers, std::vector<std::string>());
    // A failed export must not leave an output file behind, not even an empty or partial one.
    EXPECT_FALSE(fs::exists(out));
    // One record, holding the failure's kind, message and causes.
    std::string failure = c.logged;
    if (failure.empty()) {
      failure = c.line.substr(NOT_WRITTEN.size());
      // The line leaves out the kind of a value failure; the log keeps it.
      if (failure.find("Error: ") == std::string::npos) failure = "ValueError: " + failure;
    }
    // Comparing the whole vector checks the number of records as well as the text: a second
    // record, or a missing final line end, fails.
    EXPECT_EQ(records(),
              std::vector<std::string>{"ERROR   tarvex.report_worker: Report export failed\n" +
                                       failure + "\n"});
  }
}

// With descriptor 2 closed, the next file a process opens can be given that number, and text meant
// for the error stream would then land in it. Comparing the error file exactly shows that it holds
// the line once and nothing else.
TEST_F(Worker, WithoutAnErrorStreamTheLineIsInTheFileAlone) {
  snapshot("sample.json", read_bytes(SAMPLE));
  const std::string s = (dir_ / "sample.json").native();
  const Outcome r = run_worker({s, (dir_ / "out.html").native(), "odt"}, false);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_bytes(s + ".err"), NOT_WRITTEN + "There is no report writer for 'odt'.");
}

// Blocks logging in two ways and expects the exit code, the error stream and the error file to be
// just as they are with a working log.
TEST_F(Worker, ALogThatCannotBeWrittenChangesNothingElse) {
  snapshot("sample.json", read_bytes(SAMPLE));
  const std::string s = (dir_ / "sample.json").native();
  const std::string line = NOT_WRITTEN + "There is no report writer for 'odt'.";
  // The log file's place is taken by a folder.
  fs::create_directories(log_file());
  Outcome r = run_worker({s, (dir_ / "out.html").native(), "odt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, line + "\n");
  EXPECT_EQ(read_bytes(s + ".err"), line);
  // Removed so that the second run has to write the error file itself.
  fs::remove(s + ".err");

  // Neither log folder can be made: a file stands where each would be.
  fs::remove(log_file());
  // This removes an empty folder only and throws on one with content, so it also shows that the
  // first run left nothing beside the blocked log.
  fs::remove(log_file().parent_path());
  write_bytes(log_file().parent_path(), "not a folder");
  write_bytes(env_.runtime() / "logs", "not a folder");
  r = run_worker({s, (dir_ / "out.html").native(), "odt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, line + "\n");
  EXPECT_EQ(read_bytes(s + ".err"), line);
  // The worker must leave alone a file that stands in the way, neither replacing it with a folder
  // nor writing to it.
  EXPECT_EQ(read_bytes(env_.runtime() / "logs"), "not a folder");
}

TEST_F(Worker, TheLogIsAppendedToNeverRotated) {
  fs::create_directories(log_file().parent_path());
  // Ten bytes short of 1000000. The stamp and the record's first line alone take 76 bytes, so a
  // single record is sure to pass that mark.
  const std::string earlier(999990, 'x');  // one record away from the rotation size
  write_bytes(log_file(), earlier);
  snapshot("sample.json", read_bytes(SAMPLE));
  EXPECT_EQ(
      run_worker({(dir_ / "sample.json").native(), (dir_ / "out.html").native(), "odt"}).exit_code,
      1);
  const std::string text = read_bytes(log_file());
  // The old content must still be at the start, unchanged, with the new record after it.
  EXPECT_EQ(text.substr(0, earlier.size()), earlier);
  EXPECT_GT(text.size(), 1000000u);
  EXPECT_FALSE(fs::exists(log_file().native() + ".1"));
}

TEST_F(Worker, AFullDiskGivesTheDiskFullSentence) {
  tarvex::testing::SeamGuard seams;
  // Static because the lambdas below capture nothing and can still reach it. It therefore outlives
  // the test, and the next line resets it for a repeated run in the same process.
  static int target_fd = -1;
  target_fd = -1;
  base::system_calls().open = [](const char* path, int flags, mode_t mode) {
    const int fd = base::real_system_calls().open(path, flags, mode);
    // Follows the output file by the end of its path. The snapshot, the error file and the log
    // have other names, so their writes go through and the failure can still be reported.
    if (std::string_view(path).ends_with("out.html")) target_fd = fd;
    return fd;
  };
  base::system_calls().close = [](int fd) {
    if (fd == target_fd) target_fd = -1;  // the number may come back for another file
    return base::real_system_calls().close(fd);
  };
  // The return type is written out because the two returns differ: -1 is an int and the real call
  // gives ssize_t, which a lambda cannot deduce together.
  base::system_calls().write = [](int fd, const void* buf, size_t n) -> ssize_t {
    if (fd == target_fd) {
      errno = ENOSPC;
      return -1;
    }
    return base::real_system_calls().write(fd, buf, n);
  };
  snapshot("sample.json", read_bytes(SAMPLE));
  const std::string s = (dir_ / "sample.json").native();
  const std::string line =
      "There is not enough free space on the disk to write the report. Free some space and try "
      "again.";

  // Keeps the real error stream under another number while descriptor 2 points to a file. It is
  // put back before the first check, so that the messages of failed checks do not end up in
  // stderr.txt.
  const int saved = ::dup(2);
  const int caught = ::open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(caught, 2);
  // Called directly, so the arguments are those that follow --report-worker on the command line.
  const int code = report_worker::run({s, (dir_ / "out.html").native(), "html"});
  ::dup2(saved, 2);
  ::close(saved);
  ::close(caught);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(read_bytes(s + ".err"), line);
  EXPECT_EQ(read_bytes(dir_ / "stderr.txt"), line + "\n");
  const auto logged = records();
  ASSERT_EQ(logged.size(), 1u);
  // The first 51 characters are the level, the logger's name and the message with its line end.
  // The failure follows from there.
  EXPECT_EQ(logged[0].substr(0, 51), "ERROR   tarvex.report_worker: Report export failed\n");
  // The user's sentence does not name the system error, so the log is where the cause has to be
  // found.
  EXPECT_NE(logged[0].find("Caused by: OSError: No space left on device"), std::string::npos)
      << logged[0];
}

// Feeds failures straight to error_line, without a worker run. Holding them as exception_ptr lets
// one table mix unrelated types, even a thrown int.
TEST(ErrorLine, FileSystemFailuresAndOthers) {
  struct Case {
    std::exception_ptr failure;
    std::string line;
  };
  // The error number decides, not the type or the text: the FileError that speaks of a quota
  // carries ENOSPC and gets the full-disk sentence, while EIO gets the general prefix with the
  // system's own text. ENOMEM is treated like bad_alloc, and a value that is no exception at all
  // gets a fixed line.
  const Case cases[] = {
      {std::make_exception_ptr(base::SystemCallError(ENOSPC)),
       "There is not enough free space on the disk to write the report. Free some space and try "
       "again."},
      {std::make_exception_ptr(FileError("r.html could not be written: Disk quota exceeded.",
                                         FileError::Reason::other, ENOSPC)),
       "There is not enough free space on the disk to write the report. Free some space and try "
       "again."},
      // A file-system failure without an error number never reads as a full disk.
      {std::make_exception_ptr(SystemError("The report was not written.")),
       "The report could not be written: The report was not written."},
      {std::make_exception_ptr(base::SystemCallError(EIO)),
       "The report could not be written: Input/output error"},
      {std::make_exception_ptr(InputError("bad")), "The report could not be written: bad"},
      // Memory running out, whoever noticed it, is the report's sentence alone.
      {std::make_exception_ptr(std::bad_alloc()), "Not enough memory to write this report."},
      {std::make_exception_ptr(SystemError("Not enough memory to write this report.", ENOMEM)),
       "Not enough memory to write this report."},
      {std::make_exception_ptr(base::SystemCallError(ENOMEM)),
       "Not enough memory to write this report."},
      {std::make_exception_ptr(42), "The report could not be written: an unexpected failure."},
  };
  for (const Case& c : cases) EXPECT_EQ(report_worker::error_line(c.failure), c.line);
}

}  // namespace
}  // namespace tarvex::app
