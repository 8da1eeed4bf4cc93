#pragma once
// The report document: the one writer-neutral form of every report, whatever
// its output format. A document is an ordered list of sections (key, title,
// blocks), in reading order; a block is a paragraph, preformatted text, a
// sub-heading, a table or a picture. Producers build it on one thread and
// hand it over whole; writers only read it.
//
// Keys: "project" marks the section of project information, whose table rows
// become the cover of the paginated formats; every other key
// ("section-" and a number) is a label only, and may repeat.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/errors.h"
#include "base/json.h"

namespace tarvex::report {

// A numeric cell: the number behind a table cell beside the text the report
// shows for it (display decimal point, the program's digits and exponent).
// Built from (raw, text) unchecked and never changed; a writer that needs
// another text builds a new cell. A cell made by number() holds a double; one
// read from a snapshot keeps the kind the snapshot gave, so an integer stays
// an integer. No equality or ordering: the text and the value may disagree.
struct Num {
  std::variant<double, std::int64_t> raw;
  std::string text;

  // raw as a real.
  double value() const;
};

// A body cell: absent, a text, a numeric cell, or a plain integer, real or
// flag. Header cells are texts.
using Cell = std::variant<std::monostate, std::string, Num, std::int64_t, double, bool>;
using Row = std::vector<Cell>;

// Block kinds, with the kind text each has in a snapshot.
struct Paragraph {  // "p": plain text, character references resolved; may be empty
  std::string text;
};
struct Preformatted {  // "pre": line breaks and runs of blanks count
  std::string text;
};
struct SubHeading {  // "h": accepted by the writers, made by no producer
  std::string text;
};
struct Table {  // "table": one cell per header in each row, in header order
  std::string title;
  std::vector<std::string> headers;
  std::vector<Row> rows;
};
// "kv": named values, a label and its value on each row (settings, soil
// parameters, the project's information), under the headers of the two
// columns. The writers show it as a two-column table (as_table).
struct KeyValues {
  std::string title;
  std::string label_header;
  std::string value_header;
  std::vector<std::pair<std::string, Cell>> rows;
};
struct Image {  // "image": the complete bytes of a PNG file; absent or empty: no picture
  std::string caption;
  std::optional<std::string> png;
  // PNG pixels per pixel of the picture's size: writers size it as if it had
  // png_size / pixel_ratio pixels, so a denser PNG prints sharper, not larger.
  int pixel_ratio = 1;
  // The same picture as QPicture data whose bounding rectangle is that size:
  // the PDF paints it, so its lines and text stay sharp at any zoom. Empty:
  // none.
  std::string drawing = {};
};

// The size writers fit an image by: its PNG's pixels over its pixel_ratio,
// rounded (0, 0 as png_size gives it for a picture of no known size).
std::pair<std::uint32_t, std::uint32_t> picture_size(const Image& image);
// A block of a kind no writer knows: kept as read (its fields after the kind,
// a JSON array) so that a snapshot reads back unchanged; writers skip it.
struct OtherBlock {
  std::string kind;
  base::Json fields = base::Json::array();
};
using Block =
    std::variant<Paragraph, Preformatted, SubHeading, Table, KeyValues, Image, OtherBlock>;

struct Section {
  std::string key;
  std::string title;  // may be empty
  std::vector<Block> blocks;
};
using Document = std::vector<Section>;

// "p", "pre", "h", "table", "kv", "image", or an other block's own kind.
std::string_view kind_of(const Block& block);

// Named values as the two-column table the writers show: the two headers,
// one row (label, value) per name.
Table as_table(const KeyValues& values);

// The text form of a cell: the text itself, a numeric cell's shown text,
// integers in decimal, reals as their shortest round-trip text ("1.0",
// "1e+16", "nan"), flags as "True" and "False", and "" for an absent cell.
std::string cell_text(const Cell& cell);

// Result-table column keys whose cells stay text in report assembly.
inline constexpr std::string_view NAME_KEYS[] = {"name", "method", "control"};
// The Report Builder preview shows at most this many result tables.
inline constexpr int PREVIEW_TABLES = 20;

// Raised by report assembly when its cancel check answers yes. No message of
// its own; outside the InputError family so that no handler of bad input
// swallows a cancellation.
class ReportCancelled : public Error {
 public:
  ReportCancelled() : Error("") {}
  const char* kind() const noexcept override { return "ReportCancelled"; }
};

// The check made before a report leaves its process: every numeric cell of
// every table (and of named values) must hold a finite number, else InputError "The report contains
// a non-finite number; run the analysis again.". Plain cells pass. Returns the
// report unchanged.
const Document& require_finite(const Document& report);
// The same for one block.
void require_finite(const Block& block);

}  // namespace tarvex::report
