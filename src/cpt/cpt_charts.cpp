#include "cpt/cpt_charts.h"

#include <cmath>
#include <initializer_list>

namespace tarvex::cpt {

namespace {

// A position on the published figure: px to the right, py downward.
struct Pixel {
  int px;
  int py;
};
using Polyline = std::vector<Pixel>;

Polyline reversed(Polyline p) { return Polyline(p.rbegin(), p.rend()); }

Polyline first(const Polyline& p, std::size_t n) { return Polyline(p.begin(), p.begin() + n); }

// Boundaries, fixed points and reversed boundaries, end to end. Neighbouring
// zones use one polyline forward and backward, so a shared edge has the same
// vertices on both sides.
Polyline ring(std::initializer_list<Polyline> parts) {
  Polyline out;
  for (const Polyline& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Frames: px 227 (Rf 0 %) to 529 (Rf 8 %), py 518 (qt 0.1 MPa) up to 254 (100 MPa).
ChartPoint axis_1986(Pixel p) {
  return {static_cast<double>(8 * (p.px - 227)) / 302,
          std::pow(10.0, -1 + static_cast<double>(3 * (518 - p.py)) / 264)};
}

// px 252 (Rf 0.1 %) to 533 (Rf 10 %), py 527 (qt/pa 1) up to 242 (1000).
ChartPoint axis_2010(Pixel p) {
  return {std::pow(10.0, -1 + static_cast<double>(2 * (p.px - 252)) / 281),
          std::pow(10.0, static_cast<double>(3 * (527 - p.py)) / 285)};
}

template <std::size_t N>
std::vector<ChartZone> build(const std::array<std::string_view, N>& names,
                             const std::vector<Polyline>& rings, const std::vector<Pixel>& labels,
                             ChartPoint (*transform)(Pixel)) {
  std::vector<ChartZone> zones;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    ChartZone z;
    z.zone = static_cast<int>(i) + 1;
    z.name = std::string(names[i]);
    for (Pixel p : rings[i]) z.points.push_back(transform(p));
    z.label = transform(labels[i]);
    zones.push_back(std::move(z));
  }
  return zones;
}

}  // namespace

std::vector<ChartZone> chart1986() {
  const Polyline a{{227, 324}, {241, 315}, {254, 300}, {265, 279}, {273, 254}};
  const Polyline b{{227, 356}, {242, 350}, {257, 338}, {271, 319},
                   {281, 296}, {289, 274}, {294, 254}};
  const Polyline c{{227, 389}, {246, 382}, {265, 369}, {281, 351},
                   {296, 329}, {308, 308}, {318, 295}};
  const Polyline d{{227, 416}, {248, 411}, {269, 399}, {289, 384},
                   {310, 363}, {329, 341}, {350, 318}};
  const Polyline e{{256, 436}, {278, 428}, {297, 419}, {317, 407},
                   {336, 392}, {351, 377}, {367, 355}, {376, 335}};
  const Polyline f{{285, 450}, {305, 442}, {325, 432}, {346, 420},
                   {366, 404}, {383, 387}, {400, 356}};
  const Polyline g{{300, 465}, {322, 456}, {343, 443}, {364, 427},
                   {384, 408}, {402, 389}, {422, 365}};
  const Polyline sensitive{{227, 430}, {244, 432}, {256, 436}, {273, 443}, {285, 450},
                           {300, 465}, {310, 480}, {320, 496}, {327, 510}};
  const Polyline organic{{227, 518}, {327, 510}, {379, 505}, {529, 456}};
  const Polyline stiff{{294, 254}, {299, 276}, {318, 295}, {350, 318}, {376, 335},
                       {400, 356}, {414, 365}, {422, 365}, {529, 365}};
  const Polyline divide{{376, 335}, {389, 308}, {400, 283}, {402, 254}};

  const std::vector<Polyline> rings{
      ring({sensitive, {{227, 518}}}),
      ring({organic, {{529, 518}}}),
      ring({g, {{529, 365}, {529, 456}, {379, 505}, {327, 510}, {320, 496}, {310, 480}}}),
      ring({f, {{414, 365}, {422, 365}}, reversed(g)}),
      ring({e, {{400, 356}}, reversed(f), {{273, 443}}}),
      ring({d, {{376, 335}}, reversed(e), {{244, 432}, {227, 430}}}),
      ring({c, {{350, 318}}, reversed(d)}),
      ring({b, {{299, 276}, {318, 295}}, reversed(c)}),
      ring({a, {{294, 254}}, reversed(b)}),
      ring({{{227, 254}, {273, 254}}, reversed(a)}),
      ring({divide, {{529, 254}, {529, 365}, {422, 365}, {414, 365}, {400, 356}}}),
      ring({{{294, 254}, {402, 254}}, reversed(divide), reversed(first(stiff, 5))}),
  };
  const std::vector<Pixel> labels{{253, 474}, {482, 494}, {466, 410}, {360, 418},
                                  {348, 397}, {328, 364}, {311, 335}, {294, 316},
                                  {271, 303}, {245, 276}, {453, 278}, {359, 278}};
  return build(NAMES_1986, rings, labels, axis_1986);
}

std::vector<ChartZone> chart2010() {
  const Polyline a{{252, 322}, {285, 316}, {320, 305}, {350, 290},
                   {375, 272}, {391, 251}, {395, 242}};
  const Polyline b{{252, 391}, {284, 389}, {320, 383}, {354, 374},
                   {388, 361}, {417, 343}, {439, 322}, {450, 302}};
  const Polyline c{{320, 440}, {349, 433}, {378, 422}, {406, 407},
                   {430, 389}, {452, 367}, {468, 345}, {474, 337}};
  const Polyline d{{373, 460}, {399, 449}, {423, 436}, {449, 418},
                   {470, 397}, {488, 375}, {502, 356}};
  const Polyline e{{424, 527}, {450, 520}, {474, 509}, {499, 493},
                   {518, 474}, {530, 453}, {533, 445}};
  const Polyline sensitive{{252, 432}, {277, 433}, {301, 436}, {320, 440}, {348, 449},
                           {373, 460}, {391, 475}, {408, 496}, {424, 527}};
  const Polyline stiff{{413, 242}, {425, 264}, {438, 286}, {450, 306}, {461, 324},
                       {474, 337}, {489, 348}, {502, 356}, {517, 360}, {533, 361}};
  const Polyline divide{{474, 337}, {480, 317}, {485, 287}, {488, 260}, {489, 242}};

  const std::vector<Polyline> rings{
      ring({sensitive, {{252, 527}}}),
      ring({e, {{533, 527}}}),
      ring({d, {{533, 361}, {533, 445}}, reversed(e), {{408, 496}, {391, 475}}}),
      ring({c, {{489, 348}, {502, 356}}, reversed(d), {{348, 449}}}),
      ring({b, {{461, 324}, {474, 337}}, reversed(c), {{301, 436}, {277, 433}, {252, 432}}}),
      ring({a, {{413, 242}, {425, 264}, {438, 286}, {450, 302}}, reversed(b)}),
      ring({{{252, 242}, {395, 242}}, reversed(a)}),
      ring({{{413, 242}, {489, 242}}, reversed(divide), reversed(first(stiff, 6))}),
      ring({divide, {{533, 242}, {533, 361}, {517, 360}, {502, 356}, {489, 348}}}),
  };
  const std::vector<Pixel> labels{{320, 486}, {508, 505}, {433, 482}, {396, 433}, {355, 399},
                                  {320, 343}, {301, 267}, {461, 273}, {510, 292}};
  return build(NAMES_2010, rings, labels, axis_2010);
}

bool zone_holds(const ChartZone& zone, bool log_x, double x, double y) {
  const auto space_x = [log_x](double v) { return log_x ? std::log10(v) : v; };
  const double px = space_x(x);
  const double py = std::log10(y);
  const std::vector<ChartPoint>& v = zone.points;
  bool inside = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const ChartPoint& p = v[i];
    const ChartPoint& q = v[(i + 1) % v.size()];
    const double a = space_x(p.x), b = std::log10(p.y);
    const double c = space_x(q.x), d = std::log10(q.y);
    // A horizontal or zero-length edge compares alike at both ends: no division by zero.
    if ((b > py) != (d > py) && px < (c - a) * (py - b) / (d - b) + a) inside = !inside;
  }
  return inside;
}

std::optional<int> locate(std::string_view chart, double x, double y) {
  if (x <= 0 || y <= 0) return std::nullopt;
  const bool is_1986 = chart == "1986";
  for (const ChartZone& zone : is_1986 ? chart1986() : chart2010())
    if (zone_holds(zone, !is_1986, x, y)) return zone.zone;
  return std::nullopt;
}

}  // namespace tarvex::cpt
