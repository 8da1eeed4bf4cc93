// Summary rows as CSV rows and as the CSV file's bytes.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/batch.h"

namespace tarvex::script {
namespace {

using base::Json;

// Only the numbers differ between rows. The text and unit fields are fixed, so tests can compare
// whole lines and change single fields afterwards.
SummaryRow row_with(std::optional<double> nominal, std::optional<double> design,
                    std::optional<double> head, long long cases, double seconds) {
  SummaryRow r;
  r.file = "a.tvxp";
  r.path = "designs/a.tvxp";
  r.status = "OK";
  r.method = "API";
  r.nominal = nominal;
  r.design = design;
  r.force_unit = "kN";
  r.head_movement = head;
  r.movement_unit = "mm";
  r.cases = cases;
  r.seconds = seconds;
  // Shows up in no expected CSV row, while row_record below does carry it, so the notes are kept
  // out of the CSV alone.
  r.notes = {"never written"};
  return r;
}

TEST(CsvRows, HeaderThenOneRowPerSummaryRow) {
  const Json rows = csv_rows({row_with(1234567.0, 0.000012, 4.5, 3, 7.0),
                              row_with(std::nullopt, std::nullopt, std::nullopt, 0, 12.35)});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], Json::parse(R"(["file", "status", "capacity method", "nominal capacity",
      "design capacity", "force unit", "max head movement", "movement unit", "load cases",
      "seconds", "path"])"));
  EXPECT_EQ(rows[1], Json::parse(R"(["a.tvxp", "OK", "API", "1.23457e+06", "1.2e-05", "kN",
      "4.5", "mm", 3, "7.00", "designs/a.tvxp"])"));
  // Json compares 3 and 3.0 as equal, so the comparison above would accept a floating count. This
  // pins the type.
  EXPECT_TRUE(rows[1][8].is_number_integer());
  // Missing numbers become empty cells, and so does a count of 0 load cases. Units stay even
  // beside an empty number.
  EXPECT_EQ(rows[2], Json::parse(R"(["a.tvxp", "OK", "API", "", "", "kN", "", "mm", "",
      "12.35", "designs/a.tvxp"])"));
  EXPECT_EQ(csv_rows({}), Json::array({rows[0]}));
}

TEST(CsvRows, NumberForm) {
  struct Case {
    double value;
    const char* cell;
  };
  // Six significant digits with trailing zeros dropped. The exponent form is chosen after
  // rounding: 999999.5 rounds to 1000000 and becomes 1e+06, while 123456.7 stays 123457. At the
  // small end 0.0001 is still plain.
  const Case cases[] = {
      {1234567.0, "1.23457e+06"},
      {0.000012, "1.2e-05"},
      {1250.0, "1250"},
      {0.5, "0.5"},
      {0.0, "0"},
      {0.0001, "0.0001"},
      {123456.7, "123457"},
      {999999.5, "1e+06"},
      {-2.5, "-2.5"},
      {1944.1712, "1944.17"},
  };
  for (const Case& c : cases) {
    const Json rows = csv_rows({row_with(c.value, c.value, c.value, 1, 0.0)});
    EXPECT_EQ(rows[1][3], c.cell) << c.value;
    EXPECT_EQ(rows[1][4], c.cell) << c.value;
    EXPECT_EQ(rows[1][6], c.cell) << c.value;
  }
}

TEST(CsvText, MinimalQuotingAndCrLf) {
  // Each special character sits in a field of its own: comma, double quote, line feed and carriage
  // return.
  SummaryRow odd = row_with(1.0, 2.0, 3.0, 2, 0.25);
  odd.file = "a,b.tvxp";
  odd.status = "Cannot open: a,b.tvxp could not be read: \"x\".";
  odd.method = "line\nbreak";
  odd.force_unit = "cr\r";
  odd.path = "designs/a,b.tvxp";
  const std::string text = csv_text(csv_rows({odd, row_with(std::nullopt, 1.0, 2.0, 0, 1.0)}));
  // Only cells holding such a character are quoted, and inner quotes are doubled. The line feed
  // inside a cell stays bare, while each record, the last included, ends in CR LF.
  EXPECT_EQ(text,
            "file,status,capacity method,nominal capacity,design capacity,force unit,"
            "max head movement,movement unit,load cases,seconds,path\r\n"
            "\"a,b.tvxp\",\"Cannot open: a,b.tvxp could not be read: \"\"x\"\".\",\"line\nbreak\","
            "1,2,\"cr\r\",3,mm,2,0.25,\"designs/a,b.tvxp\"\r\n"
            "a.tvxp,OK,API,,1,kN,2,mm,,1.00,designs/a.tvxp\r\n");
}

TEST(CsvText, FormulaLikeTextGetsAQuoteAndNumbersStayNumbers) {
  // A leading =, +, -, @ or tab earns the apostrophe unless the whole text reads as a number:
  // "-12.5" stays, "-1-1" does not. In "a=b" the sign is not first.
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"=1+2.tvxp", "'=1+2.tvxp"}, {"+x", "'+x"},         {"-x.tvxp", "'-x.tvxp"},
      {"@SUM(A1)", "'@SUM(A1)"},   {"\tx", "'\tx"},      {"-12.5", "-12.5"},
      {"+3e-05", "+3e-05"},        {"-1e+06", "-1e+06"},  {"-", "'-"},
      {"-1-1", "'-1-1"},           {"-.5", "-.5"},        {"a=b", "a=b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SummaryRow r = row_with(-1250.0, -0.5, -3.0, 2, 0.25);
    r.file = c.text;
    r.path = "p";
    const std::string text = csv_text(csv_rows({r}));
    // The first CR LF ends the header, so the data row starts two bytes later.
    const std::string line = text.substr(text.find("\r\n") + 2);
    EXPECT_EQ(line.substr(0, line.find(',')), c.cell);
    // Negative capacities and movements stay numbers.
    EXPECT_NE(line.find(",-1250,-0.5,kN,-3,mm,2,0.25,p\r\n"), std::string::npos) << line;
  }
}

TEST(RowRecord, TwelveFieldsInOrder) {
  const Json record = row_record(row_with(std::nullopt, 2.5, 3.0, 2, 0.5));
  // Comparing the dumped string also checks the key order. Numbers stay numbers here, and a
  // missing one is null, not an empty cell.
  EXPECT_EQ(record.dump(),
            R"({"file":"a.tvxp","path":"designs/a.tvxp","status":"OK","method":"API",)"
            R"("nominal":null,"design":2.5,"force_unit":"kN","head_movement":3.0,)"
            R"("movement_unit":"mm","cases":2,"seconds":0.5,"notes":["never written"]})");
}

}  // namespace
}  // namespace tarvex::script
