#include "ui/kit/common/numeric_range.h"

#include <cmath>

#include "base/numtext.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

NumericVerdict judge_number(const QString& text, const NumericRange& range) {
  NumericVerdict verdict;
  verdict.text = text.trimmed();
  if (range.allow_blank && verdict.text.isEmpty()) {
    verdict.acceptable = true;
    return verdict;
  }
  const std::string utf8 = verdict.text.toStdString();
  const std::optional<double> value = to_float(utf8);
  verdict.ambiguous = ambiguous_number(utf8);
  verdict.number = value && std::isfinite(*value);
  verdict.acceptable = value && !verdict.ambiguous && (!range.lo || *value >= *range.lo) &&
                       (!range.hi || *value <= *range.hi);
  if (verdict.acceptable && range.refusal) {
    if (const std::optional<std::string> refused = range.refusal(*value)) {
      verdict.acceptable = false;
      verdict.refused = QString::fromStdString(*refused);
    }
  }
  return verdict;
}

namespace {

QString bound_text(double bound) { return QString::fromStdString(base::format_g(bound, 6)); }

}  // namespace

QString verdict_tooltip(const NumericVerdict& verdict, const NumericRange& range,
                        const RefusalWords& words) {
  if (verdict.acceptable) return QString();
  if (verdict.ambiguous) {
    return ambiguous_message(verdict.text);
  }
  if (!verdict.refused.isEmpty())
    return verdict.refused + QString::fromUtf8(words.current).mid(1) + verdict.text;
  QString tip = QString::fromUtf8(words.lead);
  const bool no_number = !verdict.number && !verdict.text.isEmpty();
  if (no_number) {
    tip += QString::fromUtf8(words.no_bounds);
  } else if (range.lo && range.hi) {
    tip += QString::fromUtf8(words.between) + bound_text(range.told_lo.value_or(*range.lo)) +
           QStringLiteral(" and ") + bound_text(range.told_hi.value_or(*range.hi));
  } else if (range.lo) {
    tip += QString::fromUtf8(words.at_least) + bound_text(range.told_lo.value_or(*range.lo));
  } else if (range.hi) {
    tip += QString::fromUtf8(words.at_most) + bound_text(range.told_hi.value_or(*range.hi));
  } else {
    tip += QString::fromUtf8(words.no_bounds);
  }
  tip += QString::fromUtf8(words.current);
  tip += verdict.text.isEmpty() ? QStringLiteral("(empty)") : verdict.text;
  return tip;
}

}  // namespace tarvex::ui
