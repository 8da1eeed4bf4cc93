// The batch command through a session's dispatch: its refusals, the order of
// the files, the reply, the CSV file, the session left alone, and the same
// answer from one worker and from eight.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numtext.h"
#include "batch_fixture.h"
#include "model/project.h"
#include "script/batch.h"
#include "script/handlers/handlers_fixture.h"
#include "script/handlers_batch.h"

namespace tarvex::testing {
namespace {

using script::KeywordArgs;
using Texts = std::vector<std::string>;

// Expected whenever no file is left to run: no words at all, options whose values are empty, or a
// list file that holds nothing but notes and blank lines.
const std::string USAGE = "Usage: batch <file.tvxp|pattern> ... [list=files.txt] [csv=out.csv]";
const std::string BAD_LIST = std::string(script::BAD_LIST);
const std::string TOO_MANY = std::string(script::TOO_MANY_FILES);

// A bare name such as notes.txt has an empty parent path, so there is no folder to make and
// create_directories is skipped. Relative paths land in the working folder, where the command
// looks them up too.
void put_bytes(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  write_bytes(path, bytes);
}
void put(const fs::path& path, const Json& project) {
  put_bytes(path, base::write_project_text(project));
}

// Fits text fields such as path and file. A field that is null for a failed file, such as nominal,
// would throw in get<std::string>().
Texts field_of_files(const Reply& r, const char* key) {
  Texts out;
  for (const Json& f : r.data.at("files")) out.push_back(f.at(key).get<std::string>());
  return out;
}

// The reply's file records without their timings.
Json without_seconds(Json data) {
  // The timings differ from run to run, so two replies can be compared for equality only once they
  // are gone. The data came in by value, so the caller's reply keeps its own.
  for (Json& f : data.at("files")) f.erase("seconds");
  return data;
}

// The CSV file's rows, each without its seconds cell (the tenth). Quoted
// cells may hold commas, quotes (doubled) and line ends; rows end in CR LF.
std::vector<Texts> csv_without_seconds(const fs::path& file) {
  // Read as raw bytes, so that the CR LF pairs that end the rows reach the parser as they were
  // written.
  const std::string text = read_bytes(file);
  std::vector<Texts> rows;
  Texts cells;
  std::string cell;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      // Starts after the opening quote and stops just past the closing one. A doubled quote adds a
      // single quote and skips both, so "a""b" is read as a"b, while commas and line ends inside
      // are plain text.
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          cell += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      // The cell is not stored yet: the comma or CR LF that follows the closing quote does that on
      // the next turn.
      continue;
    }
    if (text[i] == ',') {
      cells.push_back(std::move(cell));
      // A moved-from string has no guaranteed content, so it is cleared before the next cell is
      // gathered in it.
      cell.clear();
      ++i;
    } else if (text.compare(i, 2, "\r\n") == 0) {
      cells.push_back(std::move(cell));
      cell.clear();
      // The seconds are the tenth of eleven columns, index 9, which leaves ten cells. A row of
      // another width is kept as it is, so a wrong column count still shows in the tests that
      // compare sizes.
      if (cells.size() == 11) cells.erase(cells.begin() + 9);
      rows.push_back(std::move(cells));
      cells.clear();
      i += 2;
    } else {
      cell += text[i++];
    }
  }
  // Rows are stored at their CR LF, so an unfinished last row would otherwise be missing from the
  // result without a word.
  EXPECT_TRUE(cells.empty() && cell.empty()) << "a last row without CR LF";
  return rows;
}

// The piece after the last line end is added even when it is empty: "a\nb" gives a and b, "a\n"
// gives a and an empty text. The result therefore has at least one entry, and front() and back()
// are valid on it.
Texts lines_of(const std::string& text) {
  Texts out;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    out.push_back(text.substr(at, end - at));
  out.push_back(text.substr(at));
  return out;
}

// Everything in the working folder, sorted.
Texts folder_names() {
  // Directory iteration has no defined order, so the names are sorted before two listings are
  // compared.
  Texts out;
  for (const auto& e : fs::recursive_directory_iterator(".")) out.push_back(e.path().native());
  std::sort(out.begin(), out.end());
  return out;
}

