#include "report/xlsx.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "base/clock.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/numtext.h"
#include "report/atomic_output.h"
#include "report/plan.h"
#include "report/precision.h"
#include "report/progress.h"
#include "report/style.h"
#include "report/xlsx_theme.h"
#include "report/xml_safe.h"
#include "report/zip_package.h"
#include "report/qt_text.h"

namespace tarvex::report {

namespace {

constexpr std::string_view EMPTY_SHEET = "Empty";
constexpr std::string_view EMPTY_TEXT = "(no tables in the selected sections)";
constexpr std::size_t STEM_UNITS = 28;
constexpr std::size_t NAME_UNITS = 31;
constexpr int MIN_WIDTH = 11;
constexpr int MAX_WIDTH = 36;

// The first units UTF-16 units of text, one fewer where the cut would split
// a surrogate pair.
QString left_units(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
  return text.left(units);
}

// Characters as the column widths count them: code points.
std::size_t characters(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string escaped(std::string_view text, bool attribute = false) {
  std::string out;
  append_xml_escaped(out, text, attribute);
  return out;
}

// A number as a cell or an attribute holds it: printf's "%.16G".
std::string number_text(double x) {
  std::string text = base::format_g(x, 16);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

// "A", "B", ..., "Z", "AA", ...
std::string column_name(std::size_t column) {
  std::string name;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), char('A' + (n - 1) % 26));
  return name;
}

std::string cell_name(std::size_t row, std::size_t column) {
  return column_name(column) + std::to_string(row + 1);
}

// A sheet name as a formula names it: quoted (its quotes doubled) unless it
// is only letters, digits, "_" and ".".
std::string quoted_sheet(std::string_view name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
  if (plain) return std::string(name);
  std::string out = "'";
  for (const char c : name) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The cell formats of the workbook, each written into the styles once it
// is used, in the order of first use.
enum class Look { band, header, body, stripe };

struct Font {
  double size;
  bool bold;
  std::string_view color;  // "" for the theme's text colour
};

Font font_of(Look look) {
  switch (look) {
    case Look::band:
      return {12, true, "FFFFFF"};
    case Look::header:
      return {9, true, "1F3648"};
    default:
      return {9, false, ""};
  }
}

std::string_view fill_of(Look look) {
  switch (look) {
    case Look::band:
      return BRAND;
    case Look::header:
      return HEAD_BG;
    case Look::stripe:
      return STRIPE;
    default:
      return "";
  }
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// What the sheets leave for the parts after them: the shared strings in
// order of first use, and the formats in order of first use.
class Shared {
 public:
  std::size_t string_index(const std::string& text) {
    ++uses_;
    const auto [it, added] = index_.emplace(text, strings_.size());
    if (added) strings_.push_back(text);
    return it->second;
  }
  // The style index ("s") of look: 1 for the first used, 2 for the next ...
  // decimals: a number format of that many decimals; none: the general one.
  std::size_t style_index(Look look, std::optional<int> decimals = std::nullopt) {
    const Style style{look, decimals.value_or(-1)};
    std::size_t& index = styles_[style];
    if (index == 0) {
      used_.push_back(style);
      index = used_.size();
    }
    return index;
  }

  std::string strings_part() const;
  std::string styles_part() const;

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> strings_;
  std::size_t uses_ = 0;
  // A look and the decimals of its number format (-1: general).
  using Style = std::pair<Look, int>;
  std::map<Style, std::size_t> styles_;
  std::vector<Style> used_;
};

constexpr std::string_view XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view DOCUMENT_REL_NS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Shared::strings_part() const {
  std::string out(XML_HEAD);
  out += "<sst xmlns=\"" + std::string(MAIN_NS) + "\" count=\"" + std::to_string(uses_) +
         "\" uniqueCount=\"" + std::to_string(strings_.size()) + "\">";
  for (const std::string& text : strings_) {
    const bool keep_blanks =
        !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                          std::isspace(static_cast<unsigned char>(text.back())));
    out += keep_blanks ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    for (const char c : text) {
      // Controls the XML cleaning kept (carriage returns) as Excel escapes them.
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && c != '\t' && c != '\n') {
        char code[8];
        std::snprintf(code, sizeof code, "_x%04X_", u);
        out += code;
      } else {
        append_xml_escaped(out, std::string_view(&c, 1));
      }
    }
    out += "</t></si>";
  }
  return out + "</sst>";
}

std::string Shared::styles_part() const {
  // Fonts, fills and borders of the used formats, each kept once.
  std::vector<Font> fonts{{11, false, ""}};
  std::vector<std::string_view> fills;
  auto font_id = [&](const Font& f) {
    for (std::size_t i = 1; i < fonts.size(); ++i)
      if (fonts[i].size == f.size && fonts[i].bold == f.bold && fonts[i].color == f.color) return i;
    fonts.push_back(f);
    return fonts.size() - 1;
  };
  auto fill_id = [&](std::string_view color) -> std::size_t {
    if (color.empty()) return 0;
    for (std::size_t i = 0; i < fills.size(); ++i)
      if (fills[i] == color) return i + 2;
    fills.push_back(color);
    return fills.size() + 1;
  };
  // Number formats: "0" and "0.00" are built in (1 and 2), others are the
  // workbook's own from 164.
  std::vector<int> own_formats;
  auto format_id = [&](int decimals) -> int {
    if (decimals < 0) return 0;
    if (decimals == 0) return 1;
    if (decimals == 2) return 2;
    const auto at = std::find(own_formats.begin(), own_formats.end(), decimals);
    if (at != own_formats.end()) return 164 + int(at - own_formats.begin());
    own_formats.push_back(decimals);
    return 164 + int(own_formats.size()) - 1;
  };
  bool edges = false;
  std::string xfs = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (const auto& [look, decimals] : used_) {
    const std::size_t font = font_id(font_of(look));
    const std::size_t fill = fill_id(fill_of(look));
    const bool edged = look != Look::band;
    const int format = format_id(decimals);
    edges = edges || edged;
    xfs += "<xf numFmtId=\"" + std::to_string(format) + "\" fontId=\"" + std::to_string(font) +
           "\" fillId=\"" + std::to_string(fill) + "\" borderId=\"" + (edged ? "1" : "0") +
           "\" xfId=\"0\"" + (format ? " applyNumberFormat=\"1\"" : "") + " applyFont=\"1\"" +
           (fill ? " applyFill=\"1\"" : "") + (edged ? " applyBorder=\"1\"" : "") +
           " applyAlignment=\"1\">";
    switch (look) {
      case Look::band:
        xfs += "<alignment vertical=\"center\"/>";
        break;
      case Look::header:
        xfs += "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/>";
        break;
      default:
        xfs += "<alignment vertical=\"top\" wrapText=\"1\"/>";
    }
    xfs += "</xf>";
  }

  std::string out(XML_HEAD);
  out += "<styleSheet xmlns=\"" + std::string(MAIN_NS) + "\">";
  if (!own_formats.empty()) {
    out += "<numFmts count=\"" + std::to_string(own_formats.size()) + "\">";
    for (std::size_t i = 0; i < own_formats.size(); ++i)
      out += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"0." +
             std::string(std::size_t(own_formats[i]), '0') + "\"/>";
    out += "</numFmts>";
  }
  out += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const Font& f = fonts[i];
    out += "<font>";
    if (f.bold) out += "<b/>";
    out += "<sz val=\"" + number_text(f.size) + "\"/>";
    out += f.color.empty() ? "<color theme=\"1\"/>" : "<color rgb=\"FF" + upper(f.color) + "\"/>";
    out += "<name val=\"" + (i == 0 ? std::string("Calibri") : escaped(FONT, true)) +
           "\"/><family val=\"2\"/>";
    if (i == 0) out += "<scheme val=\"minor\"/>";
    out += "</font>";
  }
  out += "</fonts><fills count=\"" + std::to_string(fills.size() + 2) +
         "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
         "patternType=\"gray125\"/></fill>";
  for (const std::string_view color : fills)
    out += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF" + upper(color) +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
  out += "</fills><borders count=\"" + std::string(edges ? "2" : "1") +
         "\"><border><left/><right/><top/><bottom/><diagonal/></border>";
  if (edges) {
    const std::string edge = "<color rgb=\"FF" + upper(CELL_EDGE) + "\"/>";
    out += "<border><left style=\"thin\">" + edge + "</left><right style=\"thin\">" + edge +
           "</right><top style=\"thin\">" + edge + "</top><bottom style=\"thin\">" + edge +
           "</bottom><diagonal/></border>";
  }
  out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
         "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
         std::to_string(used_.size() + 1) + "\">" + xfs +
         "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
         "builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" "
         "defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
         "</styleSheet>";
  return out;
}

// A column width as Excel keeps it for a width in characters of the default
// font's digits (7 pixels each, 5 of padding), in 1/256 of a character.
double stored_width(int characters) {
  const double pixels = std::floor(characters * 7 + 0.5) + 5;
  return std::floor(pixels / 7 * 256) / 256;
}

// One table's sheet: a title band over the columns (merged), the header
// row, the striped body rows; frozen under the header, filtered, the two top
// rows repeated on every printed page, fitted to the page width, with
// page_header (header codes) at the top of every printed page and "Page N
// of M" at its foot.
std::string table_sheet(const Table& table, const std::string& label, bool first,
                        std::string_view page_header, Shared& shared) {
  const std::size_t n = table.headers.size();
  const std::size_t last_row = n == 0 ? 0 : 1 + table.rows.size();
  std::string out(XML_HEAD);
  out += "<worksheet xmlns=\"" + std::string(MAIN_NS) + "\" xmlns:r=\"" +
         std::string(DOCUMENT_REL_NS) + "\">";
  if (n > 0) out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  out += "<dimension ref=\"A1";
  if (n > 1 || last_row > 0) out += ":" + cell_name(last_row, n == 0 ? 0 : n - 1);
  out += "\"/><sheetViews><sheetView showGridLines=\"0\"";
  if (first) out += " tabSelected=\"1\"";
  out += " workbookViewId=\"0\"";
  if (n > 0)
    out += "><pane ySplit=\"2\" topLeftCell=\"A3\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\"/></sheetView>";
  else out += "/>";
  out += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";

  std::vector<int> widths;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t longest = characters(table.headers[c]);
    for (const Row& row : table.rows)
      if (c < row.size()) longest = std::max(longest, characters(cell_text(row[c])));
    widths.push_back(std::clamp(int(std::min<std::size_t>(longest, 1000)) + 2, MIN_WIDTH, MAX_WIDTH));
  }
  if (n > 0) {
    out += "<cols>";
    for (std::size_t c = 0; c < n; ++c)
      out += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) +
             "\" width=\"" + number_text(stored_width(widths[c])) + "\" customWidth=\"1\"/>";
    out += "</cols>";
  }

  const std::string spans = " spans=\"1:" + std::to_string(std::max<std::size_t>(n, 1)) + "\"";
  auto string_cell = [&](std::size_t row, std::size_t col, const std::string& text, Look look) {
    out += "<c r=\"" + cell_name(row, col) + "\" s=\"" + std::to_string(shared.style_index(look)) +
           "\" t=\"s\"><v>" + std::to_string(shared.string_index(text)) + "</v></c>";
  };
  out += "<sheetData><row r=\"1\"" + spans + " ht=\"24\" customHeight=\"1\">";
  string_cell(0, 0, label, Look::band);
  for (std::size_t c = 1; c < n; ++c)
    out += "<c r=\"" + cell_name(0, c) + "\" s=\"" + std::to_string(shared.style_index(Look::band)) +
           "\"/>";
  out += "</row>";
  if (n > 0) {
    out += "<row r=\"2\"" + spans + " ht=\"28\" customHeight=\"1\">";
    for (std::size_t c = 0; c < n; ++c) string_cell(1, c, table.headers[c], Look::header);
    out += "</row>";
  }
  for (std::size_t i = 0; n > 0 && i < table.rows.size(); ++i) {
    const Row& row = table.rows[i];
    const Look look = i % 2 == 0 ? Look::body : Look::stripe;
    int lines = 1;
    for (std::size_t c = 0; c < n; ++c)
      if (c < row.size())
        if (const auto* text = std::get_if<std::string>(&row[c]))
          lines = std::max(lines, wrapped_lines(*text, widths[c]));
    // Readers size no row to its wrapped text by themselves: a long value
    // would overlap the rows below it.
    out += "<row r=\"" + std::to_string(i + 3) + "\"" + spans;
    if (lines > 1) out += " ht=\"" + number_text(row_height(lines)) + "\" customHeight=\"1\"";
    out += ">";
    for (std::size_t c = 0; c < n; ++c) {
      const Cell cell = c < row.size() ? row[c] : Cell{};
      const std::string at = cell_name(i + 2, c);
      const std::string style = std::to_string(shared.style_index(look));
      std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
              string_cell(i + 2, c, value, look);
            } else if constexpr (std::is_same_v<T, bool>) {
              out += "<c r=\"" + at + "\" s=\"" + style + "\" t=\"b\"><v>" + (value ? "1" : "0") +
                     "</v></c>";
            } else if constexpr (std::is_same_v<T, std::monostate>) {
              out += "<c r=\"" + at + "\" s=\"" + style + "\"/>";
            } else {
              double x;
              std::string shown = style;
              if constexpr (std::is_same_v<T, Num>) {
                x = value.value();
                // The decimals the other formats print.
                if (const std::optional<int> decimals = shown_decimals(value))
                  shown = std::to_string(shared.style_index(look, decimals));
              } else {
                x = double(value);
              }
              out += "<c r=\"" + at + "\" s=\"" + shown + "\"><v>" + number_text(x) + "</v></c>";
            }
          },
          cell);
    }
    out += "</row>";
  }
  out += "</sheetData>";
  if (n > 0 && !table.rows.empty())
    out += "<autoFilter ref=\"A2:" + cell_name(last_row, n - 1) + "\"/>";
  if (n > 1) out += "<mergeCells count=\"1\"><mergeCell ref=\"A1:" + cell_name(0, n - 1) + "\"/></mergeCells>";
  out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
         "footer=\"0.3\"/>";
  if (n > 0) {
    out += std::string("<pageSetup fitToHeight=\"0\" orientation=\"") +
           (n > 5 ? "landscape" : "portrait") + "\"/>";
    out += "<headerFooter><oddHeader>" + escaped(page_header) +
           "</oddHeader><oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter></headerFooter>";
  }
  return out + "</worksheet>";
}

