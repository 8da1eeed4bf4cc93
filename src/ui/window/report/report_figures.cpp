/*
 * Turns a project and its result into report pictures in two stages: planning, then drawing.
 * report_figures reads the selection, plans models and charts, and draws just those its caller's
 * cache lacks; chart_entries supplies the curves, already converted to display units. Models and
 * charts then share one path: drawn_figure records the painting as a QPicture and replays that
 * recording into the PNG, so both forms hold the same drawing. The cache is the one state kept
 * between calls, and it is valid for a single signature_of text, which must be compared before any
 * cached figure is used.
 */
#include "ui/window/report/report_figures.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPicture>
#include <array>
#include <cmath>
#include <set>

#include <qcustomplot.h>

#include "base/errors.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "model/validation_geometry.h"
#include "report/low_memory.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/drawing/model_2d/model_canvas.h"
#include "ui/drawing/model_3d/model_3d.h"
#include "ui/drawing/soil_strip/soil_strip.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/plots/legend_place.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/plots/plot_widget.h"
#include "ui/kit/result_style/result_style.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Stands for "no current result" in the signature; no created_utc looks so.
constexpr std::string_view NO_RESULT = "\n-no-result-";
constexpr int FIGURE_MARGIN = 20;  // scene units around a model drawing
constexpr Camera3D REPORT_CAMERA{34.0, 22.0};

// True needs an explicit boolean true; a missing key, another type or a selection that is not an
// object all read as not chosen.
bool chosen(const Json& selection, const std::string& key) {
  if (!selection.is_object()) return false;
  const auto it = selection.find(key);
  return it != selection.end() && it->is_boolean() && it->get<bool>();
}

// Not the opposite of chosen: a missing key is neither chosen nor switched off. Model keys and
// "charts" must therefore be turned on, while a single chart is drawn until its own key is
// explicitly false.
bool switched_off(const Json& selection, const std::string& key) {
  if (!selection.is_object()) return false;
  const auto it = selection.find(key);
  return it != selection.end() && it->is_boolean() && !it->get<bool>();
}

double number(const Json& record, const char* key) {
  return model::detail::number_value(record.at(key), key);
}

// Hands back a reference, so record must outlive its use; the static empty array gives the
// fallback the same lifetime guarantee. An absent key, null or any other non-array value reads as
// an empty list.
const Json& optional_list(const Json& record, const char* key) {
  static const Json none = Json::array();
  const auto it = record.find(key);
  return it != record.end() && it->is_array() ? *it : none;
}


// The image a figure is drawn on, white; fails for memory when it cannot be
// had.
QImage figure_image(int width, int height) {
  // Checked before the allocation. QImage reports a failed allocation as a null image instead of
  // throwing, hence the second test, and its pixels start uninitialised, hence the fill.
  report::require_memory(report::FIGURE_MEMORY);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) report::fail_for_memory();
  image.fill(Qt::white);
  return image;
}

