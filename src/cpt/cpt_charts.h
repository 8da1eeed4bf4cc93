#pragma once
// The two soil behaviour type charts of Robertson (2010): figure 1, the 1986
// chart of cone resistance qt (MPa, log 0.1 to 100) against friction ratio Rf
// (%, linear 0 to 8), and figure 2, the 2010 chart of qt / pa (pa = 100 kPa,
// log 1 to 1000) against Rf (%, log 0.1 to 10). Zone boundaries were
// digitized in pixels of the published figures and are turned into axis
// values on every call. They are reference drawings: no calculation reads them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::cpt {

inline constexpr std::array<std::string_view, 12> NAMES_1986{"Sensitive fine-grained",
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

inline constexpr std::array<std::string_view, 9> NAMES_2010{
    "Sensitive fine-grained",  "Clay / organic soil",
    "Clay to silty clay",      "Silt mixtures",
    "Sand mixtures",           "Clean to silty sands",
    "Dense to gravelly sands", "Stiff sand to clayey sand",
    "Stiff fine-grained"};

// Fill colour of zone n (from 1) on either chart; the 2010 chart uses the first nine.
inline constexpr std::array<std::string_view, 12> COLORS{
    "#A1CBE0", "#B5AD99", "#A6C594", "#BCD09B", "#D5D99C", "#E2D198",
    "#EACD82", "#E8BE75", "#DFA966", "#C99B70", "#ACB5D2", "#BBAFD0"};

// A point in chart axis values: x is Rf in %, y is qt in MPa (1986) or qt / pa (2010).
struct ChartPoint {
  double x = 0.0;
  double y = 0.0;
};

struct ChartZone {
  int zone = 0;  // 1, 2, ... in chart order
  std::string name;
  // The open ring in boundary order: the edge back to the first vertex is
  // implied. Zone 12 of 1986 and zone 8 of 2010 end on their first vertex, and
  // some rings repeat a vertex where two boundaries meet; neither changes the area.
  std::vector<ChartPoint> points;
  ChartPoint label;  // where the zone number is written
};

// A new record on every call (callers may change it): 12 zones, 9 zones.
std::vector<ChartZone> chart1986();
std::vector<ChartZone> chart2010();

// The zone number of the first zone that holds the point (x, y) in axis
// values, or none: for x or y not above 0, a point outside every zone, or a
// coordinate that is not finite. chart "1986" is the 1986 chart; any other
// text the 2010 chart. An approximate read-out, never a soil assignment.
std::optional<int> locate(std::string_view chart, double x, double y);

// The even-odd crossing test that locate applies to one zone, in the chart's
// drawing space (x as is on the 1986 chart, log10 x on the 2010 chart, and
// log10 y), where both figure transforms are linear. Unlike locate it does
// not refuse x or y not above 0 first.
bool zone_holds(const ChartZone& zone, bool log_x, double x, double y);

}  // namespace tarvex::cpt