// The sheet of a workbook without tables: one note.
std::string empty_sheet(Shared& shared) {
  std::string out(XML_HEAD);
  out += "<worksheet xmlns=\"" + std::string(MAIN_NS) + "\" xmlns:r=\"" +
         std::string(DOCUMENT_REL_NS) +
         "\"><dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" "
         "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>"
         "<row r=\"1\" spans=\"1:1\"><c r=\"A1\" t=\"s\"><v>" +
         std::to_string(shared.string_index(std::string(EMPTY_TEXT))) +
         "</v></c></row></sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
         "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
  return out;
}

}  // namespace

int wrapped_lines(std::string_view text, int width) {
  // The body font is smaller than the one the column width counts in, so a
  // line holds about the width less its margins.
  const std::size_t room = std::size_t(std::max(1, width - 2));
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Word by word: a word that does not fit starts the next line, a word
    // longer than a line takes lines of its own.
    std::size_t used = 0;
    int count = 1;
    std::size_t at = 0;
    while (at < line.size()) {
      std::size_t next = line.find(' ', at);
      if (next == std::string_view::npos) next = line.size();
      const std::size_t word = characters(std::string(line.substr(at, next - at)));
      const std::size_t need = used == 0 ? word : used + 1 + word;
      if (need <= room) {
        used = need;
      } else if (used == 0) {
        count += int((word - 1) / room);
        used = (word - 1) % room + 1;
      } else {
        ++count;
        count += int(word == 0 ? 0 : (word - 1) / room);
        used = word == 0 ? 0 : (word - 1) % room + 1;
      }
      at = next + 1;
    }
    lines += count;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

double row_height(int lines) { return 12.0 * lines + 3.0; }

namespace {

// text without the characters a sheet name may not hold.
QString without_forbidden(QString text) {
  static const QRegularExpression forbidden(R"([\[\]:*?/\\])");
  static const QRegularExpression blanks(" {2,}");
  text.remove(forbidden);
  // "Pile / water settings" without its slash keeps one blank, not two.
  text.replace(blanks, QStringLiteral(" "));
  return text.trimmed();
}

QString sheet_stem(std::string_view base) {
  return without_forbidden(qs(base));
}

// A word that only separates others ("·", "-", "|").
bool separator(const QString& word) {
  return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// text in at most units UTF-16 units: its first and its last words around an
// ellipsis, as many as fit, the last ones first. Too few words: its first
// units.
QString cut_middle(const QString& text, qsizetype units) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  auto joined = [&](qsizetype head_end, qsizetype tail_start) {
    qsizetype h = head_end, t = tail_start;
    while (h > 0 && separator(words[h - 1])) --h;
    while (t < words.size() && separator(words[t])) ++t;
    return words.mid(0, h).join(QLatin1Char(' ')) + QString::fromUtf8(" \u2026 ") +
           words.mid(t).join(QLatin1Char(' '));
  };
  if (words.size() < 3 || joined(1, words.size() - 1).size() > units)
    return left_units(text, units);
  qsizetype head_end = 1, tail_start = words.size() - 1;
  for (bool grew = true; grew && head_end < tail_start;) {
    grew = false;
    if (head_end < tail_start - 1 && joined(head_end, tail_start - 1).size() <= units) {
      --tail_start;
      grew = true;
    }
    if (head_end < tail_start - 1 && joined(head_end + 1, tail_start).size() <= units) {
      ++head_end;
      grew = true;
    }
  }
  return joined(head_end, tail_start);
}

QString lower(const QString& text) { return text.toLower(); }

// The " (part 2 of 5)" that ends the title of one part of a cut table: it is
// what tells the parts apart, so a name too long is cut before it.
QString part_mark(const QString& stem) {
  static const QRegularExpression mark(R"( \(part \d+ of \d+\)$)");
  const QRegularExpressionMatch match = mark.match(stem);
  return match.hasMatch() ? match.captured(0) : QString();
}

// The words of text that fit in units, or its first units when the first
// word does not.
QString whole_words(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  const QString cut = left_units(text, units);
  if (text[cut.size()] == QLatin1Char(' ')) return cut;
  const qsizetype blank = cut.lastIndexOf(QLatin1Char(' '));
  return blank > 0 ? cut.left(blank) : cut;
}

QString without_trailing_separators(QString text) {
  for (;;) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank < 0 || !separator(text.mid(blank + 1))) return text;
    text.truncate(blank);
  }
}