std::string png_of(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw SystemError("The report image could not be encoded.");
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// A figure of title painted by paint on size pixels: its drawing, and its
// PNG of FIGURE_PIXEL_RATIO times as many pixels each way played from it.
report::Figure drawn_figure(std::string title, QSize size,
                            const std::function<void(QCPPainter&)>& paint) {
  // The recording comes first and the PNG is played from it, so paint runs once per figure.
  const FigureDrawing drawing = figure_drawing(size, paint);
  report::Figure figure{std::move(title), png_of(drawing_image(drawing.picture, size)), {}};
  figure.pixel_ratio = FIGURE_PIXEL_RATIO;
  figure.drawing = drawing.data;
  return figure;
}

// The key a cache is compared by: the project's text without its "report" block, then the result's
// creation stamp. Leaving "report" out is what lets changed report choices keep the drawn figures.
// Results are told apart by created_utc alone, and one without that field signs the same as no
// result.
std::string signature_of(const Json& project, const std::shared_ptr<const Json>& result) {
  // Works on a copy, as the caller's project must keep its "report" block.
  Json stripped = project;
  if (stripped.is_object()) stripped.erase("report");
  std::string text = base::write_fingerprint_text(stripped);
  if (result && result->is_object() && result->contains("created_utc"))
    text += "\n" + base::write_fingerprint_text(result->at("created_utc"));
  else text += NO_RESULT;
  return text;
}

report::Figure model_figure(const Json& project, bool three_d) {
  const std::string title = three_d ? "Model 3D" : "Model 2D";
  const std::string reason = model::geometry_issue(project);
  // A model with a geometry issue still yields a figure, with no picture and the reason as its
  // note, and it is cached like any other.
  if (!reason.empty()) return {title, std::nullopt, {"The model is not drawn: " + reason}};

  // The scene alone, with no view: the image is taken from the scene.
  QGraphicsScene scene;
  if (three_d) {
    draw_model_3d(scene, project, REPORT_CAMERA);
  } else {
    ModelCanvasHost host;
    host.scene = &scene;
    host.current_step = "project";
    draw_model(host, project, false);
  }
  // The margin is added on every side, so even an empty scene gives a 40 by 40 rectangle and the
  // divisions below have a nonzero divisor.
  const QRectF rect = scene.itemsBoundingRect().adjusted(-FIGURE_MARGIN, -FIGURE_MARGIN,
                                                         FIGURE_MARGIN, FIGURE_MARGIN);
  // The labels kept apart at the image's scale, as a view keeps them at its
  // zoom: rect fitted into the image, centred, its aspect kept.
  const double fit = std::min(MODEL_IMAGE_W / rect.width(), MODEL_IMAGE_H / rect.height());
  // The smaller ratio wins so that both sides fit: a 400 by 300 rect gives min(2.25, 2.2) = 2.2,
  // hence 880 by 660 pixels, and to_image leaves 10 pixels free left and right. Scaling applies to
  // a point before the translation, which is why the offsets are already multiplied by fit. A fit
  // of zero, infinity or NaN skips the arranging.
  if (std::isfinite(fit) && fit > 0) {
    const QTransform to_image =
        QTransform::fromTranslate((MODEL_IMAGE_W - rect.width() * fit) / 2 - rect.left() * fit,
                                  (MODEL_IMAGE_H - rect.height() * fit) / 2 - rect.top() * fit)
            .scale(fit, fit);
    arrange_annotations(scene, to_image, {}, QRectF(0, 0, MODEL_IMAGE_W, MODEL_IMAGE_H));
  }
  return drawn_figure(title, QSize(MODEL_IMAGE_W, MODEL_IMAGE_H), [&](QCPPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, MODEL_IMAGE_W, MODEL_IMAGE_H), rect);
  });
}

report::Figure chart_figure(const ChartEntry& entry, const Json& project) {
  SeriesList series = entry.series;
  std::string note;
  // Thins a local copy, so entry keeps all its curves. With 25 series, 12 are kept and the note
  // reads "12 of 25 curves shown".
  if (series.size() > MAX_SERIES) {
    const std::vector<std::size_t> picked = spread_series(series.size());
    note = std::to_string(picked.size()) + " of " + std::to_string(series.size()) +
           " curves shown, evenly spaced; the tables list all of them.";
    SeriesList kept;
    for (std::size_t i : picked) kept.push_back(series[i]);
    series = std::move(kept);
  }
  // Asked before the widgets are built; figure_image asks again before the PNG's pixels are
  // allocated.
  report::require_memory(report::FIGURE_MEMORY);
  ChartView view = chart_view(entry, series, project);
  report::Figure drawn = drawn_figure(entry.title, view.image,
                                      [&](QCPPainter& painter) { paint_chart(view, painter); });
  if (!note.empty()) drawn.notes.push_back(note);
  return drawn;  // the view's widgets go with it, never shown
}

}  // namespace

