/*
 * Stacks a plot over a note and sends each new point list through set_points, which stores it,
 * switches the note and redraws. The constructor ends with that same call, so a new widget already
 * matches its points.
 */
#include "ui/kit/widgets/data_plot.h"

#include <QVBoxLayout>

#include <qcustomplot.h>

#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/widgets/caption.h"

namespace tarvex::ui {

DataPlot::DataPlot(const QString& x_label, const QString& y_label, const QVector<QPointF>& points,
                   const QString& empty, QWidget* parent, std::optional<QSize> hint)
    : QWidget(parent),
      x_label(x_label),
      y_label(y_label),
      empty(empty),
      plot(make_plot(x_label, y_label)),
      note(caption(empty)),
      hint_(hint) {
  setMinimumSize(300, 180);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(plot, 1);
  x_axis_top(plot);
  note->setAlignment(Qt::AlignCenter);
  layout->addWidget(note);
  set_points(points);
}

void DataPlot::set_points(const QVector<QPointF>& points) {
  this->points = points;
  note->setVisible(this->points.isEmpty());
  redraw_series(plot, {{y_label, QString(), this->points}}, true, false);
}

QSize DataPlot::sizeHint() const { return hint_ ? *hint_ : QWidget::sizeHint(); }

// The word-wrapped note, while visible, makes the layout's height depend on its width; with a hint
// this is switched off, so the hinted height counts.
bool DataPlot::hasHeightForWidth() const { return hint_ ? false : QWidget::hasHeightForWidth(); }

}  // namespace tarvex::ui