// A sheet's stem in room units: whole when it fits; else a cut table's
// title with its part mark short (" (2 of 5)"), and any other stem, cut between
// words (to STEM_UNITS) or, with keep_ends, to its first and last words; no
// separator left at the end of the cut.
QString cut_stem(const QString& stem, qsizetype room, bool keep_ends) {
  if (stem.size() <= room) return stem;
  auto cut = [&](const QString& text, qsizetype units) {
    return without_trailing_separators(keep_ends ? cut_middle(text, units)
                                                 : whole_words(text, units));
  };
  static const QRegularExpression numbers(R"(\(part (\d+) of (\d+)\)$)");
  const QString mark = part_mark(stem);
  const QRegularExpressionMatch parts = numbers.match(mark);
  if (parts.hasMatch()) {
    const QString short_mark = " (" + parts.captured(1) + " of " + parts.captured(2) + ")";
    if (short_mark.size() < room - 1)
      return cut(stem.chopped(mark.size()), room - short_mark.size()) + short_mark;
  }
  return cut(stem, keep_ends ? room : std::min(room, qsizetype(STEM_UNITS)));
}

// A text for a page header: "&" doubled (a single one starts a code), cut
// between words so that it takes at most units characters as written.
QString header_field(const QString& text, qsizetype units) {
  for (qsizetype room = units;; --room) {
    QString cut = whole_words(text, room);
    if (cut.size() < text.size())
      cut = without_trailing_separators(cut) + QString::fromUtf8("\u2026");
    cut.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (cut.size() <= units || room <= 1) return cut;
  }
}

}  // namespace

