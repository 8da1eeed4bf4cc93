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
#include "model/messages.h"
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

// The position of the double quote that closes the one at open ("" inside
// stands for one quote), or npos when none does.
std::size_t closing_quote(std::string_view s, std::size_t open) {
  for (std::size_t k = open + 1; k < s.size(); ++k) {
    if (s[k] != '"') continue;
    if (k + 1 < s.size() && s[k + 1] == '"') {
      ++k;
      continue;
    }
    return k;
  }
  return std::string_view::npos;
}

// Where to look for the end of the part of s that begins at start: past
// its quoted text when, after spaces, it opens with a double quote that
// closes; at start otherwise.
std::size_t past_quoted(std::string_view s, std::size_t start) {
  std::size_t open = start;
  while (open < s.size() && s[open] == ' ') ++open;
  if (open >= s.size() || s[open] != '"') return start;
  const std::size_t close = closing_quote(s, open);
  return close == std::string_view::npos ? start : close + 1;
}

// A field without the double quotes around it.
std::string_view unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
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
// delimiter. A cell or field that opens with a double quote is not cut
// before its closing quote, and loses the two quotes. Prepared once per call.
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
    // Most lines hold no quote: they are cut without looking for one.
    const bool quotes = line.find('"') != std::string_view::npos;
    std::size_t start = 0;
    while (fields.size() < limit) {
      std::size_t i = quotes ? past_quoted(line, start) : start;
      std::size_t width = 0;
      while (i < line.size() && (width = delimiter_width(line, i)) == 0) ++i;
      add_cell(line.substr(start, i - start), limit, quotes, fields);
      if (i >= line.size()) break;
      start = i + width;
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

  void add_cell(std::string_view cell, std::size_t limit, bool quotes,
                std::vector<std::string_view>& fields) const {
    cell = trim(cell, " ");
    if (!split_spaces_ || cell.empty()) {
      fields.push_back(quotes ? unquoted(cell) : cell);
      return;
    }
    std::size_t i = 0;
    while (i < cell.size() && fields.size() < limit) {
      const std::size_t end =
          std::min(cell.find(' ', quotes ? past_quoted(cell, i) : i), cell.size());
      const std::string_view field = cell.substr(i, end - i);
      fields.push_back(quotes ? unquoted(field) : field);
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
  for (std::string_view part : parts(line, hard ? ";\t" : " ")) {
    const std::string_view cell = unquoted(part);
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

// Why a line gave no reading, for the line's sentence.
enum class Fault { blank, missing, empty, not_number, not_finite, negative_depth, too_large };

// The quantities of the column list, in its order.
constexpr std::array<std::string_view, 4> QUANTITIES{"depth", "tip", "friction", "pore"};

// "tip (column 2)": the k-th quantity of the column list and its column.
std::string quantity_column(std::size_t k, std::size_t index) {
  return std::string(QUANTITIES[k]) + " (column " + std::to_string(index + 1) + ")";
}

// "no friction (column 3): the line has 2 columns".
std::string why_missing(std::size_t k, std::size_t index, std::size_t fields) {
  return "no " + quantity_column(k, index) + ": the line has " +
         model::counted_text(fields, "column");
}

// "tip (column 2) 'abc' is not a number", the field cut to its first
// characters and its control characters shown escaped.
std::string why_not_read(Fault fault, std::size_t k, std::size_t index, std::string_view field) {
  if (fault == Fault::blank) return "a blank line";
  const std::string what = quantity_column(k, index);
  if (fault == Fault::empty) return what + " is empty";
  constexpr std::size_t SHOWN = 20;
  std::string shown(base::first_chars(trim(field, " \t"), SHOWN));
  if (shown.size() < trim(field, " \t").size()) shown += "\u2026";
  const std::string quoted = what + " '" + base::shown_name(shown) + "'";
  switch (fault) {
    case Fault::not_finite:
      return quoted + " is not a finite number";
    case Fault::negative_depth:
      return quoted + " is negative";
    case Fault::too_large:
      return quoted + " is too large in its unit";
    default:
      return quoted + " is not a number";
  }
}

// Gathers what the result says of the lines it does not read. The lines
// before the data are held back until the data begins: a header when one
// holds more than blanks, else lines named like any other. Only the lines
// named are copied.
class UnreadTally {
 public:
  explicit UnreadTally(ReadResult& result) : result_(result) {}

  // A line that begins with a number or gives a reading.
  void data_begin() {
    if (data_) return;
    data_ = true;
    if (header_first_) {
      result_.header_from = held_from_;
      result_.header_to = held_from_ + held_lines_ - 1;
      if (last_header_line_ != header_first_->number)
        result_.header_last = NumberedLine{last_header_line_, std::string(last_header_text_)};
      result_.header_first = std::move(header_first_);
    } else {
      for (UnreadLine& l : held_) result_.unread.push_back(std::move(l));
      result_.more_skipped += held_lines_ - static_cast<long long>(held_.size());
    }
    held_.clear();
  }

  // A line that gave no reading; why() says why when the line is named.
  template <class Why>
  void skipped(long long number, std::string_view line, const Why& why) {
    if (!data_) {
      if (held_lines_++ == 0) held_from_ = number;
      if (!trim(line, " \t").empty()) {
        if (!header_first_) header_first_ = NumberedLine{number, std::string(line)};
        last_header_line_ = number;
        last_header_text_ = line;
      }
      if (held_.size() < NAMED_LINES) held_.push_back(named(number, line, why()));
      return;
    }
    if (result_.unread.size() < NAMED_LINES)
      result_.unread.push_back(named(number, line, why()));
    else
      ++result_.more_skipped;
  }

  // A line dropped because its depth came before; first() gives the line
  // it came on when the line is named.
  template <class First>
  void dropped(long long number, std::string_view line, const First& first) {
    if (result_.unread.size() < NAMED_LINES)
      result_.unread.push_back({{number, std::string(line)},
                                "its depth repeats line " + std::to_string(first()),
                                UnreadLine::dropped});
    else
      ++result_.more_dropped;
  }

  // The end of the range: lines held back with no data after them are no header.
  void finish() {
    if (!data_) {
      header_first_.reset();
      data_begin();
    }
  }

 private:
  static UnreadLine named(long long number, std::string_view line, std::string why) {
    const bool blank = trim(line, " \t").empty();
    return {{number, std::string(line)}, std::move(why),
            blank ? UnreadLine::blank : UnreadLine::skipped};
  }

  ReadResult& result_;
  bool data_ = false;
  long long held_from_ = 0;
  long long held_lines_ = 0;
  std::vector<UnreadLine> held_;
  std::optional<NumberedLine> header_first_;
  long long last_header_line_ = 0;
  std::string_view last_header_text_;
};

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
  std::size_t i = !s.empty() && s[0] == '"' ? 1 : 0;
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

std::vector<std::string> unread_lines(const ReadResult& result) {
  std::vector<std::string> out;
  if (result.header_first) {
    std::string header = "Header: ";
    if (result.header_to > result.header_from)
      header += "lines " + std::to_string(result.header_from) + " to " +
                std::to_string(result.header_to) + ", ";
    header += shown_line(*result.header_first);
    if (result.header_last) header += " to " + shown_line(*result.header_last);
    out.push_back(header + ".");
  }
  for (const UnreadLine& l : result.unread) {
    if (l.kind == UnreadLine::blank) {
      out.push_back("Skipped line " + std::to_string(l.line.number) + ": a blank line.");
      continue;
    }
    out.push_back((l.kind == UnreadLine::dropped ? "Dropped " : "Skipped ") + shown_line(l.line) +
                  ": " + l.why + ".");
  }
  const std::string dropped = result.more_dropped == 1 ? " as a repeated depth" : " as repeated depths";
  if (result.more_skipped > 0 && result.more_dropped > 0)
    out.push_back(model::counted_text(result.more_skipped, "more line") + " skipped and " +
                  std::to_string(result.more_dropped) + " dropped" + dropped + ".");
  else if (result.more_skipped > 0)
    out.push_back(model::counted_text(result.more_skipped, "more line") + " skipped.");
  else if (result.more_dropped > 0)
    out.push_back(model::counted_text(result.more_dropped, "more line") + " dropped" + dropped +
                  ".");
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
  UnreadTally unread(result);
  std::unordered_set<double> depths;  // -0.0 and 0.0 are one key
  std::vector<long long> row_lines;   // the line of each row, while rows are in line order
  std::vector<std::string_view> fields;
  std::string pointed;  // a field with its decimal commas made points

  Lines lines(text);
  std::string_view line;
  for (long long number = 1; lines.next(line); ++number) {
    if (number < settings.first_row) continue;
    if (settings.last_row && number > *settings.last_row) break;

    const bool data = looks_like_reading(line);
    result.data_lines += data ? 1 : 0;
    if (data) unread.data_begin();
    // The line gives no reading: where it failed, said only when it is named.
    const auto skip = [&](Fault fault, std::size_t k, std::string_view field) {
      if (trim(line, " \t").empty()) fault = Fault::blank;
      ++result.skipped;
      if (data) {
        ++result.skipped_data;
        if (!result.first_skipped_data)
          result.first_skipped_data = NumberedLine{number, std::string(line)};
      }
      unread.skipped(number, line, [&] {
        return fault == Fault::missing ? why_missing(k, columns[k].index, fields.size())
                                       : why_not_read(fault, k, columns[k].index, field);
      });
    };
    cutter.cut(line, needed, fields);
    std::array<double, 4> value{0.0, 0.0, 0.0, 0.0};
    std::size_t k = 0;
    for (; k < columns.size(); ++k) {
      if (columns[k].index >= fields.size()) break;
      std::string_view field = fields[columns[k].index];
      const std::string_view written = field;
      if (decimal_comma && field.find(',') != std::string_view::npos) {
        pointed.assign(field);
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        field = pointed;
      }
      const std::optional<double> v = field_number(field);
      if (!v || !std::isfinite(*v)) {
        skip(trim(written, " \t").empty() ? Fault::empty
             : v                           ? Fault::not_finite
                                           : Fault::not_number,
             k, written);
        break;
      }
      if (k == 0 && *v < 0) {
        skip(Fault::negative_depth, k, written);
        break;
      }
      value[k] = *v;
    }
    if (k < columns.size()) {
      if (columns[k].index >= fields.size()) skip(Fault::missing, k, {});
      continue;
    }

    Reading r;
    r.depth = value[0] * columns[0].factor;
    if (r.depth == 0) r.depth = 0.0;  // no negative zero
    const double qc = value[1] * columns[1].factor / 1000.0;
    const double fs = value[2] * columns[2].factor;
    r.u2 = columns.size() > 3 ? value[3] * columns[3].factor : 0.0;
    // A huge number times its unit factor can leave the double range.
    if (const std::size_t beyond = !std::isfinite(qc) ? 1 : !std::isfinite(fs) ? 2
                                   : !std::isfinite(r.u2) ? 3 : 0) {
      skip(Fault::too_large, beyond, fields[columns[beyond].index]);
      continue;
    }
    unread.data_begin();
    // The first record of a depth wins; its line is looked for only when
    // the drop is named.
    const double key = base::round_to(r.depth, 9);
    if (!depths.insert(key).second) {
      unread.dropped(number, line, [&] {
        std::size_t i = 0;
        while (base::round_to(result.rows[i].depth, 9) != key) ++i;
        return row_lines[i];
      });
      continue;
    }
    // Negative values, such as an instrument's -32768 for no reading, become 0.
    r.qc = qc > 0 ? qc : 0.0;
    r.fs = fs > 0 ? fs : 0.0;
    result.rows.push_back(r);
    row_lines.push_back(number);
    if (result.rows.size() > static_cast<std::size_t>(model::MAX_TABLE_ROWS))
      fail("CPT data exceeds the " + std::to_string(model::MAX_TABLE_ROWS) +
           "-row project limit. Select a smaller row range.");
  }
  unread.finish();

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
