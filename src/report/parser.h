#pragma once
// Reading an HTML report body back into report sections. Headings name the
// current section, tables and pictures join the section of that name (or
// open one), paragraphs join whatever section is open. Only the tags the
// report producers write matter: h2, h3, table, tr, th, td, p, li, pre, img.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/document.h"

namespace tarvex::report {

class ReportParser {
 public:
  // Parses a whole HTML text; may be called once per parser. Fails with
  // LookupError when a data row has fewer cells than the header row, and with
  // ValueError when a PNG data address is not Base64.
  void feed(std::string_view html);

  // The events of the tokenizer, in document order: tag names in lower case,
  // attributes in document order, character references resolved.
  void handle_starttag(std::string_view tag,
                       const std::vector<std::pair<std::string, std::string>>& attributes);
  void handle_data(std::string_view text);
  void handle_endtag(std::string_view tag);

  // Places a block: in the last section when its title is the current one,
  // else in a new section keyed "project" or "section-<count>".
  void append(Block block);

  Document report;
  std::string title;
  std::optional<std::string> heading;
  std::optional<std::string> cell;
  std::vector<Row> rows;
  Row row;
  Row headers;  // the cells of the last header row
  std::optional<std::string> paragraph;
  std::string cell_tag;

 private:
  // The texts of `headers`, kept with it: every data cell asks for them.
  std::vector<std::string> header_names_;

  void end_table();
  void end_paragraph(std::string_view tag);
};

// The bytes of the Base64 part of a data address, read leniently: characters
// outside the alphabet are skipped and data after the padding is ignored;
// a non-ASCII character, a stray length or missing padding is a ValueError.
std::string lenient_base64(std::string_view text);

}  // namespace tarvex::report