std::string page_header(std::string_view title, std::string_view number,
                        std::string_view sheet_title) {
  // Excel takes at most 255 characters of header, its codes included; and
  // a spreadsheet program clips, mid-word, a left part that runs into the
  // right one on a portrait page.
  constexpr qsizetype PROJECT_FIELD = 60;
  constexpr qsizetype TITLE_FIELD = 120;
  QString number_part = QString::fromStdString(project_line("", number)).replace('&', "&&");
  const qsizetype room = std::max<qsizetype>(PROJECT_FIELD - number_part.size(), 1);
  return ("&L" + header_field(qs(title), room) +
          number_part + "&R" +
          header_field(qs(sheet_title),
                       TITLE_FIELD))
      .toStdString();
}

std::string sheet_name(std::string_view base, SheetNames& used, bool keep_ends) {
  const QString stem = sheet_stem(base);
  QString name;
  for (int number = 1;; ++number) {
    const QString suffix = number == 1 ? QString() : QString("_%1").arg(number);
    const qsizetype room = qsizetype(NAME_UNITS) - suffix.size();
    // Cleaned again after the cut: whatever the cut and its marks add must
    // be legal too.
    QString head = without_forbidden(cut_stem(stem, room, keep_ends));
    while (head.startsWith('\'') || head.endsWith('\'')) {
      while (head.startsWith('\'')) head.remove(0, 1);
      while (head.endsWith('\'')) head.chop(1);
      head = head.trimmed();
    }
    name = (head.isEmpty() ? QString("Sheet") : head) + suffix;
    const QString lowered = lower(name);
    if (lowered != "history" && !used.count(lowered.toStdU16String())) {
      used.insert(lowered.toStdU16String());
      return name.toStdString();
    }
  }
}

