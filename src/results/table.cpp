/*
 * Keeps the stored rows of a result table and makes headings, headers and cell texts from them on
 * request. cells gathers the output of headers and cell; cell finds the value, lets shown_number
 * apply the surface elevation and the unit, and formats it with table_number. The stored rows are
 * never altered, so one table can be shown in several unit systems or share its rows with a
 * narrower table.
 */
#include "results/table.h"

#include <algorithm>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/choices.h"
#include "model/units.h"
#include "results/display.h"

namespace tarvex::results {

namespace {

const std::string MISSING = "\u2014";  // em dash

// Fills the one field {where} of a title template; "{{" and "}}" stand for
// single braces.
std::string fill_where(const std::string& tmpl, const std::string& where) {
  static constexpr std::string_view FIELD = "{where}";
  std::string out;
  out.reserve(tmpl.size() + where.size());
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const char c = tmpl[i];
    // Doubled braces are handled before the field, so "{{where}}" yields the literal text
    // "{where}".
    if ((c == '{' || c == '}') && i + 1 < tmpl.size() && tmpl[i + 1] == c) {
      out += c;
      ++i;
    } else if (c == '{' && tmpl.compare(i, FIELD.size(), FIELD) == 0) {
      out += where;
      // Stops on the field's closing brace, which the loop's increment then passes. The inserted
      // text is not scanned, so it needs no doubled braces.
      i += FIELD.size() - 1;
    } else if (c == '{' || c == '}') {
      throw InputError("Table title \"" + tmpl + "\" is not a valid template.");
    } else {
      out += c;
    }
  }
  return out;
}

double number_of(const Json& value) {
  if (!value.is_number()) {
    throw WrongTypeError("Expected a number in a result table, not " + detail::json_type_name(value) +
                    ".");
  }
  return value.get<double>();
}

// Strings are returned bare, because the JSON text of a string would carry quotation marks into
// the cell.
std::string text_of(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  return base::write_export_line(value);
}

}  // namespace

// A null pointer is replaced by a JSON null value. rows_ can then be dereferenced without a check,
// and row_count gives 0.
ResultTable::ResultTable(std::string key_, std::string category_, std::string title_,
                         Columns columns_, std::shared_ptr<const Json> rows,
                         std::optional<double> surface_, std::optional<double> place_)
    : key(std::move(key_)),
      category(std::move(category_)),
      title(std::move(title_)),
      columns(std::move(columns_)),
      surface(surface_),
      place(place_),
      rows_(rows ? std::move(rows) : std::make_shared<const Json>()) {}

ResultTable::ResultTable(std::string key_, std::string category_, std::string title_,
                         Columns columns_, Json rows, std::optional<double> surface_,
                         std::optional<double> place_)
    : ResultTable(std::move(key_), std::move(category_), std::move(title_), std::move(columns_),
                  std::make_shared<const Json>(std::move(rows)), surface_, place_) {}

// The constructor takes no note, so the new table starts with an empty one and gets it only in the
// loop below.
ResultTable ResultTable::with_columns(Columns shown) const {
  ResultTable out(key, category, title, std::move(shown), rows_, surface, place);
  // The note explains the unit shaft column; it goes with that column.
  for (const ResultColumn& c : out.columns)
    if (c.key == keys::UNIT_SHAFT) out.note = note;
  return out;
}

// Compares the contents of the rows, not the pointers, so tables built separately can be equal.
// The rows come last because they can be long and any earlier difference skips them.
bool ResultTable::operator==(const ResultTable& other) const {
  return key == other.key && category == other.category && title == other.title &&
         columns == other.columns && surface == other.surface && place == other.place &&
         note == other.note && *rows_ == *other.rows_;
}

std::string ResultTable::heading(std::string_view system, std::string_view point) const {
  const std::string dp = point.empty() ? decimal_point() : std::string(point);
  return heading(system, [&](double x) { return detail::with_point(base::format_g(x, 8), dp); });
}

std::string ResultTable::heading(std::string_view system,
                                 const std::function<std::string(double)>& number) const {
  // A title without a place is returned untouched. Its braces are not processed, so doubled ones
  // would be shown doubled.
  if (!place) return title;
  std::string where;
  if (surface) {
    where = "elevation " + number(model::shown(*surface - *place, system, "length"));
  } else {
    where = "depth " + number(model::shown(*place, system, "length"));
  }
  where += " " + model::unit_label(system, "length");
  // With surface 50 and place 12, where is "elevation 38 m" in SI; without a surface it is "depth
  // 12 m".
  return fill_where(title, where);
}

