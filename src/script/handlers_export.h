#pragma once
// The commands that write files from the session's project and result:
// export (by the target's suffix), report (the report contents export takes)
// and grlweap (the wave-equation soil-resistance file of a driven pile). The
// MCP export tool calls c_export with the path as its only word.
#include <string>
#include <vector>

#include "base/json.h"
#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "export <file> [with=a,b] [without=c,d]": the session's export_to with the
// two lists (cut at commas, pieces trimmed, empty ones dropped); "Exported
// <path>." with the path it returns, or "Exported <path>; save now writes to
// it." for a .tvxp, which becomes the session's file. CommandError "Usage: ..." without a
// file, "'<name>' is not an export option: with, without (report contents;
// 'report' lists them)." naming the first other named word in sorted order,
// then export_to's own sentences. No data.
Reply c_export(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "report": the report options and whether each is on, one line "on  <name>"
// or "off  <name>" each; the map as data. CommandError "Usage: report" for any
// word, then the session's report_options sentence.
Reply c_report(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// The text of report: the lead line, then "on " or "off" and two blanks
// before each option name, in the map's order.
std::string report_option_lines(const base::Json& options);

// "grlweap <file.srp> [method=] [setup_clay=] [setup_sand=] [setup_time=]
// [limit_distance=] [shape_factor=]": the soil-resistance file of the project
// for method (exact name; the reference method by default) on a copy of the
// project, the limit distance typed in display length and written in metres.
// ".srp" is added unless the name ends so in any letter case. "GRLWEAP data
// written to <absolute path>. Review the values before use."; no data.
// CommandError, in the order checked: the usage, a project that is no driven
// pile or only analyses settlement, an unknown option (the first in sorted
// order), the number sentences of parse, "<name> must be 0 or more.", a
// method the project lacks, and the writer's own sentences unchanged. Needs
// no result; the session does not change.
Reply c_grlweap(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs export, report and grlweap into the command table.
void install_export_commands();

}  // namespace tarvex::script
