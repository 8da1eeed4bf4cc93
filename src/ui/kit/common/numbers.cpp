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

namespace detail {

std::optional<std::string> formatted(double x, std::string_view spec) {
  std::optional<std::string> text = base::display_text(x, spec);
  if (!text) return std::nullopt;
  const std::string& point = dec_point();
  if (point != ".") std::replace(text->begin(), text->end(), '.', point.front());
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

QString ambiguous_message(const QString& typed, const QLocale& locale) {
  const QString message = QString::fromUtf8(
      AMBIGUOUS_NUMBER_MESSAGE.data(), static_cast<qsizetype>(AMBIGUOUS_NUMBER_MESSAGE.size()));
  QString plain = typed.trimmed();
  plain.remove(locale.groupSeparator());
  if (plain.isEmpty()) return message;
  QString out = message;
  return out.replace(QStringLiteral("(200000)"), "(" + plain + ")");
}

QString ambiguous_message(const QString& typed) { return ambiguous_message(typed, QLocale()); }

}  // namespace tarvex::ui
