#include "report/xlsx.h"

#include <xlsxwriter.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <map>
#include <type_traits>

#include "base/errors.h"
#include "base/files.h"
#include "report/atomic_output.h"
#include "report/low_memory.h"
#include "report/progress.h"
#include "report/xml_safe.h"

namespace tarvex::report {

namespace {

constexpr std::string_view EMPTY_SHEET = "Empty";
constexpr std::string_view EMPTY_TEXT = "(no tables in the selected sections)";
constexpr std::size_t STEM_UNITS = 28;
constexpr std::size_t NAME_UNITS = 31;
constexpr int MIN_WIDTH = 11;
constexpr int MAX_WIDTH = 36;

lxw_color_t rgb(std::string_view hex) {
  return lxw_color_t(std::stoul(std::string(hex), nullptr, 16));
}

// The first units UTF-16 units of text, one fewer where the cut would split
// a surrogate pair.
QString left_units(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
  return text.left(units);
}

void check(lxw_error error) {
  if (error != LXW_NO_ERROR)
    throw ValueError(std::string("The spreadsheet could not be made: ") + lxw_strerror(error) +
                     ".");
}

// Characters as the column widths count them: code points.
std::size_t characters(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

struct Formats {
  lxw_format* band;
  lxw_format* header;
  lxw_format* body[2];  // by stripe parity: rows 3, 5, ... then 4, 6, ...
};

void set_font(lxw_format* f, double size, bool bold) {
  format_set_font_name(f, std::string(FONT).c_str());
  format_set_font_size(f, size);
  if (bold) format_set_bold(f);
}

void set_edges(lxw_format* f) {
  format_set_border(f, LXW_BORDER_THIN);
  format_set_border_color(f, rgb(CELL_EDGE));
}

void set_fill(lxw_format* f, std::string_view paint_color) {
  format_set_pattern(f, LXW_PATTERN_SOLID);
  format_set_bg_color(f, rgb(paint_color));
}

Formats make_formats(lxw_workbook* book) {
  Formats f{};
  f.band = workbook_add_format(book);
  set_font(f.band, 12, true);
  format_set_font_color(f.band, 0xFFFFFF);
  set_fill(f.band, BRAND);
  format_set_align(f.band, LXW_ALIGN_VERTICAL_CENTER);

  f.header = workbook_add_format(book);
  set_font(f.header, 9, true);
  format_set_font_color(f.header, 0x1F3648);
  set_fill(f.header, HEAD_BG);
  set_edges(f.header);
  format_set_align(f.header, LXW_ALIGN_CENTER);
  format_set_align(f.header, LXW_ALIGN_VERTICAL_CENTER);
  format_set_text_wrap(f.header);

  for (int parity = 0; parity < 2; ++parity) {
    lxw_format* body = f.body[parity] = workbook_add_format(book);
    set_font(body, 9, false);
    set_edges(body);
    format_set_align(body, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(body);
    if (parity == 1) set_fill(body, STRIPE);
  }
  return f;
}

void write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell,
                lxw_format* format) {
  check(std::visit(
      [&](const auto& value) -> lxw_error {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Num>) {
          return worksheet_write_number(sheet, row, col, value.value(), format);
        } else if constexpr (std::is_same_v<T, bool>) {
          return worksheet_write_boolean(sheet, row, col, value, format);
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
          return worksheet_write_number(sheet, row, col, double(value), format);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return worksheet_write_string(sheet, row, col, value.c_str(), format);
        } else {
          return worksheet_write_blank(sheet, row, col, format);
        }
      },
      cell));
}

void write_table_sheet(lxw_workbook* book, const Formats& formats, const Table& table,
                       const std::string& label, const std::string& name) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
  if (!sheet) throw ValueError("The spreadsheet could not be made: a sheet was refused.");
  worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);

  const auto n = lxw_col_t(table.headers.size());
  if (n > 1) check(worksheet_merge_range(sheet, 0, 0, 0, n - 1, label.c_str(), formats.band));
  else check(worksheet_write_string(sheet, 0, 0, label.c_str(), formats.band));
  check(worksheet_set_row(sheet, 0, 24, nullptr));
  // A table without columns has nothing to head or filter: its band alone.
  if (n == 0) return;

  for (lxw_col_t c = 0; c < n; ++c)
    check(worksheet_write_string(sheet, 1, c, table.headers[c].c_str(), formats.header));
  check(worksheet_set_row(sheet, 1, 28, nullptr));

  std::vector<int> widths;
  for (lxw_col_t c = 0; c < n; ++c) {
    std::size_t longest = characters(table.headers[c]);
    for (const Row& row : table.rows)
      if (c < row.size()) longest = std::max(longest, characters(cell_text(row[c])));
    const int width =
        std::clamp(int(std::min<std::size_t>(longest, 1000)) + 2, MIN_WIDTH, MAX_WIDTH);
    widths.push_back(width);
    check(worksheet_set_column(sheet, c, c, width, nullptr));
  }

  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const Row& row = table.rows[i];
    const auto sheet_row = lxw_row_t(2 + i);
    lxw_format* body = formats.body[i % 2];
    int lines = 1;
    for (lxw_col_t c = 0; c < n; ++c) {
      const Cell cell = c < row.size() ? row[c] : Cell{};
      write_cell(sheet, sheet_row, c, cell, body);
      if (std::holds_alternative<std::string>(cell))
        lines = std::max(lines, wrapped_lines(std::get<std::string>(cell), widths[c]));
    }
    // Readers size no row to its wrapped text by themselves: a long value
    // would overlap the rows below it.
    if (lines > 1) check(worksheet_set_row(sheet, sheet_row, row_height(lines), nullptr));
  }
  worksheet_freeze_panes(sheet, 2, 0);
  if (!table.rows.empty())
    check(worksheet_autofilter(sheet, 1, 0, lxw_row_t(1 + table.rows.size()), n - 1));
  check(worksheet_repeat_rows(sheet, 0, 1));
  if (n > 5) worksheet_set_landscape(sheet);
  else worksheet_set_portrait(sheet);
  worksheet_fit_to_pages(sheet, 1, 0);
}

