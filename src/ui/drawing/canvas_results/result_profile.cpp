/*
 * Draws a result selection in two passes: the first checks and reads every series and finds the
 * largest magnitude, the second projects the points with the single scale that follows from it and
 * adds the items. Index i counts the series as given, which keeps the points read, the record and
 * the fallback colour matched even where a series draws nothing. series_look settles colour and
 * line from the record alone, without a scene, so other code can ask for the same look. Baseline,
 * glow and curve all go through add_path; the curve then receives its own line style and data.
 */
#include "ui/drawing/canvas_results/result_profile.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPen>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {

namespace {

using base::Json;

constexpr std::string_view BASELINE_COLOR = "#78828A";
constexpr double BASELINE_WIDTH = 0.8;
constexpr double GLOW_WIDTH = 6.0;
constexpr int GLOW_ALPHA = 46;
constexpr double CURVE_WIDTH = 1.6;
constexpr double PROFILE_MARKER_DIAMETER = 5.0;
constexpr double PATH_Z = 40.0;
constexpr double MARKER_Z = 41.0;
// Markers per series: every point below 36, else every k-th, k = n / 18.
constexpr std::size_t MARKER_SPREAD = 18;

// The two members of a pair; WrongTypeError naming what for anything else.
const Json& first_of(const Json& pair, const char* what) {
  if (!pair.is_array() || pair.size() != 2)
    throw WrongTypeError(std::string("A result profile ") + what + " must be a pair.");
  return pair[0];
}

double point_number(const Json& v, const char* what) {
  if (!v.is_number())
    throw WrongTypeError(std::string("A result profile ") + what + " must be a number.");
  return v.get<double>();
}

struct Point {
  double distance, value;
};

// Two or three members pass. The third, the look, is not checked here, because series_look falls
// back to defaults for one it cannot use.
std::vector<Point> points_of(const Json& series) {
  if (!series.is_array() || (series.size() != 2 && series.size() != 3))
    throw WrongTypeError("A result profile series must be a pair.");
  const Json& points = series[1];
  if (!points.is_array()) throw WrongTypeError("The points of a result profile series must be a list.");
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Json& p : points) {
    // Called for its check alone: the reads of p[0] and p[1] below rely on a list of exactly two.
    first_of(p, "point");
    out.push_back({point_number(p[0], "distance"), point_number(p[1], "value")});
  }
  return out;
}

// points must not be empty, since front() is read unchecked: the baseline passes two, and
// draw_profile skips a series with nothing to draw. The tag is stored as the item's role and also
// selects the dotted pen.
QGraphicsPathItem* add_path(QGraphicsScene& scene, const std::vector<QPointF>& points,
                            const QColor& color, double width, const QString& tag) {
  QPainterPath path;
  path.moveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  QPen pen(color, width);
  pen.setCosmetic(true);
  if (tag == u"baseline") pen.setStyle(Qt::DotLine);
  // Set after construction: the constructor would drop a path of one point.
  auto* item = new QGraphicsPathItem;
  item->setPath(path);
  item->setPen(pen);
  item->setBrush(Qt::NoBrush);
  scene.addItem(item);
  item->setData(RESULT_TAG, tag);
  item->setZValue(PATH_Z);
  return not_clickable(item);
}

}  // namespace

// Starts from the palette colour and a solid line and replaces each on its own, so a look with an
// unreadable colour but a known line name still gives its dashes, in the palette colour.
SeriesLook series_look(const Json& series, std::size_t i) {
  SeriesLook look{to_qcolor(series_color(i)), Qt::SolidLine};
  if (!series.is_array() || series.size() < 3 || !series[2].is_object()) return look;
  const Json& own = series[2];
  if (const Json* color = base::find_member(own, "color"); color && color->is_string()) {
    const QColor c(QString::fromStdString(color->get<std::string>()));
    if (c.isValid()) look.color = c;
  }
  if (const Json* line = base::find_member(own, "line"); line && line->is_string())
    for (const MethodLine& m : METHOD_LINES)
      if (m.name == line->get<std::string>()) look.line = m.style;
  return look;
}

