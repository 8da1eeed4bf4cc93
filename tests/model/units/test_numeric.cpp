/*
 * Pins down how typed text turns into a number: to_float on tables of input and exact result, then
 * on random and worst-case texts, with expression_ambiguous in between. Refused text must give the
 * caller's default, so the tables mark it with nullopt, and the first test asks for it both with
 * and without a default. The later tests call detail::to_float_counted, which also reports its
 * work, and hold that work to the text length plus a fixed allowance. Table results are compared
 * without a tolerance, so even a changed order of evaluation can fail a row.
 */
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/numeric.h"

namespace tarvex::model {
namespace {

// The separator goes in front of each piece but the first, so repeat("1", 3, "+") gives "1+1+1"
// with nothing left hanging at the end.
std::string repeat(const std::string& piece, int n, const std::string& separator = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? separator : "") + piece;
  return out;
}

struct Case {
  std::string text;
  std::optional<double> expected;  // nullopt: the caller's default
};

TEST(ToFloat, WholeTable) {
  const auto D = std::nullopt;
  // A lone comma or point is the decimal sign, so "1,000" is 1 and "sqrt(4,2)" is the root of 4.2,
  // while text with both signs is refused. Powers group from the right: "2^3^2" is 2^9 = 512. The
  // limits come in pairs, last accepted and first refused: 256 and 257 digits, 21 and 22 added
  // ones, 31 and 32 signs, exponents 10000 and 10001. Infinity may occur inside, as in "1/1e999" =
  // 0, but not as the result.
  const std::vector<Case> cases = {
      // Separators and plain numbers.
      {"2,5", 2.5},
      {"  2,5  ", 2.5},
      {"12,345", 12.345},
      {"1,000", 1.0},
      {"1.000", 1.0},
      {"1.000,5", D},
      {"1,000,000", D},
      {"1,234.56", D},
      {"1 000", D},
      {".5", 0.5},
      {"5.", 5.0},
      {"1E+5", 100000.0},
      {"1.5E-3", 0.0015},
      {"", D},
      {"    ", D},
      {"nan", D},
      {"inf", D},
      {"-inf", D},
      {"Infinity", D},
      {"1e999", D},
      {repeat("1", 256), 1.1111111111111112e+255},
      {repeat("1", 257), D},
      // Operators and precedence.
      {"1 + 2 * 3", 7.0},
      {"(1+2)*3", 9.0},
      {"8/2/2", 2.0},
      {"1-2-3", -4.0},
      {"2^3^2", 512.0},
      {"2^2^3", 256.0},
      {"-2^2", -4.0},
      {"(-2)^2", 4.0},
      {"2^-1", 0.5},
      {"2*-3", -6.0},
      {"2--3", 5.0},
      {"+-+3", -3.0},
      {"- 5", -5.0},
      {"2^3", 8.0},
      {"2 ^ 3", 8.0},
      {"2**3", 8.0},
      {"7//2", D},
      {"7%2", D},
      {"2pi", D},
      {"2(3)", D},
      {"3 4", D},
      {"2*", D},
      // Names, functions and numeric limits.
      {"pi", 3.141592653589793},
      {"PI", 3.141592653589793},
      {"Pi", 3.141592653589793},
      {"e", 2.718281828459045},
      {"E", 2.718281828459045},
      {"2*e", 5.43656365691809},
      {"2e", D},
      {"sqrt(16)", 4.0},
      {"SQRT(16)", 4.0},
      {"sqrt (16)", 4.0},
      {"sqrt(4,2)", 2.04939015319192},
      {"abs(-2,5)", 2.5},
      {"log(e)", 1.0},
      {"log(100)", 4.605170185988092},
      {"LOG10(100)", 2.0},
      {"sin(pi)", 1.2246467991473532e-16},
      {"tan(pi/4)", 0.9999999999999999},
      {"tan(pi/2)", 1.633123935319537e+16},
      {"exp(709)", 8.218407461554972e+307},
      {"exp(710)", D},
      {"sqrt(-1)", D},
      {"log(0)", D},
      {"log(-1)", D},
      {"x", D},
      {"sqrt", D},
      {"pi()", D},
      {"sqrt(x=4)", D},
      {"sqrt(2)(3)", D},
      {"1/0", D},
      {"0^-1", D},
      {"0^0", 1.0},
      {"(-8)^3", -512.0},
      {"(-8)^(1/3)", D},
      {"(-2)^0.5", D},
      {"2^1023", 8.98846567431158e+307},
      {"2^1024", D},
      {"10^400", D},
      {"1e308*10", D},
      {"10^-400", 0.0},
      {"1/1e999", 0.0},
      {"1^10000", 1.0},
      {"1^-10000", 1.0},
      {"1^10001", D},
      {"1^-10001", D},
      {"1.0001^10000.5", D},
      {repeat("1", 21, "+"), 21.0},
      {repeat("1", 22, "+"), D},
      {repeat("-", 31) + "1", -1.0},
      {repeat("-", 32) + "1", D},
  };
  for (const auto& c : cases) {
    // A default the table never produces, and no default at all.
    const double fallback = -7777.25;
    // The default is a value no row expects, so getting it back proves a refusal and cannot be
    // mistaken for a computed number.
    const double got = to_float(c.text, fallback);
    if (c.expected) {
      EXPECT_EQ(got, *c.expected) << "'" << c.text << "'";
      EXPECT_EQ(to_float(c.text), c.expected) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(got, fallback) << "'" << c.text << "'";
      EXPECT_EQ(to_float(c.text), std::nullopt) << "'" << c.text << "'";
    }
  }
}

TEST(ToFloat, EdgesOfTheLimitsAndOfTheSyntax) {
  const auto D = std::nullopt;
  // These rows separate limits that could hide each other. The 127 nested brackets make 255
  // characters but few nodes and pass, while "1" with 85 powers has an allowed length of
  // characters and is refused for its node count. Blanks of other scripts are dropped at the ends
  // but refused between tokens.
  const std::vector<Case> cases = {
      // "^" counts as two characters: 128 powers of ones fit exactly, one more not.
      {repeat("1", 128, "^"), D},                                  // 128 + 127 * 2 = 382 characters
      {"1" + repeat("^1", 85), D},                                 // 256 characters but 172 nodes
      {std::string(127, '(') + "1" + std::string(127, ')'), 1.0},  // 255 characters, 2 nodes
      {std::string(128, '(') + "1" + std::string(128, ')'), D},    // 257 characters
      {"\u00a0 2,5\u3000\t", 2.5},                                 // pasted spaces at the ends
      {"2\u00a0+ 3", D},                                           // but not inside
      {"\u22125", D},                                              // U+2212 is no operator
      {"\u0661", D},                                               // digits are ASCII only
      {"+5", 5.0},
      {"-0", -0.0},
      {"1e-400", 0.0},
      {"-1e999", D},
      {"2e-324", 0.0},
      {"1.8e308", D},
      {"5e-324", 5e-324},
      {"1.5.2", D},
      {"2..5", D},
      {"((2)", D},
      {"(2))", D},
      {"()", D},
      {"e^2", 7.3890560989306495},
      {"True", D},
      {"sqrt(1e999)", D},      // an infinite result of an infinite argument is refused at the end
      {"1/sqrt(1e999)", 0.0},  // and used as it comes inside
      {"sin(1e999)", D},
      {"1e999-1e999", D},
      {"2 ** -1", 0.5},
      {"2 * * 3", D},
      {"2***3", D},
      {"0.1+0.2", 0.30000000000000004},
  };
  for (const auto& c : cases) EXPECT_EQ(to_float(c.text), c.expected) << "'" << c.text << "'";
  // The table cannot see this: -0.0 and 0.0 compare equal, so the sign of zero needs a check of
  // its own.
  EXPECT_TRUE(std::signbit(*to_float("-0")));
}

struct AmbiguityCase {
  std::string text;
  std::vector<std::string> asked;
  bool result;
};

// One to three digits, then groups of a point and three digits.
bool dot_grouped(std::string_view t) {
  // After the loop i is the number of leading digits. Text that ends there, such as "123", has no
  // group and is not grouped.
  std::size_t i = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == 0 || i > 3 || i == t.size()) return false;
  while (i < t.size()) {
    // The length test comes before the digits are read, so t[i + 3] stays inside the text. For
    // "1.000" i is 1 and 1 + 4 equals the size 5, which passes; for "1.5" 5 exceeds 3 and the
    // answer is false.
    if (t[i] != '.' || i + 4 > t.size()) return false;
    for (std::size_t k = 1; k <= 3; ++k)
      if (!std::isdigit(static_cast<unsigned char>(t[i + k]))) return false;
    i += 4;
  }
  return true;
}

