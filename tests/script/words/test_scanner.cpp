#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "script/scanner.h"

using tarvex::script::scan;
using tarvex::script::Token;
using tarvex::script::tokens_of;
using tarvex::script::unclosed_quote_message;

namespace {

// A token as the tables below write it: its text and its key, if any.
struct Expected {
  std::string text;
  std::optional<std::string> key;
};

void expect_tokens(const std::string& line, const std::vector<Expected>& expected) {
  const std::vector<Token> tokens = tokens_of(line);
  ASSERT_EQ(tokens.size(), expected.size()) << testing::PrintToString(line);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].text, expected[i].text) << testing::PrintToString(line) << " token " << i;
    EXPECT_EQ(tokens[i].key, expected[i].key) << testing::PrintToString(line) << " token " << i;
  }
}

}  // namespace

TEST(Tokens, Lines) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    std::string line;
    std::vector<Expected> tokens;
  } cases[] = {
      {"add layers thickness=4 material=\"Soft clay\"",
       {{"add", none},
        {"layers", none},
        {"thickness=4", "thickness"},
        {"material=Soft clay", "material"}}},
      // A Windows path with a blank: backslashes stay, the quotes go.
      {"open \"C:\\My projects\\pile a.tvxp\"",
       {{"open", none}, {"C:\\My projects\\pile a.tvxp", none}}},
      {"\"name\"=x", {{"name=x", none}}},  // a quoted name is no key
      {"1x=5", {{"1x=5", none}}},
      {"=5", {{"=5", none}}},
      {"x=1=2", {{"x=1=2", "x"}}},  // only the first "=" ends the name
      {"_x9=1", {{"_x9=1", "_x9"}}},
      {"my-key=1", {{"my-key=1", none}}},            // hyphen
      // Names joined by single dots reach a field inside a row's block.
      {"bottom.su_remolded=20", {{"bottom.su_remolded=20", "bottom.su_remolded"}}},
      {"a.b.c=1", {{"a.b.c=1", "a.b.c"}}},
      {"a..b=1", {{"a..b=1", none}}},
      {"a.=1", {{"a.=1", none}}},
      {".a=1", {{".a=1", none}}},
      {"a.1=1", {{"a.1=1", none}}},
      {"caf\xC3\xA9=1", {{"caf\xC3\xA9=1", none}}},  // letter outside ASCII
      {"name=\"\"", {{"name=", "name"}}},
      {"x=\"a b\"", {{"x=a b", "x"}}},
      {"\"x=1\"", {{"x=1", none}}},
      {"save \"\"", {{"save", none}, {"", none}}},
      {"", {}},
      {"   ", {}},
      {"it's", {{"it", none}, {"s", none}}},  // a lone quote splits
      // The first two single quotes pair up across the blanks; the last is dropped.
      {"it's a 'test'", {{"its a test", none}}},
      {"a\"b c\"d", {{"ab cd", none}}},
      {"say 'he said \"hi\"'", {{"say", none}, {"he said \"hi\"", none}}},
      {"a'\"'b", {{"a\"b", none}}},           // a double quote inside single quotes
      {"\"a'b", {{"a", none}, {"b", none}}},  // both quotes lone
      {"x='", {{"x=", "x"}}},                 // a lone quote after the "="
      {"\"unclosed", {{"unclosed", none}}},
      {"\"\"\"\"\"", {{"", none}}},        // two empty runs, then a lone quote
      {"\xE2\x80\x9Cmy file\xE2\x80\x9D",  // typographic quotes are ordinary
       {{"\xE2\x80\x9Cmy", none}, {"file\xE2\x80\x9D", none}}},
      // Separators: tab, line breaks, no-break space, U+0085, U+001F, U+3000, U+2028.
      {"set\tx\t5", {{"set", none}, {"x", none}, {"5", none}}},
      {"set\r\nx\n", {{"set", none}, {"x", none}}},
      {"set\xC2\xA0x", {{"set", none}, {"x", none}}},
      {"a\xC2\x85"
       "b\x1F"
       "c\xE3\x80\x80"
       "d\xE2\x80\xA8"
       "e",
       {{"a", none}, {"b", none}, {"c", none}, {"d", none}, {"e", none}}},
      {"\"a\xC2\xA0\tb\"", {{"a\xC2\xA0\tb", none}}},  // white space inside quotes stays
      // Bytes that are not UTF-8 are ordinary characters; an overlong blank is no blank.
      {"a\xFF b\xC2", {{"a\xFF", none}, {"b\xC2", none}}},
      {"a\xC0\xA0"
       "b",
       {{"a\xC0\xA0"
         "b",
         none}}},
  };
  for (const auto& c : cases) expect_tokens(c.line, c.tokens);
}