std::vector<std::string> sheet_names(const std::vector<SheetTable>& tables) {
  // The section titles each label is found under.
  std::map<std::u16string, std::set<std::u16string>> sections;
  for (const SheetTable& t : tables)
    sections[lower(QString::fromStdString(t.label)).toStdU16String()].insert(
        lower(QString::fromStdString(t.section)).toStdU16String());
  std::vector<std::string> texts;
  for (const SheetTable& t : tables) {
    const QString label = lower(QString::fromStdString(t.label));
    const bool repeated = sections[label.toStdU16String()].size() > 1;
    const bool adds = label != lower(QString::fromStdString(t.section)) && !t.section.empty();
    texts.push_back(repeated && adds ? t.label + " \u00b7 " + t.section : t.label);
  }
  // A text cut at its end that another, different text would be cut to as
  // well keeps its ends instead.
  // What a cut at the end makes of a text, and whether it is cut at all.
  auto end_cut = [](const QString& stem) { return cut_stem(stem, NAME_UNITS, false); };
  std::map<std::u16string, std::set<std::u16string>> cut_to;
  for (const std::string& text : texts) {
    const QString stem = sheet_stem(text);
    cut_to[lower(end_cut(stem)).toStdU16String()].insert(lower(stem).toStdU16String());
  }
  SheetNames used;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const QString stem = sheet_stem(texts[i]);
    const bool qualified = texts[i] != tables[i].label;
    const bool ambiguous = cut_to[lower(end_cut(stem)).toStdU16String()].size() > 1;
    names.push_back(sheet_name(texts[i], used, qualified || ambiguous));
  }
  return names;
}

