// The two behaviour charts: their zones as built from the digitized figures,
// the label points, the frame edges, and a fine grid over each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "cpt/cpt_charts.h"

namespace {

using namespace tarvex::cpt;
using tarvex::base::format_g;

// Four significant digits, as the label table prints them ("6.860" is 6.86).
std::string four(double x) { return format_g(x, 4); }

// Coordinates are kept as text, as printed in the label table, and parsed when compared.
struct Label {
  const char* x;
  const char* y;
};

// Checks numbering, vertex count and label point for each zone. The caller must pass as many
// labels as zones, since only the vertex list is checked for length.
void expect_chart(const std::vector<ChartZone>& chart, const std::vector<int>& vertices,
                  const std::vector<Label>& labels, const char* which) {
  // Stops before the loop could index past the end of vertices.
  ASSERT_EQ(chart.size(), vertices.size()) << which;
  for (std::size_t i = 0; i < chart.size(); ++i) {
    const ChartZone& z = chart[i];
    const std::string where = std::string(which) + " zone " + std::to_string(i + 1);
    // Zones must be stored in the order of their numbers, starting at 1. The grid check below
    // relies on this when it takes the first holder as the lowest number.
    EXPECT_EQ(z.zone, static_cast<int>(i) + 1) << where;
    EXPECT_EQ(z.points.size(), static_cast<std::size_t>(vertices[i])) << where;
    // Both sides go through the same rounding, so a computed 0.68873 matches "0.6887" while
    // 0.68880 does not.
    EXPECT_EQ(four(z.label.x), four(std::stod(labels[i].x))) << where;
    EXPECT_EQ(four(z.label.y), four(std::stod(labels[i].y))) << where;
    // The label must lie where its own zone is the one located, not in a part shared with a
    // lower-numbered zone.
    EXPECT_EQ(locate(which, z.label.x, z.label.y), std::optional<int>(z.zone)) << where;
  }
}

TEST(Charts, Zones1986) {
  const std::vector<ChartZone> chart = chart1986();
  expect_chart(chart, {10, 5, 13, 16, 17, 18, 15, 16, 13, 7, 9, 11},
               {{"0.6887", "0.3162"},
                {"6.755", "0.1874"},
                {"6.331", "1.688"},
                {"3.523", "1.369"},
                {"3.205", "2.371"},
                {"2.675", "5.623"},
                {"2.225", "12.01"},
                {"1.775", "19.74"},
                {"1.166", "27.74"},
                {"0.4768", "56.23"},
                {"5.987", "53.37"},
                {"3.497", "53.37"}},
               "1986");
  const char* names[] = {"Sensitive fine-grained",
                         "Organic soil",
                         "Clay",
                         "Silty clay to clay",
                         "Clayey silt to silty clay",
                         "Sandy silt to clayey silt",
                         "Silty sand to sandy silt",
                         "Sand to silty sand",
                         "Sand",
                         "Gravelly sand to sand",
                         "Very stiff fine-grained",
                         "Sand to clayey sand"};
  for (std::size_t i = 0; i < chart.size(); ++i) EXPECT_EQ(chart[i].name, names[i]);
  // The frame corners, from the figure's pixels.
  const ChartZone& organic = chart[1];
  // Zone 2 starts in the lower left corner (0, 0.1) and ends on the right edge at 8. These must be
  // exact, or points on the frame edge could fall outside.
  EXPECT_EQ(organic.points.front().x, 0.0);
  EXPECT_EQ(organic.points.front().y, 0.1);
  EXPECT_EQ(organic.points.back().x, 8.0);
  EXPECT_EQ(chart[9].points.front().x, 0.0);
  // The tolerance leaves room for rounding in the last bits of a computed 100.
  EXPECT_NEAR(chart[9].points.front().y, 100.0, 1e-12);
  // Zone 12 ends on its first vertex.
  EXPECT_EQ(chart[11].points.front().x, chart[11].points.back().x);
  // The closing vertex is stored, so the 11 points counted above include the repeated one.
  EXPECT_EQ(chart[11].points.front().y, chart[11].points.back().y);
}

TEST(Charts, Zones2010) {
  const std::vector<ChartZone> chart = chart2010();
  // Nine zones here against twelve in 1986, with vertex counts and labels in zone order again.
  expect_chart(chart, {10, 8, 18, 18, 21, 19, 9, 13, 10},
               {{"0.3048", "2.701"},
                {"6.638", "1.704"},
                {"1.942", "2.976"},
                {"1.059", "9.761"},
                {"0.5409", "22.25"},
                {"0.3048", "86.47"},
                {"0.2232", "545.6"},
                {"3.073", "471.7"},
                {"6.860", "297.6"}},
               "2010");
  const char* names[] = {"Sensitive fine-grained",  "Clay / organic soil",
                         "Clay to silty clay",      "Silt mixtures",
                         "Sand mixtures",           "Clean to silty sands",
                         "Dense to gravelly sands", "Stiff sand to clayey sand",
                         "Stiff fine-grained"};
  for (std::size_t i = 0; i < chart.size(); ++i) EXPECT_EQ(chart[i].name, names[i]);
  const ChartZone& sensitive = chart[0];
  // 0.1 has no exact binary form, so the last bit may differ; the lower edge at 1.0 must be exact.
  EXPECT_NEAR(sensitive.points.front().x, 0.1, 1e-15);
  EXPECT_EQ(sensitive.points.back().y, 1.0);
  EXPECT_EQ(chart[7].points.front().x, chart[7].points.back().x);
  // Zone 8 also stores its closing vertex, as zone 12 does in the 1986 chart.
  EXPECT_EQ(chart[7].points.front().y, chart[7].points.back().y);
}

TEST(Charts, Colors) {
  const char* expected[] = {"#A1CBE0", "#B5AD99", "#A6C594", "#BCD09B", "#D5D99C", "#E2D198",
                            "#EACD82", "#E8BE75", "#DFA966", "#C99B70", "#ACB5D2", "#BBAFD0"};
  // Twelve colours cover the larger chart, zones 1 to 12. A wrong size must stop the test before
  // the loop reads past expected.
  ASSERT_EQ(COLORS.size(), 12u);
  for (std::size_t i = 0; i < COLORS.size(); ++i) EXPECT_EQ(COLORS[i], expected[i]);
}

// Changing a returned chart must not show in later calls, so callers may edit their own copy.
TEST(Charts, EachCallIsANewRecord) {
  std::vector<ChartZone> mine = chart1986();
  mine[0].points.clear();
  mine[0].name = "changed";
  EXPECT_EQ(chart1986()[0].points.size(), 10u);
  EXPECT_EQ(chart1986()[0].name, "Sensitive fine-grained");
}

TEST(Charts, FrameEdgesAndOddPoints) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double INF = std::numeric_limits<double>::infinity();
  struct Case {
    const char* edge;
    const char* chart;
    double x, y;
    std::optional<int> zone;
  };
  // In both charts the lower edge belongs to the frame while the right and upper edges do not. The
  // left edges differ: x = 0 has no zone in 1986, x = 0.1 lies in zone 5 in 2010. Points outside
  // the frame, negative values, NaN and infinity must give no zone rather than fail.
  const Case cases[] = {
      {"1986 left edge Rf 0", "1986", 0.0, 1.0, std::nullopt},
      {"1986 lower edge belongs", "1986", 1.0, 0.1, 2},
      {"1986 upper edge does not", "1986", 1.0, 100.0, std::nullopt},
      {"1986 right edge does not", "1986", 8.0, 1.0, std::nullopt},
      {"1986 beyond Rf 8", "1986", 9.0, 1.0, std::nullopt},
      {"1986 below the frame", "1986", 1.0, 0.05, std::nullopt},
      {"2010 left edge belongs", "2010", 0.1, 10.0, 5},
      {"2010 lower edge belongs", "2010", 1.0, 1.0, 1},
      {"2010 right edge does not", "2010", 10.0, 10.0, std::nullopt},
      {"2010 upper edge does not", "2010", 1.0, 1000.0, std::nullopt},
      {"2010 below the frame", "2010", 1.0, 0.5, std::nullopt},
      {"any other chart text is 2010", "2011", 0.1, 10.0, 5},
      {"an empty chart text is 2010", "", 1.0, 1.0, 1},
      {"negative x", "1986", -1.0, 1.0, std::nullopt},
      {"zero y", "2010", 1.0, 0.0, std::nullopt},
      {"negative y", "1986", 1.0, -5.0, std::nullopt},
      {"NaN x", "1986", NaN, 1.0, std::nullopt},
      {"NaN y", "2010", 1.0, NaN, std::nullopt},
      {"infinite x", "2010", INF, 10.0, std::nullopt},
      {"infinite y", "1986", 1.0, INF, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(locate(c.chart, c.x, c.y), c.zone) << c.edge;
}

TEST(Charts, Slivers2010BelongToTwoZones) {
  struct Case {
    double x, y;
    int lower, upper;
  };
  // In each of these points two zones overlap, and locate must answer with the lower number.
  const Case cases[] = {{2.326, 270.1, 6, 8}, {2.608, 217.2, 5, 8}, {7.088, 60.11, 3, 9}};
  const std::vector<ChartZone> chart = chart2010();
  for (const Case& c : cases) {
    EXPECT_EQ(locate("2010", c.x, c.y), std::optional<int>(c.lower)) << c.x;
    // Testing all the zones shows that exactly the two named ones hold the point and no third
    // does.
    for (const ChartZone& z : chart)
      EXPECT_EQ(zone_holds(z, true, c.x, c.y), z.zone == c.lower || z.zone == c.upper)
          << c.x << " zone " << z.zone;
  }
}

// Counts how many zones hold each point of a fine grid over the frame, in
// drawing space (x linear or logarithmic, y logarithmic). The offsets keep
// grid points off the digitized vertices.
struct Coverage {
  int points = 0;
  // Points held by no zone, which would be gaps in the chart.
  int in_none = 0;
  int in_several = 0;
  // Sampled points where locate disagrees with the first zone found by direct search.
  int first_zone_wrong = 0;
};

// Counts over a steps by steps grid. ly0 and ly1 are powers of ten; x0 and x1 are too when log_x
// is set, otherwise they are plain x values.
Coverage cover(const char* which, const std::vector<ChartZone>& chart, bool log_x, double x0,
               double x1, double ly0, double ly1, int steps) {
  Coverage c;
  for (int i = 0; i < steps; ++i) {
    // The offset lies between 0 and 1, so points stay off the frame edges. For x from 0 to 8 in
    // 300 steps the first is 8 * 0.3183 / 300, about 0.0085, and the last about 7.982.
    const double sx = x0 + (x1 - x0) * (i + 0.3183) / steps;
    const double x = log_x ? std::pow(10.0, sx) : sx;
    for (int j = 0; j < steps; ++j) {
      const double y = std::pow(10.0, ly0 + (ly1 - ly0) * (j + 0.5772) / steps);
      int holding = 0;
      std::optional<int> first;
      for (const ChartZone& z : chart) {
        if (!zone_holds(z, log_x, x, y)) continue;
        ++holding;
        // Later holders only raise the count; the first one is kept to compare with locate.
        if (!first) first = z.zone;
      }
      ++c.points;
      if (holding == 0) ++c.in_none;
      if (holding > 1) ++c.in_several;
      // locate builds the chart afresh on each call: a sample of the points.
      if ((i + j) % 7 == 0 && locate(which, x, y) != first) ++c.first_zone_wrong;
    }
  }
  return c;
}

TEST(Charts, FineGridOverTheFrames) {
  // y runs from 10^-1 to 10^2, that is 0.1 to 100. The 300 by 300 grid gives the 90000 points, and
  // each must lie in exactly one zone.
  const Coverage old = cover("1986", chart1986(), false, 0.0, 8.0, -1.0, 2.0, 300);
  EXPECT_EQ(old.points, 90000);
  EXPECT_EQ(old.in_none, 0);
  EXPECT_EQ(old.in_several, 0);
  EXPECT_EQ(old.first_zone_wrong, 0);

  // Here x is logarithmic too: 10^-1 to 10^1 across, 10^0 to 10^3 upwards.
  const Coverage recent = cover("2010", chart2010(), true, -1.0, 1.0, 0.0, 3.0, 300);
  EXPECT_EQ(recent.in_none, 0);
  EXPECT_GT(recent.in_several, 0);  // the three slivers
  // Overlaps must stay under one percent, so fewer than 900 of the 90000 points.
  EXPECT_LT(recent.in_several, recent.points / 100);
  EXPECT_EQ(recent.first_zone_wrong, 0);
}

}  // namespace
