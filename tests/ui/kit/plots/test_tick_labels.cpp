// Tick labels: the widget's own rule, the plain-decimal rule over it, and the
// labels an axis of a styled plot really shows.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "support/qt_app.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/plots/tick_labels.h"
#include "ui/kit/result_style/result_style.h"

using namespace tarvex::ui;

namespace {

// One call of a label rule and the labels it must give. The spacing is passed apart from the
// values because the rule takes its decimals from the step, not from the ticks; edge is printed
// when the case fails.
struct LabelCase {
  const char* edge;
  QVector<double> values;
  double spacing;
  QStringList expected;
};

// Runs the plain-decimal rule over the widget's own one with a scale factor of 1, so the cases
// differ only in values and step.
QStringList plain_over_own(const QVector<double>& values, double spacing) {
  return plain_decimal_labels(own_tick_labels, values, 1.0, spacing);
}

}  // namespace

TEST(OwnTickLabels, GeneralFormOutsideTheMiddleFixedInside) {
  // Outside the middle range the step plays no part: 123456.7 with a step of 0.1 still loses its
  // decimal to the six digits of %g. Inside it the step decides, so 1.0 with a step of 0.5 reads
  // "1.0". A step that is zero, negative or NaN has no usable size and must end in whole numbers.
  const std::vector<LabelCase> cases = {
      {"from 10000 up: %g keeps a decimal", {12345.6}, 0.1, {"12345.6"}},
      {"%g rounds to six digits", {123456.7}, 0.1, {"123457"}},
      {"%g writes millions with an exponent", {0, 2e6, 4e6}, 2e6, {"0", "2e+06", "4e+06"}},
      {"below 0.001: %g", {0.00005}, 0.00005, {"5e-05"}},
      {"one decimal for a step of 0.5", {0.5, 1.0, -1.5}, 0.5, {"0.5", "1.0", "-1.5"}},
      {"two decimals for a step of 0.02", {0.02, 0.04}, 0.02, {"0.02", "0.04"}},
      {"a step of 0 gives no decimals", {2.0, 4.0}, 0.0, {"2", "4"}},
      {"a negative step gives no decimals", {2.0}, -1.0, {"2"}},
      {"a NaN step gives no decimals", {3.0}, std::nan(""), {"3"}},
  };
  for (const LabelCase& c : cases)
    EXPECT_EQ(own_tick_labels(c.values, 1.0, c.spacing), c.expected) << c.edge;
}

TEST(OwnTickLabels, ScaleFactorMultipliesValueAndStep) {
  // The step is scaled too: 0.5 times 1000 is 500, which needs no decimals. With the value alone
  // scaled, the labels would read "500.0" and "1000.0".
  EXPECT_EQ(own_tick_labels({0.5, 1.0}, 1000.0, 0.5), QStringList({"500", "1000"}));
}

TEST(PlainDecimalLabels, RewritesExponentsOfMiddleValues) {
  // A label is rewritten only if it has an exponent and its value lies from 0.0001 up to, but not
  // including, 1e15. The new text must come from the value: %g turns 12345678.5 into
  // "1.23457e+07", where the last digits are already lost. 123456.7 has no exponent after %g, so
  // its rounded label stays.
  const std::vector<LabelCase> cases = {
      {"millions", {0, 2e6, 4e6}, 2e6, {"0", "2000000", "4000000"}},
      {"a half step keeps its decimal", {12345678.5}, 0.5, {"12345678.5"}},
      {"negative: ASCII minus, no grouping", {-3e6}, 1e6, {"-3000000"}},
      {"a label without exponent is kept", {123456.7}, 0.1, {"123457"}},
      {"below 0.0001 stays in exponent form", {0.00002, 0.00004}, 0.00002, {"2e-05", "4e-05"}},
      {"from 1e15 up stays in exponent form", {2e15}, 1e15, {"2e+15"}},
      {"just below 1e15 is rewritten", {9e14}, 1e14, {"900000000000000"}},
      {"a step of 0 gives no decimals", {2.5e6}, 0.0, {"2500000"}},
  };
  for (const LabelCase& c : cases)
    EXPECT_EQ(plain_over_own(c.values, c.spacing), c.expected) << c.edge;
}

TEST(PlainDecimalLabels, CapitalExponentCountsAndZeroIsRewritten) {
  // This rule ignores its arguments and returns fixed labels, one for each value below, so only
  // the rewriting is under test. The step of 0.00005 asks for five decimals, which is why 0.0001
  // becomes "0.00010". Zero is below the lower limit but is rewritten all the same.
  auto capital = [](const QVector<double>&, double, double) {
    return QStringList({"1.5E-04", "0E+00", "plain", "1E-04", "9.9E-05"});
  };
  // 0.0001 itself is rewritten, anything below it is not.
  EXPECT_EQ(plain_decimal_labels(capital, {0.00015, 0.0, 7.0, 0.0001, 0.000099}, 1.0, 0.00005),
            QStringList({"0.00015", "0.00000", "plain", "0.00010", "9.9E-05"}));
}