ChartView chart_view(const ChartEntry& entry, const SeriesList& series, const Json& project) {
  const std::string system = project.at("options").at("units").get<std::string>();
  // Rounds to whole widget pixels: 900 / 1.6 = 562.5 becomes 563 and 620 / 1.6 = 387.5 becomes
  // 388. paint_chart therefore scales by the real size ratio, not by CHART_TEXT_SCALE.
  const auto laid_out = [](int pixels) { return int(std::lround(pixels / CHART_TEXT_SCALE)); };
  ChartView view;
  view.plot = make_plot(entry.x_label, entry.y_label);
  view.plot->setBufferDevicePixelRatio(CHART_TEXT_SCALE);
  view.widget.reset(view.plot);
  view.plot->resize(laid_out(CHART_W), laid_out(CHART_H));
  view.image = QSize(CHART_W, CHART_H);
  x_axis_top(view.plot);
  // Depths grow downward and need the reversed axis; elevations already grow upward, so reversing
  // them would turn the pile upside down.
  view.plot->yAxis->setRangeReversed(entry.inverted && !model::elevation(project).use);
  redraw_series(view.plot, series, true, true);
  // The ranges must be settled before the legend is placed, since where the data lies on the plot
  // depends on them.
  show_all(view.plot);
  place_legend(view.plot, series);
  if (entry.id == "capacity" || entry.id == "combined_capacity" || entry.id == "unit_shaft") {
    SoilStripPanel* panel = with_soil_strip(view.plot, project, system);
    // The plot now sits inside the panel, so ownership passes to the panel. Without the release,
    // reset would delete the plot that view.plot still points to.
    view.widget.release();
    view.widget.reset(panel);
    panel->resize(laid_out(STRIP_CHART_W), laid_out(CHART_H));
    view.image = QSize(STRIP_CHART_W, CHART_H);
    // A widget that is never shown gets no layout pass by itself. Activating the layout gives the
    // plot and the strip their final places, which paint_chart reads through mapTo.
    panel->layout()->activate();
  }
  // Drawn at once, after the last resize; a queued replot would wait for an event loop that need
  // not run before the painting.
  view.plot->replot(QCustomPlot::rpImmediateRefresh);
  return view;
}

// Needs a view whose layout is finished, as from chart_view. The painter's state is restored at
// the end, so the scale does not leak to the caller.
void paint_chart(const ChartView& view, QCPPainter& painter) {
  QWidget& widget = *view.widget;
  painter.save();
  painter.scale(double(view.image.width()) / widget.width(),
                double(view.image.height()) / widget.height());
  // As the plot prints itself to a vector file: every line scales with it.
  painter.setMode(QCPPainter::pmVectorized);
  // Cosmetic pens keep their width whatever the scale; this mode makes them ordinary pens, so thin
  // lines grow with the rest.
  painter.setMode(QCPPainter::pmNonCosmetic);
  // The inner save confines the plot's offset and whatever toPainter changes, so the strip's own
  // offset starts from the widget's corner.
  painter.save();
  painter.translate(view.plot->mapTo(&widget, QPoint(0, 0)));
  view.plot->toPainter(&painter, view.plot->width(), view.plot->height());
  painter.restore();
  // The cast gives null for a bare plot, which has no strip to paint.
  if (auto* panel = qobject_cast<SoilStripPanel*>(&widget)) {
    painter.translate(panel->soil_strip->mapTo(&widget, QPoint(0, 0)));
    panel->soil_strip->paint_strip(painter);
  }
  painter.restore();
}

FigureDrawing figure_drawing(QSize size, const std::function<void(QCPPainter&)>& paint) {
  FigureDrawing out;
  out.picture.setBoundingRect(QRect(QPoint(0, 0), size));
  {
    // The block around this painter matters: its destructor ends the recording, and the picture's
    // data is complete only after that.
    QCPPainter painter(&out.picture);
    if (!painter.isActive()) report::fail_for_memory();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
  }
  out.data.assign(out.picture.data(), std::size_t(out.picture.size()));
  return out;
}

