/*
 * Builds the sentences that tell the user what to type, paired with the commands they name. Most
 * functions fill the command list first and then compose the text from its elements, so the two
 * cannot drift apart; reordering a list therefore changes the sentence too. reference_hint and
 * profile_hint work from project JSON and return an empty Hint when the project gives them nothing
 * to suggest. No state is kept between calls. Several texts begin with a blank, a newline or
 * punctuation because they are appended to another message.
 */
#include "script/hints.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "base/numtext.h"
#include "model/geometry.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/value_tokens.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

// Commands joined by sep, in order.
std::string commands_joined(const std::vector<std::string>& commands, std::string_view sep) {
  std::string out;
  // The separator goes in only once out holds something, so "units SI" and "units US" with " | "
  // give "units SI | units US" with nothing at either end.
  for (const std::string& c : commands) out += (out.empty() ? "" : std::string(sep)) + c;
  return out;
}

// A list of method names as the set command reads it back: quoted when a
// name holds a blank ("Revised Lambda,API").
std::string methods_word(const std::vector<std::string>& names) {
  Json list = Json::array();
  for (const std::string& n : names) list.push_back(n);
  // token_of supplies the quoting; the plain comma list is the fallback when it returns no token.
  return token_of(list).value_or(commands_joined(names, ","));
}

// The row (from 1) of current that holds the layer last in next: the same
// row when next changed rows in place, the row after it when a row before
// it was deleted. None when next's layers came any other way.
std::optional<std::size_t> row_in_current(const Json& current, const Json& next) {
  if (!current.is_array() || !next.is_array() || next.empty()) return std::nullopt;
  // Equal counts are taken as a change in place; the rows themselves are not compared.
  if (current.size() == next.size()) return next.size();
  if (current.size() != next.size() + 1) return std::nullopt;
  // Finds the first row that differs, which is where the deletion took place. From [A, B, C] to
  // [A, C] it stops at 1, the rest matches shifted by one, and C is row 3 of current. From [A, B,
  // C] to [A, B] it runs to the end, so the deleted row was the last and B is row 2. The index i +
  // 1 stays in range because current is exactly one longer.
  std::size_t deleted = 0;
  while (deleted < next.size() && base::value_equals(current[deleted], next[deleted])) ++deleted;
  for (std::size_t i = deleted; i < next.size(); ++i)
    if (!base::value_equals(current[i + 1], next[i])) return std::nullopt;
  return deleted == next.size() ? next.size() : next.size() + 1;
}

}  // namespace

Hint new_project_hint(std::string_view kind) {
  Hint h{"", {"info", "list sections", "list layers", "list loads"}};
  h.text = "New project (" + std::string(kind) + "). " + h.commands[0] + " shows it; " +
           h.commands[1] + ", " + h.commands[2] + ", " + h.commands[3] + ".";
  return h;
}

Hint units_hint(std::string_view system) {
  Hint h;
  // The choices come from the model's own field, so the hint offers the systems that field lists.
  for (const std::string& s : model::field("options.units").choices) h.commands.push_back("units " + s);
  h.text = "Units: " + std::string(system) + ". " + commands_joined(h.commands, " | ") +
           " changes the display units.";
  return h;
}

Hint unknown_command_hint(std::string_view typed) {
  return {"Unknown command '" + std::string(typed) + "'. Type 'help'.", {"help"}};
}

Hint show_instead_hint(std::string_view word) {
  Hint h{"", {"show " + std::string(word)}};
  h.text = "info takes no words; did you mean `" + h.commands[0] + "`?";
  return h;
}

Hint run_first_hint() { return {"No results: run the analysis first (run).", {"run"}}; }

Hint add_first_hint(std::string_view table) {
  Hint h{"", {"add " + std::string(table)}};
  h.text = std::string(table) + " is empty; add a row first (" + h.commands[0] + ").";
  return h;
}

Hint all_cases_hint(long long more) {
  Hint h{"", {"results cases", "table cases"}};
  h.text = "; and " + base::grouped_integer(more) + " more (" + h.commands[0] + " or " +
           h.commands[1] + " lists them all)";
  return h;
}

Hint project_units_hint(std::string_view path, std::string_view unit) {
  Hint h;
  for (const std::string& s : model::field("options.units").choices) h.commands.push_back("units " + s);
  h.text = std::string(path) + " takes one number in " + std::string(unit) +
           "; units are those of the project (" + commands_joined(h.commands, " / ") + ").";
  return h;
}

Hint cpt_off_hint() {
  Hint h{"", {"set options.cpt true"}};
  h.text = "\nThe readings are not in use while CPT is off: turn them on with " + h.commands[0] + ".";
  return h;
}

