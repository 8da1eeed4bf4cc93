/*
 * Turns the session's result into text and JSON replies, either a listing of its tables or one
 * table laid out in columns. Both handlers get their tables from tables_of, which builds them on
 * every call, so nothing is cached between commands. tables_reply and table_reply do the
 * formatting on tables already built and need no session. Headings and cells go through shown_name
 * before they are printed, and column widths are measured after that, so the padding fits the text
 * as it appears.
 */
#include "script/handlers_tables.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "base/visible_text.h"
#include "model/units.h"
#include "results/builder.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/session.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::size_t KEY_WIDTH = 24;

// text followed by blanks up to width characters; a longer text stays whole.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text;
  // Counts characters, not bytes, so a key or cell with multi-byte UTF-8 letters still lines up
  // with its neighbours.
  const std::size_t n = base::char_count(text);
  if (n < width) out.append(width - n, ' ');
  return out;
}

// The tables of the kept result with the project's elevation setting.
std::vector<results::ResultTable> tables_of(const Session& s) {
  // Must come before current_result is read: it ends the command with the session's "No results"
  // refusal when no result is kept.
  s.require_result();
  return results::result_tables(s.current_result(), surface_text(s));
}

// every=n as a step of at least 1 (0 prints every row). A number too large
// to hold is as good as any step past the last row.
std::size_t step_of(const std::string* every) {
  if (every == nullptr) return 1;
  const long long n = count_word(*every, table_usage_hint().text);
  return n == 0 ? 1 : static_cast<std::size_t>(n);
}

}  // namespace

std::optional<double> surface_text(const Session& s) {
  // The switch decides, not the number: a surface of 0 is a valid elevation, so an empty optional
  // has to stand for "show depths".
  const model::ElevationSetting setting = model::elevation(s.project());
  if (!setting.use) return std::nullopt;
  return setting.surface;
}

Reply tables_reply(const std::vector<results::ResultTable>& tables, std::string_view system) {
  std::string text;
  Json data = Json::array();
  for (const results::ResultTable& t : tables) {
    // A title may hold a load case's name: shown, never sent.
    const std::string heading = t.heading(system, ".");
    if (!text.empty()) text += '\n';
    // A key of 5 characters gets 19 blanks and then the separating one, so its heading starts at
    // character 26; a key longer than 24 pushes its own heading right. The data below keeps the
    // heading without shown_name.
    text += padded(t.key, KEY_WIDTH) + " " + base::shown_name(heading) + "  (" +
            std::to_string(t.row_count()) + " rows)";
    data.push_back({{"key", t.key}, {"title", heading}, {"rows", t.row_count()}});
  }
  return Reply{true, std::move(text), std::move(data)};
}

Reply table_reply(const results::ResultTable& table, std::string_view system, std::size_t step) {
  // A step of 0 would leave i at the same row below.
  step = std::max<std::size_t>(step, 1);
  results::TableCells cells = table.cells(system);
  std::vector<std::vector<std::string>> printed;
  // With 10 rows and a step of 4 this prints the rows at 0, 4 and 8, then stops because 2 rows or
  // fewer than a step remain. The printed rows are moved out of cells, which is a local value.
  for (std::size_t i = 0; i < cells.rows.size(); i += step) {
    // A cell may hold a name from the project: shown, never sent.
    for (std::string& cell : cells.rows[i]) cell = base::shown_name(cell);
    printed.push_back(std::move(cells.rows[i]));
    if (cells.rows.size() - i <= step) break;  // the next step would pass the end
  }

  // Widths cover the headers and the printed rows only, so a long cell in a skipped row does not
  // widen its column.
  std::vector<std::size_t> widths;
  for (const std::string& header : cells.headers) widths.push_back(base::char_count(header));
  for (const std::vector<std::string>& row : printed) {
    // The second bound covers a row with more cells than there are headers; line_of gives such
    // extra cells width 0 and so prints them unpadded.
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], base::char_count(row[c]));
  }
  const auto line_of = [&](const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t c = 0; c < items.size(); ++c) {
      if (c > 0) line += "  ";
      line += padded(items[c], c < widths.size() ? widths[c] : 0);
    }
    return line;
  };

  const std::string heading = table.heading(system, ".");
  std::string text = base::shown_name(heading) + "\n" + line_of(cells.headers);
  Json rows = Json::array();
  // The data rows take the cells as printed, but without the padding, which exists only in the
  // lines of text.
  for (const std::vector<std::string>& row : printed) {
    text += "\n" + line_of(row);
    rows.push_back(row);
  }
  Json data = {{"title", heading}, {"headers", cells.headers}, {"rows", std::move(rows)}};
  // The data has a "note" member only when the table has a note.
  if (!table.note.empty()) {
    text += "\n" + table.note;
    data["note"] = table.note;
  }
  return Reply{true, std::move(text), std::move(data)};
}

Reply c_tables(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  return tables_reply(tables_of(s), s.system());
}

Reply c_table(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 1, table_usage_hint().text);
  // Named words are checked before any table is built, so a misspelt option is refused even when
  // there is no result.
  for (const auto& [name, value] : kv)
    if (name != "every") throw CommandError("'" + name + "' is not an option of table: every.");
  const std::vector<results::ResultTable> tables = tables_of(s);
  const std::string& key = pos[0];
  const auto found = std::find_if(tables.begin(), tables.end(),
                                  [&](const results::ResultTable& t) { return t.key == key; });
  if (found == tables.end()) {
    std::string keys;
    for (const results::ResultTable& t : tables) keys += (keys.empty() ? "" : ", ") + t.key;
    throw CommandError("No result table '" + key + "'. Tables: " + keys + ".");
  }
  // The value of every is read last, so an unknown key is reported ahead of a bad number. found
  // points into the local tables, which outlive the call.
  return table_reply(*found, s.system(), step_of(kv.find("every")));
}

void install_table_commands() {
  set_handler("tables", c_tables);
  set_handler("table", c_table);
}

}  // namespace tarvex::script
