#pragma once
// Reading a results CSV back: a strict RFC 4180 reader, and the check that
// every row and cell of the file matches the analysis result it was written
// from (float cells to the very same double).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json.h"
#include "results/builder.h"

namespace tarvex::results::testing {

using Record = std::vector<std::string>;

// A strict RFC 4180 reader: every record ends with CR LF; a quoted field may
// hold commas, CR, LF and doubled quotes; an unquoted field may hold none of
// them. An empty line is a record without fields. Throws on anything else.
inline std::vector<Record> read_rfc4180(const std::string& text) {
  std::vector<Record> records;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto fail = [&](const char* why) {
    throw std::runtime_error(std::string(why) + " at byte " + std::to_string(i));
  };
  while (i < n) {
    Record record;
    if (text.compare(i, 2, "\r\n") == 0) {
      records.push_back(record);
      i += 2;
      continue;
    }
    while (true) {
      std::string field;
      if (i < n && text[i] == '"') {
        ++i;
        while (true) {
          if (i >= n) fail("unterminated quoted field");
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
            } else {
              ++i;
              break;
            }
          } else {
            field += text[i++];
          }
        }
      } else {
        while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') fail("quote inside an unquoted field");
          field += text[i++];
        }
      }
      record.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      if (text.compare(i, 2, "\r\n") != 0) fail("record does not end with CR LF");
      i += 2;
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A float cell must read back to the very same double; other values to their text.
inline void expect_cell_matches(const std::string& cell, const Json& value,
                                const std::string& where) {
  SCOPED_TRACE(where);
  switch (value.type()) {
    case Json::value_t::number_float: {
      double back = 0.0;
      const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), back);
      ASSERT_EQ(ec, std::errc()) << cell;
      ASSERT_EQ(end, cell.data() + cell.size()) << cell;
      EXPECT_EQ(bits(back), bits(value.get<double>())) << cell;
      EXPECT_NE(cell.find_first_of(".e"), std::string::npos)
          << "float written as integer: " << cell;
      break;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      EXPECT_EQ(cell, value.dump());
      break;
    case Json::value_t::string:
      EXPECT_EQ(cell, value.get<std::string>());
      break;
    case Json::value_t::boolean:
      EXPECT_EQ(cell, value.get<bool>() ? "True" : "False");
      break;
    case Json::value_t::null:
      EXPECT_EQ(cell, "");
      break;
    default: {
      // Lists: one JSON text whose numbers read back exactly.
      const Json parsed = Json::parse(cell);
      ASSERT_EQ(parsed.size(), value.size());
      for (std::size_t k = 0; k < value.size(); ++k) {
        EXPECT_EQ(bits(parsed[k].get<double>()), bits(value[k].get<double>()));
      }
      EXPECT_EQ(cell.find("  "), std::string::npos);
    }
  }
}

// The provenance rows, the sign convention, the notes and every table of the
// result, in order, with nothing before or after them.
inline void expect_csv_matches_record(const std::vector<Record>& records, const Json& result) {
  const auto metadata = metadata_rows(result);
  std::size_t r = 0;
  for (const auto& [label, value] : metadata) {
    ASSERT_EQ(records[r].size(), 2u);
    EXPECT_EQ(records[r][0], label);
    expect_cell_matches(records[r][1], value, label);
    ++r;
  }
  EXPECT_EQ(records[r++], (Record{"Sign convention",
                                  "Positive downward; strain dimensionless; distance along axis; "
                                  "depth vertical"}));
  for (const Json& note : result["warnings"]) {
    EXPECT_EQ(records[r++], (Record{"Note", note.get<std::string>()}));  // stored SI wording
  }
  for (const ResultTable& table : result_tables(result)) {
    SCOPED_TRACE(table.key);
    EXPECT_TRUE(records.at(r++).empty());
    EXPECT_EQ(records.at(r++), Record{table.heading("SI", ".")});
    Record keys;
    for (const ResultColumn& column : table.columns) keys.push_back(column.key);
    EXPECT_EQ(records.at(r++), keys);
    for (const Json& row : table.rows()) {
      const Record& record = records.at(r++);
      ASSERT_EQ(record.size(), keys.size());
      for (std::size_t c = 0; c < keys.size(); ++c) {
        if (!row.contains(keys[c])) {
          EXPECT_EQ(record[c], "") << keys[c];
        } else {
          expect_cell_matches(record[c], row[keys[c]], table.key + "/" + keys[c]);
        }
      }
    }
  }
  EXPECT_EQ(r, records.size());
}

}  // namespace tarvex::results::testing