using BatchCommand = HandlerTest;

TEST_F(BatchCommand, RefusalsComeBeforeAnyAnalysis) {
  put("designs/a.tvxp", example("driven"));
  // A file of exactly this name exists, so the refusal further down comes from reading the
  // brackets as a pattern and not from a missing file.
  put("pile[1].tvxp", example("driven"));
  put_bytes("notes.txt", "# only notes\n\n   \n  # and more\n");
  // The length is given because the bytes hold NULs: without it the string would end at the first
  // one, after 8 bytes instead of 11.
  put_bytes("binary.bin", std::string("\x89PNG\r\n\x1A\n\0\0\0", 11));
  // Opening a FIFO for reading blocks until something opens it for writing, so a command that
  // simply opened its list file would hang here instead of answering.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  { std::ofstream("big.txt"); }
  // Resizing gives the file its length of 20,000,001 bytes without the test having to write them.
  fs::resize_file("big.txt", 20'000'001);
  std::string many;
  // None of these files exists, yet the expected answer is about their number: the count is
  // checked before a missing file is reported.
  for (int i = 0; i < 10'000; ++i) many += "missing" + std::to_string(i) + ".tvxp\n";
  put_bytes("many.txt", many);
  // The history comes first and the snapshot second, so that the comparison at the end covers a
  // session that already has something to lose.
  give_history(s_);
  const State before(s_);

  // Some lines are wrong in two ways and fix which refusal wins. An unknown option comes before
  // the usage text, and a pattern without a match comes before a list that cannot be read:
  // nothing?.tvxp is reported although missing.txt is missing as well.
  expect_lines(
      s_, {
              {"batch", false, USAGE},
              // A name the command does not read is refused, not dropped.
              {"batch x=1 csv= list=", false, "'x' is not an option of batch: csv, list."},
              {"batch csv= list=", false, USAGE},
              {"batch list=notes.txt csv=never", false, USAGE},
              {"batch designs/a.tvxp nothing/*.tvxp csv=never", false,
               "No file matches nothing/*.tvxp."},
              {"batch nothing?.tvxp list=missing.txt", false, "No file matches nothing?.tvxp."},
              // The brackets match one character: the file of exactly that name is not found.
              {"batch pile[1].tvxp", false, "No file matches pile[1].tvxp."},
              {"batch designs/*.tvxp list=missing.txt csv=never", false,
               "Cannot read missing.txt: No such file or directory"},
              {"batch list=designs", false, "Cannot read designs: it is a folder, not a file"},
              {"batch list=fifo", false, "Cannot read fifo: it is not a regular file"},
              {"batch list=big.txt", false, "Cannot read big.txt: File too large"},
              {"batch designs/a.tvxp list=binary.bin csv=never", false, BAD_LIST},
              // 10,000 in the list and one word: one more than a batch takes.
              {"batch designs/a.tvxp list=many.txt csv=never", false, TOO_MANY},
          });
  // Several of the refused lines ask for csv=never, so this name would appear if one of them had
  // got as far as writing.
  EXPECT_FALSE(fs::exists("never.csv"));
  before.expect_held_by(s_);
}

TEST_F(BatchCommand, WordsInOrderPatternMatchesByCodeListPathsLast) {
  for (const char* name :
       {"designs/c.tvxp", "designs/B.tvxp", "designs/a.tvxp", "pile1.tvxp", "designs/.hidden.tvxp"})
    put(name, example("driven", capacity_only));
  // The second line is in quotes, which are not part of the path: the reply shows
  // extra/missing.tvxp without them.
  put_bytes("more.txt", "designs/a.tvxp\n\"extra/missing.tvxp\"\n");

  const Reply r = line("batch designs/c.tvxp designs/*.tvxp pile[1].tvxp list=more.txt");
  ASSERT_FALSE(r.ok) << r.text;  // the missing file
  EXPECT_EQ(field_of_files(r, "path"),
            (Texts{"designs/c.tvxp", "designs/B.tvxp", "designs/a.tvxp", "designs/c.tvxp",
                   "pile1.tvxp", "designs/a.tvxp", "extra/missing.tvxp"}));
  EXPECT_EQ(field_of_files(r, "file"), (Texts{"c.tvxp", "B.tvxp", "a.tvxp", "c.tvxp", "pile1.tvxp",
                                              "a.tvxp", "missing.tvxp"}));
  EXPECT_EQ(lines_of(r.text).back(), "1 of 7 files failed; see the status column.");
  EXPECT_EQ(lines_of(r.text)[0], "6/7 files OK");
  EXPECT_EQ(r.data.at("files")[0].at("status"), "OK");
  EXPECT_EQ(r.data.at("files").back().at("status"),
            "Cannot open: missing.tvxp could not be read: No such file or directory.");
  // Without a csv option the reply has no CSV line.
  EXPECT_EQ(r.text.find("CSV written"), std::string::npos);
}

TEST_F(BatchCommand, PatternMatches) {
  // Empty files will do, since matching looks at names alone. d/b.tvxp and d/B.tvxp must be two
  // files, so the test needs a file system that tells case apart.
  for (const char* name : {"d/b.tvxp", "d/B.tvxp", "d/a.tvxp", "d/.a.tvxp", "d/ab.tvxp", "e/a.tvxp",
                           "d/sub/a.tvxp", "x\\y.tvxp"})
    put_bytes(name, "");
  struct Case {
    std::string pattern;
    Texts matches;
  };
  // A star or a set does not match a leading dot, which the pattern has to spell out as in
  // d/.*.tvxp. Folders match as well (d/sub), a backslash is an ordinary character, letters match
  // by case, no match gives an empty list, and an absolute pattern gives absolute paths.
  const Case cases[] = {
      {"d/*.tvxp", {"d/B.tvxp", "d/a.tvxp", "d/ab.tvxp", "d/b.tvxp"}},
      {"d/?.tvxp", {"d/B.tvxp", "d/a.tvxp", "d/b.tvxp"}},
      {"d/[ab].tvxp", {"d/a.tvxp", "d/b.tvxp"}},
      {"d/[!a]*", {"d/B.tvxp", "d/b.tvxp", "d/sub"}},
      {"*/a.tvxp", {"d/a.tvxp", "e/a.tvxp"}},
      {"d/.*.tvxp", {"d/.a.tvxp"}},
      {"x\\*", {"x\\y.tvxp"}},
      {"d/*.TVXP", {}},
      {fs::absolute("e/*").native(), {fs::absolute("e/a.tvxp").native()}},
  };
  for (const Case& c : cases) EXPECT_EQ(script::pattern_matches(c.pattern), c.matches) << c.pattern;
}

// One run mixes two good entries of the same file with three kinds of failure: a project with bad
// input, a missing file and a file of the wrong type. Here notes.txt is a plain word, so it is
// judged as a project file and its content is not read as a list.
TEST_F(BatchCommand, ReplyTableAndCsvFile) {
  put("designs/a.tvxp", example("driven"));
  put("designs/b.tvxp", model::new_project());
  put_bytes("notes.txt", "designs/a.tvxp\n");

  const Reply r = line("batch designs/*.tvxp missing.tvxp notes.txt designs/a.tvxp csv=summary");
  ASSERT_FALSE(r.ok) << r.text;
  const std::string csv = (env_.root() / "summary.csv").native();
  // The whole text is compared, padding included: a column is as wide as its longest cell, here
  // the status of missing.tvxp, and the last column is padded too.
  EXPECT_EQ(
      r.text,
      "2/5 files OK\n"
      "#  file          status                                                                   "
      "capacity method  nominal capacity  design capacity  force unit  max head movement  "
      "movement unit  load cases\n"
      "1  a.tvxp        OK                                                                       "
      "API              1944.17           1944.17          kN          3.60757            "
      "mm             2         \n"
      "2  b.tvxp        Input error: Section 1: length and modulus must be positive.             "
      "                                                                                   "
      "                         \n"
      "3  missing.tvxp  Cannot open: missing.tvxp could not be read: No such file or directory.  "
      "                                                                                   "
      "                         \n"
      "4  notes.txt     Unsupported file (Tarvex projects: *.tvxp)                               "
      "                                                                                   "
      "                         \n"
      "5  a.tvxp        OK                                                                       "
      "API              1944.17           1944.17          kN          3.60757            "
      "mm             2         \n"
      "CSV written to " +
          csv + "\n3 of 5 files failed; see the status column.");

  const Json& files = r.data.at("files");
  ASSERT_EQ(files.size(), 5u);
  // The status carries just the first of the two input errors; the notes hold both.
  EXPECT_EQ(files[1].at("notes"), Json::array({"Section 1: length and modulus must be positive.",
                                               "Section 1: dimensions must be positive."}));
  EXPECT_TRUE(files[2].at("nominal").is_null());
  EXPECT_EQ(files[0].at("cases"), 2);

  // The CSV has two columns that the table lacks, seconds and path.
  std::string expected =
      "file,status,capacity method,nominal capacity,design capacity,force unit,"
      "max head movement,movement unit,load cases,seconds,path\r\n";
  // A failed file leaves the seven cells between status and seconds empty, which makes eight
  // commas in a row. {s} marks the place of the measured time.
  const char* tails[] = {
      "a.tvxp,OK,API,1944.17,1944.17,kN,3.60757,mm,2,{s},designs/a.tvxp",
      "b.tvxp,Input error: Section 1: length and modulus must be positive.,,,,,,,,{s},"
      "designs/b.tvxp",
      "missing.tvxp,Cannot open: missing.tvxp could not be read: No such file or directory.,,,,,,,"
      ",{s},missing.tvxp",
      "notes.txt,Unsupported file (Tarvex projects: *.tvxp),,,,,,,,{s},notes.txt",
      "a.tvxp,OK,API,1944.17,1944.17,kN,3.60757,mm,2,{s},designs/a.tvxp"};
  for (std::size_t i = 0; i < 5; ++i) {
    std::string row = tails[i];
    // The time cannot be known beforehand, so it is taken from the reply and rounded to two
    // decimals. The CSV must therefore show the same measurement as the reply.
    row.replace(row.find("{s}"), 3, base::format_f(files[i].at("seconds").get<double>(), 2));
    expected += row + "\r\n";
  }
  EXPECT_EQ(read_bytes("summary.csv"), expected);
}

TEST_F(BatchCommand, StatusWithACommaIsQuoted) {
  put_bytes("damaged.tvxp", "{\"format\": ");
  const Reply r = line("batch damaged.tvxp csv=d");
  ASSERT_FALSE(r.ok) << r.text;
  const std::string status =
      "Cannot open: The project file is damaged or incomplete (line 1, column 12: Expecting "
      "value).";
  EXPECT_EQ(r.data.at("files")[0].at("status"), status);
  const std::string seconds = base::format_f(r.data.at("files")[0].at("seconds").get<double>(), 2);
  const std::string csv = read_bytes("d.csv");
  // Skips the header row and compares the rest of the file, which also shows that no cell but the
  // status is quoted.
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "damaged.tvxp,\"" + status + "\",,,,,,,," + seconds + ",damaged.tvxp\r\n");
}

