/*
 * Chooses the tick positions of a plot axis and writes their labels. The ticker picks a step,
 * builds the ticks from it and passes the remembered step to its label function, so getTickStep
 * has to run before createLabelVector. The step also decides how many decimals a label gets.
 * plain_tick_labels stacks a second rule on the present one by capturing it in a new ticker; the
 * old ticker is left unchanged.
 */
#include "ui/kit/plots/tick_labels.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "ui/kit/common/qt_text.h"

namespace tarvex::ui {

namespace {

// max(0, ceil(-log10(step))) for a positive finite step, else 0. A step far
// below any double's digits is capped where fixed notation stops mattering.
int decimals_for(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  // A step of 0.25 gives 0.602, rounded up to 1 decimal; 0.02 gives 1.699, so 2 decimals; 50 gives
  // a negative number and so none.
  const double d = std::ceil(-std::log10(step));
  if (!(d > 0)) return 0;
  return static_cast<int>(std::min(d, 340.0));
}

}  // namespace

QStringList own_tick_labels(const QVector<double>& values, double scale, double spacing) {
  const int places = decimals_for(spacing * scale);
  QStringList out;
  out.reserve(values.size());
  for (double v : values) {
    const double shown = v * scale;
    const double mag = std::fabs(shown);
    if (mag < 0.001 || mag >= 10000) out << qs(base::format_g(shown, 6));
    else out << qs(base::format_f(shown, places));
  }
  return out;
}

QStringList plain_decimal_labels(const TickLabelFn& original, const QVector<double>& values,
                                 double scale, double spacing) {
  QStringList label_texts = original(values, scale, spacing);
  const int decimal = decimals_for(spacing * scale);
  const qsizetype n = std::min(values.size(), label_texts.size());
  // Surplus labels are cut off here, so the loop can index both lists up to n.
  label_texts.resize(n);
  for (qsizetype i = 0; i < n; ++i) {
    if (!label_texts[i].contains('e', Qt::CaseInsensitive)) continue;
    const double shown = values[i] * scale;
    const double mag = std::fabs(shown);
    if (shown == 0 || (mag >= 1e-4 && mag < 1e15))
      label_texts[i] = qs(base::format_f(shown, decimal));
  }
  return label_texts;
}

PlotTicker::PlotTicker(TickLabelFn labels) : labels_(std::move(labels)) {}

double PlotTicker::getTickStep(const QCPRange& range) {
  const double exact = range.size() / (double(mTickCount) + 1e-10);
  step_ = exact;
  if (exact > 0 && std::isfinite(exact)) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(exact)));
    const double mantissa = exact / magnitude;
    double best = 1.0;
    // A range of 23 with 5 ticks gives 4.6, and 5 is the nearest candidate. The strict comparison
    // keeps the smaller one on a tie, so a mantissa of 3.5 gives 2. A result of 10 is simply 1 in
    // the next decade.
    for (double m : {2.0, 5.0, 10.0}) {
      if (std::fabs(m - mantissa) < std::fabs(best - mantissa)) best = m;
    }
    // When the product overflows or vanishes, the exact step set above stands.
    if (std::isfinite(best * magnitude) && best * magnitude > 0) step_ = best * magnitude;
  }
  return step_;
}

QVector<double> PlotTicker::createTickVector(double tickStep, const QCPRange& range) {
  QVector<double> ticks = QCPAxisTicker::createTickVector(tickStep, range);
  for (double& t : ticks) t += 0.0;
  return ticks;
}

QVector<QString> PlotTicker::createLabelVector(const QVector<double>& ticks, const QLocale&, QChar,
                                               int) {
  // Locale, format character and precision are ignored, so the axis's number format does not
  // change the text of these labels.
  return labels_(ticks, 1.0, step_);
}

void plain_tick_labels(QCPAxis* ax) {
  const QSharedPointer<QCPAxisTicker> old = ax->ticker();
  TickLabelFn original = own_tick_labels;
  // Taking over the present function keeps a custom label rule alive underneath the new one.
  if (auto ours = old.dynamicCast<PlotTicker>()) original = ours->labels();
  auto fresh = QSharedPointer<PlotTicker>::create(
      [original](const QVector<double>& values, double scale, double spacing) {
        return plain_decimal_labels(original, values, scale, spacing);
      });
  if (old) {
    fresh->setTickCount(old->tickCount());
    fresh->setTickStepStrategy(old->tickStepStrategy());
    fresh->setTickOrigin(old->tickOrigin());
  }
  ax->setTicker(fresh);
}

}  // namespace tarvex::ui
