/*
 * Makes report text fit to stand in XML: broken UTF-8 is replaced and characters XML forbids are
 * dropped. The document and piece overloads build cleaned copies and leave their input alone,
 * handing blocks to clean, which passes table cells on to its cell overload; each text ends in the
 * string overload of xml_safe, which reads it through decode_utf8. plan_xml_safe does the same for
 * a source, one piece at a time. Escaping of markup is a separate, later step that checks nothing
 * itself.
 */
#include "report/xml_safe.h"

#include <type_traits>

#include "report/plan.h"
#include "report/style.h"

namespace tarvex::report {

namespace {

// U+FFFD, the standard replacement character, as its UTF-8 bytes.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence starting at text[i] and its code point; length 0
// for a byte that starts nothing valid. Surrogates (ED A0-BF ..) are decoded
// like any other three-byte sequence, so that the caller can drop them.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& c) {
  // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the range
  // tests below.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  const std::size_t left = text.size() - i;
  if (b < 0x80) {
    c = b;
    return 1;
  }
  // C0 and C1 are left out because they could only start overlong forms of ASCII. The length is
  // tested before at(i + 1), so a sequence cut off by the end of the text is not read past it. C3
  // A9 gives 3 << 6 | 0x29 = 0xE9.
  if (b >= 0xC2 && b <= 0xDF && left >= 2 && continuation(at(i + 1))) {
    c = char32_t(b & 0x1F) << 6 | (at(i + 1) & 0x3F);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF && left >= 3 && continuation(at(i + 1)) && continuation(at(i + 2))) {
    c = char32_t(b & 0x0F) << 12 | char32_t(at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F);
    // A smaller value is an overlong form: E0 80 80 would decode to 0.
    return c >= 0x800 ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4 && left >= 4 && continuation(at(i + 1)) && continuation(at(i + 2)) &&
      continuation(at(i + 3))) {
    c = char32_t(b & 0x07) << 18 | char32_t(at(i + 1) & 0x3F) << 12 |
        char32_t(at(i + 2) & 0x3F) << 6 | (at(i + 3) & 0x3F);
    // Refuses overlong forms and values past Unicode's end, such as F4 90 80 80 = 0x110000.
    return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

Cell clean(const Cell& cell) {
  return std::visit(
      [](const auto& value) -> Cell {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return xml_safe(value);
        } else if constexpr (std::is_same_v<T, Num>) {
          // Only the shown text is rewritten; the raw number goes through unchanged.
          return Num{value.raw, xml_safe(value.text)};
        } else {
          return value;
        }
      },
      cell);
}

Block clean(const Block& block) {
  return std::visit(
      [](const auto& b) -> Block {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, Paragraph>) {
          return Paragraph{xml_safe(b.text)};
        } else if constexpr (std::is_same_v<T, Preformatted>) {
          return Preformatted{xml_safe(b.text)};
        } else if constexpr (std::is_same_v<T, SubHeading>) {
          return SubHeading{xml_safe(b.text)};
        } else if constexpr (std::is_same_v<T, Table>) {
          Table table{xml_safe(b.title), {}, {}};
          table.headers.reserve(b.headers.size());
          for (const std::string& header : b.headers) table.headers.push_back(xml_safe(header));
          table.rows.reserve(b.rows.size());
          for (const Row& row : b.rows) {
            Row& copy = table.rows.emplace_back();
            copy.reserve(row.size());
            for (const Cell& cell : row) copy.push_back(clean(cell));
          }
          return table;
        } else if constexpr (std::is_same_v<T, KeyValues>) {
          KeyValues values{xml_safe(b.title), xml_safe(b.label_header), xml_safe(b.value_header), {}};
          values.rows.reserve(b.rows.size());
          for (const auto& [label, value] : b.rows)
            values.rows.emplace_back(xml_safe(label), clean(value));
          return values;
        } else if constexpr (std::is_same_v<T, Image>) {
          return Image{xml_safe(b.caption), b.png, b.pixel_ratio, b.drawing};
        } else {
          // Block types not named above pass unchanged, so a new one that holds text needs its own
          // branch.
          return b;
        }
      },
      block);
}

}  // namespace

std::string xml_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    const std::size_t n = decode_utf8(text, i, c);
    if (n == 0) {
      // One mark for each bad byte, moving on by one only, so a good character right after is
      // kept: E2 82 41 gives two marks and "A".
      out += REPLACEMENT;
      ++i;
      continue;
    }
    // Tested ahead of XML_ILLEGAL so that these two become line breaks and the words around them
    // stay apart.
    if (c == 0x0B || c == 0x0C) {
      out += '\n';
    } else if (!XML_ILLEGAL(c)) {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

DocumentPiece xml_safe(const DocumentPiece& piece) {
  if (const auto* start = std::get_if<SectionStart>(&piece))
    return SectionStart{start->key, xml_safe(start->title)};
  return clean(std::get<Block>(piece));
}

Document xml_safe(const Document& report) {
  Document out;
  out.reserve(report.size());
  for (const Section& section : report) {
    Section& copy = out.emplace_back(Section{section.key, xml_safe(section.title), {}});
    copy.blocks.reserve(section.blocks.size());
    for (const Block& block : section.blocks) copy.blocks.push_back(clean(block));
  }
  return out;
}

void plan_xml_safe(DocumentSource& source, const std::function<void(const DocumentPiece&)>& take) {
  // The cleaned piece is a temporary that ends with the call, so take must copy whatever it wants
  // to keep.
  plan_pass(source, [&](const DocumentPiece& piece) { take(xml_safe(piece)); });
}

// Appends to out. Going byte by byte is sound in UTF-8, where no byte of a longer sequence equals
// an ASCII character. Apostrophes stay as they are, so attribute values must be enclosed in double
// quotes.
void append_xml_escaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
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
        out += attribute ? "&quot;" : "\"";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace tarvex::report