TEST_F(BatchCommand, CsvTargets) {
  put_bytes("notes.txt", "");
  struct Case {
    std::string csv;
    std::string file;
  };
  // The ending is added unless the name already has it, in capitals or not. Another ending is kept
  // and extended (out.txt.csv), and .csv alone counts as a name without an ending. Missing folders
  // are made.
  const Case cases[] = {
      {"csv=summary", "summary.csv"},
      {"csv=Summary.CSV", "Summary.CSV"},
      {"csv=out.txt", "out.txt.csv"},
      {"csv=.csv", ".csv.csv"},
      {"csv=new/deeper/sum", "new/deeper/sum.csv"},
      {"csv=\"with blank\"", "with blank.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const Reply r = line("batch notes.txt " + c.csv);
    ASSERT_FALSE(r.ok) << r.text;  // a file that is no project fails
    EXPECT_TRUE(fs::is_regular_file(c.file));
    // The CSV line, then the verdict.
    const Texts lines = lines_of(r.text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "CSV written to " + (env_.root() / c.file).native());
    // The 44 characters are exactly the length of the expected text, from the file name to the
    // colon.
    EXPECT_EQ(read_bytes(c.file).substr(read_bytes(c.file).find("\r\n") + 2, 44),
              "notes.txt,Unsupported file (Tarvex projects:");
  }
  // A misspelt name is refused before anything is analysed or written.
  const std::vector<std::string> before = folder_names();
  const Reply r = line("batch notes.txt cvs=other");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "'cvs' is not an option of batch: csv, list.");
  // The listing is the same as before, so the refused command has made neither a file nor a
  // folder.
  EXPECT_EQ(folder_names(), before);
}