std::vector<std::string> ResultTable::headers(std::string_view system) const {
  std::vector<std::string> out;
  out.reserve(columns.size());
  for (const ResultColumn& column : columns) {
    // The label changes under the same condition by which shown_number turns a depth into an
    // elevation. Keep the two in step, or a heading would name one and the cells hold the other.
    const std::string* label = surface ? elevated_label(column.key) : nullptr;
    std::string header = label ? *label : column.title;
    // A control column has no single unit: it varies by row, so cell writes it beside each number
    // instead.
    if (!column.unit.empty() && column.unit != "control") {
      header += " (" + model::unit_label(system, column.unit) + ")";
    }
    out.push_back(std::move(header));
  }
  return out;
}

std::string ResultTable::unit_of(std::size_t r, std::size_t c) const {
  const ResultColumn& column = columns.at(c);
  if (column.unit != "control") return column.unit;
  const Json& row = rows_->at(r);
  const auto control = row.find(keys::CONTROL);
  if (control == row.end()) throw NotFoundError("Row of table " + key + " has no control entry.");
  return model::spells(*control, model::LoadControl::head_load) ? "force" : "movement";
}

double ResultTable::shown_number(std::size_t c, double stored, std::string_view unit,
                                 std::string_view system) const {
  const ResultColumn& column = columns.at(c);
  // Both numbers are in stored units here, so the subtraction must come before the conversion.
  // With surface 30 and a stored depth of 4.5, 25.5 is what gets converted.
  const double placed = surface && elevated_label(column.key) ? *surface - stored : stored;
  return unit.empty() ? placed : model::shown(placed, system, unit);
}

std::string ResultTable::cell(std::size_t r, std::size_t c, std::string_view system,
                              std::string_view point) const {
  const ResultColumn& column = columns.at(c);
  const Json& row = rows_->at(r);
  const auto found = row.find(column.key);
  // An absent key, a null and an empty list all show the dash, while a stored zero is a value and
  // shows as "0".
  if (found == row.end() || found->is_null()) return MISSING;
  const Json& value = *found;
  if (value.is_array()) {
    if (value.empty()) return MISSING;
    // A list holds quantities: a column without a unit has none.
    if (column.unit.empty())
      throw NotFoundError("Column " + column.key + " of table " + key +
                        " holds a list without a unit.");
    // With a decimal comma, a comma between items would be hard to tell from the decimal one, so
    // two items read "1,5; 2,5".
    const std::string_view separator = point == "," ? "; " : ", ";
    std::string joined;
    for (const Json& item : value) {
      if (!joined.empty()) joined += separator;
      joined += table_number(shown_number(c, number_of(item), column.unit, system), point);
    }
    return joined;
  }
  // The kind is resolved for this row first, since both the conversion and the printed label
  // depend on it.
  if (column.unit == "control") {
    const std::string kind = unit_of(r, c);
    return table_number(shown_number(c, number_of(value), kind, system), point) + " " +
           model::unit_label(system, kind);
  }
  // The second condition sends every value of an elevated column through number_of, so text there
  // throws WrongTypeError. Without a surface the same text would be shown as it is.
  if (value.is_number() || (surface && elevated_label(column.key)))
    return table_number(shown_number(c, number_of(value), column.unit, system), point);
  return text_of(value);
}

TableCells ResultTable::cells(std::string_view system, std::size_t max_rows) const {
  // Read once, so all cells of one call use the same decimal point.
  const std::string point = decimal_point();
  TableCells out;
  out.headers = headers(system);
  // The default max_rows is the largest size_t, which makes row_count the limit and formats every
  // row.
  const std::size_t n = std::min(row_count(), max_rows);
  out.rows.reserve(n);
  for (std::size_t r = 0; r < n; ++r) {
    std::vector<std::string> texts;
    texts.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) texts.push_back(cell(r, c, system, point));
    out.rows.push_back(std::move(texts));
  }
  return out;
}

}  // namespace tarvex::results