// Stores the line by its name, the form in which series_look looks it up.
Json look_record(std::string_view color, std::size_t line) {
  return Json{{"color", std::string(color)}, {"line", std::string(method_line(line).name)}};
}

void draw_profile(QGraphicsScene& scene, const Json& selection, const ProjectPoint& project_point,
                  double width, double length) {
  // An empty list also ends here, as no selection; a number or a string is not empty and fails at
  // the next check.
  if (selection.is_null() || selection.empty()) return;
  if (!selection.is_object()) throw WrongTypeError("A result profile must be a mapping.");
  const Json* series = base::find_member(selection, "series");
  if (!series) throw NotFoundError("The result profile has no series.");
  if (!series->is_array()) throw WrongTypeError("The series of a result profile must be a list.");
  if (series->empty()) return;

  // Read every series first, so that a malformed one adds nothing at all.
  std::vector<std::vector<Point>> all;
  all.reserve(series->size());
  double peak = 0.0;
  for (const Json& one : *series) {
    all.push_back(points_of(one));
    // A non-finite value is left out: infinity would flatten every curve and
    // NaN leave every offset without a number.
    for (const Point& p : all.back())
      if (std::isfinite(p.value)) peak = std::max(peak, std::fabs(p.value));
  }
  // With width 60 and values -20 and 50 the peak is 50 and the scale 1.2, so the points land at
  // offsets -24 and 60. A peak of 0 would divide by zero; scale 0 lays such curves on the axis
  // instead.
  const double scale = peak != 0.0 ? width / peak : 0.0;

  add_path(scene, {project_point(0.0, 0.0), project_point(length, 0.0)}, to_qcolor(BASELINE_COLOR),
           BASELINE_WIDTH, QStringLiteral("baseline"));

  for (std::size_t i = 0; i < all.size(); ++i) {
    const SeriesLook look = series_look((*series)[i], i);
    const QColor& color = look.color;
    std::vector<QPointF> drawn;
    drawn.reserve(all[i].size());
    for (const Point& p : all[i])
      if (std::isfinite(p.distance) && std::isfinite(p.value))
        drawn.push_back(project_point(p.distance, p.value * scale));
    if (drawn.empty()) continue;  // its colour is used up all the same

    QColor glow = color;
    glow.setAlpha(GLOW_ALPHA);
    // Glow and curve have the same z value, so the order of adding decides which is on top: the
    // glow has to come first to lie beneath its curve.
    add_path(scene, drawn, glow, GLOW_WIDTH, QStringLiteral("glow"));
    QGraphicsPathItem* curve = add_path(scene, drawn, color, CURVE_WIDTH, QStringLiteral("curve"));
    // add_path leaves the curve's pen solid, so the dashes are put on here. pen() returns a copy,
    // which must be set back to take effect. The glow stays solid under a dashed curve.
    QPen pen = curve->pen();
    pen.setStyle(look.line);
    curve->setPen(pen);
    curve->setData(RESULT_TAG + 1, QVariant::fromValue((*series)[i]));
    keep_labels_off(curve, KeepOff::line);

    // Integer division: 35 points give step 1 and 35 markers, 36 give step 2 and 18 markers, 53
    // still step 2 and 27 markers. The max keeps the step from being 0 below 18 points, where the
    // loop would never end.
    const std::size_t step = std::max<std::size_t>(1, drawn.size() / MARKER_SPREAD);
    for (std::size_t k = 0; k < drawn.size(); k += step) {
      const double r = PROFILE_MARKER_DIAMETER / 2;
      // The rectangle is centred on the item's own origin, so setPos puts the middle of the marker
      // on the point.
      QGraphicsEllipseItem* marker =
          scene.addEllipse(QRectF(-r, -r, PROFILE_MARKER_DIAMETER, PROFILE_MARKER_DIAMETER),
                           QPen(color), QBrush(QColor("white")));
      marker->setPos(drawn[k]);
      marker->setFlag(IGNORE_TF);
      marker->setZValue(MARKER_Z);
      marker->setData(RESULT_TAG, QStringLiteral("marker"));
      keep_labels_off(not_clickable(marker), KeepOff::box);
    }
  }
}

}  // namespace tarvex::ui