TEST_F(BatchCommand, CsvThatCannotBeWrittenFailsTheCommand) {
  put_bytes("notes.txt", "");
  // Two obstacles: a folder that has the name of the CSV file, and below it a regular file where
  // the path needs a folder.
  fs::create_directory("taken.csv");
  put_bytes("file", "x");
  const std::pair<std::string, std::string> cases[] = {
      {"batch notes.txt csv=taken", "taken.csv could not be written: it is a folder, not a file."},
      {"batch notes.txt csv=file/sub",
       "The folder " + (env_.root() / "file").native() + " could not be created: Not a directory."},
  };
  for (const auto& [l, text] : cases) {
    SCOPED_TRACE(l);
    const Reply r = line(l);
    EXPECT_FALSE(r.ok);
    // The error is the whole reply. The table and the data are not returned, although notes.txt
    // itself could have been reported.
    EXPECT_EQ(r.text, text);
    EXPECT_TRUE(r.data.is_null());
  }
  EXPECT_TRUE(fs::is_directory("taken.csv"));
  EXPECT_TRUE(fs::is_empty("taken.csv"));
}

// A spreadsheet evaluates a cell that begins with =, +, -, @, tab or CR: file
// names and paths from users' folders are written so that it shows them.
TEST_F(BatchCommand, FormulaLikeCellsAreQuotedAndNumbersKept) {
  put("=1+2.tvxp", example("driven"));
  put("-neg.tvxp", example("driven", us_units));
  const Reply r = line("batch =1+2.tvxp -neg.tvxp @x.tvxp csv=f");
  ASSERT_FALSE(r.ok) << r.text;  // @x.tvxp is missing
  const std::string csv = read_bytes("f.csv");
  std::vector<std::string> lines;
  // Splitting at CR LF is enough here because no cell in this test holds a line end.
  for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(csv.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << csv;
  EXPECT_EQ(lines[1].rfind("'=1+2.tvxp,OK,", 0), 0u) << lines[1];
  // The path is the last column and has no comma in it, so the text after the last comma is the
  // whole cell. It gets the leading apostrophe just as the file name does.
  EXPECT_EQ(lines[1].substr(lines[1].rfind(',') + 1), "'=1+2.tvxp");
  EXPECT_EQ(lines[2].rfind("'-neg.tvxp,OK,", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("'@x.tvxp,Cannot open: ", 0), 0u) << lines[3];
  // The reply keeps the names as they are.
  EXPECT_EQ(r.data.at("files")[0].at("file"), "=1+2.tvxp");
}

TEST_F(BatchCommand, TheSessionIsLeftAsItWas) {
  // A different pile type and other units than the driven example, so the file's own settings show
  // in its row: kip comes from the project file.
  put("other.tvxp", example("drilled", us_units));
  give_history(s_);
  const State before(s_);
  const Reply r = line("batch other.tvxp csv=summary");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.data.at("files")[0].at("force_unit"), "kip");
  before.expect_held_by(s_);
}

// 60 files, good and broken, through one worker and through eight.
TEST_F(BatchCommand, OneWorkerAndEightAgree) {
  std::vector<std::string> words;
  // Ten files of each of six kinds. Kinds 0 and 1 succeed, which gives 20 OK; damaged, blank,
  // wrong type and missing make the 40 failures.
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        put("mix/" + n + ".tvxp", example("driven", capacity_only));
        break;
      case 1:
        put("mix/" + n + ".tvxp", example("drilled", us_units));
        break;
      case 2:
        put_bytes("mix/" + n + ".tvxp", "{\"format\": ");
        break;
      case 3:
        put("mix/" + n + ".tvxp", model::new_project());
        break;
      case 4:
        put_bytes("mix/" + n + ".txt", "not a project");
        break;
      case 5:
        break;  // missing
    }
    words.push_back("mix/" + n + (i % 6 == 4 ? ".txt" : ".tvxp"));
  }
  // Two CSV names, so that the second run does not overwrite the file of the first before they are
  // compared.
  KeywordArgs one, eight;
  one.add("csv", "one");
  eight.add("csv", "eight");

  // Called directly and not through a session line, because the number of workers is an argument
  // here.
  const Reply a = script::batch_reply(words, one, 1);
  const Reply b = script::batch_reply(words, eight, 8);
  ASSERT_FALSE(a.ok) << a.text;
  ASSERT_FALSE(b.ok) << b.text;
  const Texts a_lines = lines_of(a.text);
  const Texts b_lines = lines_of(b.text);
  EXPECT_EQ(a_lines.back(), "40 of 60 files failed; see the status column.");
  EXPECT_EQ(a_lines[0], "20/60 files OK");
  // The same but for the CSV line, second last.
  ASSERT_EQ(a_lines.size(), b_lines.size());
  EXPECT_EQ(Texts(a_lines.begin(), a_lines.end() - 2), Texts(b_lines.begin(), b_lines.end() - 2));
  EXPECT_EQ(a_lines.back(), b_lines.back());
  EXPECT_EQ(without_seconds(a.data), without_seconds(b.data));
  // The records follow the order of the words, whichever worker finishes first.
  EXPECT_EQ(field_of_files(a, "path"), words);
  EXPECT_EQ(csv_without_seconds("one.csv"), csv_without_seconds("eight.csv"));
  const std::vector<Texts> rows = csv_without_seconds("one.csv");
  ASSERT_EQ(rows.size(), 61u);
  for (const Texts& row : rows) EXPECT_EQ(row.size(), 10u);
  // Row 0 is the header, so row 3 belongs to file 2, the first damaged one.
  EXPECT_EQ(rows[3][1].rfind("Cannot open: The project file is damaged", 0), 0u);
}

