#include "model/numeric.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/ascii.h"
#include "base/unicode_space.h"

namespace tarvex::model {

namespace {

constexpr std::size_t MAX_NUMBER_TEXT = 256;  // characters of the normalised text
constexpr int MAX_NODES = 64;                 // nodes of the syntax tree
constexpr double MAX_EXPONENT = 10000.0;      // magnitude of a power's exponent

using base::is_ascii_digit;
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_lower(std::string_view name, std::string_view key) {
  if (name.size() != key.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (lower(name[i]) != key[i]) return false;
  return true;
}

// The value of a decimal number text; a literal beyond the double range reads
// as infinity, one below it as zero.
double decimal_value(std::string_view s) {
  bool negative = false;
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Decimal exponent of the first significant digit decides the direction.
    long long before_point = 0;
    long long leading_zeros_after_point = 0;
    bool seen_point = false, seen_nonzero = false;
    std::size_t i = 0;
    for (; i < body.size() && (is_ascii_digit(body[i]) || body[i] == '.'); ++i) {
      if (body[i] == '.') {
        seen_point = true;
      } else if (!seen_nonzero) {
        if (body[i] != '0') {
          seen_nonzero = true;
          if (!seen_point) ++before_point;
        } else if (seen_point) {
          ++leading_zeros_after_point;
        }
      } else if (!seen_point) {
        ++before_point;
      }
    }
    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
      ++i;
      bool exp_negative = false;
      if (i < body.size() && (body[i] == '+' || body[i] == '-')) exp_negative = body[i++] == '-';
      for (; i < body.size() && is_ascii_digit(body[i]); ++i)
        if (exponent < 100000) exponent = exponent * 10 + (body[i] - '0');
      if (exp_negative) exponent = -exponent;
    }
    const long long magnitude =
        exponent + (before_point > 0 ? before_point : -leading_zeros_after_point);
    v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -v : v;
}

// Length of the unsigned decimal number at s[i] (digits, optional point and
// digits, or a point and digits; then an optional exponent), 0 when none.
std::size_t number_length(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_ascii_digit(s[j])) {
      while (j < s.size() && is_ascii_digit(s[j])) ++j;
      i = j;
    }
  }
  return i - start;
}

enum class Tok : std::uint8_t {
  number,
  name,
  plus,
  minus,
  star,
  slash,
  power,
  lparen,
  rparen,
  end
};

struct Token {
  Tok kind;
  std::string_view text;
};

enum class Kind : std::uint8_t { number, name, negate, keep, add, sub, mul, div, pow, call };

struct Node {
  Kind kind;
  std::int16_t left = -1;   // operand, argument or left operand
  std::int16_t right = -1;  // right operand
  double value = 0.0;       // number
  std::string_view name;    // name, or function of a call
};

Node make(Kind kind, int left = -1, int right = -1) {
  Node n{};
  n.kind = kind;
  n.left = static_cast<std::int16_t>(left);
  n.right = static_cast<std::int16_t>(right);
  return n;
}

class Parser {
 public:
  Parser(std::string_view text, std::size_t& work) : text_(text), work_(work) {}

  // The tree's root index, or -1 when the text does not parse or the tree
  // holds more than MAX_NODES nodes.
  int parse() {
    if (!tokenize()) return -1;
    const int root = expression();
    if (root < 0 || tokens_[pos_].kind != Tok::end) return -1;
    return root;
  }

