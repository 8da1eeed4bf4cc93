#include "ui/drawing/canvas_results/profile_legend.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>

#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

const char* const LEGEND_STYLE =
    "QFrame#ProfileLegend {background:white; border:1px solid #ABADB3;} "
    "QLabel {background:transparent; border:none; font-family:Segoe UI; font-size:9pt;}";

// Placement, in px: the gap kept beside the view-switch box, the room below
// which the legend goes under the box, its width bounds, and its offsets from
// the rulers (38 more when under the box).
constexpr int BESIDE_GAP = 36;
constexpr int ROOM_BESIDE = 200;
constexpr int UNDER_GAP = 24;
constexpr int MAX_WIDTH = 320;
constexpr int LEGEND_MIN_WIDTH = 120;
constexpr int RIGHT_OF_RULER = 10;
constexpr int BELOW_RULER = 8;
constexpr int UNDER_BOX = 38;

// The style sheet names the Windows face alone; here it resolves through the
// rest of the window's font stack, as every other text of the window does.
void substitute_windows_face() {
  static const bool done = [] {
    QStringList rest = font_families(FONT_UI);
    const QString windows_face = rest.takeFirst();
    QFont::insertSubstitutions(windows_face, rest);
    return true;
  }();
  (void)done;
}

QLabel* wrapped_label(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QString legend_text(const base::Json& v) {
  return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump());
}

// The value of a point [distance, value]; NaN for anything else.
double point_value(const base::Json& point) {
  if (point.is_array() && point.size() >= 2 && point[1].is_number()) return point[1].get<double>();
  return std::numeric_limits<double>::quiet_NaN();
}

// A 22 x 4 px stroke in the look's colour and dashes.
QPixmap dashed_swatch(const SeriesLook& look, qreal ratio) {
  QPixmap picture(QSize(22, 4) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QPen pen(look.color, 2);
  pen.setStyle(look.line);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(QPointF(0, 2), QPointF(22, 2));
  return picture;
}

}  // namespace

ProfileLegend::ProfileLegend(CanvasView* canvas) : QFrame(canvas) {
  substitute_windows_face();
  setObjectName("ProfileLegend");
  setStyleSheet(LEGEND_STYLE);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  canvas->keep_labels_clear_of(this);
  body = new QVBoxLayout(this);
  body->setContentsMargins(10, 8, 10, 8);
  body->setSpacing(5);
  hide();
}

void ProfileLegend::set_selection(const base::Json& selection) {
  if (base::value_equals(selection, selection_)) return;
  selection_ = selection;

  while (QLayoutItem* item = body->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }

  const base::Json& series = base::child(selection, "series");
  if (!series.is_array() || series.empty()) {
    hide();
    return;
  }

  QLabel* title = wrapped_label(legend_text(base::child(selection, "label")));
  title->setStyleSheet("font-weight:600;");
  body->addWidget(title);

  for (std::size_t i = 0; i < series.size(); ++i) {
    const base::Json& one = series[i];
    const base::Json& points = one.is_array() && one.size() >= 2 ? one[1] : base::Json();
    if (!points.is_array() || points.empty()) continue;  // i still counts

    auto* row = new QFrame;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);

    // The curve's own colour and line: a bar, or a short stroke of its dashes.
    const SeriesLook look = series_look(one, i);
    auto* swatch = new QLabel;
    if (look.line == Qt::SolidLine) {
      swatch->setFixedSize(22, 2);
      swatch->setStyleSheet("background:" + look.color.name() + ";");
    } else {
      swatch->setFixedSize(22, 4);
      swatch->setPixmap(dashed_swatch(look, swatch->devicePixelRatioF()));
    }
    swatch->setProperty("swatch_color", look.color.name());
    line->addWidget(swatch);

    double lo = point_value(points[0]), hi = lo;
    for (const base::Json& point : points) {
      const double v = point_value(point);
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    const QString name = one.is_array() && !one.empty() ? legend_text(one[0]) : QString();
    line->addWidget(wrapped_label(name + ": " + QString::fromStdString(fmt_num(lo, ".5g")) +
                                  " .. " + QString::fromStdString(fmt_num(hi, ".5g"))),
                    1);
    body->addWidget(row);
  }
  // A legend already shown would show its new rows only on the next turn of
  // the event loop, after place() has sized it without them.
  for (int i = 0; i < body->count(); ++i)
    if (QWidget* w = body->itemAt(i)->widget()) w->show();
  show();
}

void ProfileLegend::place(int controls_width) {
  const int view_width = parentWidget() ? parentWidget()->width() : 0;
  const int available = view_width - RULER_LEFT - controls_width - BESIDE_GAP;
  const bool below = available < ROOM_BESIDE;
  const int width =
      std::max(LEGEND_MIN_WIDTH,
               std::min(MAX_WIDTH, below ? view_width - RULER_LEFT - UNDER_GAP : available));
  setFixedWidth(width);
  // The height follows the contents at that width (the labels wrap).
  const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
  resize(width, height);
  move(RULER_LEFT + RIGHT_OF_RULER, RULER_TOP + BELOW_RULER + (below ? UNDER_BOX : 0));
  raise();
}

}  // namespace tarvex::ui
