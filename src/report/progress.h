#pragma once
// How far a report writer has come, for whoever waits for it: the report
// worker passes it to the export driver, which stops a worker only when it
// has made no progress for a while (a long report takes as long as it
// takes). A writer calls report_progress as it goes, at least once for every
// page, table or section it writes; without a sink the calls do nothing.
#include <functional>
#include <string_view>

namespace tarvex::report {

// what: the kind of work counted ("parts" laid out, "pages" painted,
// "tables" written, ...); done: how many so far, from 1.
using ProgressSink = std::function<void(std::string_view what, long long done)>;

// The sink of this process (one: the report worker's), or none.
void set_progress_sink(ProgressSink sink);

void report_progress(std::string_view what, long long done);

}  // namespace tarvex::report
