#pragma once
// The batch command: other project files analysed into summary rows, a count
// of the good ones, a table of the rows and, on request, a CSV file of them.
// The session's own project is never read or changed.
#include <string>
#include <vector>

#include "engine/profile/common.h"
#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// The existing entries matching a wildcard pattern (`*`, `?`, `[...]`, also
// in folder names; `*` and `?` never match a leading dot; case counts),
// sorted by their bytes; relative patterns give relative paths. Empty when
// nothing matches.
std::vector<std::string> pattern_matches(const std::string& pattern);

// The batch of pos (paths, and patterns holding `*`, `?` or `[`) then of the
// file list list=, analysed on up to `workers` threads: "<good>/<n> files
// OK", the table of the rows (a status longer than 120 characters cut with
// "…"; the CSV and the data keep it whole) and "CSV written to <path>". When
// any file is not OK the reply fails, with "<failed> of <n> files failed; see
// the status column." after that text (its verdict last) and the rows still
// as its data.
// CommandError for a pattern without a match, a list that cannot be read or
// is not a list, and no path at all; a csv= file that cannot be written fails
// as SystemError. cancel (see run_many) answering true before every file was
// analysed throws AnalysisCancelled, and no CSV is written.
Reply batch_reply(const std::vector<std::string>& pos, const KeywordArgs& kv, unsigned workers,
                  const engine::CancelFn& cancel = {});

// "batch": batch_reply on every core the process may use, stopped by the
// session's stop_requested.
Reply c_batch(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the handler into the command table.
void install_batch_command();

}  // namespace tarvex::script