// The painter is scaled so that the drawing keeps its own coordinates: a 900 by 660 model fills
// 2700 by 1980 pixels, about 21 MB at 4 bytes each.
QImage drawing_image(const QPicture& picture, QSize size) {
  QImage image = figure_image(size.width() * FIGURE_PIXEL_RATIO, size.height() * FIGURE_PIXEL_RATIO);
  QPainter painter(&image);
  if (!painter.isActive()) report::fail_for_memory();
  painter.scale(FIGURE_PIXEL_RATIO, FIGURE_PIXEL_RATIO);
  painter.drawPicture(0, 0, picture);
  return image;
}

std::vector<std::size_t> spread_series(std::size_t n) {
  std::vector<std::size_t> out;
  if (n <= MAX_SERIES) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(i);
    return out;
  }
  std::set<std::size_t> picked;
  // Here n is at least 13, so the step (n - 1) / 11 exceeds 1 and no two indices round to the same
  // value. For n = 25 the picks are 0, 2, 4, 7, 9, 11, 13, 15, 17, 20, 22 and 24; the first and
  // last curves are always kept.
  for (std::size_t i = 0; i < MAX_SERIES; ++i)
    picked.insert(std::size_t(std::llround(double(i * (n - 1)) / double(MAX_SERIES - 1))));
  return {picked.begin(), picked.end()};
}

std::string curve_label(double depth, std::string_view system, bool use, double surface) {
  // The subtraction is done before the conversion, while depth and surface are in the same unit.
  const double shown = model::shown(use ? surface - depth : depth, system, "length");
  return std::string(use ? "El. " : "") + fmt_num(shown, ".5g") + " " + model::unit_label(system, "length");
}

