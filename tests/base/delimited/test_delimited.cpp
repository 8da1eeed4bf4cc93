// Delimited text: records and fields as spreadsheets write them, the quoting
// rule both ways, and the Unicode line ends of undelimited text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/delimited.h"

namespace tarvex::base {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records read_all(std::string_view text, std::optional<char> delimiter) {
  DelimitedReader reader(text, delimiter);
  Records out;
  std::vector<std::string> fields;
  while (reader.next(fields)) out.push_back(fields);
  EXPECT_TRUE(fields.empty());
  return out;
}

TEST(DelimitedReader, RecordsAndFields) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<char> delimiter;
    Records records;
  };
  const Case cases[] = {
      {"empty text", "", ';', {}},
      {"one record, no line end", "a;b", ';', {{"a", "b"}}},
      {"a final line end adds nothing", "a;b\r\n", ';', {{"a", "b"}}},
      {"LF, CR and CR LF", "1\n2\r3\r\n4", ';', {{"1"}, {"2"}, {"3"}, {"4"}}},
      {"an empty line has no fields", "a\n\nb\n", ';', {{"a"}, {}, {"b"}}},
      {"two empty lines", "\r\n\r\n", ';', {{}, {}}},
      {"a trailing delimiter makes an empty field", "1;2;", ';', {{"1", "2", ""}}},
      {"spaces belong to fields", " a ; b ", ';', {{" a ", " b "}}},
      {"only the chosen delimiter splits", "1,5;2\t3", ';', {{"1,5", "2\t3"}}},
      {"a quoted delimiter and line break", "\"a;\r\nb\";c", ';', {{"a;\r\nb", "c"}}},
      {"a doubled quote", "\"say \"\"hi\"\"\"", ',', {{"say \"hi\""}}},
      {"text after the closing quote", "\"ab\"c,d", ',', {{"abc", "d"}}},
      {"a quote inside a bare field", "a\"b,c", ',', {{"a\"b", "c"}}},
      {"an unclosed quote runs to the end", "x,\"a\nb,c", ',', {{"x", "a\nb,c"}}},
      {"an empty quoted field", "\"\"\n", ',', {{""}}},
      {"other line ends are characters here",
       "a\x0b"
       "b\xe2\x80\xa8"
       "c",
       ',',
       {{"a\x0b"
         "b\xe2\x80\xa8"
         "c"}}},
      {"undelimited: lines whole", "a;b\n c \n", std::nullopt, {{"a;b"}, {" c "}}},
      {"undelimited: an empty line", "a\n\nb", std::nullopt, {{"a"}, {""}, {"b"}}},
      {"undelimited: Unicode line ends",
       "1\x0b"
       "2\x0c"
       "3\x1c"
       "4\x1d"
       "5\x1e"
       "6\xc2\x85"
       "7\xe2\x80\xa8"
       "8\xe2\x80\xa9"
       "9\r\n",
       std::nullopt,
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}}},
      {"undelimited: quotes are characters", "\"a\nb\"", std::nullopt, {{"\"a"}, {"b\""}}},
      {"undelimited: near misses of line ends",
       "\xc2\xa0|\xe2\x80\xa7|\x1f",
       std::nullopt,
       {{"\xc2\xa0|\xe2\x80\xa7|\x1f"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.text, c.delimiter), c.records) << c.what;
}

TEST(DelimitedWriter, QuotesOnlyWhereNeededAndReadsBack) {
  struct Case {
    std::vector<std::string> fields;
    char delimiter;
    std::string line;
  };
  const Case cases[] = {
      {{"a", "b"}, '\t', "a\tb\r\n"},
      {{"a\tb", "c"}, '\t', "\"a\tb\"\tc\r\n"},
      {{"a,b", "c"}, '\t', "a,b\tc\r\n"},
      {{"a,b", "c"}, ',', "\"a,b\",c\r\n"},
      {{"say \"hi\""}, '\t', "\"say \"\"hi\"\"\"\r\n"},
      {{"one\rtwo", "x\ny"}, ';', "\"one\rtwo\";\"x\ny\"\r\n"},
      {{""}, '\t', "\"\"\r\n"},
      {{"", ""}, '\t', "\t\r\n"},
      {{}, '\t', "\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_delimited(out, c.fields, c.delimiter);
    EXPECT_EQ(out, c.line);
    if (c.fields.empty()) continue;
    EXPECT_EQ(read_all(out, c.delimiter), Records{c.fields}) << out;
  }
}

}  // namespace
}  // namespace tarvex::base