TEST(ExpressionAmbiguous, Table) {
  // The asked column fixes which number tokens reach the callback and in what order. Asking ends
  // at the first yes: "log10(1.000)*2,5e3" asks about "10" and "1.000" and never reaches "2,5e3".
  // A sign is not part of the token, but a complete exponent is, so "1.5e" asks about "1.5" alone.
  const std::vector<AmbiguityCase> cases = {
      {"2*1.000", {"2", "1.000"}, true},
      {"1.5", {"1.5"}, false},
      {"no digits here", {}, false},
      {"log10(1.000)*2,5e3", {"10", "1.000"}, true},
      {"-1.000", {"1.000"}, true},
      {"1.000,5", {"1.000,5"}, false},
      {"2..5", {"2", "5"}, false},
      {"1.5e", {"1.5"}, false},
      {"3e+4*1,5E-2", {"3e+4", "1,5E-2"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    const bool r = expression_ambiguous(c.text, [&](std::string_view token) {
      asked.emplace_back(token);
      return dot_grouped(token);
    });
    EXPECT_EQ(r, c.result) << c.text;
    EXPECT_EQ(asked, c.asked) << c.text;
  }
  // An exception thrown by the callback has to reach the caller unchanged, not be turned into an
  // answer.
  EXPECT_THROW(expression_ambiguous("1", [](std::string_view) -> bool { throw 1; }), int);
}

// Random texts up to 300 characters built from the pieces users (and pasted
// text) bring: every call ends with a finite number or the default, gives the
// same answer twice, and stays within the work the caps allow.
TEST(ToFloat, RandomTextsAreBounded) {
  const std::vector<std::string> pieces = {
      "0",      "1",      "2",
      "7",      "9",      "42",
      "1e308",  "e",      "E",
      "e+",     "e-",     ".",
      ",",      " ",      "\t",
      "(",      ")",      "((",
      "))",     "+",      "-",
      "*",      "/",      "^",
      "**",     "//",     "%",
      "sqrt(",  "log(",   "log10(",
      "exp(",   "sin(",   "cos(",
      "tan(",   "abs(",   "pi",
      "x",      "_",      "=",
      "nan",    "inf",    "\u2212",
      "\u0661", "\u0663", "\uff15",
      "\u00a0", "\u3000", "\U0001d7d9",
      "\xff",   "\xc3",   "999999999999",
      "1e999",  "-10001", "10000",
      "0.5",
  };
  // The fixed seed makes a failing text come back on the next run with the same standard library.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> shape(0, 9);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  const double fallback = -3.5e-300;
  std::size_t finite_results = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t target = length(rng);
    const int s = shape(rng);
    if (s == 0) {  // deep nesting
      const std::size_t depth = target / 2;
      text = std::string(depth, '(') + pieces[pick(rng)] + std::string(depth, ')');
    } else if (s == 1) {  // long sign chains
      // Odd rounds build a chain of minus signs and even rounds one of plus signs, both far past
      // the sign limit for most lengths.
      text = std::string(target, n % 2 ? '-' : '+') + "1";
    } else if (s == 2) {  // towers of powers
      while (text.size() < target) text += (text.empty() ? "" : "^") + pieces[pick(rng) % 6];
    } else {
      while (text.size() < target) text += pieces[pick(rng)];
    }
    // Pieces are longer than one character and the loops can overshoot. The cut may fall inside a
    // name, a bracket pair or a multi-byte character, which adds broken input to the mix.
    if (text.size() > 300) text.resize(300);
    std::size_t work = 0;
    const auto r = detail::to_float_counted(text, fallback, work);
    // A default is passed in, so even refused text must come back with a value.
    ASSERT_TRUE(r.has_value()) << text;
    ASSERT_TRUE(*r == fallback || std::isfinite(*r)) << text;
    ASSERT_LE(work, text.size() + detail::MAX_WORK_PAST_INPUT) << text;
    std::size_t again = 0;
    const auto r2 = detail::to_float_counted(text, fallback, again);
    ASSERT_EQ(std::isnan(*r) ? 0.0 : *r, std::isnan(*r2) ? 0.0 : *r2) << text;
    // A computed number equal to the default would be missed here, which matters little for a
    // lower bound of 500 in 20000 rounds.
    if (*r != fallback) ++finite_results;
  }
  // The generator reaches the evaluator, not only the refusals.
  EXPECT_GT(finite_results, 500u);
}

TEST(ToFloat, WorstCaseTextsStayWithinTheBound) {
  const std::vector<std::string> texts = {
      repeat("1", 128, "+"),                                      // 255 characters
      repeat("(1", 85) + std::string(85, ')'),                    // nested, unbalanced work
      std::string(255, '-') + "1",                                // sign chain refused early
      std::string(127, '(') + "1" + std::string(127, ')'),        // deepest nesting that fits
      repeat("sqrt(", 51) + "1" + std::string(51, ')'),           // nested calls
      repeat("1", 16, "^") + "0",                                 // power tower
      std::string(100000, ' ') + "1" + std::string(100000, ' '),  // long blank ends
  };
  for (const auto& t : texts) {
    std::size_t work = 0;
    // The result is dropped because some of these texts are refused and others are not; the work
    // must stay bounded in both cases.
    detail::to_float_counted(t, std::nullopt, work);
    EXPECT_LE(work, t.size() + detail::MAX_WORK_PAST_INPUT) << t.substr(0, 40);
  }
  // The text has 200001 characters and still reads as 1, so the 256-character limit applies after
  // the blank ends are removed.
  EXPECT_EQ(to_float(std::string(100000, ' ') + "1" + std::string(100000, ' ')), 1.0);
}

}  // namespace
}  // namespace tarvex::model
