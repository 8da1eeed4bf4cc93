#include "cpt/cpt_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_set>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/utf8.h"
#include "base/visible_text.h"
#include "model/project.h"

namespace tarvex::cpt {

namespace {

[[noreturn]] void fail(const std::string& message) { throw InputError(message); }

// Refuses a line or column number below 1. The settings are typed, so a
// fraction, a truth value or a text cannot arrive here.
void positive_integer(long long value, std::string_view name) {
  if (value < 1) fail(std::string(name) + " must be an integer of at least 1.");
}

// The unit of table named name; a name that is none of them is refused with
// the names it may be.
template <std::size_t N>
const Unit& find_unit(const std::array<Unit, N>& table, std::string_view name) {
  std::string names;
  for (const Unit& u : table) {
    if (u.name == name) return u;
    names += (names.empty() ? "" : ", ") + std::string(u.name);
  }
  fail("Unsupported CPT unit: " + std::string(name) + ". Choose one of: " + names + ".");
}

std::string_view trim(std::string_view s, std::string_view blanks) {
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// Walks the lines of a text in one pass. A line ends at LF, CR, CR LF, VT,
// FF, the separators 1C to 1E, and the UTF-8 forms of NEL, LS and PS. A break
// at the very end starts no further line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    for (unsigned char c : {0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0xC2, 0xE2})
      may_break_[c] = true;
  }

  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t n = text_.size();
    std::size_t i = pos_;
    for (; i < n; ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (!may_break_[c]) continue;
      const std::size_t width = break_width(i);
      if (width == 0) continue;
      line = text_.substr(pos_, i - pos_);
      pos_ = i + width;
      return true;
    }
    line = text_.substr(pos_);
    pos_ = n;
    return true;
  }

 private:
  // Bytes of the line break starting at i, or 0 when none starts there.
  std::size_t break_width(std::size_t i) const {
    const auto at = [&](std::size_t k) {
      return k < text_.size() ? static_cast<unsigned char>(text_[k]) : 0;
    };
    switch (at(i)) {
      case 0xC2:
        return at(i + 1) == 0x85 ? 2 : 0;
      case 0xE2:
        return at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9) ? 3 : 0;
      case 0x0D:
        return at(i + 1) == 0x0A ? 2 : 1;
      default:
        return 1;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::array<bool, 256> may_break_{};
};

// Cuts lines into fields: at every hard delimiter (each character of the
// delimiter text but the space, taken literally, multi-byte characters
// included), then within each cell at runs of spaces when the space is a
// delimiter. Prepared once per call.
class FieldCutter {
 public:
  explicit FieldCutter(std::string_view delimiters) {
    std::size_t i = 0;
    while (i < delimiters.size()) {
      const std::size_t width = character_width(delimiters, i);
      const std::string_view ch = delimiters.substr(i, width);
      i += width;
      if (ch == " ") {
        split_spaces_ = true;
      } else if (width == 1) {
        single_[static_cast<unsigned char>(ch[0])] = true;
      } else {
        lead_[static_cast<unsigned char>(ch[0])] = true;
        multi_.push_back(ch);
      }
    }
  }

  // The first `limit` fields of the line (all of them when it has fewer).
  void cut(std::string_view line, std::size_t limit, std::vector<std::string_view>& fields) const {
    fields.clear();
    line = trim(line, " ");
    std::size_t start = 0;
    std::size_t i = 0;
    while (fields.size() < limit) {
      std::size_t width = 0;
      if (i >= line.size() || (width = delimiter_width(line, i)) > 0) {
        add_cell(line.substr(start, i - start), limit, fields);
        if (i >= line.size()) break;
        i += width;
        start = i;
      } else {
        ++i;
      }
    }
  }

 private:
  static std::size_t character_width(std::string_view s, std::size_t i) {
    // A byte that starts no UTF-8 sequence, or a cut-off sequence, counts alone.
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0xC0 || lead >= 0xF8) return 1;
    const std::size_t width = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + width > s.size()) return 1;
    for (std::size_t k = 1; k < width; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return width;
  }

  std::size_t delimiter_width(std::string_view line, std::size_t i) const {
    const auto c = static_cast<unsigned char>(line[i]);
    if (single_[c]) return 1;
    if (lead_[c])
      for (std::string_view d : multi_)
        if (line.substr(i, d.size()) == d) return d.size();
    return 0;
  }

  void add_cell(std::string_view cell, std::size_t limit,
                std::vector<std::string_view>& fields) const {
    cell = trim(cell, " ");
    if (!split_spaces_ || cell.empty()) {
      fields.push_back(cell);
      return;
    }
    std::size_t i = 0;
    while (i < cell.size() && fields.size() < limit) {
      const std::size_t end = std::min(cell.find(' ', i), cell.size());
      fields.push_back(cell.substr(i, end - i));
      i = cell.find_first_not_of(' ', end);
    }
  }