// Any file that is not OK fails the whole command after its rows: a command
// file stops there and exits 1, MCP answers ok false; the rows, the count and
// the CSV are all still there.
TEST_F(BatchCommand, AnyFailedFileFailsTheCommand) {
  put("good.tvxp", example("driven"));
  put("good2.tvxp", example("drilled"));
  put_bytes("damaged.tvxp", "{\"format\": ");
  put("blank.tvxp", model::new_project());
  struct Case {
    const char* words;
    bool ok;
    std::string count;
    std::string verdict;  // the last line of a failure
  };
  const Case cases[] = {
      {"good.tvxp good2.tvxp", true, "2/2 files OK", ""},
      {"good.tvxp damaged.tvxp", false, "1/2 files OK",
       "1 of 2 files failed; see the status column."},
      {"damaged.tvxp blank.tvxp missing.tvxp", false, "0/3 files OK",
       "3 of 3 files failed; see the status column."},
      {"good.tvxp other.json", false, "1/2 files OK",
       "1 of 2 files failed; see the status column."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // Removes the CSV of the previous case, so that the row count below can come from this run
    // alone. On the first turn there is nothing to remove, which is no error.
    fs::remove("out.csv");
    const Reply r = line(std::string("batch ") + c.words + " csv=out");
    EXPECT_EQ(r.ok, c.ok);
    Texts lines = lines_of(r.text);
    EXPECT_EQ(lines.front(), c.count);
    // The count line, the table and the CSV line; a failure's sentence after them.
    if (!c.ok) {
      EXPECT_EQ(lines.back(), c.verdict);
      EXPECT_TRUE(r.verdict_last);
      lines.pop_back();
    }
    const std::size_t files = r.data.at("files").size();
    // The three are the count, the table's header and the CSV line; each file adds one row. For
    // good.tvxp and damaged.tvxp that is 5, once the verdict has been taken off.
    EXPECT_EQ(lines.size(), 3u + files);
    EXPECT_EQ(lines.back(), "CSV written to " + (env_.root() / "out.csv").native());
    EXPECT_EQ(csv_without_seconds("out.csv").size(), files + 1);
  }
}

// The table shows a long status cut with a mark; the CSV and the data keep
// it whole (a reader's sentence naming a long path is all there).
TEST_F(BatchCommand, LongStatusIsCutInTheTableOnly) {
  // 155 characters with the ending: long enough for a status of 214, yet below the usual limit of
  // 255 for a file name, so the error is still that the file is missing.
  const std::string name = std::string(150, 'p') + ".tvxp";
  const std::string status =
      "Cannot open: " + name + " could not be read: No such file or directory.";
  const Reply r = line("batch " + name + " csv=long");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.data.at("files")[0].at("status"), status);
  const Texts lines = lines_of(r.text);
  ASSERT_EQ(lines.size(), 5u);
  // 119 characters and the mark make 120, the widest status the table shows.
  const std::string cell = status.substr(0, 119) + "\u2026";
  // The row starts with its number and two blanks, then the name, so the blanks before the status
  // begin at 3 + 155 = 158.
  EXPECT_EQ(lines[2].find("  " + cell + "  "), 3 + name.size()) << lines[2];
  EXPECT_EQ(r.text.find(status), std::string::npos);  // nowhere whole in the text
  EXPECT_EQ(csv_without_seconds("long.csv")[1][1], status);
  // A status of 120 characters is shown whole: 59 of them are the sentence
  // around the name.
  const std::string fits = std::string(56, 'q') + ".tvxp";
  const Reply whole = line("batch " + fits);
  // The two blanks after the full stop are the gap to the next column, so the sentence ends there
  // without a mark.
  EXPECT_NE(whole.text.find("Cannot open: " + fits +
                            " could not be read: No such file or "
                            "directory.  "),
            std::string::npos)
      << whole.text;
}

