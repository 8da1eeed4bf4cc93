#include "ui/kit/tables/table_text.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <QLocale>
#include <QString>

#include "base/delimited.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "cpt/cpt_import.h"
#include "model/project.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

[[noreturn]] void fail(const std::string& sentence) { throw ContentError(sentence); }

std::string row_text(std::size_t n) { return "Row " + std::to_string(n) + ": "; }

// Unicode full case folding ("Straße" and "STRASSE" fold alike), which Qt's
// own folding, one character for one, does not do.
std::u16string folded(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  const auto* src = reinterpret_cast<const UChar*>(s.utf16());
  std::u16string out(std::size_t(s.size()) * 3 + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), src,
                                  int32_t(s.size()), U_FOLD_CASE_DEFAULT, &err);
  if (U_FAILURE(err)) return s.toStdU16String();
  out.resize(std::size_t(n));
  return out;
}

// A field that reads as no number at all, neither as a plain decimal literal
// (a comma read as a point; inf and nan count as numbers) nor as an
// expression.
bool is_word(const std::string& field) {
  std::string plain(base::trim_space(field));
  std::replace(plain.begin(), plain.end(), ',', '.');
  return !cpt::field_number(plain) && !to_float(field);
}

bool is_blank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return base::trim_space(f).empty(); });
}

// The first record is a heading when it repeats the titles (case and
// surrounding space aside), or when it has one field per column and a word
// under a number column.
bool is_heading(const std::vector<std::string>& fields, const std::vector<const TableColumn*>& cols) {
  if (fields.size() != cols.size()) return false;
  bool titles = true;
  for (std::size_t i = 0; i < cols.size() && titles; ++i) {
    titles = folded(base::trim_space(fields[i])) == folded(base::trim_space(*cols[i]->header));
  }
  if (titles) return true;
  if (std::none_of(cols.begin(), cols.end(), [](const TableColumn* c) { return reads_number(*c); }))
    return false;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (reads_number(*cols[i]) && is_word(fields[i])) return true;
  }
  return false;
}

// ambiguous_number for one locale, asked of the locale once. A grouped number
// holds the locale's group separator, "." or ","; a field without it (most
// of them) needs no closer look.
class GroupedNumber {
 public:
  GroupedNumber() {
    const QString group = locale_.groupSeparator();
    if (group == "." || group == ",") separator_ = char(group.front().unicode());
  }
  bool operator()(std::string_view field) const {
    return separator_ && field.find(separator_) != std::string_view::npos &&
           ambiguous_number(field, locale_);
  }

 private:
  QLocale locale_;
  char separator_ = 0;  // none: no number is grouped under this locale
};

Json read_field(const std::string& field, const TableColumn& col, std::size_t n, std::string_view point,
                const GroupedNumber& grouped) {
  const std::string_view stripped = base::trim_space(field);
  if (col.kind == "text") return std::string(stripped);
  if (col.kind == "choice") {
    for (const Choice& choice : *col.choices) {
      if (copy_field(choice.first, point) == stripped || choice.second == stripped)
        return choice.first;
    }
    fail(row_text(n) + "unknown " + *col.header + ".");
  }
  const std::optional<double> x = to_float(field);
  if (!x) fail(row_text(n) + *col.header + " must be a finite number.");
  if (grouped(field))
    fail(row_text(n) + *col.header + ": " + std::string(AMBIGUOUS_NUMBER_MESSAGE));
  if (col.lo && (*x < *col.lo || (col.lo_open && *x == *col.lo)))
    fail(row_text(n) + *col.header + " is below its allowed range.");
  if (col.hi && *x > *col.hi) fail(row_text(n) + *col.header + " exceeds its allowed range.");
  return *x;
}

}  // namespace

std::string copy_field(const Json& value, std::string_view point) {
  switch (value.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::number_float: {
      std::string text = base::shortest(value.get<double>());
      if (point != ".") {
        std::string out;
        for (char c : text) {
          if (c == '.') {
            out.append(point);
          } else {
            out.push_back(c);
          }
        }
        return out;
      }
      return text;
    }
    case Json::value_t::number_integer:
      return base::integer_text(value.get<long long>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case Json::value_t::string:
      return base::spreadsheet_text(value.get<std::string>());
    case Json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    default:
      return base::write_export_line(value);
  }
}

std::string copy_text(const std::vector<const TableColumn*>& columns, const Json& rows,
                      std::string_view point) {
  std::string out;
  std::vector<std::string> fields;
  for (const TableColumn* c : columns) fields.push_back(*c->header);
  base::append_delimited(out, fields, '\t');
  for (const Json& row : rows) {
    fields.clear();
    for (const TableColumn* c : columns) fields.push_back(copy_field(rget(row, *c->attr), point));
    base::append_delimited(out, fields, '\t');
  }
  return out;
}

std::vector<Json> read_table_text(std::string_view text, const std::vector<const TableColumn*>& columns,
                                  const RowFactory& new_row, std::size_t room,
                                  std::string_view point) {
  const std::size_t k = columns.size();
  if (base::trim_space(text).empty()) fail("There are no rows to paste.");

  std::optional<char> delimiter;
  if (text.find('\t') != std::string_view::npos) {
    delimiter = '\t';
  } else if (text.find(';') != std::string_view::npos) {
    delimiter = ';';
  } else if (k != 1) {
    delimiter = ',';
  }
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  while (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());

  const GroupedNumber grouped;
  base::DelimitedReader reader(text, delimiter);
  std::vector<std::string> fields;
  bool first = true;
  std::size_t n = 0;      // record number, counted after a heading
  std::size_t count = 0;  // data rows read
  std::vector<Json> kept;
  while (reader.next(fields)) {
    if (first) {
      first = false;
      if (is_heading(fields, columns)) continue;
    }
    ++n;
    if (is_blank(fields)) continue;
    if (fields.size() != k)
      fail("Row " + std::to_string(n) + ": expected " + std::to_string(k) +
           " columns in the displayed order.");
    Json row = new_row();
    for (std::size_t i = 0; i < k; ++i)
      rset(row, *columns[i]->attr, read_field(fields[i], *columns[i], n, point, grouped));
    ++count;
    // Past the room the text is still checked to its end, but its rows are
    // dropped: the paste fails anyway.
    if (kept.size() < room) kept.push_back(std::move(row));
  }
  if (count == 0) fail("There are no data rows.");
  if (count > room)
    fail("A table can contain at most " + std::to_string(model::MAX_TABLE_ROWS) + " rows.");
  return kept;
}

}  // namespace tarvex::ui