TEST(PlainDecimalLabels, AsLongAsTheShorterList) {
  auto two = [](const QVector<double>&, double, double) { return QStringList({"1e+06", "x"}); };
  // Two labels for three values give two results; "x" has no exponent and passes through.
  EXPECT_EQ(plain_decimal_labels(two, {1e6, 2e6, 3e6}, 1.0, 1e6), QStringList({"1000000", "x"}));
  auto four = [](const QVector<double>&, double, double) {
    return QStringList({"1e+06", "2e+06", "3e+06", "4e+06"});
  };
  // Labels three and four have no value to be rewritten from, so they are left out.
  EXPECT_EQ(plain_decimal_labels(four, {1e6, 2e6}, 1.0, 1e6), QStringList({"1000000", "2000000"}));
}

TEST(PlainDecimalLabels, SecondRuleOverTheFirstChangesNothing) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  plain_tick_labels(pw->xAxis);  // styled twice
  // The cast gives null if the axis has a ticker of another type, and the assertion stops the test
  // before it is used.
  auto ticker = pw->xAxis->ticker().dynamicCast<PlotTicker>();
  ASSERT_TRUE(ticker);
  // The rule is called directly, without a replot. A step of 0.5 gives one decimal, so 2e6 reads
  // "2000000.0"; "0" had no exponent and stays short. After the first pass no exponent is left, so
  // a second one finds nothing to rewrite.
  EXPECT_EQ(ticker->labels()({0, 2e6, 12345678.5}, 1.0, 0.5),
            QStringList({"0", "2000000.0", "12345678.5"}));
  delete pw;
}

namespace {

// Reads a label back as a number. It uses EXPECT because the ASSERT macros return without a value
// and can't stand in a function that returns a double.
double read_label(const QString& label) {
  double v = 0;
  EXPECT_TRUE(tarvex::base::parse_double(label.toStdString(), v)) << label.toStdString();
  return v;
}

}  // namespace

// Each shown label reads back as its tick value: steps are 1, 2 or 5 times a
// power of ten, so the decimals of the label rule are always enough.
TEST(PlotAxisLabels, EveryLabelReadsAsItsTick) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("x", "y");
  pw->resize(640, 480);
  // The ranges cross zero and reach both below 0.001 and above 10000, so both forms of the
  // widget's own labels occur.
  const std::vector<QCPRange> ranges = {{0, 1.25},       {0, 12.5},    {-3.7, 8.1}, {0, 4e6},
                                        {0.001, 0.0035}, {1e5, 1.3e5}, {-2e7, 3e7}, {0, 0.00012}};
  for (const QCPRange& r : ranges) {
    pw->xAxis->setRange(r);
    pw->yAxis->setRange(r);
    // Ticks and labels are worked out during a replot; without it the vectors read below would
    // belong to the previous range.
    pw->replot();
    for (QCPAxis* axis : {pw->xAxis, pw->yAxis}) {
      const QVector<double> ticks = axis->tickVector();
      const QVector<QString> labels = axis->tickVectorLabels();
      ASSERT_EQ(ticks.size(), labels.size());
      // Keeps the loop below from passing on an axis with hardly any ticks.
      ASSERT_GE(ticks.size(), 2);
      for (qsizetype i = 0; i < ticks.size(); ++i) {
        // The tolerance is absolute up to 1 and relative above: 1e-9 for a tick of 0.001, but 0.02
        // for one of 2e7.
        const double scale = std::max(1.0, std::fabs(ticks[i]));
        EXPECT_NEAR(read_label(labels[i]), ticks[i], 1e-9 * scale)
            << labels[i].toStdString() << " in " << r.lower << ".." << r.upper;
        EXPECT_FALSE(labels[i].contains('e') && std::fabs(ticks[i]) >= 1e-4 &&
                     std::fabs(ticks[i]) < 1e15)
            << labels[i].toStdString();
      }
    }
  }
  delete pw;
}

TEST(PlotAxisLabels, TopAxisKeepsTheWidgetsOwnLabels) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("Force (kN)", "Depth (m)");
  x_axis_top(pw);
  pw->resize(640, 480);
  pw->xAxis->setRange(0, 4e6);
  pw->replot();
  EXPECT_TRUE(pw->xAxis->tickVectorLabels().contains("2000000"));
  EXPECT_TRUE(pw->xAxis2->tickVectorLabels().contains("2e+06"));
  // Both axes have the same ticks, so the differing texts for 2e6 come from the label rule alone.
  EXPECT_EQ(pw->xAxis2->tickVector(), pw->xAxis->tickVector());
  delete pw;
}

TEST(PlotAxisLabels, NoLabelReadsMinusZero) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  pw->resize(640, 480);
  // A range symmetric about zero puts a tick there that is reached from the negative side, where
  // rounding could leave a minus sign.
  pw->xAxis->setRange(-1.0, 1.0);
  pw->replot();
  EXPECT_TRUE(pw->xAxis->tickVectorLabels().contains("0"));
  // Both conditions are needed: "-0.5" also starts with "-0" but is a proper label, and only a
  // text that reads back as zero is refused.
  for (const QString& label : pw->xAxis->tickVectorLabels())
    EXPECT_FALSE(label.startsWith("-0") && read_label(label) == 0) << label.toStdString();
  delete pw;
}
