#include "mcp/equivalent.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/ascii.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "mcp/tools.h"
#include "script/command_history.h"
#include "script/scanner.h"
#include "script/session.h"
#include "script/value_tokens.h"

namespace tarvex::mcp {
namespace {

using base::Json;

std::string action_of(const Json& args) {
  const Json* a = base::find_member(args, "action");
  if (!a) return {};
  return base::ascii_lower(base::trim_space(text_form(*a)));
}

std::string arg_text(const Json& args, std::string_view name) {
  const Json* v = base::find_member(args, name);
  return v ? text_form(*v) : std::string();
}

std::string arg_token(const Json& args, std::string_view name) {
  const Json* v = base::find_member(args, name);
  return quote_token(v ? *v : Json(""));
}

// The target as one word, as the tool hands it to the handler: "info.name x"
// is quoted, never two words. An empty one is left out, as the handler
// refuses it.
std::string target_token(const Json& args) {
  const std::string target = arg_text(args, "target");
  return target.empty() ? target : quote_token(Json(target));
}

}  // namespace

std::string text_form(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::number_integer:
      return base::integer_text(value.get<long long>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case Json::value_t::number_float: {
      const double x = value.get<double>();
      if (std::isnan(x)) return "nan";
      return base::shortest(x);
    }
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
      return "null";
    case Json::value_t::array:
    case Json::value_t::object:
      return base::write_history_line(value);
    default:
      return value.dump();
  }
}

std::string row_text(const Json& row) {
  if (!row.is_number_float()) return text_form(row);
  const double x = row.get<double>();
  if (!std::isfinite(x) || std::trunc(x) != x || std::fabs(x) < 1.0) return text_form(row);
  // The shortest digits that read back, then zeros up to the decimal point:
  // 1e20 and 1.2345678901234568e20 as a JSON client writes them,
  // 100000000000000000000 and 123456789012345680000.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string text(buffer, end.ptr);
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  const std::size_t places = static_cast<std::size_t>(std::stoi(text.substr(e + 1))) + 1;
  if (digits.size() < places) digits.append(places - digits.size(), '0');
  return (negative ? "-" : "") + digits;
}

std::string quote_token(const Json& value) {
  const std::string text = text_form(value);
  if (!text.empty() && !script::needs_quotes(text)) return text;
  return script::text_token(text);
}

std::string assignments(const Json& values) {
  if (!values.is_object()) return {};
  std::string out;
  for (const auto& [name, v] : values.items()) {
    if (!out.empty()) out += ' ';
    // A key the scanner would not read as one: the whole pair one word,
    // which add and edit refuse as the call was refused.
    if (!script::is_key_name(name)) out += script::text_token(name + "=" + text_form(v));
    else out += name + "=" + quote_token(v);
  }
  return out;
}

std::string equivalent_command(std::string_view tool, const Json& args) {
  const std::string a = action_of(args);
  const std::string name(tool);
  if (tool == "tarvex_project") {
    if (a == "new") {
      const std::string kind = arg_text(args, "kind");
      return "new " + (kind.empty() ? std::string("driven") : kind);
    }
    if (a == "open") return "open " + arg_token(args, "path");
    if (a == "save") {
      return arg_text(args, "path").empty() ? "save" : "save " + arg_token(args, "path");
    }
    if (a == "info") return "info";
    if (a == "units") {
      const std::string units = arg_text(args, "units");
      return units.empty() ? "units" : "units " + units;
    }
    return "# " + name + " " + a;
  }
  if (tool == "tarvex_model") {
    const std::string target = target_token(args);
    const Json* row_arg = base::find_member(args, "row");
    const std::string row = row_arg ? row_text(*row_arg) : std::string();
    const Json* values = base::find_member(args, "values");
    const std::string kv = values ? assignments(*values) : std::string();
    if (a == "list" || a == "fields" || a == "show") return a + " " + target;
    if (a == "add") return std::string(base::trim_space("add " + target + " " + kv));
    if (a == "edit") return std::string(base::trim_space("edit " + target + " " + row + " " + kv));
    if (a == "delete") return "delete " + target + " " + row;
    const Json* value = base::find_member(args, "value");
    if (a == "set") return "set " + target + " " + quote_token(value ? *value : Json(""));
    return "# " + name + " " + a;
  }
  if (tool == "tarvex_check") return "check";
  if (tool == "tarvex_run") return "run";
  if (tool == "tarvex_results") {
    const std::string what = arg_text(args, "what");
    std::string out = "results " + (what.empty() ? std::string("summary") : what);
    if (!arg_text(args, "method").empty()) out += " " + arg_token(args, "method");
    return out;
  }
  if (tool == "tarvex_export") return "export " + arg_token(args, "path");
  if (tool == "tarvex_command") return std::string(base::trim_space(arg_text(args, "command")));
  return "# " + name;
}

void record_call(const Tool& tool, const Json& args, const Json& reply) noexcept {
  try {
    const Json bound = bind(tool, args, true);
    // Never ran: a replay of its text would run the lines as one.
    if (holds_several_commands(tool.name, bound)) return;
    const std::string text = equivalent_command(tool.name, bound);
    // Neither is recorded by a session either: a recorded replay would
    // replay itself.
    if (script::runs_history_command(text)) return;
    bool ok = true;
    if (reply.is_object()) {
      const Json* f = base::find_member(reply, "ok");
      ok = !f || base::truthy(*f);
    }
    std::string out;
    const Json* t = reply.is_object() ? base::find_member(reply, "text") : nullptr;
    if (ok && t && t->is_string()) {
      out = t->get<std::string>();
    } else if (reply.is_object() && !ok) {
      const Json* e = base::find_member(reply, "error");
      if (e) out = text_form(*e);
    } else {
      out = base::write_history_line(jsonable(reply));
    }
    script::history::record(text, "mcp", ok, out);
  } catch (...) {
    // A call that cannot be recorded still answers.
  }
}

}  // namespace tarvex::mcp