  bool split_spaces_ = false;
  std::array<bool, 256> single_{};
  std::array<bool, 256> lead_{};
  std::vector<std::string_view> multi_;
};

using base::is_ascii_digit;

// An optional sign, digits, one comma, digits, an optional exponent: a
// number written with a decimal comma ("-2,5", "1,2e3").
bool decimal_comma_number(std::string_view s) {
  std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i;
    return i > start;
  };
  if (!digits() || i >= s.size() || s[i] != ',') return false;
  ++i;
  if (!digits()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

// The parts of s between any of the characters of separators, trimmed of
// spaces; runs of separators give empty parts.
std::vector<std::string_view> parts(std::string_view s, std::string_view separators) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && separators.find(s[i]) == std::string_view::npos) continue;
    out.push_back(trim(s.substr(start, i - start), " "));
    start = i + 1;
  }
  return out;
}

enum class LineForm { neutral, points, commas, unclear };

// How one line that begins with a number writes its numbers.
LineForm line_form(std::string_view line) {
  const bool hard = line.find_first_of(";\t") != std::string_view::npos;
  bool comma = false;
  bool point = false;
  bool numbers = true;
  // With semicolons or tabs the cells between them; else the words between
  // blanks, where a comma may as well part two columns.
  for (std::string_view cell : parts(line, hard ? ";\t" : " ")) {
    if (cell.empty()) continue;
    if (decimal_comma_number(cell)) {
      comma = true;
    } else if (cell.find(',') == std::string_view::npos && field_number(cell)) {
      point = point || cell.find('.') != std::string_view::npos;
    } else {
      numbers = false;
    }
  }
  if (!hard) {
    if (line.find(',') == std::string_view::npos)
      return point ? LineForm::points : LineForm::neutral;
    return numbers && comma && line.find(' ') != std::string_view::npos ? LineForm::unclear
                                                                        : LineForm::points;
  }
  if (comma && point) return LineForm::unclear;
  if (comma) return LineForm::commas;
  return point || line.find(',') != std::string_view::npos ? LineForm::points : LineForm::neutral;
}

struct ChosenColumn {
  std::size_t index;  // 0-based field index
  double factor;
};

}  // namespace

std::optional<double> field_number(std::string_view field) {
  std::string_view s = trim(field, " \t");
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  double value = 0.0;
  if (equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity")) {
    value = HUGE_VAL;
  } else if (equals_ignoring_case(s, "nan")) {
    value = std::nan("");
  } else if (!((s[0] >= '0' && s[0] <= '9') || s[0] == '.') || !base::parse_double(s, value)) {
    return std::nullopt;  // a second sign, a bare exponent, or no number at all
  }
  return negative ? -value : value;
}

bool looks_like_reading(std::string_view line) {
  const std::string_view s = trim(line, " \t");
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && is_ascii_digit(s[i]);
}

NumberForm number_form(std::string_view text, long long first_row,
                       std::optional<long long> last_row) {
  NumberForm out;
  std::optional<NumberedLine> commas;
  std::optional<NumberedLine> points;
  bool semicolon = false;
  bool tab = false;
  Lines lines(text);
  std::string_view line;
  for (long long number = 1; lines.next(line); ++number) {
    if (number < first_row) continue;
    if (last_row && number > *last_row) break;
    if (!looks_like_reading(line)) continue;
    const std::string_view content = trim(line, " ");
    switch (line_form(content)) {
      case LineForm::unclear:
        out.kind = NumberForm::unclear;
        out.line = {number, std::string(content)};
        return out;
      case LineForm::commas:
        if (!commas) commas = NumberedLine{number, std::string(content)};
        semicolon = semicolon || content.find(';') != std::string_view::npos;
        tab = tab || content.find('\t') != std::string_view::npos;
        break;
      case LineForm::points:
        if (!points) points = NumberedLine{number, std::string(content)};
        break;
      case LineForm::neutral:
        break;
    }
  }
  if (commas && points) {
    out.kind = NumberForm::mixed;
    out.line = *commas;
    out.other = *points;
  } else if (commas) {
    out.kind = NumberForm::commas;
    out.line = *commas;
    out.delimiters = std::string(semicolon ? ";" : "") + (tab ? "\t" : "");
  }
  return out;
}

long long line_count(std::string_view text) {
  Lines lines(text);
  std::string_view line;
  long long n = 0;
  while (lines.next(line)) ++n;
  return n;
}

