/*
 * Builds an HTML fragment from one analysis result by appending to a single string. The unit line
 * comes first, then the optional diagnostics, the notes and the selected tables. ResultTable
 * supplies headings, headers and cells already formatted, and result_html escapes them and splits
 * wide tables into column groups.
 */
#include "results/html.h"

#include <algorithm>

#include "base/errors.h"
#include "base/numtext.h"
#include "results/builder.h"
#include "results/display.h"

namespace tarvex::results {

namespace {

using base::truthy;

// missing is used only when the entry is absent. An entry that is present is judged by truthiness,
// so a stored false overrides a default of true.
bool flag(const Json& selection, const std::string& name, bool missing) {
  const auto found = selection.find(name);
  return found == selection.end() ? missing : truthy(*found);
}

// A provenance value as the diagnostics paragraph shows it.
std::string shown_value(const Json& value, const std::string& point) {
  if (value.is_boolean()) return value.get<bool>() ? "Yes" : "No";
  if (value.is_number_float()) {
    return detail::with_point(base::format_g(value.get<double>(), 12), point);
  }
  if (value.is_string()) return value.get_ref<const std::string&>();
  // The unsigned test must come before the integer test, because the JSON library's
  // is_number_integer is also true for unsigned values and would send large ones through the
  // signed getter.
  if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
  if (value.is_number_integer()) return base::integer_text(value.get<long long>());
  if (value.is_null()) return "";
  return base::write_export_line(value);
}

// Built once, on the first call, and returned by reference. Each inner list is a pair that starts
// with a string, which is why the JSON library makes an object here; an entry of another shape
// would turn it into an array and fail the is_object check in result_html.
const Json& default_selection() {
  static const Json selection = {
      {"capacity", true},     {"settlement", true},      {"profiles", true},
      {"transfer", true},     {"sweep_profiles", false}, {"generated_transfer", false},
      {"diagnostics", false},
  };
  return selection;
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Each input character is looked at once, so the ampersands of inserted entities are not escaped
  // a second time.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#x27;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string result_html(const Json& result, std::string_view system, const Json* selection,
                        std::optional<double> surface, std::optional<std::size_t> max_rows) {
  const Json& chosen = selection ? *selection : default_selection();
  if (!chosen.is_object()) throw TypeError("A table selection must be a mapping of flags.");

  std::string html = "<h2>Computed results</h2><p>Report display units: ";
  html += html_escape(system);
  html += "</p>";

  if (flag(chosen, "diagnostics", false)) {
    const std::string point = decimal_point();
    for (const auto& [label, value] : metadata_rows(result)) {
      html += "<p>" + html_escape(label) + ": " + html_escape(shown_value(value, point)) + "</p>";
    }
  }

  const auto warnings = result.find(keys::WARNINGS);
  // shown_warnings throws when the list is absent. Testing for it here lets such a result still
  // produce its tables, just without notes.
  if (warnings != result.end() && warnings->is_array() && !warnings->empty()) {
    html += "<ul>";
    for (const std::string& note : shown_warnings(result, system, surface)) {
      html += "<li>" + html_escape(note) + "</li>";
    }
    html += "</ul>";
  }

  for (const ResultTable& table : result_tables(detail::within_call(result), surface)) {
    // The two defaults differ: a category must be switched on, while a single table is shown
    // unless switched off. With "transfer" true and "table:tz-3" false, every transfer table
    // except tz-3 appears.
    if (!flag(chosen, table.category, false) || !flag(chosen, "table:" + table.key, true)) {
      continue;
    }
    // A preview formats only the rows it shows.
    TableCells cells = table.cells(system, max_rows ? *max_rows : table.row_count());
    const std::string heading = html_escape(table.heading(system));
    const std::size_t shown_rows = cells.rows.size();
    // The preview line appears only when rows were left out; a limit of 10 on a table of 10 rows
    // adds nothing.
    if (max_rows && table.row_count() > *max_rows) {
      html += "<p>Preview: first " + std::to_string(*max_rows) + " of " +
              std::to_string(table.row_count()) + " rows. Export includes all rows.</p>";
    }

    // Column groups; every group after the first repeats column 0.
    const std::size_t count = cells.headers.size();
    std::vector<std::vector<std::size_t>> groups;
    if (count <= 6) {
      groups.emplace_back();
      for (std::size_t c = 0; c < count; ++c) groups.back().push_back(c);
    } else {
      // Each group takes up to five further columns beside column 0. Eight columns give 0 to 5 and
      // then 0, 6, 7, so the first column still identifies the rows in every part.
      for (std::size_t j = 1; j < count; j += 5) {
        std::vector<std::size_t> group{0};
        for (std::size_t c = j; c < std::min(j + 5, count); ++c) group.push_back(c);
        groups.push_back(std::move(group));
      }
    }

    for (std::size_t g = 0; g < groups.size(); ++g) {
      html += "<h3>" + heading;
      if (g > 0) html += " (continued)";
      html += "</h3>";
      html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><thead><tr>";
      for (std::size_t c : groups[g]) html += "<th>" + html_escape(cells.headers[c]) + "</th>";
      html += "</tr></thead><tbody>";
      for (std::size_t r = 0; r < shown_rows; ++r) {
        html += "<tr>";
        for (std::size_t c : groups[g]) html += "<td>" + html_escape(cells.rows[r][c]) + "</td>";
        html += "</tr>";
      }
      html += "</tbody></table>";
    }
  }
  return html;
}

}  // namespace tarvex::results