  const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }

 private:
  bool tokenize() {
    std::size_t i = 0;
    while (true) {
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\f')) {
        ++i;
        ++work_;
      }
      if (count_ + 1 >= tokens_.size()) return false;
      if (i == text_.size()) {
        tokens_[count_++] = {Tok::end, {}};
        return true;
      }
      ++work_;
      const char c = text_[i];
      std::size_t n = 1;
      Tok kind;
      if (is_ascii_digit(c) || c == '.') {
        n = number_length(text_, i);
        if (n == 0) return false;
        kind = Tok::number;
        // A number directly followed by a name or digits ("2pi", "2e", "1.5.2").
        if (i + n < text_.size() &&
            (is_alpha(text_[i + n]) || is_ascii_digit(text_[i + n]) || text_[i + n] == '.'))
          return false;
      } else if (is_alpha(c)) {
        while (i + n < text_.size() && (is_alpha(text_[i + n]) || is_ascii_digit(text_[i + n])))
          ++n;
        kind = Tok::name;
      } else if (c == '*' && i + 1 < text_.size() && text_[i + 1] == '*') {
        n = 2;
        kind = Tok::power;
      } else {
        switch (c) {
          case '+':
            kind = Tok::plus;
            break;
          case '-':
            kind = Tok::minus;
            break;
          case '*':
            kind = Tok::star;
            break;
          case '/':
            kind = Tok::slash;
            break;
          case '(':
            kind = Tok::lparen;
            break;
          case ')':
            kind = Tok::rparen;
            break;
          default:
            return false;
        }
      }
      work_ += n;
      tokens_[count_++] = {kind, text_.substr(i, n)};
      i += n;
    }
  }

  Tok peek() const { return tokens_[pos_].kind; }

  // Adds a node worth `weight` in the node count; -1 past the limit.
  int add(Node n, int weight) {
    weight_ += weight;
    if (weight_ > MAX_NODES || used_ >= nodes_.size()) return -1;
    nodes_[used_] = n;
    return static_cast<int>(used_++);
  }

  // Level 5: addition and subtraction, left to right.
  int expression() {
    ++work_;
    int left = term();
    while (left >= 0 && (peek() == Tok::plus || peek() == Tok::minus)) {
      const Kind k = peek() == Tok::plus ? Kind::add : Kind::sub;
      ++pos_;
      const int right = term();
      if (right < 0) return -1;
      left = add(make(k, left, right), 2);
    }
    return left;
  }

  // Level 4: multiplication and division, left to right.
  int term() {
    ++work_;
    int left = unary();
    while (left >= 0 && (peek() == Tok::star || peek() == Tok::slash)) {
      const Kind k = peek() == Tok::star ? Kind::mul : Kind::div;
      ++pos_;
      const int right = unary();
      if (right < 0) return -1;
      left = add(make(k, left, right), 2);
    }
    return left;
  }

  // Level 3: a sign before a level-3 operand, or a power.
  int unary() {
    ++work_;
    if (peek() == Tok::plus || peek() == Tok::minus) {
      const Kind k = peek() == Tok::plus ? Kind::keep : Kind::negate;
      ++pos_;
      // Counted before its operand so that a long chain of signs stops early.
      const int self = add(make(k), 2);
      if (self < 0) return -1;
      const int operand = unary();
      if (operand < 0) return -1;
      nodes_[static_cast<std::size_t>(self)].left = static_cast<std::int16_t>(operand);
      return self;
    }
    return power();
  }

  // Level 2: an operand, then optionally ** and a level-3 exponent (so powers
  // group right to left and an exponent may carry its own sign).
  int power() {
    ++work_;
    const int base = atom();
    if (base < 0 || peek() != Tok::power) return base;
    ++pos_;
    const int exponent = unary();
    if (exponent < 0) return -1;
    return add(make(Kind::pow, base, exponent), 2);
  }

  // Level 1: a number, a name, a call of a name, or a parenthesised expression.
  int atom() {
    ++work_;
    const Token t = tokens_[pos_];
    if (t.kind == Tok::number) {
      ++pos_;
      Node n = make(Kind::number);
      n.value = decimal_value(t.text);
      return add(n, 1);
    }
    if (t.kind == Tok::name) {
      ++pos_;
      if (peek() != Tok::lparen) {
        Node n = make(Kind::name);
        n.name = t.text;
        return add(n, 2);
      }
      ++pos_;
      Node call = make(Kind::call);
      call.name = t.text;
      const int self = add(call, 3);
      if (self < 0) return -1;
      const int argument = expression();
      if (argument < 0 || peek() != Tok::rparen) return -1;
      ++pos_;
      nodes_[static_cast<std::size_t>(self)].left = static_cast<std::int16_t>(argument);
      return self;
    }
    if (t.kind == Tok::lparen) {
      ++pos_;
      const int inner = expression();
      if (inner < 0 || peek() != Tok::rparen) return -1;
      ++pos_;
      return inner;
    }
    return -1;
  }

  std::string_view text_;
  std::size_t& work_;
  std::array<Token, MAX_NUMBER_TEXT + 2> tokens_{};
  std::size_t count_ = 0;
  std::size_t pos_ = 0;
  std::array<Node, MAX_NODES> nodes_{};
  std::size_t used_ = 0;
  int weight_ = 1;  // the expression as a whole
};

