/*
 * Writes result records to CSV in memory and examines the bytes from two sides: by searching for
 * literal pieces of text, and by parsing them back with the strict reader and comparing cells with
 * the record. The literal searches pin the spelling of numbers, quotes and headings, which a
 * parsed comparison would partly hide. Further tests alter a loaded record to reach formula-like
 * notes, extreme floats and one-column tables. The last two cover failure: a stream buffer that
 * runs out of room, and records that must be refused before the first byte is written.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <sstream>
#include <streambuf>

#include "base/errors.h"
#include "csv_check.h"
#include "helpers.h"
#include "results/builder.h"
#include "results/csv.h"

namespace tarvex::results {
namespace {

using testing::expect_cell_matches;
using testing::expect_csv_matches_record;
using testing::load_result;
using testing::read_rfc4180;
using testing::Record;

std::string csv_of(const Json& result) {
  std::ostringstream out;
  write_csv(result, out);
  return out.str();
}

TEST(ResultsCsv, EveryRowEndsWithCrLfAndParsesStrictly) {
  const std::string text = csv_of(load_result("combined.json"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Outside quoted fields there is no bare LF or CR.
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A doubled quote inside a field flips the state twice and leaves it as it was, so plain
    // toggling is enough to tell quoted text from the rest.
    if (text[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
    if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    }
  }
  // The scan above looks at line ends alone; the reader also rejects stray quotes and unterminated
  // fields.
  EXPECT_NO_THROW(read_rfc4180(text));
}

TEST(ResultsCsv, LayoutAndEveryCellReadsBackToTheRecord) {
  const Json result = load_result("combined.json");
  expect_csv_matches_record(read_rfc4180(csv_of(result)), result);
}

TEST(ResultsCsv, FullPrecisionTextsAndQuoting) {
  const std::string text = csv_of(load_result("combined.json"));
  // Reals keep a point or an exponent (600.0, 1e-09), negative zero keeps its sign, and fields
  // with commas or quotes are quoted. In the USACE row, the run of commas after 12.0,12.0 is two
  // empty cells, for plug_length and internal_resistance.
  const char* expected_pieces[] = {
      "Canonical units,\"m, kN, kPa\"\r\n",
      "CPT data,False\r\n",
      "Load test,True\r\n",
      "Elements,4\r\n",
      "Surface elevation at run (m),0.0\r\n",
      "\r\nCapacity at pile tip\r\nmethod,shaft,tip,weight,nominal,design_shaft,design_tip,design,"
      "distance,depth,plug_length,internal_resistance,unit_shaft\r\n",
      "API,1234.5678901234567,600.0,24.6,1809.9678901234568,",
      "USACE,1100.0000000000002,550.5,24.6,1625.9000000000003,550.0000000000001,275.25,"
      "800.6500000000001,12.0,12.0,,,29.7\r\n",
      "\"[3.0, 7.5]\",1e-09,Head load,500.0,2.2737367544323206e-13,7\r\n",
      "\"Ultimate <check> & \"\"limit\"\" 'B'\",1234567.891,0.0254,",
      ",[],-3.5e-10,Tip movement,0.0254,0.0,12\r\n",
      "3.0,3.0,0.0022,0.0,0.0022,12.5,189.5,6.15,1.5e-05\r\n",
      "9.0,9.0,0.0014,-0.0,0.0014,30.25,190.5,6.15,7.25e-06\r\n",
      "\r\nt-z \u00b7 depth 12.5 m \u00b7 API {clay}\r\nmovement,resistance\r\n",
      "0.1,40.00000000000001\r\n",
      "\r\nQ-w \u00b7 API tip\r\n",
      "\r\nLayer t-z \u00b7 depth 0.01 m \u00b7 API {clay}\r\n",
  };
  for (const char* piece : expected_pieces) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }
}

// Text a spreadsheet would evaluate gets a leading quote; numbers, negative
// ones included, stay numbers.
TEST(ResultsCsv, FormulaLikeTextIsQuotedForASpreadsheet) {
  Json result = load_result("combined.json");
  // Four notes start with one of =, -, @ and +, the last being that sign alone; "fine" shows that
  // ordinary text gets no prefix.
  result["warnings"] = Json::array({"=HYPERLINK(\"x\")", "-1+1 kN", "@note", "+", "fine"});
  const std::vector<Record> records = read_rfc4180(csv_of(result));
  std::vector<std::string> notes;
  for (const Record& r : records)
    if (r.size() == 2 && r[0] == "Note") notes.push_back(r[1]);
  // The reader has already undone the CSV quoting, so the apostrophe is part of the field itself.
  // For this reason expect_csv_matches_record, which expects the stored wording, does not fit this
  // record.
  EXPECT_EQ(notes, (std::vector<std::string>{"'=HYPERLINK(\"x\")", "'-1+1 kN", "'@note", "'+",
                                             "fine"}));
  EXPECT_NE(csv_of(result).find(",-3.5e-10,Tip movement,"), std::string::npos);
}

TEST(ResultsCsv, HeadingsStayInSiWithAPointWhateverTheDisplay) {
  // Sets a comma for the whole test, so a heading that followed the display setting would read
  // "12,5" and be caught below.
  testing::DecimalPoint comma(",");
  const std::string text = csv_of(load_result("combined.json"));
  EXPECT_NE(text.find("t-z \u00b7 depth 12.5 m \u00b7 API {clay}\r\n"), std::string::npos);
  EXPECT_EQ(text.find("12,5"), std::string::npos);
}

TEST(ResultsCsv, CapacityOnlyResultWithoutNotes) {
  const std::vector<Record> records = read_rfc4180(csv_of(load_result("capacity_only.json")));
  // 4 provenance rows, 13 settings, then the sign convention and straight to a separator.
  ASSERT_EQ(records[17][0], "Sign convention");
  EXPECT_TRUE(records[18].empty());
  EXPECT_EQ(records[19], Record{"Capacity at pile tip"});
  EXPECT_EQ(records[20][0], "method");
  EXPECT_EQ(records[21][0], "FHWA");
  EXPECT_TRUE(records[22].empty());
  EXPECT_EQ(records[23], Record{"FHWA capacity profile"});
  EXPECT_EQ(records[24][0], "distance");
  // The last table has its keys at index 24 and rows at 25 and 26, which makes 27 records with
  // nothing after them.
  EXPECT_EQ(records.size(), 27u);
  EXPECT_EQ(records[11], (Record{"Elevations at run", "True"}));
  EXPECT_EQ(records[12], (Record{"Surface elevation at run (m)", "100.0"}));
}

TEST(ResultsCsv, ExtremeFloatsReadBackAndLoneEmptyFieldsAreQuoted) {
  Json result = load_result("capacity_only.json");
  result["load_settlement"] = Json::array();
  // The values sit on the edges of the number format: 1e15 is written in full and 1e16 with an
  // exponent, likewise 0.0001 against 1e-05. The others are the smallest and largest doubles,
  // negative zero, and sums that need 17 digits.
  const double values[] = {1e15,
                           1e16,
                           2.5e16,
                           1e-4,
                           1e-5,
                           5e-324,
                           1.7976931348623157e308,
                           -0.0,
                           0.1 + 0.2,
                           123456789.12345679,
                           -2.2250738585072014e-308};
  for (double v : values) result["load_settlement"].push_back({{"head_movement", v}});
  result["load_settlement"].push_back({{"head_movement", nullptr}});
  // This row alone holds head_load, which gives the table its second column and the rows before it
  // an empty second cell.
  result["load_settlement"].push_back({{"head_load", 1.0}});
  const std::string text = csv_of(result);
  EXPECT_NE(text.find("\r\n1000000000000000.0,\r\n1e+16,\r\n2.5e+16,\r\n0.0001,\r\n1e-05,\r\n"),
            std::string::npos);

  const std::vector<Record> records = read_rfc4180(text);
  std::size_t start = 0;
  while (records[start] != Record{"Load\u2013settlement curve"}) ++start;
  EXPECT_EQ(records[start + 1], (Record{"head_movement", "head_load"}));
  for (std::size_t k = 0; k < std::size(values); ++k) {
    // The heading is at start and the keys at start + 1, so value k is at start + 2 + k. The
    // eleven values end at start + 12, the null row is at start + 13 and the head_load row at
    // start + 14.
    const Record& record = records[start + 2 + k];
    ASSERT_EQ(record.size(), 2u);
    expect_cell_matches(record[0], Json(values[k]), record[0]);
    EXPECT_EQ(record[1], "");
  }
  // Two empty cells still leave a comma on the line, so this row cannot be mistaken for a
  // separator and needs no quotes.
  EXPECT_EQ(records[start + 2 + std::size(values)], (Record{"", ""}));
  EXPECT_EQ(records[start + 3 + std::size(values)], (Record{"", "1.0"}));

  // A table with one column: a missing value is written as "" so the row is not an empty line.
  Json single = load_result("capacity_only.json");
  single["tip_curve"] = Json::parse(R"([{"movement": 0.5}, {"movement": null}, {}])");
  const std::string single_text = csv_of(single);
  EXPECT_NE(single_text.find("movement\r\n0.5\r\n\"\"\r\n"), std::string::npos);
}

// Accepts a fixed number of bytes, then fails like a full disk.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}
  std::string written;

 protected:
  // Takes what still fits and returns the shorter count, which the stream turns into its error
  // state.
  std::streamsize xsputn(const char* s, std::streamsize count) override {
    const std::size_t take = std::min(room_, static_cast<std::size_t>(count));
    written.append(s, take);
    room_ -= take;
    return static_cast<std::streamsize>(take);
  }
  // There is no buffer, so single characters arrive here. Returning eof signals failure, either
  // because the room is used up or because no character was passed.
  int_type overflow(int_type c) override {
    if (room_ == 0 || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    written += traits_type::to_char_type(c);
    --room_;
    return c;
  }

 private:
  // Bytes still accepted; it shrinks by exactly what is added to written, in both overrides.
  std::size_t room_;
};

TEST(ResultsCsv, AFailingSinkEndsTheWriteWithAnError) {
  FullDisk disk(100);
  std::ostream stream(&disk);
  EXPECT_THROW(write_csv(load_result("combined.json"), stream), SystemError);
  // The sink is filled to its limit, so the error came from running out of room and not from an
  // earlier refusal.
  EXPECT_EQ(disk.written.size(), 100u);
}

TEST(ResultsCsv, AnIncompleteRecordWritesNothing) {
  Json result = load_result("combined.json");
  result.erase("warnings");
  std::ostringstream out;
  EXPECT_THROW(write_csv(result, out), NotFoundError);
  result = load_result("combined.json");
  // The tip curve's table comes late in the file, so an empty output shows that its absence is
  // noticed before writing starts. Both calls share one stream, and a single check at the end
  // covers them.
  result.erase("tip_curve");
  EXPECT_THROW(write_csv(result, out), NotFoundError);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace tarvex::results
