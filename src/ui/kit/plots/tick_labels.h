#pragma once
// Tick labels of the plot axes. A label function turns the tick values of one
// axis into texts; it is called with the tick values (axis coordinates), the
// scale factor from axis values to shown values (always 1 here: no axis
// rescales its values with SI prefixes) and the tick spacing, and returns one
// label per value, in order.
//
// Every axis starts with the widget's own rule (own_tick_labels); the left and
// bottom axes of a styled plot add the plain-decimal rule on top of it, so that
// large values read 2000000 rather than 2e+06. Labels always use a point: they
// follow no locale.
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include <qcustomplot.h>

namespace tarvex::ui {

using TickLabelFn =
    std::function<QStringList(const QVector<double>& values, double scale, double spacing)>;

// The widget's own labels. With p = max(0, ceil(-log10(spacing * scale))),
// each shown value (value * scale) below 0.001 or from 10000 up in magnitude
// (zero included) is written as printf's "%g" and any other with p decimals:
// 12345.6 -> "12345.6", 123456.7 -> "123457", 2000000 -> "2e+06",
// 0.00005 -> "5e-05", 0.25 with spacing 0.25 -> "0.25". A spacing that is not
// positive and finite gives no decimals.
QStringList own_tick_labels(const QVector<double>& values, double scale, double spacing);

// The plain-decimal rule over original: original's labels, except that a label holding
// an "e" or "E" whose shown value is 0 or lies in [0.0001, 1e15) in magnitude
// is written again in fixed notation with max(0, ceil(-log10(spacing *
// scale))) decimals (none when that step is not positive), without grouping,
// an ASCII minus in front: "2e+06" -> "2000000", "1.23457e+07" at spacing 0.5
// -> "12345678.5". Values and labels are paired in order, and the result is
// as long as the shorter list.
QStringList plain_decimal_labels(const TickLabelFn& original, const QVector<double>& values,
                                 double scale, double spacing);

// The axis ticker of the plots: about tickCount() ticks a step of 1, 2 or 5
// times a power of ten apart (never 2.5, whose quarter steps the label
// rules would round: 0.25 shown as "0.2"), labelled by a function of its own.
// Each ticker belongs to one axis; an axis that needs other ticks (a
// logarithmic one) is given another ticker.
class PlotTicker : public QCPAxisTicker {
 public:
  explicit PlotTicker(TickLabelFn labels = own_tick_labels);

  const TickLabelFn& labels() const { return labels_; }

 protected:
  // The step nearest to range / tickCount() among 1, 2, 5 and 10 times a
  // power of ten, remembered for the labels of the same pass.
  double getTickStep(const QCPRange& range) override;
  // The base ticks with -0.0 made 0.0, so no label reads "-0".
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;

 private:
  TickLabelFn labels_;
  double step_ = 0.0;
};

// Gives this axis, and no other, the plain-decimal rule over its present
// label function (the widget's own rule when its ticker is not a PlotTicker).
// The tick count, step strategy and origin of the old ticker carry over.
void plain_tick_labels(QCPAxis* ax);

}  // namespace tarvex::ui