// Evaluates one node; nullopt refuses the text (unsupported expression,
// exponent too large or invalid result).
std::optional<double> calc(const Parser& p, int index, std::size_t& work) {
  ++work;
  const Node& n = p.node(index);
  switch (n.kind) {
    case Kind::number:
      return n.value;
    case Kind::name:
      if (equals_lower(n.name, "pi")) return 3.141592653589793;
      if (equals_lower(n.name, "e")) return 2.718281828459045;
      return std::nullopt;
    case Kind::negate:
    case Kind::keep: {
      const auto v = calc(p, n.left, work);
      if (!v) return std::nullopt;
      return *v * (n.kind == Kind::negate ? -1.0 : 1.0);
    }
    case Kind::add:
    case Kind::sub:
    case Kind::mul:
    case Kind::div:
    case Kind::pow: {
      const auto l = calc(p, n.left, work);
      if (!l) return std::nullopt;
      const auto r = calc(p, n.right, work);
      if (!r) return std::nullopt;
      double result = 0.0;
      switch (n.kind) {
        case Kind::add:
          result = *l + *r;
          break;
        case Kind::sub:
          result = *l - *r;
          break;
        case Kind::mul:
          result = *l * *r;
          break;
        case Kind::div:
          if (*r == 0.0) return std::nullopt;  // division by zero
          result = *l / *r;
          break;
        default:
          if (std::fabs(*r) > MAX_EXPONENT) return std::nullopt;  // exponent too large
          // Zero to a negative power, an overflow and a negative base with a
          // fractional exponent all end as a non-finite result below.
          result = std::pow(*l, *r);
          break;
      }
      if (!std::isfinite(result)) return std::nullopt;  // invalid result
      return result;
    }
    case Kind::call: {
      const std::string_view f = n.name;
      const auto a = calc(p, n.left, work);
      if (!a) return std::nullopt;
      const double x = *a;
      if (equals_lower(f, "sqrt")) {
        if (x < 0.0) return std::nullopt;
        return std::sqrt(x);
      }
      if (equals_lower(f, "abs")) return std::fabs(x);
      if (equals_lower(f, "log") || equals_lower(f, "log10")) {
        if (!(x > 0.0)) return std::nullopt;
        return f.size() == 3 ? std::log(x) : std::log10(x);
      }
      if (equals_lower(f, "sin") || equals_lower(f, "cos") || equals_lower(f, "tan")) {
        if (std::isinf(x)) return std::nullopt;
        const char which = lower(f[0]) == 's' ? 's' : lower(f[0]) == 'c' ? 'c' : 't';
        return which == 's' ? std::sin(x) : which == 'c' ? std::cos(x) : std::tan(x);
      }
      if (equals_lower(f, "exp")) {
        const double r = std::exp(x);
        if (std::isfinite(x) && std::isinf(r)) return std::nullopt;  // overflow
        return r;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The whole text is one decimal number with an optional sign.
bool plain_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t n = number_length(s, i);
  return n > 0 && i + n == s.size();
}

}  // namespace

std::optional<double> detail::to_float_counted(std::string_view text,
                                               std::optional<double> default_value,
                                               std::size_t& work) {
  // Step 1: trim white space at both ends (the trim looks at each byte it
  // removes and one more at each end).
  const std::string_view trimmed = base::trim_space(text);
  work += text.size() - trimmed.size() + 2;
  const std::size_t begin = static_cast<std::size_t>(trimmed.data() - text.data());
  const std::size_t end = begin + trimmed.size();
  // Step 1 continued, and step 2: commas become points and "^" becomes "**";
  // the result must be 1 to 256 characters. Only ASCII can be read further.
  std::array<char, 2 * MAX_NUMBER_TEXT> buffer;
  std::size_t length = 0;
  for (std::size_t i = begin; i < end; ++i) {
    ++work;
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) return default_value;
    if (c == '^') {
      if (length + 2 > MAX_NUMBER_TEXT) return default_value;
      buffer[length++] = '*';
      buffer[length++] = '*';
    } else {
      if (length + 1 > MAX_NUMBER_TEXT) return default_value;
      buffer[length++] = c == ',' ? '.' : c;
    }
  }
  if (length == 0) return default_value;
  const std::string_view normal(buffer.data(), length);

  double value;
  if (plain_number(normal)) {
    // Step 3.
    work += length;
    value = decimal_value(normal);
  } else {
    // Steps 4 to 6.
    Parser parser(normal, work);
    const int root = parser.parse();
    if (root < 0) return default_value;
    const auto result = calc(parser, root, work);
    if (!result) return default_value;
    value = *result;
  }
  // Step 7.
  if (!std::isfinite(value)) return default_value;
  return value;
}

std::optional<double> to_float(std::string_view text, std::optional<double> default_value) {
  std::size_t work = 0;
  return detail::to_float_counted(text, default_value, work);
}

double to_float(std::string_view text, double default_value) {
  std::size_t work = 0;
  return *detail::to_float_counted(text, default_value, work);
}

bool expression_ambiguous(std::string_view text,
                          const std::function<bool(std::string_view)>& scalar_ambiguous) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_ascii_digit(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && is_ascii_digit(text[i])) ++i;
    // Groups of a point or a comma followed by digits.
    while (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') &&
           is_ascii_digit(text[i + 1])) {
      i += 1;
      while (i < text.size() && is_ascii_digit(text[i])) ++i;
    }
    // An optional exponent, taken only when digits follow.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      if (j < text.size() && is_ascii_digit(text[j])) {
        while (j < text.size() && is_ascii_digit(text[j])) ++j;
        i = j;
      }
    }
    if (scalar_ambiguous(text.substr(start, i - start))) return true;
  }
  return false;
}

}  // namespace tarvex::model
