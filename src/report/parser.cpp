/*
 * Turns an HTML report body into sections by parsing it with gumbo and walking the finished tree
 * as start, text and end events. Start tags open a buffer (heading, cell or paragraph) or clear
 * the table state, text fills the open buffers, and end tags turn them into a title, a cell, a row
 * or blocks. Finished blocks go through append, which files them by the current title, so a
 * heading has to close before the content that belongs to it. Pictures are decoded from Base64 and
 * appended at their start tag.
 */
#include "report/parser.h"

#include <gumbo.h>

#include <memory>

#include "base/errors.h"
#include "base/unicode_space.h"
#include "report/cells.h"

namespace tarvex::report {

namespace {

constexpr std::string_view PNG_SOURCE = "data:image/png;base64,";

std::string stripped(std::string_view text) { return std::string(base::trim_space(text)); }

// Carriage returns and line feeds off both ends; blanks stay.
std::string without_outer_breaks(std::string_view text) {
  const auto first = text.find_first_not_of("\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of("\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> header_texts(const Row& cells) {
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const Cell& c : cells) out.push_back(cell_text(c));
  return out;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

struct GumboDeleter {
  void operator()(GumboOutput* output) const {
    // The tree has to be freed with the options it was parsed with, since they carry gumbo's
    // allocator.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};

std::string tag_name(const GumboElement& element) {
  // Gumbo has no name for a tag it doesn't know, so the name is cut out of the source text: "<Foo
  // a=1>" gives "Foo", then "foo". The piece is a copy, which leaves the tree unchanged.
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  std::string name(piece.data, piece.length);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// The tree gumbo builds, replayed as tokenizer events: a start tag, the
// children, an end tag (void elements included); text as it was resolved.
void replay(const GumboNode* node, ReportParser& parser) {
  switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
      for (unsigned i = 0; i < node->v.document.children.length; ++i)
        replay(static_cast<const GumboNode*>(node->v.document.children.data[i]), parser);
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& element = node->v.element;
      const std::string tag = tag_name(element);
      std::vector<std::pair<std::string, std::string>> attributes;
      for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        attributes.emplace_back(a->name, a->value);
      }
      parser.handle_starttag(tag, attributes);
      for (unsigned i = 0; i < element.children.length; ++i)
        replay(static_cast<const GumboNode*>(element.children.data[i]), parser);
      parser.handle_endtag(tag);
      return;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    case GUMBO_NODE_WHITESPACE:
      parser.handle_data(node->v.text.text);
      return;
    case GUMBO_NODE_COMMENT:
      return;
  }
}

}  // namespace

std::string lenient_base64(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int have = 0;   // bits waiting in `bits`
  int quads = 0;  // data characters of the current group of four
  int padding = 0;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80)
      throw ValueError("string argument should contain only ASCII characters");
    if (c == '=') {
      // Padding counts only after two or more data characters; an earlier "=" is skipped. For
      // "TQ==" quads is 2, so the first "=" makes 3 and the second makes 4, which ends the
      // reading.
      if (quads >= 2 && quads + ++padding >= 4) break;  // the group is complete
      continue;
    }
    const int v = base64_value(c);
    if (v < 0) continue;
    // Data after an incomplete padding carries on the same group, so the padding seen so far no
    // longer counts.
    padding = 0;
    bits = (bits << 6) | static_cast<unsigned>(v);
    have += 6;
    quads = (quads + 1) % 4;
    // At most 12 bits wait here, so older bits shifted out of the top of `bits` don't matter. For
    // "TQ" the values 19 and 16 make 1232 with 12 bits waiting; shifted right by 4 that is 77,
    // "M", and the 4 left over are never written.
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  if (quads == 1)
    throw ValueError("Invalid base64-encoded string: a group holds a single data character");
  if (quads != 0 && quads + padding < 4) throw ValueError("Incorrect padding");
  return out;
}

void ReportParser::feed(std::string_view html) {
  // Owned here so that the tree is freed even when a handler throws during the replay.
  std::unique_ptr<GumboOutput, GumboDeleter> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
  if (!output) throw ValueError("The report body could not be read as HTML.");
  replay(output->document, *this);
}

void ReportParser::handle_starttag(
    std::string_view tag, const std::vector<std::pair<std::string, std::string>>& attributes) {
  if (tag == "h2" || tag == "h3") {
    heading = std::string();
  } else if (tag == "table") {
    rows.clear();
    headers.clear();
    header_names_.clear();
  } else if (tag == "tr") {
    row.clear();
  } else if (tag == "td" || tag == "th") {
    cell = std::string();
    cell_tag = std::string(tag);
  } else if (tag == "p" || tag == "li" || tag == "pre") {
    paragraph = std::string();
  } else if (tag == "img") {
    std::string source;
    for (const auto& [name, value] : attributes)  // a later duplicate wins
      if (name == "src") source = value;
    if (source.starts_with(PNG_SOURCE))
      append(Image{title, lenient_base64(std::string_view(source).substr(source.find(',') + 1))});
  }
}

void ReportParser::handle_data(std::string_view text) {
  // Text goes to each open buffer, and tags the parser doesn't handle leave the buffers alone, so
  // the words inside inline markup stay part of the surrounding text.
  if (heading) *heading += text;
  if (cell) *cell += text;
  if (paragraph) *paragraph += text;
}

void ReportParser::handle_endtag(std::string_view tag) {
  if ((tag == "h2" || tag == "h3") && heading) {
    title = stripped(*heading);
    heading.reset();
    // The empty paragraph opens the section at once, so paragraphs that follow have one to join.
    // An h3 only changes the title; its section opens when a table or picture arrives.
    if (tag == "h2") append(Paragraph{});
  } else if ((tag == "td" || tag == "th") && cell) {
    Cell value = stripped(*cell);
    // The cell isn't in the row yet, so row.size() is its own column index. Header cells, cells
    // under "Project" and those in name columns stay text even when they look like numbers.
    if (tag == "td" && title != "Project" && !name_column(header_names_, row.size(), row))
      if (auto n = number(std::get<std::string>(value))) value = std::move(*n);
    row.push_back(std::move(value));
    cell.reset();
  } else if (tag == "tr") {
    // The last cell closed decides what the row is: after a th it replaces the headers and isn't
    // stored as data.
    if (cell_tag == "th") {
      headers = row;
      header_names_ = header_texts(headers);
    } else if (!row.empty()) rows.push_back(row);
  } else if (tag == "table") {
    end_table();
  } else if ((tag == "p" || tag == "li" || tag == "pre") && paragraph) {
    end_paragraph(tag);
  }
}

void ReportParser::end_table() {
  const std::vector<std::string>& names = header_names_;
  // A table may be split by columns into several blocks. Each is appended under the same current
  // title, so the parts land in one section, and the group's indexes pick the same columns from
  // the headers and from each row.
  const auto groups = column_groups(names.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto& group = groups[g];
    Table block{part_title(title, g + 1, groups.size()), {}, {}};
    for (std::size_t c : group) block.headers.push_back(names[c]);
    for (const Row& r : rows) {
      Row cells;
      cells.reserve(group.size());
      for (std::size_t c : group) {
        if (c >= r.size())
          throw LookupError("A row of the table '" + title +
                            "' has fewer cells than its header row.");
        cells.push_back(r[c]);
      }
      block.rows.push_back(std::move(cells));
    }
    append(std::move(block));
  }
}

void ReportParser::end_paragraph(std::string_view tag) {
  const std::string text = stripped(*paragraph);
  if (!text.empty()) {
    // Preformatted text is taken from the raw buffer, because the stripped copy would lose the
    // first line's indentation.
    Block block = tag == "pre" ? Block(Preformatted{without_outer_breaks(*paragraph)})
                               : Block(Paragraph{text});
    if (!report.empty()) {
      report.back().blocks.push_back(std::move(block));
    } else if (paragraph->find("Input data only") != std::string::npos) {
      title = "Analysis status";
      append(Paragraph{text});
    }
  }
  paragraph.reset();
}

void ReportParser::append(Block block) {
  // Only the last section is compared, so a title that comes back after another one opens a second
  // section.
  if (!report.empty() && report.back().title == title) {
    report.back().blocks.push_back(std::move(block));
    return;
  }
  // The count is taken before the new section is added and includes a project section: with
  // "project" first, the next key is "section-1".
  const std::string key =
      title == "Project" ? std::string("project") : "section-" + std::to_string(report.size());
  report.push_back(Section{key, title, {std::move(block)}});
}

}  // namespace tarvex::report
