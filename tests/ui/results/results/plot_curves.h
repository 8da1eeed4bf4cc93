#pragma once
// What a plot draws, read back as data: its named curves (the marker curves
// of the plot kit are unnamed) with their colors, lines and points.
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include <qcustomplot.h>

namespace tarvex::testing {

struct Curve {
  QString name;
  QString color;  // "#RRGGBB"
  QVector<QPointF> points;
  Qt::PenStyle line = Qt::SolidLine;
};

inline std::vector<Curve> named_curves(QCustomPlot* plot) {
  std::vector<Curve> out;
  for (int i = 0; i < plot->plottableCount(); ++i) {
    auto* curve = qobject_cast<QCPCurve*>(plot->plottable(i));
    if (!curve || curve->name().isEmpty()) continue;
    Curve c{curve->name(), curve->pen().color().name().toUpper(), {}, curve->pen().style()};
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
      c.points.push_back({it->key, it->value});
    }
    out.push_back(c);
  }
  return out;
}

inline QStringList curve_names(QCustomPlot* plot) {
  QStringList out;
  for (const Curve& c : named_curves(plot)) out.push_back(c.name);
  return out;
}

}  // namespace tarvex::testing
