#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/unicode_space.h"
#include "script/scanner.h"
#include "script/value_tokens.h"
#include "script/values.h"

// Every value written by token_of reads back the same through the scanner and
// parse, as a replayed "set x <token>" line would read it.

using tarvex::base::Json;
using namespace tarvex::script;

namespace {

// The value that `set x <token>` gives a field holding old.
Json read_back(const std::string& token, const Json& old) {
  const std::vector<Token> tokens = tokens_of("set x " + token);
  if (tokens.size() != 3 || tokens[2].key) {
    ADD_FAILURE() << "token " << token << " does not stay one positional word";
    return nullptr;
  }
  return parse(tokens[2].text, old, "x");
}

std::vector<double> doubles(std::mt19937_64& random) {
  std::vector<double> out = {
      0.0,  -0.0, 5e-324, -5e-324,  2.2250738585072014e-308, 1.7976931348623157e308,
      1e-4, 1e16, 0.1,    1.0 / 3.0};
  for (double edge : {1e16, 1e-4, 1e-5, 1e15}) {
    double up = edge, down = edge;
    for (int i = 0; i < 20; ++i) {
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, 0.0);
      out.insert(out.end(), {up, down, -up, -down});
    }
  }
  while (out.size() < 3000) {
    const std::uint64_t bits = random();
    const double any = std::bit_cast<double>(bits);
    if (std::isfinite(any)) out.push_back(any);
    // Subnormals: a random fraction with a zero exponent field.
    out.push_back(std::bit_cast<double>(bits & 0x800FFFFFFFFFFFFFull));
    // Values people type: a few decimals at a few scales.
    out.push_back(static_cast<double>(static_cast<std::int64_t>(bits % 2000001) - 1000000) /
                  std::pow(10.0, static_cast<int>(bits >> 60)));
  }
  return out;
}

std::string text(std::mt19937_64& random, bool list_item) {
  static const std::vector<std::string> pieces = {
      "a", "Z", "7",        " ",        "\t",           "'", "\"", "\\", "=",  ",",
      "#", ";", "\xC3\xA9", "\xC2\xA0", "\xE2\x80\x9C", "-", ".",  "_",  "x=1"};
  const std::size_t n = random() % 9;
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& piece = pieces[random() % pieces.size()];
    // List items never hold the comma or double quote that make a list unspellable.
    if (list_item && (piece == "," || piece == "\"")) continue;
    s += piece;
  }
  return s;
}

bool ends_blank(const std::string& s) {
  return !s.empty() && tarvex::base::trim_space(s).size() != s.size();
}

}  // namespace

TEST(RoundTrip, Doubles) {
  std::mt19937_64 random(20240501);
  for (const double v : doubles(random)) {
    const auto token = token_of(v);
    ASSERT_TRUE(token) << v;
    const Json back = read_back(*token, 1.5);
    ASSERT_TRUE(back.is_number_float()) << *token;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back.get<double>()), std::bit_cast<std::uint64_t>(v))
        << *token;
  }
}

TEST(RoundTrip, Integers) {
  // Integers are read through a double, so the whole range of exact doubles.
  std::mt19937_64 random(7);
  std::vector<std::int64_t> values = {0, 1, -1, 9007199254740992, -9007199254740992};
  for (int i = 0; i < 2000; ++i) {
    const int bits = static_cast<int>(random() % 54);  // magnitudes below 2^53
    const std::int64_t magnitude =
        bits == 0 ? 0 : static_cast<std::int64_t>(random() >> (64 - bits));
    values.push_back(i % 2 ? magnitude : -magnitude);
  }
  for (const std::int64_t v : values) {
    const auto token = token_of(v);
    ASSERT_TRUE(token) << v;
    const Json back = read_back(*token, 5);
    ASSERT_TRUE(back.is_number_integer()) << *token;
    ASSERT_EQ(back.get<std::int64_t>(), v) << *token;
  }
}

// Every text has a token, both quote kinds, "#" and blanks at its ends
// included, and it reads back as the same text.
TEST(RoundTrip, Texts) {
  std::mt19937_64 random(99);
  int both_quotes = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string s = text(random, false);
    const auto token = token_of(s);
    ASSERT_TRUE(token) << s;
    both_quotes += s.find('"') != std::string::npos && s.find('\'') != std::string::npos;
    ASSERT_EQ(read_back(*token, "old"), s) << *token;
  }
  EXPECT_GT(both_quotes, 100);
}

TEST(RoundTrip, ListsOfTexts) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 2000; ++i) {
    Json list = Json::array();
    const std::size_t n = random() % 5;
    while (list.size() < n) {
      const std::string item = text(random, true);
      // Empty items and blanks at an item's ends do not survive the parser's trim.
      if (!item.empty() && !ends_blank(item)) list.push_back(item);
    }
    const auto token = token_of(list);
    ASSERT_TRUE(token) << list.dump();
    ASSERT_EQ(read_back(*token, Json::array({"API"})), list) << *token;
  }
}
