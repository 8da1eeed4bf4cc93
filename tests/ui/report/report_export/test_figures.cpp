// The report figures on the analysed driven pile: which figures come back
// and in what order, the cache they keep (reused across choice toggles,
// emptied by any other change), the thinning of crowded charts, and the
// chart data: profiles in depths and elevations, uplift load tests, the
// unit-shaft rule and the reference method.
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QPicture>
#include <QRegularExpression>

#include "base/errors.h"
#include "model/examples.h"
#include "model/validation_geometry.h"
#include "report/content/content_fixture.h"
#include "report/png.h"
#include "support/qt_app.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {
namespace {

using base::Json;
using report::testing::driven_result;

using Cache = FigureCache;
using FigureList = std::vector<report::Figure>;

// Draws with neither a stop question nor a progress callback. The result pointer may be null,
// which is how tests ask for figures of a project that has no analysis. The cache is updated in
// place, so calling this twice with one cache is how tests tell a reused figure from a redrawn
// one.
FigureList figures(const Json& project, const std::shared_ptr<const Json>& result,
                const Json& selection, Cache& cache) {
  return report_figures(project, result, selection, cache);
}

// Titles include figures that carry only notes and no picture, so this list can be longer than the
// one image_sizes returns for the same figures.
std::vector<std::string> headings(const FigureList& figures) {
  std::vector<std::string> out;
  for (const auto& f : figures) out.push_back(f.title);
  return out;
}

// (width, height) of every picture as reports size it, in order; each
// picture's PNG is FIGURE_PIXEL_RATIO times as large and its drawing is
// framed to that size.
std::vector<std::pair<unsigned, unsigned>> image_sizes(const FigureList& figures) {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (const auto& f : figures) {
    // Figures without a picture are skipped, not given a zero size, so an index into the returned
    // list matches the figure's own index only when every figure before it has a PNG.
    if (!f.png) continue;
    const auto [w, h] = report::png_size(*f.png);
    EXPECT_EQ(f.pixel_ratio, FIGURE_PIXEL_RATIO) << f.title;
    // These two remainder checks make the integer divisions below exact: a 900 x 660 figure must
    // come as a PNG of exactly 900 and 660 times the ratio, never a few pixels over.
    EXPECT_EQ(w % FIGURE_PIXEL_RATIO, 0u) << f.title;
    EXPECT_EQ(h % FIGURE_PIXEL_RATIO, 0u) << f.title;
    const QSize size(int(w) / FIGURE_PIXEL_RATIO, int(h) / FIGURE_PIXEL_RATIO);
    // The vector drawing is stored as serialised QPicture bytes. Its bounding rectangle must start
    // at the origin and equal the picture's nominal size, not the enlarged PNG size; otherwise the
    // drawing and the PNG of one figure would be framed differently.
    QPicture drawing;
    drawing.setData(f.drawing.data(), uint(f.drawing.size()));
    EXPECT_EQ(drawing.boundingRect(), QRect(QPoint(0, 0), size)) << f.title;
    out.emplace_back(unsigned(size.width()), unsigned(size.height()));
  }
  return out;
}

// A figure planted in the cache stands for one drawn earlier.
const report::Figure PLANTED{"planted", std::nullopt, {"planted"}};

// Works because a figure that is really drawn takes a real title such as "Model 2D"; a cache that
// was emptied and refilled therefore no longer answers to this name.
bool is_planted(const report::Figure& f) { return f.title == "planted"; }

// Builds a selection with the charts switched on and each listed id set to true or false. The
// explicit false matters: with "charts" on, a chart whose key is absent is drawn, so an id left
// out of this list would slip into every selection made here.
Json only_charts(const std::vector<std::string>& ids) {
  Json s = {{"charts", true}};
  for (const char* id : {"combined_capacity", "capacity", "unit_shaft", "settlement", "force",
                         "movement", "tz", "qw", "auto_tz"})
    s[std::string("chart:") + id] = std::find(ids.begin(), ids.end(), id) != ids.end();
  return s;
}

// Returns a reference into the caller's vector, so the entries must be held in a variable for as
// long as the entry is used; passing the temporary from chart_entries directly would leave it
// dangling.
const ChartEntry& entry_of(const std::vector<ChartEntry>& entries, const std::string& id) {
  for (const auto& e : entries)
    if (e.id == id) return e;
  // An absent id throws, which fails the test with the id as message. A test that expects a chart
  // to be absent has to search the ids itself.
  throw std::out_of_range(id);
}

// Each test gets a fresh fixture, so it may edit its project freely. The result is const and held
// by shared pointer: a test that needs a different one copies the Json, edits the copy and passes
// that on.
class Figures : public ::testing::Test {
 protected:
  // Charts are built from widgets, which need a Qt application to exist. The members below are
  // initialised before this runs, so their initialisers must not rely on it.
  void SetUp() override { tarvex::testing::qt_app(); }
  Json project = model::example_project("driven");
  std::shared_ptr<const Json> result = driven_result().shared();
};

TEST_F(Figures, NoFigureChosenLeavesTheCacheAlone) {
  // The signature "kept" is no real project signature, so any comparison with the current project
  // would empty this cache. Both fields surviving shows that an empty selection returns before the
  // cache is touched.
  Cache cache{"kept", {{"model2d", PLANTED}}};
  for (const Json& selection :
       {Json::object(), Json{{"model2d", false}, {"model3d", false}, {"charts", false}},
        Json{{"inputs", true}, {"chart:capacity", true}}}) {
    SCOPED_TRACE(selection.dump());
    // In the last selection a chart is on but "charts" itself is missing, and nothing is drawn: a
    // chart's own key counts only under the "charts" switch. A missing "model2d" or "model3d"
    // means off.
    EXPECT_TRUE(figures(project, result, selection, cache).empty());
    EXPECT_EQ(cache.signature, std::optional<std::string>("kept"));
    ASSERT_EQ(cache.figures.size(), 1u);
    EXPECT_TRUE(is_planted(cache.figures.at("model2d")));
  }
}

TEST_F(Figures, FragmentsComeInTheirOwnOrderWithTheirSizes) {
  Cache cache;
  // The keys in the opposite order: the figures still come 2-D, 3-D, charts.
  const Json selection = {{"charts", true}, {"model3d", true}, {"model2d", true}};
  const FigureList drawn = figures(project, result, selection, cache);
  const std::vector<std::string> expected{"Model 2D",
                                          "Model 3D",
                                          "Combined capacity",
                                          "Capacity",
                                          "Unit shaft resistance",
                                          "Load\u2013settlement",
                                          "Axial force",
                                          "Pile movement",
                                          "Shaft t-z",
                                          "Tip Q-w"};
  auto got = headings(drawn);
  // The driven pile computes no layer curves; when it does they come last.
  if (got.size() == expected.size() + 1) {
    EXPECT_EQ(got.back(), "Layer t-z");
  }
  // Cuts off the optional ninth heading before the comparison. The minimum keeps a list that is
  // too short at its own length, so a missing figure still shows as a difference and is not padded
  // with empty strings.
  got.resize(std::min(got.size(), expected.size()));
  EXPECT_EQ(got, expected);

  const auto sizes = image_sizes(drawn);
  // Guards the fixed indices below. They line up with the headings because each figure here has a
  // picture: 0 and 1 are the models, 2 to 4 the wider charts, and the rest, an optional layer
  // chart included, the narrower ones.
  ASSERT_GE(sizes.size(), expected.size());
  using Size = std::pair<unsigned, unsigned>;
  EXPECT_EQ(sizes[0], Size(900, 660));
  EXPECT_EQ(sizes[1], Size(900, 660));
  for (std::size_t i : {2u, 3u, 4u}) EXPECT_EQ(sizes[i], Size(1000, 620)) << got[i];
  for (std::size_t i = 5; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], Size(900, 620)) << i;
  for (const auto& f : drawn) EXPECT_TRUE(f.notes.empty()) << f.title;
}