// A stop asked for while the files are analysed (Ctrl+C in the shell) ends
// the command with no rows and no CSV; the session is as it was.
TEST_F(BatchCommand, StopEndsTheCommandWithoutACsv) {
  for (int i = 0; i < 6; ++i) put("p" + std::to_string(i) + ".tvxp", example("driven"));
  give_history(s_);
  const State before(s_);
  // Answers yes from the first time it is asked, so the command is stopped at its first check.
  s_.set_stop_requested([] { return true; });
  const Reply r = line("batch p*.tvxp csv=stopped");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Stopped.");
  EXPECT_FALSE(fs::exists("stopped.csv"));
  // Taken off again, since it would stop later commands of this session as well.
  s_.set_stop_requested(nullptr);
  before.expect_held_by(s_);

  // A stop that comes part-way: some files ran, the others never started.
  for (const unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(workers);
    std::atomic<int> asked{0};
    // The first two questions get no and the third and later ones yes. The counter is atomic
    // because four workers may ask at the same time.
    const engine::CancelFn part_way = [&asked] { return asked++ >= 2; };
    KeywordArgs kv;
    kv.add("csv", "partial");
    const std::vector<std::string> words{"p0.tvxp", "p1.tvxp", "p2.tvxp", "p3.tvxp", "p4.tvxp"};
    // Called directly, the stop reaches the caller as an exception; through the session line above
    // it was the reply "Stopped."
    EXPECT_THROW(script::batch_reply(words, kv, workers, part_way), AnalysisCancelled);
    EXPECT_FALSE(fs::exists("partial.csv"));
  }
}

}  // namespace
}  // namespace tarvex::testing