TEST(Tokens, NotesAfterABlank) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    std::string line;
    std::vector<Expected> tokens;
  } cases[] = {
      {"edit loads 1 load=900 # note",
       {{"edit", none}, {"loads", none}, {"1", none}, {"load=900", "load"}}},
      {"set info.name Bored # my note", {{"set", none}, {"info.name", none}, {"Bored", none}}},
      {"# the whole line", {}},
      {"  #indented note", {}},
      {"run\t#tab before it", {{"run", none}}},
      {"run\xC2\xA0#no-break space before it", {{"run", none}}},
      {"run #", {{"run", none}}},
      // Quoted, or not after a blank, "#" is text.
      {"set info.name \"Bored # my note\"",
       {{"set", none}, {"info.name", none}, {"Bored # my note", none}}},
      {"set info.name '#1'", {{"set", none}, {"info.name", none}, {"#1", none}}},
      {"edit materials 1 color=#E7C66B",
       {{"edit", none}, {"materials", none}, {"1", none}, {"color=#E7C66B", "color"}}},
      {"a#b c##", {{"a#b", none}, {"c##", none}}},
      {"x=\"a\"#b", {{"x=a#b", "x"}}},
      {"'x'#y", {{"x#y", none}}},
      // A lone quote is no blank: the "#" after it stays text.
      {"a '#b", {{"a", none}, {"#b", none}}},
      // The quote before the note pairs with one inside it, so "#" is quoted.
      {"set info.name it's # Tom's", {{"set", none}, {"info.name", none}, {"its # Toms", none}}},
      // A note ends the line: quotes in it pair with nothing after it.
      {"run # \"a b\" c=1", {{"run", none}}},
  };
  for (const auto& c : cases) expect_tokens(c.line, c.tokens);
}

TEST(Tokens, MegabyteLines) {
  // One quoted text of a million characters, blanks and single quotes inside.
  std::string big;
  for (int i = 0; big.size() < 1000000; ++i) big += i % 7 == 0 ? "it's a " : "word ";
  expect_tokens("set info.name \"" + big + "\"",
                {{"set", std::nullopt}, {"info.name", std::nullopt}, {big, std::nullopt}});

  // Half a million single quotes, each pair enclosing one blank: every pair is a token.
  std::string quotes;
  for (int i = 0; i < (1 << 18); ++i) quotes += "' ' ";
  const std::vector<Token> tokens = tokens_of(quotes);
  ASSERT_EQ(tokens.size(), std::size_t{1} << 18);
  for (const Token& t : tokens) ASSERT_EQ(t.text, " ");

  // A million words, the last quote lone.
  std::string words;
  for (int i = 0; i < 250000; ++i) words += "ab ";
  words += "'x";
  const std::vector<Token> many = tokens_of(words);
  ASSERT_EQ(many.size(), 250001u);
  EXPECT_EQ(many.back().text, "x");
}

// The first quote that no quote of its kind closes, and the sentence that
// names the word it opens; quotes inside quoted runs and in a note count not.
TEST(Tokens, UnclosedQuotes) {
  const struct {
    std::string line;
    std::optional<std::size_t> at;
    std::string message;
  } cases[] = {
      {"set info.name 'both ' and \" #'", 26, "The quote that opens at '#' is not closed."},
      {"set info.name \"both", 14, "The quote that opens at 'both' is not closed."},
      {"set info.name it's", 16, "The quote that opens at 's' is not closed."},
      {"set info.name x'", 15, "The quote after 'x' is not closed."},
      {"set info.name x '", 16, "The quote after 'x' is not closed."},
      {"'", 0, "A quote in this line is not closed."},
      {"set info.name \"" + std::string(30, 'a'), 14,
       "The quote that opens at '" + std::string(24, 'a') + "\u2026' is not closed."},
      {"set info.name \"it's\"", std::nullopt, ""},
      {"set info.name it's # Tom's", std::nullopt, ""},  // the quotes pair across the "#"
      {"run # it's", std::nullopt, ""},
      {"a'\"'b", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::size_t> at = scan(c.line).unclosed_quote;
    EXPECT_EQ(at, c.at);
    if (at) {
      EXPECT_EQ(unclosed_quote_message(c.line, *at), c.message);
    }
  }
  EXPECT_EQ(scan("run # it's").note, 4u);
  EXPECT_EQ(scan("set x \"# 1\"").note, std::nullopt);
}