TEST_F(Figures, OnlyTheThreeDModel) {
  Cache cache;
  const FigureList drawn = figures(project, result, {{"model3d", true}}, cache);
  EXPECT_EQ(headings(drawn), std::vector<std::string>{"Model 3D"});
  EXPECT_EQ(image_sizes(drawn).size(), 1u);
}

TEST_F(Figures, RefusedGeometryGivesItsReasonInPlaceOfTheImage) {
  project["layers"][0]["thickness"] = 2e4;
  const std::string reason = model::geometry_issue(project);
  // Without this a project that was accepted after all would let the test go on with an empty
  // reason.
  ASSERT_FALSE(reason.empty());
  Cache cache;
  // The result is null on purpose: the model figures are drawn from the project alone, unlike the
  // charts.
  const FigureList got = figures(project, nullptr, {{"model2d", true}}, cache);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].title, "Model 2D");
  EXPECT_EQ(got[0].png, std::nullopt);
  EXPECT_EQ(got[0].notes, std::vector<std::string>{"The model is not drawn: " + reason});
  // A refusal is cached like a drawn figure, so its note comes back on the next call without a new
  // attempt while the cache is kept.
  EXPECT_EQ(cache.figures.at("model2d").notes, got[0].notes);
}

TEST_F(Figures, ChartsNeedACurrentResult) {
  Cache cache;
  EXPECT_TRUE(figures(project, nullptr, {{"charts", true}}, cache).empty());
  EXPECT_TRUE(cache.figures.empty());
}

