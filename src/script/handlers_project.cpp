#include "script/handlers_project.h"

#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/visible_text.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/location.h"
#include "script/session.h"
#include "model/vocabulary.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::string_view NEW_USAGE = "new [driven|drilled|downdrag|blank]";
constexpr std::string_view OPEN_USAGE = "open <file.tvxp>";

// The first positional word, or "" when there is none.
const std::string& first_or_empty(const std::vector<std::string>& pos) {
  static const std::string none;
  return pos.empty() ? none : pos[0];
}

// A fact of info as its line shows it: texts as they are, counts as integers.
std::string fact_text(const Json& value) {
  return value.is_string() ? base::shown_name(value.get_ref<const std::string&>()) : value.dump();
}

}  // namespace

Reply c_new(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  refuse_surplus_words(pos, 1, NEW_USAGE);
  const std::string kind = s.new_project(first_or_empty(pos));
  return Reply{true, new_project_hint(kind).text};
}

Reply c_open(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 1, OPEN_USAGE);
  // An empty word (an MCP tool's empty path) names no file.
  s.open(named_file(pos, 0, "open"));
  return Reply{true, "Opened " + base::shown_name(s.file().native()) + ".", s.info()};
}

Reply c_save(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  const std::filesystem::path written =
      s.save(pos.empty() ? std::string() : single_file_name(pos, 0, "save"));
  return Reply{true, "Saved " + base::shown_name(base::shown_path(written).native()) + "."};
}

Reply c_info(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  Json facts = s.info();
  std::string text;
  for (auto it = facts.begin(); it != facts.end(); ++it) {
    if (!text.empty()) text += '\n';
    text += it.key() + ": " + fact_text(it.value());
  }
  return Reply{true, std::move(text), std::move(facts)};
}

Reply c_units(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  const std::vector<std::string>& systems = model::field("options.units").choices;
  if (pos.empty()) return Reply{true, units_hint(s.system()).text};
  const std::optional<std::string> matched = model::matched_choice(systems, pos[0]);
  if (!matched) {
    std::string names;
    for (std::size_t i = 0; i < systems.size(); ++i)
      names += (i == 0 ? "" : i + 1 == systems.size() ? " or " : ", ") + systems[i];
    throw CommandError("Units are " + names + ".");
  }
  const std::string& wanted = *matched;

  // Only options.units differs between the project and its copy, so the copy
  // differs exactly when that value is not the asked text already.
  const Json* now = base::find_member(value_at(s.project(), {std::string("options")}), "units");
  if (now == nullptr || *now != Json(wanted)) {
    Json next = s.project();
    value_at(next, {std::string("options")})["units"] = wanted;
    // Trimmed like a committed change: a session that toggles units for
    // hours keeps no more whole-project copies than one that edits.
    s.amend(std::move(next), Entry::new_step);
  }
  return Reply{true, "Units: " + wanted + "."};
}

void install_project_commands() {
  set_handler("new", c_new);
  set_handler("open", c_open);
  set_handler("save", c_save);
  set_handler("info", c_info);
  set_handler("units", c_units);
}

}  // namespace tarvex::script
