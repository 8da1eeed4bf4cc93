/*
 * Judges the text of a numeric field and supplies the texts for refusing it.
 */
#include "ui/common/numeric_range.h"

#include "base/numtext.h"
#include "ui/common/numbers.h"

namespace tarvex::ui {

NumericVerdict judge_number(const QString& text, const NumericRange& range) {
  NumericVerdict verdict;
  verdict.text = text.trimmed();
  // A permitted blank is settled here, before the number test below, which it would fail for
  // having no value.
  if (range.allow_blank && verdict.text.isEmpty()) {
    verdict.acceptable = true;
    return verdict;
  }
  const std::string utf8 = verdict.text.toStdString();
  const std::optional<double> value = to_float(utf8);
  verdict.ambiguous = angka_ambigu(utf8);
  // value is tested first because the comparisons dereference it. With lo = 0 and hi = 10, both 0
  // and 10 pass and 10.5 does not.
  verdict.acceptable = value && !verdict.ambiguous && (!range.lo || *value >= *range.lo) &&
                       (!range.hi || *value <= *range.hi);
  return verdict;
}

QString ambiguity_message() {
  return QString::fromUtf8(PESAN_ANGKA_AMBIGU.data(),
                           static_cast<qsizetype>(PESAN_ANGKA_AMBIGU.size()));
}

QString bound_text(double bound) { return QString::fromStdString(base::format_g(bound, 6)); }

}  // namespace tarvex::ui
