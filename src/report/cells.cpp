#include "report/cells.h"

#include <algorithm>

#include <QChar>
#include <QRegularExpression>
#include <QString>

#include "base/numtext.h"
#include "base/unicode_space.h"
#include "results/display.h"
#include "report/qt_text.h"

namespace tarvex::report {

namespace {

// QRegularExpression is reentrant, not thread-safe: one compiled pair per thread.
const QRegularExpression& pattern_for(const std::string& point) {
  auto compile = [](std::string_view pattern) {
    return QRegularExpression(
        QRegularExpression::anchoredPattern(qs(pattern)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  };
  thread_local const QRegularExpression with_point = compile(NUMBERS[0].pattern);
  thread_local const QRegularExpression with_comma = compile(NUMBERS[1].pattern);
  return point == NUMBERS[1].point ? with_comma : with_point;
}

// The text with every decimal digit as its ASCII digit and every point as ".".
std::string ascii_number(const QString& text, const QString& point) {
  std::string out;
  const QList<uint> chars = text.toUcs4();
  const QList<uint> point_chars = point.toUcs4();
  for (qsizetype i = 0; i < chars.size(); ++i) {
    if (!point_chars.isEmpty() && chars.mid(i, point_chars.size()) == point_chars) {
      out += '.';
      i += point_chars.size() - 1;
    } else if (QChar::isDigit(char32_t(chars[i]))) {
      out += static_cast<char>('0' + QChar::digitValue(char32_t(chars[i])));
    } else {
      out += static_cast<char>(chars[i]);  // the pattern left only ASCII here
    }
  }
  return out;
}

std::string lower_case(std::string_view text) { return qs(text).toLower().toStdString(); }

}  // namespace

std::optional<Num> number(std::string_view text) {
  const std::string point = results::decimal_point();
  const QString shown = qs(text);
  if (!pattern_for(point).match(shown).hasMatch()) return std::nullopt;
  double raw = 0;
  if (!base::parse_double(ascii_number(shown, qs(point)), raw)) return std::nullopt;
  return Num{raw, std::string(text)};
}

bool name_column(const std::vector<std::string>& headers, std::size_t column, const Row& row) {
  const std::string header = column < headers.size() ? headers[column] : std::string();
  const std::string word = lower_case(base::trim_space(header.substr(0, header.find(" ("))));
  for (std::string_view name : NAME_HEADERS)
    if (word == name) return true;
  return column == 1 && !row.empty() && lower_case(base::trim_space(cell_text(row[0]))) == "name";
}

std::vector<std::vector<std::size_t>> column_groups(std::size_t columns) {
  std::vector<std::vector<std::size_t>> groups;
  if (columns <= 5) {
    groups.emplace_back();
    for (std::size_t c = 0; c < columns; ++c) groups.back().push_back(c);
    return groups;
  }
  for (std::size_t i = 1; i < columns; i += 4) {
    groups.push_back({0});
    for (std::size_t c = i; c < std::min(i + 4, columns); ++c) groups.back().push_back(c);
  }
  return groups;
}

std::string part_title(std::string_view title, std::size_t part, std::size_t parts) {
  std::string out(title);
  if (parts > 1) out += " (part " + std::to_string(part) + " of " + std::to_string(parts) + ")";
  return out;
}

std::string continued_title(std::string_view title) { return std::string(title) + " (continued)"; }

}  // namespace tarvex::report
