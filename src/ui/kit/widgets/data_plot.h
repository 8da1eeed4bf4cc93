#pragma once
// A plot of one x-y point series with a caption under it that stands in for
// the series while there is nothing to draw ("No analysis results"). Owners
// use the parts directly: they draw on plot (set_points clears everything on
// it first, owners' items included), re-word and show or hide note
// (set_points sets only its visibility). GUI thread only.
#include <QLabel>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>
#include <optional>

class QCustomPlot;

namespace tarvex::ui {

class DataPlot : public QWidget {
  Q_OBJECT

 public:
  // At least 300 x 180 px: the plot (make_plot with both titles, x axis on
  // top) over a centered caption holding empty, then set_points(points).
  // hint, when given, is the size hint, and the height no longer follows the
  // width.
  DataPlot(const QString& x_label, const QString& y_label, const QVector<QPointF>& points = {},
           const QString& empty = "No analysis results", QWidget* parent = nullptr,
           std::optional<QSize> hint = std::nullopt);

  // Keeps a copy of points, shows the note exactly while it is empty, and
  // redraws the plot with one series named after y_label in the first series
  // colour, markers on and no legend.
  void set_points(const QVector<QPointF>& points);

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;

  const QString x_label;  // the titles given at construction, kept as given
  const QString y_label;
  QVector<QPointF> points;  // the list last drawn by set_points
  const QString empty;
  QCustomPlot* const plot;
  QLabel* const note;

 private:
  const std::optional<QSize> hint_;
};

}  // namespace tarvex::ui