Hint reference_hint(const Json& next) {
  const Json& capacity = base::child(next, "capacity");
  const std::string reference = base::text_or(capacity, "reference");
  const Json& methods = base::child(capacity, "methods");
  // Checking that the first entry is a string guarantees that wanted is not empty, which
  // wanted.front() below depends on. Later entries that are not strings are skipped.
  if (!methods.is_array() || methods.empty() || !methods[0].is_string()) return {};
  std::vector<std::string> wanted;
  for (const Json& m : methods)
    if (m.is_string()) wanted.push_back(m.get<std::string>());
  std::vector<std::string> with_reference{reference};
  with_reference.insert(with_reference.end(), wanted.begin(), wanted.end());
  // Two ways out: the first command alone keeps the reference by listing it, while the second and
  // third belong together. The reference has to change before the list is set, since a list
  // without the current reference is what gets refused.
  Hint h{"",
         {"set capacity.methods " + methods_word(with_reference),
          "set capacity.reference " + methods_word({wanted.front()}),
          "set capacity.methods " + methods_word(wanted)}};
  h.text = " The reference is " + reference + ": list it too, or change the reference first: " +
           h.commands[0] + ", " + h.commands[1] + ", then " + h.commands[2] + ".";
  return h;
}

Hint profile_hint(const Json& current, const Json& next, std::string_view system) {
  const Json& layers = base::child(next, "layers");
  // Also protects layers.back() below from an empty list.
  if (!layers.is_array() || layers.empty()) return {};
  double reach = 0.0;
  // A layer without a numeric thickness counts as 0 here. The sum and the tip stay in stored units
  // until to_shown converts them.
  for (const Json& layer : layers) reach += base::number_or(layer, "thickness", 0.0);
  const double tip = model::embedded_depth(next);
  const double last = base::number_or(layers.back(), "thickness", 0.0);
  const double to_shown = model::factor(system, "length");
  const std::string unit = " " + model::unit_label(system, "length");
  // Rounded up, so that the thickness named takes the layer to the tip.
  const double needed = std::ceil((last + tip - reach) * to_shown * 1000.0 - 1e-6) / 1000.0;
  Hint h;
  std::string deepen = "deepen the last layer";
  // Without a row the text still advises deepening the layer, but names no command and leaves the
  // list empty.
  if (const std::optional<std::size_t> row = row_in_current(base::child(current, "layers"), layers)) {
    h.commands.push_back("edit layers " + std::to_string(*row) + " thickness=" + num(Json(needed)));
    deepen += " (" + h.commands[0] + ")";
  }
  h.text = " The layers end at " + num(Json(reach * to_shown)) + unit + " and the pile tip is at " +
           num(Json(tip * to_shown)) + unit + ": " + deepen + " or add a layer below it.";
  return h;
}

Hint show_usage_hint() {
  Hint h{"", {"show options", "show sections.1", "show capacity"}};
  h.text = "show <path>, for example " + commands_joined(h.commands, ", ");
  return h;
}

Hint set_usage_hint() {
  Hint h{"", {"set sections.1.length 22"}};
  h.text = "set <path> <value>, for example " + h.commands[0];
  return h;
}

Hint table_usage_hint() {
  // Carries no "Usage: " in front; the table command hands this text to its argument checks as it
  // stands.
  return {"table <key> [every=n]   ('tables' lists the keys)", {"tables"}};
}

std::string delimiters_option(std::string_view delimiters) {
  std::string words;
  // Characters are written one after another with nothing between, so a semicolon and a tab give
  // ";tab".
  for (const char c : delimiters) words += c == '\t' ? std::string("tab") : std::string(1, c);
  // Quotes go round the whole value, not just the blank: a comma and a blank become delimiters=",
  // ".
  if (words.find(' ') != std::string::npos) words = '"' + words + '"';
  return "delimiters=" + words;
}

Hint number_forms_hint(std::string_view comma_delimiters, std::string_view point_delimiters) {
  // The comma is added only to the second form. With decimal=, it is the decimal sign and cannot
  // separate columns, while with decimal=. it is free to do so.
  Hint h{"",
         {"decimal=, " + delimiters_option(comma_delimiters),
          "decimal=. " + delimiters_option("," + std::string(point_delimiters))}};
  h.text = " Give decimal= and delimiters= for this file, e.g. " + h.commands[0] + " or " +
           h.commands[1] + ".";
  return h;
}

Hint decimal_commas_hint(std::string_view delimiters) {
  Hint h{"", {"decimal=, " + delimiters_option(delimiters)}};
  // The full stop belongs to the sentence and is not part of the command, which matters here
  // because a delimiter character may stand right before it.
  h.text = " Give " + h.commands[0] + ".";
  return h;
}

Hint no_pore_hint() {
  return {", or give pore=none for a sounding without pore pressure", {"pore=none"}};
}

Hint export_option_hint(std::string_view name) {
  return {"'" + std::string(name) +
              "' is not an export option: with, without (report contents; 'report' lists them).",
          {"report"}};
}

}  // namespace tarvex::script
