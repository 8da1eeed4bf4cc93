#include "mcp/equivalent.h"

#include <cmath>
#include <string>

#include "base/ascii.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "mcp/tools.h"
#include "script/command_history.h"
#include "script/session.h"

namespace tarvex::mcp {
namespace {

using base::Json;

std::string listing_item(const Json& v) {
  if (v.is_string()) return "'" + v.get<std::string>() + "'";
  return text_form(v);
}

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
      return value.get<bool>() ? "True" : "False";
    case Json::value_t::null:
      return "None";
    case Json::value_t::array: {
      std::string out = "[";
      bool first = true;
      for (const Json& v : value) {
        if (!first) out += ", ";
        first = false;
        out += listing_item(v);
      }
      return out + "]";
    }
    case Json::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, v] : value.items()) {
        if (!first) out += ", ";
        first = false;
        out += "'" + k + "': " + listing_item(v);
      }
      return out + "}";
    }
    default:
      return value.dump();
  }
}

std::string quote_token(const Json& value) {
  const std::string text = text_form(value);
  bool plain = !text.empty();
  for (std::size_t i = 0; plain && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || c == '=' || c == '#' || base::space_at(text, i) != 0)
      plain = false;
  }
  if (plain) return text;
  if (text.find('"') != std::string::npos) return "'" + text + "'";
  return "\"" + text + "\"";
}

std::string assignments(const Json& values) {
  if (!values.is_object()) return {};
  std::string out;
  for (const auto& [name, v] : values.items()) {
    if (!out.empty()) out += ' ';
    out += name + "=" + quote_token(v);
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
    const std::string target = arg_text(args, "target");
    const std::string row = arg_text(args, "row");
    const Json* values = base::find_member(args, "values");
    const std::string kv = values ? assignments(*values) : std::string();
    if (a == "list" || a == "fields" || a == "show") return a + " " + target;
    if (a == "add") return std::string(base::trim_space("add " + target + " " + kv));
    if (a == "edit") return std::string(base::trim_space("edit " + target + " " + row + " " + kv));
    if (a == "delete") return "delete " + target + " " + row;
    if (a == "set") return "set " + target + " " + arg_token(args, "value");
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
