#include "script/handlers_batch.h"

#include <glob.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/utf8.h"
#include "base/visible_text.h"
#include "script/batch.h"
#include "script/session.h"
#include "script/text_table.h"

namespace tarvex::script {

using base::Json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view BATCH_USAGE =
    "Usage: batch <file.tvxp|pattern> ... [list=files.txt] [csv=out.csv]";

// The widest status the table shows whole.
constexpr std::size_t TABLE_STATUS_CHARS = 120;

// Same cap as for projects: a list is never larger than the files it names.
constexpr std::uint64_t MAX_LIST_BYTES = 20'000'000;

bool is_pattern(std::string_view word) {
  return word.find_first_of("*?[") != std::string_view::npos;
}

// The system's reason of a failed read of the list: the reason of the system
// call behind it, else the reader's own reason after the file name.
std::string read_reason(const fs::path& list) {
  try {
    throw;
  } catch (const Error& e) {
    if (e.cause()) {
      try {
        std::rethrow_exception(e.cause());
      } catch (const base::SystemCallError& cause) {
        return cause.what();
      } catch (...) {
      }
    }
    std::string text = e.what();
    const std::string lead = base::shown_name(base::file_name_of(list)) + " could not be read: ";
    if (text.starts_with(lead)) {
      text.erase(0, lead.size());
      while (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
  } catch (const std::system_error& e) {
    return e.code().message();
  }
}

std::string read_list_bytes(const std::string& list) {
  base::FileBytes file;
  try {
    file = base::read_file_capped(list, MAX_LIST_BYTES);
  } catch (const SystemError&) {
    throw CommandError("Cannot read " + base::shown_name(list) + ": " + read_reason(list));
  } catch (const std::system_error&) {
    throw CommandError("Cannot read " + base::shown_name(list) + ": " + read_reason(list));
  }
  if (file.size > MAX_LIST_BYTES)
    throw CommandError("Cannot read " + base::shown_name(list) + ": File too large");
  return std::move(file.bytes);
}

// Refuses a batch of more files than a table holds before any is analysed.
void check_count(std::size_t files) {
  if (files > MAX_BATCH_FILES) throw CommandError(std::string(TOO_MANY_FILES));
}

std::vector<std::string> collect_paths(const std::vector<std::string>& pos, const KeywordArgs& kv) {
  std::vector<std::string> paths;
  for (const std::string& word : pos) {
    if (!is_pattern(word)) {
      paths.push_back(word);
      continue;
    }
    std::vector<std::string> matches = pattern_matches(word);
    if (matches.empty()) throw CommandError("No file matches " + base::shown_name(word) + ".");
    check_count(paths.size() + matches.size());
    for (std::string& m : matches) paths.push_back(std::move(m));
  }
  check_count(paths.size());
  const std::string* list = kv.find("list");
  if (list != nullptr && !list->empty()) {
    const std::string raw = read_list_bytes(*list);
    std::vector<std::string> listed;
    try {
      listed = read_list(raw);
    } catch (const InputError& e) {
      throw CommandError(e.what());  // BAD_LIST or TOO_MANY_FILES
    }
    check_count(paths.size() + listed.size());
    for (std::string& p : listed) paths.push_back(std::move(p));
  }
  if (paths.empty()) throw CommandError(std::string(BATCH_USAGE));
  return paths;
}

// A status as the table shows it: at most TABLE_STATUS_CHARS characters, a
// longer one cut with "…" at its end (the CSV and the data keep it whole).
std::string table_status(std::string_view status) {
  if (base::char_count(status) <= TABLE_STATUS_CHARS) return std::string(status);
  return std::string(base::first_chars(status, TABLE_STATUS_CHARS - 1)) + "\u2026";
}

// csv=summary writes summary.csv; a name ending in .csv in any case stays.
fs::path csv_target(const std::string& csv) {
  fs::path target(csv);
  if (base::ascii_lower(target.extension().native()) != ".csv") target += ".csv";
  return target;
}

}  // namespace

std::vector<std::string> pattern_matches(const std::string& pattern) {
  glob_t found{};
  // No escapes: a backslash is an ordinary character of a name here.
  const int status = ::glob(pattern.c_str(), GLOB_NOESCAPE | GLOB_NOSORT, nullptr, &found);
  std::vector<std::string> matches;
  try {
    if (status == GLOB_NOSPACE) throw std::bad_alloc();
    if (status == 0) matches.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
  } catch (...) {
    ::globfree(&found);
    throw;
  }
  ::globfree(&found);
  // By bytes, whatever the locale's collation.
  std::sort(matches.begin(), matches.end());
  return matches;
}

Reply batch_reply(const std::vector<std::string>& pos, const KeywordArgs& kv, unsigned workers,
                  const engine::CancelFn& cancel) {
  const std::vector<std::string> paths = collect_paths(pos, kv);
  const std::vector<SummaryRow> rows = run_many(paths, workers, cancel);
  // Stopped part-way: what was analysed is no answer to what was asked.
  for (const SummaryRow& row : rows)
    if (row.status.empty() || row.status == STATUS_CANCELLED) throw AnalysisCancelled();
  const Json table = csv_rows(rows);

  Json shown = Json::array();
  Json files = Json::array();
  std::size_t good = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].status == STATUS_OK) ++good;
    Json record = Json::object();
    for (std::size_t c = 0; c < CSV_HEADER.size(); ++c)
      record[std::string(CSV_HEADER[c])] = table[i + 1][c];
    record["status"] = table_status(rows[i].status);
    shown.push_back(std::move(record));
    files.push_back(row_record(rows[i]));
  }
  const std::vector<std::string> columns(CSV_HEADER.begin(), CSV_HEADER.begin() + 9);
  std::string text = std::to_string(good) + "/" + std::to_string(rows.size()) + " files OK\n" +
                     fmt_rows(shown, columns);

  const std::string* csv = kv.find("csv");
  if (csv != nullptr && !csv->empty()) {
    const fs::path target = csv_target(*csv);
    // A summary asked for in a new folder (csv=out/summary) needs the folder.
    base::prepare_target(target);
    base::write_file_atomically(target, csv_text(table), ".tarvex-");
    text += "\nCSV written to " + base::shown_name(base::shown_path(target).native());
  }
  const std::size_t failed = rows.size() - good;
  if (failed == 0) return Reply{true, std::move(text), Json{{"files", std::move(files)}}};
  // A batch with failed files fails as a whole (a command file stops, MCP
  // says ok false), the sentence after its rows.
  text += "\n" + std::to_string(failed) + " of " + std::to_string(rows.size()) +
          " files failed; see the status column.";
  Reply failure{false, std::move(text), Json{{"files", std::move(files)}}};
  failure.verdict_last = true;
  return failure;
}

Reply c_batch(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  for (const auto& [name, value] : kv)
    if (name != "list" && name != "csv")
      throw CommandError("'" + name + "' is not an option of batch: csv, list.");
  return batch_reply(pos, kv, usable_cores(), s.stop_requested());
}

void install_batch_command() { set_handler("batch", c_batch); }

}  // namespace tarvex::script
