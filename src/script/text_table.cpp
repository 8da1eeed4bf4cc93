#include "script/text_table.h"

#include <algorithm>
#include <cstddef>

#include "base/utf8.h"
#include "base/visible_text.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

std::string fmt_rows(const Json& rows, const std::vector<std::string>& keys) {
  if (rows.empty()) return "(none)";

  std::vector<std::vector<std::string>> grid;
  grid.reserve(rows.size() + 1);
  grid.emplace_back();
  grid.back().push_back("#");
  grid.back().insert(grid.back().end(), keys.begin(), keys.end());
  std::size_t number = 0;
  for (const Json& row : rows) {
    std::vector<std::string>& line = grid.emplace_back();
    line.push_back(std::to_string(++number));
    for (const std::string& key : keys) {
      const Json* value = base::find_member(row, key);
      // A text cell is a name from the project or a file: shown, never sent.
      line.push_back(value == nullptr ? std::string()
                     : value->is_string() ? base::shown_name(value->get_ref<const std::string&>())
                                          : num(*value));
    }
  }

  std::vector<std::size_t> widths(keys.size() + 1, 0);
  for (const std::vector<std::string>& line : grid) {
    for (std::size_t c = 0; c < line.size(); ++c)
      widths[c] = std::max(widths[c], base::char_count(line[c]));
  }

  std::string text;
  for (const std::vector<std::string>& line : grid) {
    if (!text.empty()) text += '\n';
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c > 0) text += "  ";
      text += line[c];
      text.append(widths[c] - base::char_count(line[c]), ' ');
    }
  }
  return text;
}

}  // namespace tarvex::script