// An empty section gives no chart. "load_test" and "generated_shaft_curves" may also be missing,
// as they are read through optional_list; the other sections are read with at, which fails when
// they are absent.
std::vector<ChartEntry> chart_entries(const Json& project, const Json& result) {
  const std::string system = project.at("options").at("units").get<std::string>();
  const model::ElevationSetting level = model::elevation(project);
  auto axis = [&](const char* name, const char* kind) {
    return qs(std::string(name) + " (" + model::unit_label(system, kind) + ")");
  };
  const QString profile = axis(level.use ? "Elevation" : "Depth", "length");
  auto show = [&](double v, const char* kind) { return model::shown(v, system, kind); };
  // The vertical value of every profile: with the surface at 10 and a row at depth 4 it is 6 in
  // elevations and 4 in depths, before conversion. It must follow the same level.use as the axis
  // title.
  auto depth = [&](const Json& row) {
    const double d = number(row, "depth");
    return show(level.use ? level.surface - d : d, "length");
  };

  std::vector<ChartEntry> out;
  const Json& capacity = result.at("capacity");
  if (!capacity.empty()) {
    const Json& capacity_block = project.at("capacity");
    const auto ref = capacity_block.find("reference");
    // The first method stands in when the project names no reference, or names one the result does
    // not hold; the legend shows the method really used.
    const Json* reference = &capacity.at(0);
    if (ref != capacity_block.end() && ref->is_string())
      for (const Json& entry : capacity)
        if (entry.at("method") == *ref) {
          reference = &entry;
          break;
        }
    const std::string ref_name = reference->at("method").get<std::string>();
    ChartEntry combined{
        "Combined capacity", "combined_capacity", axis("Capacity", "force"), profile, true, {}};
    // One curve per capacity part, all from the reference method; the "capacity" chart below
    // compares the nominal values of all methods instead.
    for (const CapacityPart& part : CAPACITY_PARTS) {
      Series s{qs(std::string(part.title) + " \u00b7 " + ref_name), qs(part.color), {}};
      const std::string key(part.key);
      for (const Json& row : reference->at("rows"))
        s.data.append(QPointF(show(number(row, key.c_str()), "force"), depth(row)));
      combined.series.push_back(std::move(s));
    }
    out.push_back(std::move(combined));

    ChartEntry total{"Capacity", "capacity", axis("Capacity", "force"), profile, true, {}};
    for (const Json& entry : capacity) {
      Series s{qs(entry.at("method").get<std::string>()), QString(), {}};
      for (const Json& row : entry.at("rows"))
        s.data.append(QPointF(show(number(row, "nominal"), "force"), depth(row)));
      total.series.push_back(std::move(s));
    }
    out.push_back(std::move(total));

    // All or nothing: one method without "unit_shaft" in its tip record drops the whole chart.
    // Without this test, reading the field from that method's rows could fail the report.
    bool every_tip = true;
    for (const Json& entry : capacity)
      every_tip = every_tip && entry.at("tip").contains("unit_shaft");
    if (every_tip) {
      ChartEntry unit{"Unit shaft resistance",
                      "unit_shaft",
                      axis("Unit shaft resistance", "stress"),
                      profile,
                      true,
                      {}};
      for (const Json& entry : capacity) {
        Series s{qs(entry.at("method").get<std::string>()), QString(), {}};
        for (const Json& row : entry.at("rows"))
          s.data.append(QPointF(show(number(row, "unit_shaft"), "stress"), depth(row)));
        unit.series.push_back(std::move(s));
      }
      out.push_back(std::move(unit));
    }
  }

  const Json& cases = result.at("cases");
  if (!cases.empty()) {
    ChartEntry settle{model::LOAD_SETTLEMENT,     "settlement", axis("Head movement", "movement"),
                      axis("Head load", "force"), false,        {}};
    Series computed{QString("Computed"), QString(), {}};
    for (const Json& p : result.at("load_settlement"))
      computed.data.append(QPointF(show(number(p, "head_movement"), "movement"),
                                   show(number(p, "head_load"), "force")));
    Series points{QString("Load cases"), QString(), {}};
    for (const Json& c : cases)
      points.data.append(QPointF(show(number(c, "head_movement"), "movement"),
                                 show(number(c, "head_load"), "force")));
    settle.series.push_back(std::move(computed));
    settle.series.push_back(std::move(points));
    const Json& measured = optional_list(result, "load_test");
    if (!measured.empty()) {
      const Json& loading = project.at("loading");
      const auto direction = loading.find("direction");
      // For "Uplift" both measured values change sign, so a movement of 8 and a load of 500 plot
      // at -8 and -500. Any other or missing direction leaves them as recorded.
      const double sign = direction != loading.end() && *direction == Json("Uplift") ? -1.0 : 1.0;
      Series test{QString("Measured"), QString(), {}};
      for (const Json& p : measured)
        test.data.append(QPointF(show(sign * number(p, "movement"), "movement"),
                                 show(sign * number(p, "load"), "force")));
      settle.series.push_back(std::move(test));
    }
    out.push_back(std::move(settle));

    // The key and kind pair must agree: key picks the node's field, and kind sets the unit of both
    // the values and the axis.
    for (const auto& [title, id, name, key, kind] :
         {std::tuple{"Axial force", "force", "Axial force", "force", "force"},
          std::tuple{"Pile movement", "movement", "Pile movement", "movement", "movement"}}) {
      ChartEntry e{title, id, axis(name, kind), profile, true, {}};
      for (const Json& c : cases) {
        Series s{qs(c.at("name").get<std::string>()), QString(), {}};
        for (const Json& node : c.at("nodes"))
          s.data.append(QPointF(show(number(node, key), kind), depth(node)));
        e.series.push_back(std::move(s));
      }
      out.push_back(std::move(e));
    }
  }

  // Shared by the result's shaft curves and the generated layer curves; each curve becomes one
  // series labelled by its depth or elevation.
  auto curves = [&](const char* title, const char* id, const Json& list) {
    ChartEntry e{title, id, axis("Movement", "movement"), axis("Shaft stress", "stress"),
                 false, {}};
    for (const Json& curve : list) {
      Series s{
          qs(curve_label(number(curve, "depth"), system, level.use, level.surface)), QString(), {}};
      for (const Json& p : curve.at("points"))
        s.data.append(QPointF(show(number(p, "movement"), "movement"),
                              show(number(p, "resistance"), "stress")));
      e.series.push_back(std::move(s));
    }
    out.push_back(std::move(e));
  };
  if (!result.at("shaft_curves").empty()) curves("Shaft t-z", "tz", result.at("shaft_curves"));

  const Json& tip = result.at("tip_curve");
  if (!tip.empty()) {
    ChartEntry e{"Tip Q-w", "qw", axis("Movement", "movement"), axis("Tip load", "force"),
                 false,     {}};
    Series s{QString("Tip"), QString(), {}};
    for (const Json& p : tip)
      s.data.append(
          QPointF(show(number(p, "movement"), "movement"), show(number(p, "resistance"), "force")));
    e.series.push_back(std::move(s));
    out.push_back(std::move(e));
  }

  const Json& generated = optional_list(result, "generated_shaft_curves");
  if (!generated.empty()) curves("Layer t-z", "auto_tz", generated);
  return out;
}