// A figure planted in the cache stands for an image drawn earlier: it comes
// back only while the cache is kept.
TEST_F(Figures, TogglingAChartReusesItsImage) {
  Cache cache;
  const Json two = only_charts({"capacity", "qw"});
  figures(project, result, two, cache);
  // Planted only after a first drawing, which gave the cache the signature of this project and
  // result; planted in an empty cache, it would be thrown away by the next call.
  cache.figures["chart:capacity"] = PLANTED;

  Json off = two;
  off["chart:capacity"] = false;
  // The capacity chart is left out of the returned list but must stay in the cache, since the
  // third drawing below expects the planted figure back when the chart is on again.
  const FigureList without = figures(project, result, off, cache);
  EXPECT_EQ(headings(without), std::vector<std::string>{"Tip Q-w"});

  Json choices_changed = two;
  choices_changed["inputs"] = false;  // another report choice: the cache stays
  const FigureList with = figures(project, result, choices_changed, cache);
  EXPECT_EQ(headings(with), (std::vector<std::string>{"planted", "Tip Q-w"}));
}

// The steps of a drawing: before each figure, one from the cache too, and
// after the last; a stop asked at a step ends the drawing before the next.
TEST_F(Figures, ProgressBeforeEachFigureAndAStopBeforeTheNext) {
  Json choices = only_charts({"capacity", "qw"});
  choices["model2d"] = true;
  choices["model3d"] = true;
  using Steps = std::vector<std::pair<int, int>>;
  Steps steps;
  const FigureProgress note = [&](int done, int count) { steps.emplace_back(done, count); };
  Cache cache;
  report_figures(project, result, choices, cache, {}, note);
  // Two models and two charts make a count of 4, and one call before each figure plus one after
  // the last make five calls, 0 to 4.
  EXPECT_EQ(steps, (Steps{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  steps.clear();
  report_figures(project, result, choices, cache, {}, note);  // all cached
  EXPECT_EQ(steps, (Steps{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));

  // A new cache is needed here, as the one above already holds all four figures and could not show
  // which were drawn before the stop.
  Cache fresh;
  steps.clear();
  // The list may still be empty when the first question is asked, so it is tested before back().
  // The answer turns to yes once step 1 is reported, that is, after the 2-D model is finished and
  // before the 3-D model begins.
  const auto stop_after_one = [&] { return !steps.empty() && steps.back().first == 1; };
  EXPECT_THROW(report_figures(project, result, choices, fresh, stop_after_one, note),
               AnalysisCancelled);
  EXPECT_EQ(steps, (Steps{{0, 4}, {1, 4}}));
  std::vector<std::string> drawn;
  for (const auto& [key, figure] : fresh.figures) drawn.push_back(key);
  // The exception does not undo finished work: the 2-D model stays in the cache and a later
  // drawing can reuse it.
  EXPECT_EQ(drawn, std::vector<std::string>{"model2d"});
}

TEST_F(Figures, AnyOtherChangeEmptiesTheCache) {
  struct Change {
    const char* name;
    std::function<void(Json&)> edit;
    // True when the planted figure must come back after the edit, false when it must have been
    // replaced by a new drawing.
    bool keeps;
  };
  const std::vector<Change> changes{
      {"report choices only", [](Json& p) { p["report"]["model3d"] = false; }, true},
      {"display units", [](Json& p) { p["options"]["units"] = "US"; }, false},
      {"elevation display", [](Json& p) { p["options"]["use_elevation"] = true; }, false},
      {"an input value", [](Json& p) { p["layers"][0]["thickness"] = 3.25; }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Cache cache;
    // Draws once so that the cache takes the signature of the unedited project, then plants over
    // the result. With a null result throughout, the edit to the project is the only thing that
    // can change the signature.
    figures(project, nullptr, {{"model2d", true}}, cache);
    cache.figures["model2d"] = PLANTED;
    Json changed = project;
    c.edit(changed);
    const FigureList got = figures(changed, nullptr, {{"model2d", true}}, cache);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(is_planted(got[0]), c.keeps);
  }
  // A new analysis (another finishing time) too.
  Cache cache;
  figures(project, result, {{"model2d", true}}, cache);
  cache.figures["model2d"] = PLANTED;
  // The copy differs from the first result in its finishing time alone, yet even the 2-D model,
  // which can be drawn without a result, is drawn anew.
  Json rerun = *result;
  rerun["created_utc"] = "2030-01-01T00:00:00.000000+00:00";
  EXPECT_FALSE(is_planted(
      figures(project, std::make_shared<const Json>(rerun), {{"model2d", true}}, cache).at(0)));
}

TEST(SpreadSeries, TwelveAtMostEvenlySpaced) {
  using V = std::vector<std::size_t>;
  EXPECT_EQ(spread_series(0), V{});
  EXPECT_EQ(spread_series(12), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Thirteen series lose one from the middle. The picks agree with i * 12 / 11 rounded to the
  // nearest: i = 5 gives 5.45, so 5, and i = 6 gives 6.55, so 7, which skips 6. For 30 series the
  // step is 29 / 11, giving 2.64, 5.27, 7.91 and so 3, 5, 8.
  EXPECT_EQ(spread_series(13), (V{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(spread_series(30), (V{0, 3, 5, 8, 11, 13, 16, 18, 21, 24, 26, 29}));
  for (std::size_t n : {13u, 14u, 25u, 100u, 1001u}) {
    const V picked = spread_series(n);
    EXPECT_EQ(picked.size(), MAX_SERIES) << n;
    EXPECT_EQ(picked.front(), 0u);
    // The first and last series are kept whatever the count, so a thinned chart still spans the
    // whole range of depths.
    EXPECT_EQ(picked.back(), n - 1);
  }
}

TEST_F(Figures, CrowdedChartsAreThinnedWithANote) {
  const Json& curve = result->at("shaft_curves").at(0);
  for (const auto& [n, note] : std::vector<std::pair<int, std::vector<std::string>>>{
           {12, {}},
           {13, {"12 of 13 curves shown, evenly spaced; the tables list all of them."}},
           {30, {"12 of 30 curves shown, evenly spaced; the tables list all of them."}}}) {
    SCOPED_TRACE(n);
    Json crowded = *result;
    crowded["shaft_curves"] = Json::array();
    for (int i = 0; i < n; ++i) {
      Json c = curve;
      // The curves are copies of one another and differ only in depth, 1 m, 2 m and so on.
      c["depth"] = 1.0 + i;
      crowded["shaft_curves"].push_back(c);
    }
    const auto entries = chart_entries(project, crowded);
    // chart_entries keeps all n curves; the thinning, and the note that tells of it, come only
    // when the figure is drawn.
    EXPECT_EQ(entry_of(entries, "tz").series.size(), std::size_t(n));
    Cache cache;
    const FigureList got =
        figures(project, std::make_shared<const Json>(crowded), only_charts({"tz"}), cache);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].notes, note);
  }
}

TEST(CurveLabel, DepthOrElevationInFiveDigits) {
  struct Case {
    // In metres whatever the unit system: 10.0 under "US" is labelled 32.808 ft. An elevation is
    // the surface less the depth, so 5 m under a surface at 2 m gives -3. Five digits means
    // significant ones, with trailing zeros dropped.
    double depth;
    const char* system;
    bool use;
    double surface;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{12.5, "SI", false, 0.0, "12.5 m"},
                                         {12.5, "SI", true, 100.0, "El. 87.5 m"},
                                         {10.0, "US", false, 0.0, "32.808 ft"},
                                         {1.0 / 3.0, "SI", false, 0.0, "0.33333 m"},
                                         {5.0, "SI", true, 2.0, "El. -3 m"}}) {
    EXPECT_EQ(curve_label(c.depth, c.system, c.use, c.surface), c.expected) << c.expected;
  }
}

TEST_F(Figures, ProfilesInDepthsRunDownAndInElevationsUp) {
  const Json& rows = result->at("capacity").at(0).at("rows");
  const double depth = rows.back().at("depth").get<double>();
  for (bool use : {false, true}) {
    SCOPED_TRACE(use);
    Json p = project;
    p["options"]["use_elevation"] = use;
    p["options"]["surface_elevation"] = 100.0;
    const auto entries = chart_entries(p, *result);
    for (const char* id : {"combined_capacity", "capacity", "unit_shaft", "force", "movement"}) {
      const ChartEntry& e = entry_of(entries, id);
      // This flag marks a chart whose vertical axis runs along the pile, and it stays true in
      // elevations too. Whether the axis is really reversed is settled later, in chart_view, from
      // the project's display option.
      EXPECT_TRUE(e.inverted) << id;
      EXPECT_EQ(e.y_label, use ? "Elevation (m)" : "Depth (m)") << id;
    }
    const ChartEntry& capacity = entry_of(entries, "capacity");
    // The points are already converted in the entry: a depth of 10 m under a surface at 100 m is
    // stored as 90. Elevations thus grow upwards by themselves, and reversing the axis as well
    // would turn the pile upside down.
    EXPECT_DOUBLE_EQ(capacity.series[0].data.back().y(), use ? 100.0 - depth : depth);
    ChartView view = chart_view(capacity, capacity.series, p);
    EXPECT_EQ(view.plot->yAxis->rangeReversed(), !use);
    // The widget is smaller than the figure by a factor of 1.6, which enlarges its text when
    // drawn: 1000 / 1.6 is 625, and 620 / 1.6 is 387.5, rounded to 388. The narrower charts below
    // have 900 / 1.6 = 562.5, rounded to 563.
    EXPECT_EQ(view.widget->size(), QSize(625, 388));  // drawn at 1000 x 620
    for (const char* id : {"settlement", "tz", "qw"}) {
      const ChartEntry& e = entry_of(entries, id);
      EXPECT_FALSE(e.inverted) << id;
      ChartView flat = chart_view(e, e.series, p);
      EXPECT_FALSE(flat.plot->yAxis->rangeReversed()) << id;
      EXPECT_EQ(flat.widget->size(), QSize(563, 388));  // drawn at 900 x 620
    }
  }
}

// On an A4 page a report fits a figure to 480 pt (the PDF's 1000 units at
// 150 dpi; Word's 17.1 cm is wider still). Every text of every chart comes
// out at 8 pt or more there: axis titles, tick labels and legend rows.
TEST_F(Figures, ChartTextReadsAtLeastEightPointsOnA4) {
  constexpr double PAGE_FIGURE_PT = 480.0;
  for (const ChartEntry& e : chart_entries(project, *result)) {
    SCOPED_TRACE(e.id);
    ChartView view = chart_view(e, e.series, project);
    const FigureDrawing drawing =
        figure_drawing(view.image, [&](QCPPainter& painter) { paint_chart(view, painter); });
    const QImage image = drawing_image(drawing.picture, view.image);
    EXPECT_EQ(view.image.width(),
              e.id == "capacity" || e.id == "combined_capacity" || e.id == "unit_shaft"
                  ? STRIP_CHART_W
                  : CHART_W);
    EXPECT_EQ(view.image.height(), CHART_H);
    EXPECT_EQ(image.size(), view.image * FIGURE_PIXEL_RATIO);
    if (e.id == "combined_capacity" || e.id == "settlement") {
      const QString name = QString::fromStdString("report-chart-" + e.id + ".png");
      EXPECT_TRUE(image.save(tarvex::testing::artifact_path(name)));
    }
    std::vector<QFont> fonts;
    for (QCPAxis* axis : view.plot->axisRect()->axes()) {
      // A hidden axis prints no text, so its fonts must not count.
      if (!axis->visible()) continue;
      fonts.push_back(axis->labelFont());
      fonts.push_back(axis->tickLabelFont());
    }
    if (QCPLegend* legend = view.plot->legend)
      for (int i = 0; i < legend->itemCount(); ++i) fonts.push_back(legend->item(i)->font());
    // An empty list would let the size check below pass without testing anything.
    ASSERT_FALSE(fonts.empty());
    // The widget's pixels to the figure's: CHART_TEXT_SCALE or about.
    const double scale = double(view.image.width()) / view.widget->width();
    for (const QFont& font : fonts) {
      // Points become widget pixels through the screen's resolution, then figure pixels, then
      // points on the page. At 96 dpi a 10 pt font is 13.33 pixels, 21.33 in a figure 1000 wide,
      // and 10.24 pt on paper. The wider charts shrink more on the page and so set the stricter
      // limit. A font sized in pixels reports -1 points and fails here.
      const double figure_px = font.pointSizeF() / 72.0 * view.widget->logicalDpiY() * scale;
      const double on_paper = figure_px * PAGE_FIGURE_PT / view.image.width();
      EXPECT_GE(on_paper, 8.0) << font.pointSizeF() << " pt in the widget";
    }
  }
}

TEST_F(Figures, UnitsFollowTheProject) {
  project["options"]["units"] = "US";
  const auto entries = chart_entries(project, *result);
  const ChartEntry& settle = entry_of(entries, "settlement");
  EXPECT_EQ(settle.x_label, "Head movement (in)");
  EXPECT_EQ(settle.y_label, "Head load (kip)");
  const Json& first = result->at("load_settlement").at(1);
  // The result stays in metres and kilonewtons; chart_entries converts while it builds the points.
  // A movement of 0.01 m becomes 0.3937 in and a load of 100 kN becomes 22.48 kip.
  EXPECT_DOUBLE_EQ(settle.series[0].data[1].x(),
                   first.at("head_movement").get<double>() * 39.37007874015748);
  EXPECT_DOUBLE_EQ(settle.series[0].data[1].y(),
                   first.at("head_load").get<double>() * 0.2248089430997105);
  EXPECT_EQ(entry_of(entries, "tz").y_label, "Shaft stress (ksf)");
  EXPECT_EQ(entry_of(entries, "capacity").y_label, "Depth (ft)");
}

TEST_F(Figures, MeasuredPointsAreNegatedInUplift) {
  Json tested = *result;
  tested["load_test"] = Json::array({{{"movement", 0.01}, {"load", 100.0}}});
  for (const auto& [direction, sign] : std::vector<std::pair<std::string, double>>{
           {"Compression", 1.0}, {"Uplift", -1.0}, {"Signed", 1.0}}) {
    SCOPED_TRACE(direction);
    Json p = project;
    p["loading"]["direction"] = direction;
    const auto entries = chart_entries(p, tested);
    const ChartEntry& settle = entry_of(entries, "settlement");
    // The measured points come third, after the two computed series, and the count is asserted
    // first because the next lines index the third.
    ASSERT_EQ(settle.series.size(), 3u);
    EXPECT_EQ(settle.series[2].name, QString("Measured"));
    // Movements are charted in millimetres, so 0.01 m becomes 10, or -10 in uplift. Movement and
    // load change sign together; under "Signed" the values are taken as entered.
    EXPECT_DOUBLE_EQ(settle.series[2].data[0].x(), sign * 10.0);
    EXPECT_DOUBLE_EQ(settle.series[2].data[0].y(), sign * 100.0);
  }
  Json untested = *result;
  untested["load_test"] = Json::array();
  const auto entries = chart_entries(project, untested);
  // An empty load test adds no "Measured" series at all, rather than one without points.
  EXPECT_EQ(entry_of(entries, "settlement").series.size(), 2u);
}

TEST_F(Figures, UnitShaftChartNeedsEveryMethod) {
  Json two = *result;
  Json second = two["capacity"][0];
  second["method"] = "USACE";
  two["capacity"].push_back(second);
  auto ids = [](const std::vector<ChartEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
  };
  auto has = [&](const Json& r) {
    const auto list = ids(chart_entries(project, r));
    return std::find(list.begin(), list.end(), "unit_shaft") != list.end();
  };
  EXPECT_TRUE(has(two));
  // Only the second method loses its tip value; the first still has everything the chart needs.
  // One incomplete method is enough to drop the whole chart from the entries, not just that
  // method's line.
  two["capacity"][1]["tip"].erase("unit_shaft");
  EXPECT_FALSE(has(two));
}

TEST_F(Figures, CombinedCapacityFollowsTheReferenceMethod) {
  Json two = *result;
  Json second = two["capacity"][0];
  second["method"] = "USACE";
  // Doubling the shaft values makes the two methods distinguishable, so the last point of the
  // shaft series tells which method was plotted.
  for (Json& row : second["rows"]) row["shaft"] = row["shaft"].get<double>() * 2;
  two["capacity"].push_back(second);
  const double last_api = two["capacity"][0]["rows"].back()["shaft"].get<double>();
  // The third case names a method the result does not hold; the chart then falls back to the first
  // method, here API.
  for (const auto& [reference, name, shaft] : std::vector<std::tuple<std::string, QString, double>>{
           {"USACE", "USACE", 2 * last_api}, {"API", "API", last_api}, {"FHWA", "API", last_api}}) {
    SCOPED_TRACE(reference);
    Json p = project;
    p["capacity"]["reference"] = reference;
    const auto entries = chart_entries(p, two);
    const ChartEntry& combined = entry_of(entries, "combined_capacity");
    // Two methods are in the result, but only one is plotted, as shaft, tip and total. The colours
    // go with these three parts and stay the same whichever method is chosen.
    ASSERT_EQ(combined.series.size(), 3u);
    EXPECT_EQ(*combined.series[0].name, "Shaft \u00b7 " + name);
    EXPECT_EQ(*combined.series[1].name, "Tip \u00b7 " + name);
    EXPECT_EQ(*combined.series[2].name, "Total \u00b7 " + name);
    EXPECT_EQ(combined.series[0].color, "#30343B");
    EXPECT_EQ(combined.series[1].color, "#2863AD");
    EXPECT_EQ(combined.series[2].color, "#CB363B");
    EXPECT_DOUBLE_EQ(combined.series[0].data.back().x(), shaft);
  }
}

}  // namespace
}  // namespace tarvex::ui
