/*
 * Turns one analysis result into comma-separated rows on the caller's stream. write_csv gathers
 * the metadata, the notes and the tables first, then passes each row to CsvWriter, which checks
 * the stream after writing it. field_text makes the text of a single JSON value. Table cells go
 * out as stored, with no conversion to display units.
 */
#include "results/csv.h"

#include <string>
#include <vector>

#include "base/delimited.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "results/builder.h"

namespace tarvex::results {

namespace {

// A value as CSV field text (before quoting): numbers read back exactly.
std::string field_text(const Json& value) {
  // The JSON library keeps signed and unsigned integers as separate types. An unsigned value above
  // the long long range would be altered by the signed getter, so each type has its own branch.
  switch (value.type()) {
    case Json::value_t::string:
      return base::spreadsheet_text(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
      return base::integer_text(value.get<long long>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case Json::value_t::number_float:
      return base::shortest(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case Json::value_t::null:
      return "";
    default:
      // Lists and mappings (the neutral depths of a case) as one JSON text.
      return base::write_export_line(value);
  }
}

class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& stream) : stream_(stream) {}

  void row(const std::vector<std::string>& fields) {
    std::string line;
    base::append_delimited(line, fields, ',');
    stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (!stream_) throw SystemError("Could not write the results CSV.");
  }

 private:
  std::ostream& stream_;
};

}  // namespace

void write_csv(const Json& result, std::ostream& stream) {
  // Everything that can find the record incomplete runs before the first row.
  const auto metadata = metadata_rows(result);
  const auto warnings = result.find(keys::WARNINGS);
  if (warnings == result.end() || !warnings->is_array()) {
    throw NotFoundError("Incomplete analysis result: the result has no \"warnings\" entry.");
  }
  const std::vector<ResultTable> tables = result_tables(detail::within_call(result));

  CsvWriter csv(stream);
  for (const auto& [label, value] : metadata) csv.row({label, field_text(value)});
  csv.row({"Sign convention",
           "Positive downward; strain dimensionless; distance along axis; depth vertical"});
  for (const Json& note : *warnings) csv.row({"Note", field_text(note)});

  for (const ResultTable& table : tables) {
    csv.row({});
    // The explicit "." keeps the heading independent of the display decimal point, which heading
    // would use if point were empty.
    csv.row({table.heading("SI", ".")});
    std::vector<std::string> keys;
    keys.reserve(table.columns.size());
    for (const ResultColumn& column : table.columns) keys.push_back(column.key);
    csv.row(keys);
    // One buffer serves all rows of the table. Every slot must be assigned each time, even for an
    // absent key, or the cell would repeat the previous row's text.
    std::vector<std::string> fields(keys.size());
    for (const Json& row : table.rows()) {
      for (std::size_t c = 0; c < keys.size(); ++c) {
        const auto found = row.find(keys[c]);
        fields[c] = found == row.end() ? std::string() : field_text(*found);
      }
      csv.row(fields);
    }
  }
}

}  // namespace tarvex::results