std::vector<report::Figure> report_figures(const Json& project,
                                           const std::shared_ptr<const Json>& result,
                                           const Json& selection, FigureCache& cache,
                                           const std::function<bool()>& stop,
                                           const FigureProgress& progress) {
  const auto check_stop = [&stop] {
    if (stop && stop()) throw AnalysisCancelled("Stopped.");
  };
  // Filled in this fixed order, so the figures' order does not depend on the selection's.
  std::vector<std::string> keys;
  for (const char* key : {"model2d", "model3d", "charts"})
    if (chosen(selection, key)) keys.emplace_back(key);
  if (keys.empty()) return {};
  report::start_drawing_threads();

  const std::string now = signature_of(project, result);
  // The signature is stored before any drawing. If a later figure fails or is stopped, those
  // already made stay usable by the next call with the same input.
  if (cache.signature != now) {
    cache.signature = now;
    cache.figures.clear();
  }

  // Every figure by its choice, in order: a model's or a chart's.
  struct Planned {
    std::string choice;
    // Points into charts, which is filled once and must not be changed while planned is in use;
    // null means a model.
    const ChartEntry* chart = nullptr;
  };
  std::vector<ChartEntry> charts;
  std::vector<Planned> planned;
  for (const std::string& key : keys) {
    if (key != "charts") {
      planned.push_back({key});
      continue;
    }
    // Charts chosen without a current result are skipped silently, while models are still drawn.
    if (!result) continue;
    check_stop();
    charts = chart_entries(project, *result);
    for (const ChartEntry& entry : charts)
      if (!switched_off(selection, "chart:" + entry.id))
        planned.push_back({"chart:" + entry.id, &entry});
  }

  const int count = int(planned.size());
  std::vector<report::Figure> out;
  for (const Planned& figure : planned) {
    if (progress) progress(int(out.size()), count);
    check_stop();
    // The right side of an assignment is evaluated first, so a drawing that throws leaves no empty
    // entry that would later pass for a finished figure.
    if (!cache.figures.contains(figure.choice))
      cache.figures[figure.choice] = figure.chart
                                         ? chart_figure(*figure.chart, project)
                                         : model_figure(project, figure.choice == "model3d");
    // A copy goes out, so the cache keeps its figure whatever the caller does with the returned
    // one.
    out.push_back(cache.figures[figure.choice]);
  }
  // Stop is asked once more after this, so a stop requested during the last figure still cancels;
  // that figure stays cached.
  if (progress) progress(count, count);
  check_stop();
  return out;
}

}  // namespace tarvex::ui
