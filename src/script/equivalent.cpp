#include "script/equivalent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/drafts.h"
#include "model/vocabulary.h"
#include "script/session.h"
#include "script/tables.h"
#include "script/value_tokens.h"

namespace tarvex::script {

namespace {

using base::Json;
using base::value_equals;

// Whether two records hold the same set of keys, in any order.
bool same_keys(const Json& a, const Json& b) {
  if (a.size() != b.size()) return false;
  for (const auto& item : b.items()) {
    if (!a.contains(item.key())) return false;
  }
  return true;
}

// rows[from, from + n) equal to other[at, at + n).
bool equal_range(const Json& rows, std::size_t from, const Json& other, std::size_t at,
                 std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (!value_equals(rows[from + k], other[at + k])) return false;
  }
  return true;
}

// "movement,resistance" of each point joined by "; "; none when a point has
// no token.
std::optional<std::string> points_text(const Json& points) {
  if (!points.is_array()) return std::nullopt;
  std::string text;
  for (const Json& point : points) {
    const std::optional<std::string> movement = token_of(base::child(point, "movement"));
    const std::optional<std::string> resistance = token_of(base::child(point, "resistance"));
    if (!movement || !resistance) return std::nullopt;
    if (!text.empty()) text += "; ";
    text += *movement + "," + *resistance;
  }
  return text;
}

void add_row(const std::string& table, std::size_t i, const Json& row, const Json& display_after,
             std::vector<std::string>& out) {
  const std::optional<std::string> arguments = row_key(table, row, display_after);
  if (arguments) {
    out.push_back("add " + table + " " + *arguments);
  } else {
    out.push_back("# add " + table + " (row not expressible)");
  }
  nested_rows(table, i, row, out);
}

// The first row p (from 0) whose removal from old gives new (one row fewer),
// found in one pass: the rows agree up to the first mismatch j, the rest of
// old after j must equal new from j, and any row of the run of equal rows
// ending at j may go; the upper one is taken.
std::optional<std::size_t> removed_row(const Json& old_rows, const Json& new_rows) {
  const std::size_t n = new_rows.size();
  std::size_t j = 0;
  while (j < n && value_equals(old_rows[j], new_rows[j])) ++j;
  if (!equal_range(old_rows, j + 1, new_rows, j, n - j)) return std::nullopt;
  std::size_t p = j;
  while (p > 0 && value_equals(old_rows[p - 1], old_rows[j])) --p;
  return p;
}

void changed_rows(const std::string& table, const Json& a, const Json& b, const Json& display_after,
                  std::vector<std::string>& out) {
  for (std::size_t r = 0; r < b.size(); ++r) {
    const Json& old_row = a[r];
    const Json& new_row = b[r];
    if (value_equals(old_row, new_row)) continue;
    const std::string row = std::to_string(r + 1);
    std::string arguments;
    if (!new_row.is_object()) continue;  // rows of stored tables are records
    for (const auto& [key, value] : new_row.items()) {
      if (key == "id") continue;
      const Json& before = base::child(old_row, key);
      if (value_equals(before, value)) continue;
      if (before.is_object() && value.is_object()) {
        difference(before, value, table + "." + row + "." + key, display_after, out);
      } else if (key == "points") {
        const std::optional<std::string> points = points_text(value);
        if (points) {
          out.push_back("set " + table + "." + row + ".points " + *points);
        } else {
          out.push_back("# " + table + " " + row +
                        ": points changed (not expressible as a command)");
        }
      } else {
        const std::optional<std::string> argument =
            row_key(table, Json{{key, value}}, display_after);
        if (argument && !argument->empty()) {
          if (!arguments.empty()) arguments += ' ';
          arguments += *argument;
        } else {
          out.push_back("# " + table + " " + row + ": " + key +
                        " changed (not expressible as a command)");
        }
      }
    }
    if (!arguments.empty()) out.push_back("edit " + table + " " + row + " " + arguments);
  }
}

void table_rows(const std::string& table, const Json& a, const Json& b, const Json& display_after,
                std::vector<std::string>& out) {
  if (a.size() == b.size()) {
    changed_rows(table, a, b, display_after, out);
    return;
  }
  if (a.size() == b.size() + 1) {
    if (const std::optional<std::size_t> p = removed_row(a, b)) {
      out.push_back("delete " + table + " " + std::to_string(*p + 1));
      return;
    }
  }
  if (b.size() == a.size() + 1 && equal_range(a, 0, b, 0, a.size())) {
    add_row(table, b.size(), b.back(), display_after, out);
    return;
  }
  for (std::size_t r = a.size(); r > 0; --r)
    out.push_back("delete " + table + " " + std::to_string(r));
  for (std::size_t r = 0; r < b.size(); ++r) add_row(table, r + 1, b[r], display_after, out);
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first two words of a line, split at runs of white space.
std::pair<std::string_view, std::string_view> two_words(std::string_view line) {
  std::string_view words[2];
  std::size_t i = 0;
  for (std::string_view& word : words) {
    while (i < line.size() && is_space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    word = line.substr(start, i - start);
  }
  return {words[0], words[1]};
}

void drop_ids(Json& v) {
  if (v.is_object()) {
    v.erase("id");
    for (auto& item : v.items()) drop_ids(item.value());
  } else if (v.is_array()) {
    for (Json& item : v) drop_ids(item);
  }
}

// Every finite floating value of v written with 15 significant digits and
// read back, except in options (the surface elevation there places every
// elevation, so it stays as it is).
void round_floats(Json& v, bool top = true) {
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (!std::isfinite(x)) return;
    const std::string text = base::format_g(x, 15);
    double y = x;
    std::from_chars(text.data(), text.data() + text.size(), y);  // the locale's point is no matter
    v = y;
  } else if (v.is_object()) {
    for (auto& item : v.items()) {
      if (!(top && item.key() == "options")) round_floats(item.value(), false);
    }
  } else if (v.is_array()) {
    for (Json& item : v) round_floats(item, false);
  }
}

// Takes into the draft d each rounded value whose way back (back) gives the
// stored value exactly; d, rounded, back and stored have one structure.
void adopt(Json& d, const Json& rounded, const Json& back, const Json& stored) {
  if (d.is_number_float()) {
    if (rounded.is_number_float() && back.is_number() && stored.is_number() &&
        back.get<double>() == stored.get<double>()) {
      d = rounded;
    }
  } else if (d.is_object()) {
    for (auto& item : d.items()) {
      const Json* r = base::find_member(rounded, item.key());
      const Json* b = base::find_member(back, item.key());
      const Json* s = base::find_member(stored, item.key());
      if (r != nullptr && b != nullptr && s != nullptr) adopt(item.value(), *r, *b, *s);
    }
  } else if (d.is_array() && rounded.is_array() && back.is_array() && stored.is_array()) {
    const std::size_t n = std::min({d.size(), rounded.size(), back.size(), stored.size()});
    for (std::size_t i = 0; i < n; ++i) adopt(d[i], rounded[i], back[i], stored[i]);
  }
}

// The display draft d of the stored project p in system, each number written
// with the fewest digits (down to 15) that still read back as the stored
// value: 0.9 in typed in a dialog shows as 0.9, not 0.8999999999999999, so
// the history spells what the user typed and replays to what is stored.
Json tidied(Json d, const Json& p, const std::string& system) {
  Json rounded = d;
  round_floats(rounded);
  const Json back = model::convert(rounded, system, false);
  adopt(d, rounded, back, p);
  return d;
}

}  // namespace

void difference(const Json& a, const Json& b, const std::string& path, const Json& display_after,
                std::vector<std::string>& out) {
  if (value_equals(a, b)) return;
  const std::string_view table = table_at_path(path);
  if (a.is_object() && b.is_object() && same_keys(a, b)) {
    for (const auto& [key, value] : b.items()) {
      if (!key.empty() && key[0] == '_') continue;
      difference(a[key], value, path.empty() ? key : path + "." + key, display_after, out);
    }
    return;
  }
  if (!table.empty() && a.is_array() && b.is_array()) {
    table_rows(std::string(table), a, b, display_after, out);
    return;
  }
  if (const std::optional<std::string> token = token_of(b)) {
    out.push_back("set " + path + " " + *token);
  } else {
    out.push_back("# set " + path + " (value not expressible as a command)");
  }
}

void nested_rows(std::string_view table, std::size_t i, const Json& row,
                 std::vector<std::string>& out) {
  const std::string lead = std::string(table) + "." + std::to_string(i) + ".";
  const Json* points = base::find_member(row, "points");
  if (points != nullptr && points->is_array() && !points->empty()) {
    if (const std::optional<std::string> text = points_text(*points)) {
      out.push_back("set " + lead + "points " + *text);
    } else {
      out.push_back("# set " + lead + "points (value not expressible)");
    }
  }
  if (!row.is_object()) return;
  for (const auto& [field, nested] : row.items()) {
    if (!nested.is_object()) continue;
    for (const auto& [sub, value] : nested.items()) {
      const bool blank = value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
                         (value.is_string() && value.get_ref<const std::string&>().empty()) ||
                         (value.is_number() && value.get<double>() == 0.0);
      if (blank) continue;
      const std::string where = lead + field + "." + sub;
      if (const std::optional<std::string> token = token_of(value)) {
        out.push_back("set " + where + " " + *token);
      } else {
        out.push_back("# set " + where + " (value not expressible)");
      }
    }
  }
}

bool is_table_command(std::string_view line) {
  const auto [first, second] = two_words(line);
  if (first == "add" || first == "edit" || first == "delete") return true;
  if (second.empty()) return false;
  const std::string_view head = second.substr(0, second.find('.'));
  return std::any_of(TABLES.begin(), TABLES.end(),
                     [&](const InputTable& t) { return t.name == head; });
}

Json normal(const Json& p) {
  Json n = p;
  const Json& materials = base::child(p, "materials");
  Json* layers = n.is_object() && n.contains("layers") ? &n["layers"] : nullptr;
  if (layers != nullptr && layers->is_array()) {
    for (Json& layer : *layers) {
      if (!layer.is_object() || !layer.contains("material_id")) continue;
      Json named;  // null when no material has the id
      if (materials.is_array()) {
        for (std::size_t m = 0; m < materials.size(); ++m) {
          if (value_equals(base::child(materials[m], "id"), layer["material_id"])) {
            named = Json::array({m + 1, base::child(materials[m], "name")});
            break;
          }
        }
      }
      layer["material_id"] = std::move(named);
    }
  }
  drop_ids(n);
  if (n.is_object()) n.erase("_blank");
  return n;
}

EquivalentResult equivalent_commands(const Json& old_doc, const Json& new_doc) {
  const std::string system = model::display_system(new_doc);
  std::vector<std::string> prelude;
  if (model::display_system(old_doc) != system) prelude.push_back("units " + system);

  Json before_shown;
  Json display_before;
  {
    Session scratch(old_doc);
    for (const std::string& line : prelude) scratch.command(line);
    before_shown = scratch.project();
    display_before = model::convert(before_shown, system, true);
  }
  Json display_after = model::convert(new_doc, system, true);
  std::vector<std::string> commands;
  difference(display_before, display_after, "", display_after, commands);
  // Tidying the numbers spells them differently but finds the same
  // differences, so a change too large is refused before that work.
  if (commands.size() > MAX_EQUIVALENT_LINES)
    throw InputError("The change is too large to record as commands.");
  if (!commands.empty()) {
    display_before = tidied(std::move(display_before), before_shown, system);
    display_after = tidied(std::move(display_after), new_doc, system);
    commands.clear();
    difference(display_before, display_after, "", display_after, commands);
  }

  const Json target = normal(new_doc);
  const auto try_order = [&](const std::vector<std::string>& list) {
    Session scratch(old_doc);
    for (const std::vector<std::string>* lines :
         {static_cast<const std::vector<std::string>*>(&prelude), &list}) {
      for (const std::string& line : *lines) {
        if (line.rfind('#', 0) == 0) continue;
        if (!scratch.command(line).ok) return false;
      }
    }
    return value_equals(normal(scratch.project()), target);
  };

  std::vector<std::string> first_tables;
  std::vector<std::string> last_tables;
  for (const bool tables_first : {true, false}) {
    std::vector<std::string>& order = tables_first ? first_tables : last_tables;
    for (const bool wanted : {tables_first, !tables_first}) {
      for (const std::string& line : commands) {
        if (is_table_command(line) == wanted) order.push_back(line);
      }
    }
  }
  std::vector<const std::vector<std::string>*> tried;
  for (const std::vector<std::string>* ordering : {&commands, &first_tables, &last_tables}) {
    // An order equal to one already tried replays the same way.
    if (std::any_of(tried.begin(), tried.end(), [&](auto* t) { return *t == *ordering; })) continue;
    tried.push_back(ordering);
    if (try_order(*ordering)) {
      prelude.insert(prelude.end(), ordering->begin(), ordering->end());
      return {std::move(prelude), true};
    }
  }
  prelude.insert(prelude.end(), commands.begin(), commands.end());
  return {std::move(prelude), false};
}

}  // namespace tarvex::script
