#pragma once
// The commands that look at the analysis of the session's project: check,
// run and results. They print what the session works out (check, run,
// summary, profile) in display units and hand the same records back as data,
// which the MCP run and results tools return as they are.
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "check": "The input is complete: no findings." or one line "[<step>]
// <message>" per finding, then one "Note: <warning>" line per input warning
// (Session::input_warnings); the findings as data (an empty list too).
// Findings are a successful reply.
Reply c_check(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "run": analyses the project on this thread and keeps the result; "Analysis
// complete.", the capacity at the toe per method and the head movement of
// the first 10 load cases, with "; and <n> more (results cases or table
// cases lists them all)" after them when there are more (each line only when
// there is something to list), then one "Note: <warning>" line per warning;
// the summary as data, its cases cut to the same 10 and "more_cases" the
// count of the others when there are any. The engine's refusal or failure
// comes back as its own text and keeps the earlier result.
Reply c_run(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "results [summary|capacity|cases|profile [method]]", sub-words in any letter
// case, "settlement" for "cases" and "capacity_profile" for "profile":
// tables of the summary with "Note: " lines and the summary as data, or the
// capacity profile of one method with a units line and its rows as data.
// "This analysis mode has no such results." when nothing applies.
// CommandError "No results: run the analysis first (run)." without a result
// (whatever the sub-word), the usage line itself for an unknown sub-word.
Reply c_results(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the three handlers into the command table.
void install_analysis_commands();

}  // namespace tarvex::script
