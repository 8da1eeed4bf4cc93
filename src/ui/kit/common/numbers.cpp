#include "ui/kit/common/numbers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QRegularExpression>
#include <QString>

#include "base/numtext.h"
#include "model/messages.h"

namespace tarvex::ui {

std::string decimal_point_of(const QLocale& locale) {
  return locale.decimalPoint() == QStringLiteral(",") ? "," : ".";
}

const std::string& dec_point() {
  // Report preparation formats numbers on its own thread, so the first call
  // may come from two threads at once.
  static std::once_flag once;
  static std::string point;
  std::call_once(once, [] {
    try {
      point = decimal_point_of(QLocale::system());
    } catch (...) {
      point = ".";
    }
  });
  return point;
}

void install_display_decimal_point() {
  model::set_decimal_point_provider([] { return dec_point(); });
}

namespace {

// A format specification: an optional precision and one type letter.
struct Spec {
  int precision = -1;  // -1: none given
  char type = 'g';
};

// Precisions beyond this gain nothing and would only size large buffers.
constexpr int MAX_PRECISION = 1000;

std::optional<Spec> parse_spec(std::string_view text) {
  Spec spec;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    std::size_t digits = 0;
    int precision = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      precision = precision * 10 + (text[digits] - '0');
      if (precision > MAX_PRECISION) return std::nullopt;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    spec.precision = precision;
    text.remove_prefix(digits);
  }
  if (text.size() != 1 || std::string_view("gGfeE%").find(text.front()) == std::string_view::npos)
    return std::nullopt;
  spec.type = text.front();
  return spec;
}

void to_upper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Plain decimals for a general or exponent text that would show an exponent
// although the value is small enough to read without one.
bool rewrite_without_exponent(std::string& text, double x, const Spec& spec) {
  if (text.find_first_of("eE") == std::string::npos) return false;
  const double magnitude = std::fabs(x);
  if (!(x == 0 || (magnitude >= 1e-4 && magnitude < 1e15))) return false;
  int decimals = magnitude >= 1 ? 3 : 10;
  const bool general_with_precision = spec.precision >= 0 && (spec.type == 'g' || spec.type == 'G');
  if (magnitude >= 1 && general_with_precision) decimals = 0;
  text = base::format_f(x, decimals);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text.empty()) text = "0";
  return true;
}

}  // namespace

namespace detail {

std::optional<std::string> formatted(double x, std::string_view spec_text) {
  const auto spec = parse_spec(spec_text);
  if (!spec) return std::nullopt;
  const int p = spec->precision < 0 ? 6 : spec->precision;
  std::string text;
  switch (spec->type) {
    case 'g':
    case 'G':
      text = base::format_g(x, p);
      break;
    case 'e':
    case 'E':
      text = base::format_e(x, p);
      break;
    case 'f':
      text = base::format_f(x, p);
      break;
    case '%':
      text = base::format_f(x * 100, p);
      text += '%';
      break;
  }
  if (spec->type == 'G' || spec->type == 'E') to_upper(text);
  rewrite_without_exponent(text, x, *spec);
  const std::string& point = dec_point();
  if (point != ".") std::replace(text.begin(), text.end(), '.', point.front());
  return text;
}

}  // namespace detail

std::string fmt_num(double v, std::string_view spec) {
  if (auto text = detail::formatted(v, spec)) return *std::move(text);
  return base::shortest(v);
}

std::string fmt_num(std::string_view v, std::string_view spec) {
  std::string_view number = v;
  const auto first = number.find_first_not_of(" \t\n\r\f\v");
  number = first == std::string_view::npos ? std::string_view() : number.substr(first);
  number = number.substr(0, number.find_last_not_of(" \t\n\r\f\v") + 1);
  // parse_double takes no "+"; a sign before a second sign is no number.
  if (number.size() > 1 && number.front() == '+' && number[1] != '-' && number[1] != '+')
    number.remove_prefix(1);
  double x = 0;
  if (!base::parse_double(std::string(number), x)) return std::string(v);
  if (auto text = detail::formatted(x, spec)) return *std::move(text);
  return std::string(v);
}

namespace {

// The thousands-grouped forms, compiled together on first use (a function
// static: safe against a concurrent first use). \d is any decimal digit.
struct GroupPatterns {
  QRegularExpression decimal_point;  // groups of a point and three digits
  QRegularExpression comma;          // groups of a comma and three digits
};

const GroupPatterns& group_patterns() {
  static const GroupPatterns patterns{
      QRegularExpression(QRegularExpression::anchoredPattern(R"([+-]?\d{1,3}(?:\.\d{3})+)"),
                         QRegularExpression::UseUnicodePropertiesOption),
      QRegularExpression(QRegularExpression::anchoredPattern(R"([+-]?\d{1,3}(?:,\d{3})+)"),
                         QRegularExpression::UseUnicodePropertiesOption)};
  return patterns;
}

}  // namespace

bool scalar_number_ambiguous(std::string_view text, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  const QRegularExpression* pattern = nullptr;
  if (decimal == QStringLiteral(",") && group == QStringLiteral(".")) {
    pattern = &group_patterns().decimal_point;
  } else if (decimal == QStringLiteral(".") && group == QStringLiteral(",")) {
    pattern = &group_patterns().comma;
  } else {
    return false;
  }
  const QString trimmed =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  return pattern->match(trimmed).hasMatch();
}

bool ambiguous_number(std::string_view text, const QLocale& locale) {
  return model::expression_ambiguous(
      text, [&locale](std::string_view token) { return scalar_number_ambiguous(token, locale); });
}

bool ambiguous_number(std::string_view text) { return ambiguous_number(text, QLocale()); }

}  // namespace tarvex::ui
