#pragma once
// Multi-file analysis: other project files analysed one by one, each freshly
// read from disk, each reduced to one summary row in that file's own display
// units. Saved file lists are read here, and summary rows become CSV rows.
// Nothing here knows a session or a window; the functions keep no state and
// may run on any thread.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/profile/common.h"

namespace tarvex::script {

// The refusal of read_list, raised as a InputError.
inline constexpr std::string_view BAD_LIST =
    "The file is not a file list (a text file with one project path per line).";

// The most files one batch analyses: as many as a table holds.
inline constexpr std::size_t MAX_BATCH_FILES = 10000;
// The refusal of a batch or a file list naming more, raised as a InputError
// by read_list.
inline constexpr std::string_view TOO_MANY_FILES =
    "A batch analyses at most 10,000 files at a time; split the list into smaller ones.";

// The header of the CSV rows.
inline constexpr std::array<std::string_view, 11> CSV_HEADER{"file",
                                                             "status",
                                                             "capacity method",
                                                             "nominal capacity",
                                                             "design capacity",
                                                             "force unit",
                                                             "max head movement",
                                                             "movement unit",
                                                             "load cases",
                                                             "seconds",
                                                             "path"};

// Statuses that are fixed texts.
inline constexpr std::string_view STATUS_OK = "OK";
inline constexpr std::string_view STATUS_UNSUPPORTED = "Unsupported file (Tarvex projects: *.tvxp)";
inline constexpr std::string_view STATUS_CANCELLED = "Cancelled";

// One analysed file. Numbers are in the file's display units; none where the
// analysis gave no value.
struct SummaryRow {
  std::string file;    // last component of path
  std::string path;    // exactly as passed
  std::string status;  // "OK" or what went wrong
  std::string method;  // capacity method summarised, or empty
  std::optional<double> nominal;
  std::optional<double> design;
  std::string force_unit;
  std::optional<double> head_movement;
  std::string movement_unit;
  // The analysis mode of an analysed file ("capacity", "settlement",
  // "combined"), which says why a value is none; empty otherwise. Not a
  // field of the row's record.
  std::string mode;
  long long cases = 0;
  double seconds = 0.0;
  std::vector<std::string> notes;
};

// The row as a record of its twelve fields in order (none as null).
base::Json row_record(const SummaryRow& row);

// The project paths a file list names, in file order, from the list file's
// bytes: UTF-16 by its byte-order mark (damage replaced), else UTF-8 (a mark
// dropped), else Windows-1252. A "#" note ends a line as in a command file
// (at its start or after white space, outside quotes: "a.tvxp # old" names
// a.tvxp, "Pile#3.tvxp" and "\"Pile #3.tvxp\"" keep theirs); lines are
// trimmed; blank lines are skipped; a line wrapped in double quotes loses them. InputError
// BAD_LIST when the text holds a control character other than tab, CR, LF;
// InputError TOO_MANY_FILES when it names more than MAX_BATCH_FILES paths
// (found without keeping the rest).
std::vector<std::string> read_list(std::string_view raw);

// The summary row of one project file. Never throws: every failure ends in
// the row's status, which is one line and never cut (the CSV holds it
// whole). cancel goes to the engine unchanged. A result that the memory
// available cannot hold is refused before its analysis, with the sentence
// that names its size (engine::oversized_text).
SummaryRow run_one(const std::string& path, const engine::CancelFn& cancel = {});

// What run_one keeps of a finished analysis: units, the capacity at the tip of the project's
// reference method (else of the first method computed), the load cases and
// the warnings of an analysis of project; the status becomes "OK".
void summarize_result(SummaryRow& row, const base::Json& project, const base::Json& result);

// CSV_HEADER, then one row of eleven cells per summary row: texts, except a
// load-case count above 0, which is an integer.
base::Json csv_rows(const std::vector<SummaryRow>& rows);

// The CSV file of csv_rows: UTF-8 without a mark, cells quoted only when they
// hold a comma, a quote, CR or LF (quotes doubled), every row ended by CR LF.
std::string csv_text(const base::Json& rows);

// The summary rows of paths, in path order, with up to `workers` files
// analysed at the same time (never more threads than files; at least one).
// Apart from seconds the rows do not depend on the worker count. cancel, when
// given, is asked before each file and handed to run_one (from every worker
// thread at once): once it answers true no further file starts, and the rows
// of the files never started keep an empty status. The files share the
// memory: a file whose result does not fit beside those under way waits for
// them, and only one that does not fit alone is refused.
std::vector<SummaryRow> run_many(const std::vector<std::string>& paths, unsigned workers,
                                 const engine::CancelFn& cancel = {});

// The number of CPUs this process may run on (at least 1).
unsigned usable_cores();

}  // namespace tarvex::script
