#pragma once
// The seven tools an MCP client sees: their names, descriptions and
// parameters, and their bodies. Every body works on the session it is given
// through the Command Line's own handlers, so a tool says what the command
// says.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "script/reply.h"

namespace tarvex::script {
class Session;
}

namespace tarvex::mcp {

enum class ParamKind { text, integer, object_or_null };

struct Param {
  std::string name;
  ParamKind kind;
  std::optional<base::Json> fallback;  // the default; none: required
};

// A body receives the call's arguments already bound (see bind) and returns
// the tool's reply object. It may throw CommandError or any failure family.
using ToolBody = base::Json (*)(script::Session& session, const base::Json& bound);

struct Tool {
  std::string name;
  std::string description;
  std::vector<Param> params;
  ToolBody body;
};

// The refusal of a tarvex_command call whose text holds a line end: the
// command language reads one line, and the end would be read as a blank.
inline constexpr char ONE_COMMAND_PER_CALL[] =
    "tarvex_command takes one command; send each command as its own call.";
// The refusal of a model tool value holding a line end: the call is
// recorded as its equivalent command line, which the end would end.
inline constexpr char ONE_LINE_VALUES[] =
    "A value of tarvex_model is read as one line of the Command Line: send it without line "
    "breaks.";

// Whether a call of tool with these arguments would be more than one
// command line: a tarvex_command whose command holds a line end
// (base::holds_line_end: LF or CR, as a command file's lines end), or a
// tarvex_model add, edit or set whose target, value or any text among its
// values holds one. The other separators of Unicode (U+2028, U+0085 ...)
// stay inside a line, as in a command file. Nothing of such a call runs or
// is recorded.
bool holds_several_commands(std::string_view tool, const base::Json& args);

// The seven tools in registration order.
const std::vector<Tool>& tools();
const Tool* find_tool(std::string_view name);

// The text given to clients when they connect.
const std::string& instructions();

// The call's arguments in declaration order, completed with the defaults.
// WrongTypeError "Unexpected argument '<name>' for <tool>." for a name the tool
// does not declare; with require_all, "Missing argument '<name>' for <tool>."
// for a required one not given (otherwise it is left out).
base::Json bind(const Tool& tool, const base::Json& args, bool require_all);

// A command reply as a tool's reply object: {"ok": false, "error": text} on
// failure (data dropped), else {"ok": true, "text", "data": jsonable(data)}.
base::Json reply_object(const script::Reply& reply);

// Data made safe for any JSON reader: NaN and infinities become null.
base::Json jsonable(const base::Json& value);

// {"ok": false, "error": message}.
base::Json failed(std::string message);

}  // namespace tarvex::mcp
