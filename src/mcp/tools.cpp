/*
 * Turns an MCP tool call into a run of a command handler and the handler's answer into a JSON
 * object. A call's raw arguments go through bind, which checks the names and fills in the
 * defaults; the chosen tool's body then picks out its texts, calls a handler on the session and
 * wraps the Reply with reply_object. The bodies keep no state of their own, so what lasts between
 * calls lives in the Session. They read arguments with at(), so they need an object that bind
 * completed with require_all set. The tool table and the client instructions are built on first
 * use and do not change afterwards.
 */
#include "mcp/tools.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/text_lines.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "mcp/equivalent.h"
#include "model/vocabulary.h"
#include "script/commands.h"
#include "script/session.h"
#include "script/tables.h"

namespace tarvex::mcp {
namespace {

using base::Json;
using script::KeywordArgs;
using script::Reply;
using script::Session;

// The word is looked up on each call, and one without a handler becomes a CommandError before the
// empty handler could be called. A command that fails by returning a Reply with ok false does not
// throw here: reply_object later turns that into an error object.
Reply call_handler(std::string_view word, Session& session, const std::vector<std::string>& pos,
                   const KeywordArgs& kv = {}) {
  const script::Handler handler = script::handler_of(word);
  if (!handler) throw CommandError("The command '" + std::string(word) + "' is not available.");
  return handler(session, pos, kv);
}

// The name must be in bound and hold a string. bind compares names but not kinds, so a number sent
// for a text parameter gets this far and ends in the JSON library's type error.
std::string text_of(const Json& bound, std::string_view name) {
  return bound.at(std::string(name)).get<std::string>();
}

// Blanks around the action and its letter case do not matter: " Open " gives "open". The bodies
// compare the result with lower-case words only, so a new action must be spelled in lower case
// there.
std::string action_word(const Json& bound) {
  return base::ascii_lower(base::trim_space(text_of(bound, "action")));
}

// The four texts are read before the action is looked at, so an argument of the wrong type fails
// the call even when the action has no use for it.
Json project_body(Session& s, const Json& a) {
  const std::string action = action_word(a);
  const std::string path = text_of(a, "path");
  const std::string kind = text_of(a, "kind");
  const std::string units = text_of(a, "units");
  // An empty text means "not given" and must not reach the handler as a word of its own: "" gives
  // {} and "SI" gives {"SI"}. That is how units without a value shows the units instead of
  // changing them.
  auto one_if = [](const std::string& w) {
    return w.empty() ? std::vector<std::string>{} : std::vector<std::string>{w};
  };
  if (action == "new") return reply_object(call_handler("new", s, one_if(kind)));
  // Unlike save, open hands its path on even when it is empty, so the handler is the one to judge
  // it.
  if (action == "open") return reply_object(call_handler("open", s, {path}));
  if (action == "save") return reply_object(call_handler("save", s, one_if(path)));
  if (action == "info") return reply_object(call_handler("info", s, {}));
  if (action == "units") return reply_object(call_handler("units", s, one_if(units)));
  throw CommandError("action must be new | open | save | info | units");
}

Json model_body(Session& s, const Json& a) {
  const std::string action = action_word(a);
  const std::string target = text_of(a, "target");
  const Json& values = a.at("values");
  // The handlers get the sent texts as their words and fields, so no text
  // can become another word; a key is a field only when the row's records
  // name it (Session::apply).
  KeywordArgs pairs;
  // The values are read before the action is chosen, so a null field or a list in place of an
  // object is refused for list and show too. A null values, which is also the default, leaves
  // pairs empty.
  if (values.is_object()) {
    for (const auto& [name, v] : values.items()) {
      // A field sent as null has no value to give it.
      if (v.is_null()) {
        throw CommandError("'" + base::shown_name(name) +
                           "' has no value (null): give one or leave the field out.");
      }
      pairs.add(name, text_form(v));
    }
  } else if (!values.is_null()) {
    throw WrongTypeError("Argument 'values' of tarvex_model must be an object or null.");
  }
  if (action == "list" || action == "fields" || action == "show") {
    return reply_object(call_handler(action, s, {target}));
  }
  // An omitted row arrives here as 0, its default in the tool table, and names no row because rows
  // are numbered from 1.
  if (action == "delete")
    return reply_object(call_handler("delete", s, {target, row_text(a.at("row"))}));
  // The history records the call as one command line, which a line end
  // would end.
  if (holds_several_commands("tarvex_model", a)) throw CommandError(ONE_LINE_VALUES);
  if (action == "add") return reply_object(call_handler("add", s, {target}, pairs));
  if (action == "edit")
    return reply_object(call_handler("edit", s, {target, row_text(a.at("row"))}, pairs));
  // The single value goes in as a second word after the path; pairs is not passed on, so fields
  // sent in values play no part in a set.
  if (action == "set")
    return reply_object(call_handler("set", s, {target, text_form(a.at("value"))}));
  throw CommandError("action must be list | fields | add | edit | delete | show | set");
}

// Builds its own object instead of calling reply_object, because the warnings come from the
// session and the reply's data goes out under the name "findings".
Json check_body(Session& s, const Json&) {
  // The findings and warnings as check says them, and as data of their own.
  Reply checked = call_handler("check", s, {});
  Json out = Json::object();
  out["ok"] = true;
  out["text"] = std::move(checked.text);
  out["findings"] = std::move(checked.data);
  out["warnings"] = s.input_warnings();
  return out;
}

Json run_body(Session& s, const Json&) { return reply_object(call_handler("run", s, {})); }

Json results_body(Session& s, const Json& a) {
  std::vector<std::string> pos{text_of(a, "what")};
  const std::string method = text_of(a, "method");
  // The method becomes a word only when one was sent: {"profile"} leaves the choice to the
  // handler, while {"profile", "API"} names it.
  if (!method.empty()) pos.push_back(method);
  return reply_object(call_handler("results", s, pos));
}

Json export_body(Session& s, const Json& a) {
  return reply_object(call_handler("export", s, {text_of(a, "path")}));
}

Json command_body(Session& s, const Json& a) {
  // This has to stay ahead of s.command, which would otherwise run the text before it could be
  // refused.
  if (holds_several_commands("tarvex_command", a)) throw CommandError(ONE_COMMAND_PER_CALL);
  return reply_object(s.command(text_of(a, "command")));
}

// The missing fallback is what marks a parameter as required; bind looks at nothing else to decide
// it.
Param required(std::string name) { return Param{std::move(name), ParamKind::text, std::nullopt}; }
// An empty fallback is still a fallback: the optional holds the text "", so bind fills it in and
// the parameter may be left out.
Param text(std::string name, std::string fallback = {}) {
  return Param{std::move(name), ParamKind::text, Json(std::move(fallback))};
}

// "a | b | c": names as a description lists them.
template <typename Names>
std::string alternatives(const Names& names) {
  std::string out;
  // An empty out marks the first name, which gets no separator: "a", then "a | b". The explicit
  // std::string lets the list hold either strings or string views.
  for (const auto& name : names) out += (out.empty() ? "" : " | ") + std::string(name);
  return out;
}

// The tables of the command language, joined by ", ", the line broken
// before it grows past 120 characters (the next starting at indent).
std::string table_names(std::size_t first_line, std::string_view indent) {
  // line counts the characters on the current line, beginning with the first_line characters the
  // caller has already written, so it must grow with each piece added to out.
  std::string out;
  std::size_t line = first_line;
  for (const script::InputTable& t : script::TABLES) {
    const std::string name(t.name);
    if (!out.empty()) {
      out += ',';
      ++line;
      // The comma is already counted; the sum adds the blank, the name and two characters of room
      // for what follows the name. With line at 110, a name of 7 gives 120 and stays, while one of
      // 8 gives 121 and moves to the next line.
      if (line + 1 + name.size() + 2 > 120) {
        out += '\n';
        out += indent;
        line = indent.size();
      } else {
        out += ' ';
        ++line;
      }
    }
    out += name;
    line += name.size();
  }
  return out;
}

// The kinds, unit choices, table names and text limit in the descriptions are read from the
// program's own tables, so they follow a change there. The parameter names must match the ones the
// bodies ask for, since a body's at() throws on a name that bind never filled in.
std::vector<Tool> make_tools() {
  std::vector<std::string> kinds(script::EXAMPLES.begin(), script::EXAMPLES.end());
  kinds.push_back("blank");
  std::vector<Tool> out;
  out.push_back(
      Tool{"tarvex_project",
           "Project and units.\n"
           "\n"
           "    action: \"new\" (kind = " +
               alternatives(kinds) +
               ") \u00b7 \"open\" (path to .tvxp) \u00b7 \"save\" (path optional) \u00b7\n"
               "    \"info\" \u00b7 \"units\" (units = " +
               alternatives(model::field("options.units").choices) +
               " changes the display units; empty shows them).",
           {required("action"), text("path"), text("kind"), text("units")},
           project_body});
  // Kept as a string of its own because its length, 32 characters, is the column at which
  // table_names starts counting.
  const std::string list = "      \"list\"    target = table (";
  out.push_back(Tool{
      "tarvex_model",
      "Read or change the input.\n"
      "\n"
      "    action / arguments:\n" +
          list + table_names(list.size(), "                ") +
          ")\n"
          "      \"fields\"  target = table: fields, units and fixed choices\n"
          "      \"add\"     target = table, values = fields (layers: thickness, material = "
          "name or number)\n"
          "      \"edit\"    target = table, row = row number, values = fields to change\n"
          "      \"delete\"  target = table, row = row number\n"
          "      \"show\"    target = path, e.g. \"options\", \"sections.1\", "
          "\"capacity.methods\"\n"
          "      \"set\"     target = path, value (display units; lists such as "
          "capacity.methods as \"API,FHWA\").\n"
          "    A value is taken as sent: a text whole (\"Soft clay\", \"Pile #3\", blanks "
          "included), a number,\n"
          "    true/false or choice as its field reads it; on one line; a text holds at most " +
          base::grouped_integer(static_cast<long long>(model::MAX_TEXT_LENGTH)) + " characters.",
      {required("action"), text("target"), Param{"row", ParamKind::integer, Json(0)}, text("value"),
       Param{"values", ParamKind::object_or_null, Json(nullptr)}},
      model_body});
  out.push_back(Tool{"tarvex_check",
                     "The findings that would stop the analysis (empty = ready to run).",
                     {},
                     check_body});
  out.push_back(Tool{"tarvex_run",
                     "Run the analysis of the project (capacity, load cases and load-settlement, "
                     "by the analysis mode).",
                     {},
                     run_body});
  out.push_back(
      Tool{"tarvex_results",
           "Results of the last run. what: \"summary\" (capacity at the toe per method and load "
           "cases) · \"capacity\" ·\n"
           "    \"cases\" · \"profile\" (capacity along the pile; method optional, default the "
           "reference method).",
           {text("what", "summary"), text("method")},
           results_body});
  out.push_back(Tool{"tarvex_export",
                     "Write a report (.pdf, .docx, .xlsx or .html, as the Report Builder would), "
                     "a project copy (.tvxp; later saves write to it), all results (.json, SI) or a "
                     "results table (.csv, display units), by the path's suffix; missing folders "
                     "are created.",
                     {required("path")},
                     export_body});
  out.push_back(Tool{
      "tarvex_command",
      "Run one text command of the Tarvex Command Line, e.g. \"help\", \"info\", \"edit loads 1 "
      "load=900\", \"run\",\n"
      "    \"results\", \"undo\". Returns ok, the text the GUI would print, and structured data.",
      {required("command")},
      command_body});
  return out;
}

}  // namespace

namespace {

// Whether a text anywhere in value holds a line end: the separators of
// Unicode stay inside a command file's line, and so inside a call's.
bool breaks_line(const Json& value) {
  if (value.is_string()) return base::holds_line_end(value.get_ref<const std::string&>());
  // Lists and objects are searched to any depth, so for {"points": ["0,0\n5,100"]} the third
  // nested call finds the line end. Numbers, flags and null hold no text and fall through to
  // false.
  if (value.is_array() || value.is_object())
    return std::any_of(value.begin(), value.end(), [](const Json& v) { return breaks_line(v); });
  return false;
}

}  // namespace

// Takes arguments that have not been through bind: a missing member or one of the wrong type gives
// false instead of an exception, which leaves the complaint about it to bind or the body.
bool holds_several_commands(std::string_view tool, const Json& args) {
  if (!args.is_object()) return false;
  if (tool == "tarvex_command") {
    const Json* command = base::find_member(args, "command");
    return command != nullptr && command->is_string() && breaks_line(*command);
  }
  if (tool != "tarvex_model") return false;
  const Json* action = base::find_member(args, "action");
  if (action == nullptr || !action->is_string()) return false;
  // Folded exactly as action_word does it, so " ADD " is judged as the add it will run as. If the
  // two ever differed, a call could be checked under one action and run under another.
  const std::string word =
      base::ascii_lower(base::trim_space(action->get_ref<const std::string&>()));
  if (word != "add" && word != "edit" && word != "set") return false;
  for (const char* name : {"target", "value", "values"}) {
    const Json* v = base::find_member(args, name);
    if (v != nullptr && breaks_line(*v)) return true;
  }
  return false;
}

const std::vector<Tool>& tools() {
  // The static is built once, on the first call, even when several threads arrive together. Being
  // const, the vector never moves its elements, which keeps the pointers from find_tool valid.
  static const std::vector<Tool> all = make_tools();
  return all;
}

// The name must match exactly, letter case included; an unknown one gives nullptr, which the
// caller has to test.
const Tool* find_tool(std::string_view name) {
  for (const Tool& t : tools()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const std::string& instructions() {
  // The project kinds and table names are written out by hand here, while make_tools reads them
  // from script::EXAMPLES and script::TABLES. A kind or table added there must be added to this
  // text as well.
  static const std::string text =
      "Tarvex analyses one axial pile: capacity by several methods (API, USACE, FHWA, Revised "
      "Lambda, CPT methods)\n"
      "and load-settlement with t-z / Q-w curves. When the Tarvex window is open, this server "
      "works on the project in that window\n"
      "(the user sees each change and can undo it); otherwise on its own project in memory.\n"
      "\n"
      "Workflow: tarvex_project(action=\"new\", "
      "kind=\"driven\"|\"drilled\"|\"downdrag\"|\"blank\") "
      "or action=\"open\" → tarvex_model to\n"
      "read/change the input → tarvex_check → tarvex_run → tarvex_results → tarvex_export.\n"
      "Rules: numbers are in the project's display units (SI: kN, m, mm, kPa, MPa; US: kip, ft, "
      "in, ksf, ksi); rows are\n"
      "numbered from 1. Tables (list/add/edit/delete): sections, materials, layers, loads, "
      "settlement, modifiers, load_test,\n"
      "output_depths, output_movements, cpt, shaft_curves, tip_points. Any single input: "
      "action=\"show\"/\"set\" with a path such as\n"
      "options.mode, sections.1.length, capacity.methods. A change the input dialogs would "
      "refuse is refused with the reason;\n"
      "tarvex_command(\"undo\") undoes a change. action=\"fields\" lists a table's fields, units "
      "and choices.\n"
      "tarvex_command runs any text command of the GUI Command Line.";
  return text;
}

// Null arguments count as none given. Unknown names are looked for before missing ones, so {"pth":
// "a.pdf"} for tarvex_export is reported as the unexpected 'pth' and not as the missing 'path'.
Json bind(const Tool& tool, const Json& args, bool require_all) {
  if (!args.is_null() && !args.is_object()) {
    throw WrongTypeError("The arguments of " + tool.name + " must be an object.");
  }
  if (args.is_object()) {
    for (const auto& [name, v] : args.items()) {
      bool known = false;
      for (const Param& p : tool.params) known = known || p.name == name;
      if (!known) {
        throw WrongTypeError("Unexpected argument '" + base::shown_name(name) + "' for " +
                             tool.name + ".");
      }
    }
  }
  Json out = Json::object();
  for (const Param& p : tool.params) {
    const Json* given = args.is_object() ? base::find_member(args, p.name) : nullptr;
    if (given) {
      out[p.name] = *given;
    } else if (p.fallback) {
      out[p.name] = *p.fallback;
    } else if (require_all) {
      // Without require_all the name is simply absent from the result, so such a result suits
      // inspection but not a tool body, whose at() would throw on it.
      throw WrongTypeError("Missing argument '" + p.name + "' for " + tool.name + ".");
    }
  }
  return out;
}

Json failed(std::string message) {
  Json out = Json::object();
  out["ok"] = false;
  out["error"] = std::move(message);
  return out;
}

Json reply_object(const Reply& reply) {
  if (!reply.ok) return failed(reply.text);
  Json out = Json::object();
  out["ok"] = true;
  out["text"] = reply.text;
  out["data"] = jsonable(reply.data);
  return out;
}

// Returns a rebuilt copy and leaves the source as it was. Only floating-point numbers can be
// non-finite, so integers, texts, flags and null pass through unchanged.
Json jsonable(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      Json out = Json::object();
      for (const auto& [k, v] : value.items()) out[k] = jsonable(v);
      return out;
    }
    case Json::value_t::array: {
      Json out = Json::array();
      for (const Json& v : value) out.push_back(jsonable(v));
      return out;
    }
    case Json::value_t::number_float:
      // Null takes the number's place instead of the entry being dropped, so positions hold: [1.5,
      // NaN, 3.0] becomes [1.5, null, 3.0] and the columns of a row still line up.
      return std::isfinite(value.get<double>()) ? value : Json(nullptr);
    default:
      return value;
  }
}

}  // namespace tarvex::mcp