namespace {

// What the first pass keeps of each table: its sheet's label and name, and
// its size for the workbook's defined names.
struct PlannedSheet {
  std::string label;
  std::string name;
  std::size_t columns = 0;
  std::size_t rows = 0;
};

const std::string* title_of(const Block& block) {
  if (const auto* table = std::get_if<Table>(&block)) return &table->title;
  if (const auto* values = std::get_if<KeyValues>(&block)) return &values->title;
  return nullptr;
}

// The UTC time of now in whole seconds, as core properties want it.
std::string w3c_now_text() {
  const std::time_t t = std::chrono::system_clock::to_time_t(base::wall_clock()());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

struct DefinedName {
  std::string name;   // "_xlnm._FilterDatabase", "_xlnm.Print_Titles"
  std::size_t sheet;  // its index
  std::string formula;
  bool hidden;
};

// The names of the filters and the print titles, in the order a workbook
// lists them: by name, then by the sheet as formulas name it, each without
// regard to letter case.
std::vector<DefinedName> defined_names(const std::vector<PlannedSheet>& sheets) {
  std::vector<DefinedName> names;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const PlannedSheet& s = sheets[i];
    if (s.columns == 0) continue;
    const std::string sheet = quoted_sheet(s.name);
    if (s.rows > 0)
      names.push_back({"_xlnm._FilterDatabase", i,
                       sheet + "!$A$2:$" + column_name(s.columns - 1) + "$" +
                           std::to_string(s.rows + 2),
                       true});
    names.push_back({"_xlnm.Print_Titles", i, sheet + "!$1:$2", false});
  }
  auto lower = [](std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::stable_sort(names.begin(), names.end(), [&](const DefinedName& a, const DefinedName& b) {
    const std::string an = lower(a.name.substr(a.name.find('.') + 1));
    const std::string bn = lower(b.name.substr(b.name.find('.') + 1));
    if (an != bn) return an < bn;
    return lower(quoted_sheet(sheets[a.sheet].name)) < lower(quoted_sheet(sheets[b.sheet].name));
  });
  return names;
}

std::string workbook_content_types_part(std::size_t sheets) {
  const std::string office = "application/vnd.openxmlformats-officedocument.";
  std::string out(XML_HEAD);
  out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/docProps/app.xml\" ContentType=\"" +
         office + "extended-properties+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
         office + "spreadsheetml.styles+xml\"/><Override PartName=\"/xl/theme/theme1.xml\" "
                  "ContentType=\"" +
         office + "theme+xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"" + office +
         "spreadsheetml.sheet.main+xml\"/>";
  for (std::size_t i = 1; i <= sheets; ++i)
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
           ".xml\" ContentType=\"" + office + "spreadsheetml.worksheet+xml\"/>";
  out += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + office +
         "spreadsheetml.sharedStrings+xml\"/></Types>";
  return out;
}

std::string relationship(std::size_t id, std::string_view type, const std::string& target,
                         std::string_view base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/") {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(base) +
         std::string(type) + "\" Target=\"" + target + "\"/>";
}

std::string package_relationships_part() {
  std::string out(XML_HEAD);
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         relationship(1, "officeDocument", "xl/workbook.xml") +
         relationship(2, "metadata/core-properties", "docProps/core.xml",
                      "http://schemas.openxmlformats.org/package/2006/relationships/") +
         relationship(3, "extended-properties", "docProps/app.xml") + "</Relationships>";
  return out;
}

std::string workbook_relationships_part(std::size_t sheets) {
  std::string out(XML_HEAD);
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 1; i <= sheets; ++i)
    out += relationship(i, "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml");
  out += relationship(sheets + 1, "theme", "theme/theme1.xml") +
         relationship(sheets + 2, "styles", "styles.xml") +
         relationship(sheets + 3, "sharedStrings", "sharedStrings.xml") + "</Relationships>";
  return out;
}

std::string workbook_part(const std::vector<PlannedSheet>& sheets,
                          const std::vector<DefinedName>& names) {
  std::string out(XML_HEAD);
  out += "<workbook xmlns=\"" + std::string(MAIN_NS) + "\" xmlns:r=\"" +
         std::string(DOCUMENT_REL_NS) +
         "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
         "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" "
         "yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
  for (std::size_t i = 0; i < sheets.size(); ++i)
    out += "<sheet name=\"" + escaped(sheets[i].name, true) + "\" sheetId=\"" +
           std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  out += "</sheets>";
  if (!names.empty()) {
    out += "<definedNames>";
    for (const DefinedName& d : names)
      out += "<definedName name=\"" + d.name + "\" localSheetId=\"" + std::to_string(d.sheet) +
             "\"" + (d.hidden ? " hidden=\"1\"" : "") + ">" + escaped(d.formula) + "</definedName>";
    out += "</definedNames>";
  }
  return out + "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
}

std::string workbook_app_part(const std::vector<PlannedSheet>& sheets,
                              const std::vector<DefinedName>& names) {
  std::vector<std::string> ranges;
  for (const DefinedName& d : names)
    if (!d.hidden) ranges.push_back(quoted_sheet(sheets[d.sheet].name) + "!Print_Titles");
  std::string out(XML_HEAD);
  out += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "extended-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "docPropsVTypes\"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
         "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"" +
         std::string(ranges.empty() ? "2" : "4") +
         "\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
         "<vt:variant><vt:i4>" +
         std::to_string(sheets.size()) + "</vt:i4></vt:variant>";
  if (!ranges.empty())
    out += "<vt:variant><vt:lpstr>Named Ranges</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
           std::to_string(ranges.size()) + "</vt:i4></vt:variant>";
  out += "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
         std::to_string(sheets.size() + ranges.size()) + "\" baseType=\"lpstr\">";
  for (const PlannedSheet& s : sheets) out += "<vt:lpstr>" + escaped(s.name) + "</vt:lpstr>";
  for (const std::string& r : ranges) out += "<vt:lpstr>" + escaped(r) + "</vt:lpstr>";
  return out + "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
               "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>"
               "<AppVersion>12.0000</AppVersion></Properties>";
}

std::string workbook_core_part(std::string_view title) {
  const std::string now = w3c_now_text();
  std::string out(XML_HEAD);
  out += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
         "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>" +
         escaped(title) + "</dc:title><dc:creator>" + escaped(__app_name__) +
         "</dc:creator><cp:lastModifiedBy>" + escaped(__app_name__) +
         "</cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now +
         "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
         "</dcterms:modified></cp:coreProperties>";
  return out;
}

// The parts of the workbook of source, each sheet made as it is zipped.
// The first pass names the sheets; the second, inside the zipping, writes
// each table's sheet as its turn comes. Every text is cleaned for XML first.
std::vector<PackagePart> workbook_parts(DocumentSource& source, int& tables) {
  const std::string title = xml_safe(source.title());
  std::vector<SheetTable> labels;
  std::vector<PlannedSheet> sheets;
  Planner planner;
  {
    std::string section;
    plan_xml_safe(source, [&](const DocumentPiece& clean) {
      planner.take(clean);
      if (const auto* start = std::get_if<SectionStart>(&clean)) {
        section = start->title;
        return;
      }
      const Block& block = std::get<Block>(clean);
      const std::string* table_title = title_of(block);
      if (!table_title) return;
      labels.push_back({table_title->empty() ? section : *table_title, section});
      PlannedSheet s;
      s.label = labels.back().label;
      if (const auto* t = std::get_if<Table>(&block)) {
        s.columns = t->headers.size();
        s.rows = t->rows.size();
      } else {
        s.columns = 2;
        s.rows = std::get<KeyValues>(block).rows.size();
      }
      sheets.push_back(std::move(s));
    });
  }
  tables = int(sheets.size());
  const std::string number = planner.plan().number;
  const std::vector<std::string> names = sheet_names(labels);
  for (std::size_t i = 0; i < sheets.size(); ++i) sheets[i].name = names[i];
  if (sheets.empty()) {
    SheetNames used;
    sheets.push_back({std::string(EMPTY_SHEET), sheet_name(EMPTY_SHEET, used), 0, 0});
  }
  const std::vector<DefinedName> defined = defined_names(tables == 0 ? std::vector<PlannedSheet>{} : sheets);

  auto shared = std::make_shared<Shared>();
  std::vector<PackagePart> parts = {
      {"[Content_Types].xml", workbook_content_types_part(sheets.size())},
      {"_rels/.rels", package_relationships_part()},
      {"docProps/app.xml", workbook_app_part(sheets, defined)},
      {"docProps/core.xml", workbook_core_part(title)},
      {"xl/workbook.xml", workbook_part(sheets, defined)},
      {"xl/_rels/workbook.xml.rels", workbook_relationships_part(sheets.size())},
  };
  // The sheets in order, each reading the second pass on to its table.
  auto position = std::make_shared<std::size_t>(0);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string label = sheets[i].label;
    const std::string header = page_header(title, number, label);
    const bool empty = tables == 0;
    auto done = std::make_shared<bool>(false);
    parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                     {},
                     true,
                     [&source, shared, position, done, label, header, empty, i]() -> std::string {
                       if (*done) return {};
                       *done = true;
                       if (empty) return empty_sheet(*shared);
                       if (i == 0) source.rewind();
                       for (;;) {
                         std::optional<DocumentPiece> piece = source.next();
                         if (!piece)
                           throw InputError(
                               "The report changed between the passes of its spreadsheet writer.");
                         const DocumentPiece clean = xml_safe(*piece);
                         const auto* block = std::get_if<Block>(&clean);
                         if (!block || !title_of(*block)) continue;
                         report_progress("tables", (long long)++*position);
                         const auto* values = std::get_if<KeyValues>(block);
                         return table_sheet(values ? as_table(*values) : std::get<Table>(*block),
                                            label, i == 0, header, *shared);
                       }
                     }});
  }
  parts.push_back({"xl/theme/theme1.xml", std::string(XLSX_THEME)});
  auto once = [shared](std::string (Shared::*part)() const) {
    auto done = std::make_shared<bool>(false);
    return [shared, part, done]() -> std::string {
      if (*done) return {};
      *done = true;
      return ((*shared).*part)();
    };
  };
  parts.push_back({"xl/styles.xml", {}, true, once(&Shared::styles_part)});
  parts.push_back({"xl/sharedStrings.xml", {}, true, once(&Shared::strings_part)});
  return parts;
}

}  // namespace

int write_xlsx(DocumentSource& source, const std::string& path) {
  int tables = 0;
  std::vector<PackagePart> parts = workbook_parts(source, tables);
  write_package(parts, path);
  return tables;
}

int write_xlsx(const Document& report, const std::string& path, std::string_view title) {
  HeldDocument source(report, std::string(title));
  return write_xlsx(source, path);
}

int export_xlsx(DocumentSource& source, const std::filesystem::path& target) {
  int sheets = 0;
  atomic_output(target, [&](const std::string& path) { sheets = write_xlsx(source, path); });
  return sheets;
}

int export_xlsx(const Document& report, const std::filesystem::path& target, std::string_view title) {
  HeldDocument source(report, std::string(title));
  return export_xlsx(source, target);
}

}  // namespace tarvex::report
