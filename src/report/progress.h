#pragma once
// How far a report writer has come, for whoever waits for it: the report
// worker passes it to the export driver, which stops a worker only when it
// has made no progress for a while (a long report takes as long as it
// takes). A writer calls report_progress as it goes, at least once for every
// page, table or section it writes; without a sink the calls do nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::report {

// what: the kind of work counted ("parts" laid out, "pages" painted,
// "tables" written, ...); done: how many so far, from 1.
using ProgressSink = std::function<void(std::string_view what, long long done)>;

// The sink of this process (one: the report worker's), or none.
void set_progress_sink(ProgressSink sink);

void report_progress(std::string_view what, long long done);

// The report worker writes its progress to its standard output when the
// export driver puts this variable in its environment (any value), one line
// each: "progress <what> <done>".
inline constexpr char PROGRESS_VARIABLE[] = "TARVEX_REPORT_PROGRESS";

struct ProgressLine {
  std::string what;
  long long done = 0;
};

// "progress pages 12\n" for ("pages", 12).
std::string progress_line(std::string_view what, long long done);

// A line of the worker's output (without its line end) read back; nothing
// when it is not a progress line.
std::optional<ProgressLine> read_progress_line(std::string_view line);

}  // namespace tarvex::report