// Frees a workbook that was not closed (a failure on the way).
struct Book {
  lxw_workbook* book;
  ~Book() {
    if (book) lxw_workbook_free(book);
  }
};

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

QString sheet_stem(std::string_view base) {
  QString stem = QString::fromUtf8(base.data(), qsizetype(base.size()));
  stem.remove(QRegularExpression(R"([\[\]:*?/\\])"));
  // "Pile / water settings" without its slash keeps one blank, not two.
  stem.replace(QRegularExpression(" {2,}"), QStringLiteral(" "));
  return stem.trimmed();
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

}  // namespace

std::string sheet_name(std::string_view base, SheetNames& used, bool keep_ends) {
  const QString stem = sheet_stem(base);
  QString name;
  for (int number = 1;; ++number) {
    const QString suffix = number == 1 ? QString() : QString("_%1").arg(number);
    const qsizetype room = qsizetype(NAME_UNITS) - suffix.size();
    QString head = stem;
    const QString mark = part_mark(stem);
    if (stem.size() > room && !mark.isEmpty() && mark.size() < room - 1) {
      const QString title = stem.chopped(mark.size());
      const qsizetype title_room = room - mark.size();
      head = without_trailing_separators(keep_ends ? cut_middle(title, title_room)
                                                   : whole_words(title, title_room)) +
             mark;
    } else if (stem.size() > room) {
      head = keep_ends ? cut_middle(stem, room)
                       : left_units(stem, std::min(room, qsizetype(STEM_UNITS)));
    }
    while (head.startsWith('\'')) head.remove(0, 1);
    while (head.endsWith('\'')) head.chop(1);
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
  auto end_cut = [](const QString& stem) {
    const QString mark = part_mark(stem);
    if (!mark.isEmpty())
      return stem.size() > qsizetype(NAME_UNITS)
                 ? without_trailing_separators(
                       whole_words(stem.chopped(mark.size()), NAME_UNITS - mark.size())) +
                       mark
                 : stem;
    return stem.size() > qsizetype(STEM_UNITS) ? left_units(stem, STEM_UNITS) : stem;
  };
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

int write_xlsx(const Document& original, const std::string& path, std::string_view title_in) {
  const Document report = xml_safe(original);
  const std::string title = xml_safe(title_in);
  std::string folder = base::folder_of(path);
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = folder.data();
  Book owned{workbook_new_opt(path.c_str(), &options)};
  if (!owned.book) fail_for_memory();
  lxw_workbook* book = owned.book;

  std::string author(__app_name__);
  lxw_doc_properties properties{};
  properties.title = const_cast<char*>(title.c_str());
  properties.author = author.data();
  check(workbook_set_properties(book, &properties));

  const Formats formats = make_formats(book);
  std::vector<SheetTable> labels;
  // Named values are a table of two columns here too.
  auto title_of = [](const Block& block) -> const std::string* {
    if (const auto* table = std::get_if<Table>(&block)) return &table->title;
    if (const auto* values = std::get_if<KeyValues>(&block)) return &values->title;
    return nullptr;
  };
  for (const Section& section : report)
    for (const Block& block : section.blocks)
      if (const std::string* title = title_of(block))
        labels.push_back({title->empty() ? section.title : *title, section.title});
  const std::vector<std::string> names = sheet_names(labels);
  int n_tables = 0;
  for (const Section& section : report) {
    for (const Block& block : section.blocks) {
      if (!title_of(block)) continue;
      const auto* values = std::get_if<KeyValues>(&block);
      write_table_sheet(book, formats, values ? as_table(*values) : std::get<Table>(block),
                        labels[std::size_t(n_tables)].label, names[std::size_t(n_tables)]);
      report_progress("tables", n_tables + 1);
      ++n_tables;
    }
  }
  if (n_tables == 0) {
    SheetNames used;
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheet_name(EMPTY_SHEET, used).c_str());
    if (!sheet) throw ValueError("The spreadsheet could not be made: a sheet was refused.");
    check(worksheet_write_string(sheet, 0, 0, std::string(EMPTY_TEXT).c_str(), nullptr));
  }

  owned.book = nullptr;  // closed or not, workbook_close frees it
  errno = 0;
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    if (errno != 0) throw base::SystemCallError(errno);
    throw OSError(std::string("The spreadsheet could not be saved: ") + lxw_strerror(closed) + ".");
  }
  return n_tables;
}

int export_xlsx(const Document& report, const std::filesystem::path& target, std::string_view title) {
  int sheets = 0;
  atomic_output(target, [&](const std::string& path) { sheets = write_xlsx(report, path, title); });
  return sheets;
}

}  // namespace tarvex::report