ReadResult read(std::string_view text, const ReadSettings& settings) {
  positive_integer(settings.first_row, "First row");
  if (settings.last_row) {
    positive_integer(*settings.last_row, "Last row");
    if (*settings.last_row < settings.first_row) fail("Last row must not precede the first row.");
  }
  if (settings.decimal != "." && settings.decimal != ",")
    fail("Decimal character must be a dot or comma.");
  if (settings.delimiters.find(settings.decimal) != std::string::npos)
    fail("The decimal character cannot also be a column delimiter.");

  std::vector<ChosenColumn> columns;
  const auto choose = [&](const FileColumn& c, const auto& units) {
    positive_integer(c.number, "Column number");
    const Unit& unit = find_unit(units, c.unit);
    columns.push_back({static_cast<std::size_t>(c.number - 1), unit.factor});
  };
  choose(settings.depth, LENGTH);
  choose(settings.tip, STRESS);
  choose(settings.friction, STRESS);
  if (settings.pore) choose(*settings.pore, STRESS);

  std::size_t needed = 0;
  for (const ChosenColumn& c : columns) needed = std::max(needed, c.index + 1);
  const FieldCutter cutter(settings.delimiters);
  const bool decimal_comma = settings.decimal == ",";

  ReadResult result;
  std::unordered_set<double> depths;  // -0.0 and 0.0 are one key
  std::vector<std::string_view> fields;
  std::string pointed;  // a field with its decimal commas made points

  Lines lines(text);
  std::string_view line;
  for (long long number = 1; lines.next(line); ++number) {
    if (number < settings.first_row) continue;
    if (settings.last_row && number > *settings.last_row) break;

    const bool data = looks_like_reading(line);
    result.data_lines += data ? 1 : 0;
    const auto skip = [&] {
      ++result.skipped;
      if (!result.first_skipped) result.first_skipped = NumberedLine{number, std::string(line)};
      if (!data) return;
      ++result.skipped_data;
      if (!result.first_skipped_data)
        result.first_skipped_data = NumberedLine{number, std::string(line)};
    };
    cutter.cut(line, needed, fields);
    std::array<double, 4> value{0.0, 0.0, 0.0, 0.0};
    bool reading = fields.size() >= needed;
    for (std::size_t k = 0; reading && k < columns.size(); ++k) {
      std::string_view field = fields[columns[k].index];
      if (decimal_comma && field.find(',') != std::string_view::npos) {
        pointed.assign(field);
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        field = pointed;
      }
      const std::optional<double> v = field_number(field);
      reading = v && std::isfinite(*v);
      if (reading) value[k] = *v;
    }
    if (!reading || value[0] < 0) {
      skip();
      continue;
    }

    Reading r;
    r.depth = value[0] * columns[0].factor;
    if (r.depth == 0) r.depth = 0.0;  // no negative zero
    const double qc = value[1] * columns[1].factor / 1000.0;
    const double fs = value[2] * columns[2].factor;
    r.u2 = columns.size() > 3 ? value[3] * columns[3].factor : 0.0;
    // A huge number times its unit factor can leave the double range.
    if (!std::isfinite(qc) || !std::isfinite(fs) || !std::isfinite(r.u2)) {
      skip();
      continue;
    }
    if (!depths.insert(base::round_to(r.depth, 9)).second) continue;  // first record wins
    // Negative values, such as an instrument's -32768 for no reading, become 0.
    r.qc = qc > 0 ? qc : 0.0;
    r.fs = fs > 0 ? fs : 0.0;
    result.rows.push_back(r);
    if (result.rows.size() > static_cast<std::size_t>(model::MAX_TABLE_ROWS))
      fail("CPT data exceeds the " + std::to_string(model::MAX_TABLE_ROWS) +
           "-row project limit. Select a smaller row range.");
  }

  std::stable_sort(result.rows.begin(), result.rows.end(),
                   [](const Reading& a, const Reading& b) { return a.depth < b.depth; });
  return result;
}

Misread misread(const ReadResult& result, bool pore_read) {
  if (result.first_skipped_data && 2 * result.skipped_data > result.data_lines)
    return Misread::skipped_lines;
  if (result.rows.empty()) return Misread::none;
  const auto all_zero = [&](double Reading::*field) {
    return std::all_of(result.rows.begin(), result.rows.end(),
                       [&](const Reading& reading) { return reading.*field == 0.0; });
  };
  if (all_zero(&Reading::qc)) return Misread::zero_tip;
  if (all_zero(&Reading::fs)) return Misread::zero_friction;
  if (pore_read && all_zero(&Reading::u2)) return Misread::zero_pore;
  return Misread::none;
}

std::string shown_line(const NumberedLine& line) {
  constexpr std::size_t SHOWN = 60;
  std::string text(base::first_chars(line.text, SHOWN));
  if (text.size() < line.text.size()) text += "\u2026";
  return "line " + std::to_string(line.number) + ": \"" + base::shown_name(text) + "\"";
}

}  // namespace tarvex::cpt
