// Tomlinson's adhesion in clay: the graph a clay stratum takes, the clay
// length it counts, when one clay layer continues another, and the charts.
#include <gtest/gtest.h>

#include "engine/laws/fhwa.h"
#include "engine/laws/frame.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using base::Json;
using testing::ProjectBuilder;

TEST(TomlinsonAlpha, CurvesInSuThenAcrossTheRatios) {
  struct Case {
    char graph;
    double su, ratio, alpha;
  };
  const Case cases[] = {
      {'C', 240.0, 40.0, 0.299},  // 5.01 ksf: the curve's last value
      {'C', 240.0, 80.0, 0.299},  // and beyond the last ratio
      {'A', 0.0, 5.0, 1.0},
      {'A', 2.25 * 47.88, 30.0, (0.9125 + 0.59) / 2},
      {'B', 47.88, 15.0, (0.398 + 0.746) / 2},  // 1 ksf, between the B curves
      {'B', 47.88, 40.0, 0.746},                // B ends at ratio 20
      {'C', 2.25 * 47.88, 25.0, (0.5655 + 0.8005) / 2},
      {'C', 2.25 * 47.88, 6.0, 0.5655},  // below ratio 10: the ratio-10 curve
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tomlinson_alpha(c.graph, c.su, c.ratio), c.alpha, 1e-12)
        << c.graph << " " << c.su << " " << c.ratio;
}

TEST(Same, NumbersCloseAnythingElseEqual) {
  EXPECT_TRUE(same(Json(30.0), Json(30.0000000001)));
  EXPECT_TRUE(same(Json(30), Json(30.0)));
  EXPECT_TRUE(same(Json(0.0), Json(1e-13)));  // absolute tolerance
  EXPECT_TRUE(same(Json(true), Json(1)));     // flags count as numbers
  EXPECT_FALSE(same(Json(30.0), Json(30.1)));
  EXPECT_FALSE(same(Json(30), Json("30")));
  EXPECT_FALSE(same(Json(30.0), Json()));  // a missing value
  EXPECT_TRUE(same(Json(), Json()));
  EXPECT_TRUE(same(Json("A"), Json("A")));
  EXPECT_FALSE(same(Json(std::nan("")), Json(std::nan(""))));
}

Json clay(const char* id, double su_top, double su_bottom) {
  Json m = model::material();
  m["id"] = id;
  m["name"] = std::string("Clay ") + id;
  m["family"] = "Clay";
  m["su_top"] = su_top;
  m["su_bottom"] = su_bottom;
  return m;
}

TEST(Continues, SameMaterialWithUniformStrength) {
  const Json m = clay("a", 40.0, 40.0);
  EXPECT_TRUE(continues(m, m));
  // A strength that grows through the layer starts again below.
  const Json growing = clay("a", 40.0, 60.0);
  EXPECT_FALSE(continues(growing, growing));
}

TEST(Continues, GradedMaterialOnlyWhenItsBottomValuesMatchItsTop) {
  Json m = clay("a", 40.0, 40.0);
  m["gradient"] = true;
  m["pi"] = 30.0;
  m["bottom"] = {{"pi", 30.0}};
  EXPECT_TRUE(continues(m, m));
  m["bottom"]["pi"] = 35.0;
  EXPECT_FALSE(continues(m, m));
  // Without the gradient flag the bottom values are not in effect.
  m["gradient"] = false;
  EXPECT_TRUE(continues(m, m));
}

TEST(Continues, DifferentMaterialsCarryOnWhenEveryValueDoes) {
  const Json upper = clay("a", 20.0, 40.0);
  Json lower = clay("b", 40.0, 80.0);
  lower["color"] = "#123456";
  EXPECT_TRUE(continues(upper, lower));  // names, colors and ids do not matter

  lower["su_top"] = 40.00000001;
  EXPECT_TRUE(continues(upper, lower));
  lower["su_top"] = 41.0;
  EXPECT_FALSE(continues(upper, lower));  // a step in strength
  lower["su_top"] = 40.0;

  lower["pi"] = 45.0;
  EXPECT_FALSE(continues(upper, lower));  // another value differs
  lower["pi"] = upper["pi"];

  lower.erase("ocr");
  EXPECT_FALSE(continues(upper, lower));  // a value one record lacks

  Json sand = upper;
  sand["family"] = "Sand";
  EXPECT_FALSE(continues(upper, sand));
  EXPECT_FALSE(continues(sand, upper));
}

TEST(Continues, GradedUpperMeetsTheLowerTop) {
  Json upper = clay("a", 20.0, 40.0);
  upper["gradient"] = true;
  upper["bottom"] = {{"pi", 25.0}};
  upper["pi"] = 20.0;
  Json lower = clay("b", 40.0, 40.0);
  lower["pi"] = 25.0;
  EXPECT_TRUE(continues(upper, lower));
  lower["pi"] = 20.0;
  EXPECT_FALSE(continues(upper, lower));
}

struct GraphCase {
  const char* name;
  double z, tip;
  char graph;
  double ratio;
};

// Layers top down: (thickness, family, su_top, graph, material id to reuse).
struct LayerSpec {
  double thickness;
  const char* family;
  double su_top;
  const char* graph = "Automatic";
  double pi = 20.0;
};

std::unique_ptr<testing::ProfileRun> layered(std::initializer_list<LayerSpec> layers,
                                             double width = 0.5) {
  ProjectBuilder project;
  project.section(30.0, width);
  for (const LayerSpec& l : layers)
    project.layer(l.thickness, l.family,
                  {{"su_top", l.su_top},
                   {"su_bottom", l.su_top},
                   {"tomlinson_graph", l.graph},
                   {"pi", l.pi}});
  project.layer(50.0, "Sand");
  return project.build();
}

TEST(TomlinsonGraph, ByTheStratumTopUnlessTheLayerChooses) {
  {
    auto p = layered({{10.0, "Clay", 30.0}});
    EXPECT_EQ(tomlinson_graph(*p, 5.0, 8.0).graph, 'B');  // soft top at the surface
  }
  {
    auto p = layered({{10.0, "Clay", 100.0}});
    EXPECT_EQ(tomlinson_graph(*p, 5.0, 8.0).graph, 'C');
  }
  {
    // Under sand: A, whatever the strength.
    auto p = layered({{4.0, "Sand", 0.0}, {16.0, "Clay", 200.0}});
    EXPECT_EQ(tomlinson_graph(*p, 5.0, 15.0).graph, 'A');
    EXPECT_EQ(tomlinson_graph(*p, 19.0, 15.0).graph, 'A');
  }
  {
    auto p = layered({{4.0, "Silt", 0.0}, {16.0, "Clay", 20.0}});
    EXPECT_EQ(tomlinson_graph(*p, 5.0, 15.0).graph, 'A');
  }
  {
    // The stratum reaches up through any clay: the soft top decides.
    auto p =
        layered({{3.0, "Clay", 20.0, "Automatic", 20.0}, {12.0, "Clay", 60.0, "Automatic", 40.0}});
    EXPECT_EQ(tomlinson_graph(*p, 2.0, 10.0).graph, 'B');
    EXPECT_EQ(tomlinson_graph(*p, 10.0, 10.0).graph, 'B');
  }
  {
    // The layer's own choice wins for that layer only.
    auto p = layered({{3.0, "Clay", 20.0, "Automatic", 20.0}, {12.0, "Clay", 60.0, "C", 40.0}});
    EXPECT_EQ(tomlinson_graph(*p, 2.0, 10.0).graph, 'B');
    EXPECT_EQ(tomlinson_graph(*p, 10.0, 10.0).graph, 'C');
  }
  {
    // Under rock: not A; B or C by the top strength.
    auto soft = layered({{2.0, "Rock", 0.0}, {10.0, "Clay", 20.0}});
    EXPECT_EQ(tomlinson_graph(*soft, 5.0, 10.0).graph, 'B');
    auto stiff = layered({{2.0, "Rock", 0.0}, {10.0, "Clay", 50.0}});
    EXPECT_EQ(tomlinson_graph(*stiff, 5.0, 10.0).graph, 'C');
  }
  {
    // A choice the analysis would refuse counts as automatic.
    auto p = layered({{10.0, "Clay", 30.0, "D"}});
    EXPECT_EQ(tomlinson_graph(*p, 5.0, 8.0).graph, 'B');
  }
}

TEST(TomlinsonGraph, PenetratedClayOverTheWidth) {
  // Sand 0–5 m over clay 5–12 m, then clay with other values, width 0.5 m.
  auto p = layered({{5.0, "Sand", 0.0}, {7.0, "Clay", 60.0}, {10.0, "Clay", 90.0}});
  EXPECT_DOUBLE_EQ(tomlinson_graph(*p, 8.0, 8.0).ratio, (8.0 - 5.0) / 0.5);
  // A tip below the layer: the clay down to the layer's bottom.
  EXPECT_DOUBLE_EQ(tomlinson_graph(*p, 8.0, 15.0).ratio, (12.0 - 5.0) / 0.5);
  // A tip above the ground counts no clay.
  EXPECT_EQ(tomlinson_graph(*p, 8.0, -1.0).ratio, 0.0);

  // Clay 0–5, sand 5–10, clay 10–20: both clay strata count.
  auto q = layered({{5.0, "Clay", 60.0}, {5.0, "Sand", 0.0}, {10.0, "Clay", 60.0}}, 1.0);
  EXPECT_DOUBLE_EQ(tomlinson_graph(*q, 12.0, 15.0).ratio, (15.0 - 5.0) / 1.0);

  // Without a tip depth, the whole pile's.
  EXPECT_DOUBLE_EQ(tomlinson_graph(*p, 8.0).ratio, (12.0 - 5.0) / 0.5);
}

TEST(TomlinsonGraph, OneMaterialInTwoLayersIsOneLayer) {
  ProjectBuilder project;
  project.section(30.0, 0.5)
      .layer(5.0, "Sand")
      .layer(5.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 60.0}});
  project.use(10.0, "m1").layer(50.0, "Sand");
  auto p = project.build();
  EXPECT_DOUBLE_EQ(tomlinson_graph(*p, 7.0, 15.0).ratio, (15.0 - 5.0) / 0.5);

  // With a strength that grows, the lower layer starts again.
  ProjectBuilder growing;
  growing.section(30.0, 0.5)
      .layer(5.0, "Sand")
      .layer(5.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 80.0}});
  growing.use(10.0, "m1").layer(50.0, "Sand");
  auto q = growing.build();
  EXPECT_DOUBLE_EQ(tomlinson_graph(*q, 7.0, 15.0).ratio, (10.0 - 5.0) / 0.5);
}

TEST(TomlinsonGraph, NoLayersNoGraph) {
  auto p = ProjectBuilder().section(10.0, 0.5).build();
  ASSERT_TRUE(p->layers.empty());
  EXPECT_THROW(tomlinson_graph(*p, 1.0, 5.0), AnalysisError);
}

TEST(FhwaClay, AlphaSuAndNineSu) {
  // Sand 0–5, clay 5–12 (su 60 kPa), tip at 8 m, width 0.5: graph A, ratio 6.
  auto p = ProjectBuilder()
               .section(8.0, 0.5)
               .layer(5.0, "Sand", {{"phi", 30.0}})
               .layer(7.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 60.0}})
               .build();
  const Resistance r = unit_resistance(*p, "FHWA", 6.0);
  EXPECT_EQ(r.fs, 1.0 * 60.0);  // the ratio-10 curve of A
  EXPECT_EQ(r.qb, 9.0 * 60.0);

  // An entered α replaces the charts; the toe stays 9 su.
  auto q = ProjectBuilder()
               .section(8.0, 0.5)
               .layer(5.0, "Sand", {{"phi", 30.0}})
               .layer(7.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 60.0}, {"alpha", 0.45}})
               .build();
  const Resistance e = unit_resistance(*q, "FHWA", 6.0);
  EXPECT_DOUBLE_EQ(e.fs, 0.45 * 60.0);
  EXPECT_EQ(e.qb, 540.0);
}

TEST(FhwaClay, StrongClayReadsItsGraph) {
  // Clay at the surface, su 120 kPa (2.506 ksf), pile 0.5 m wide to 20 m:
  // graph C at ratio 40.
  auto p = ProjectBuilder()
               .section(20.0, 0.5)
               .layer(30.0, "Clay", {{"su_top", 120.0}, {"su_bottom", 120.0}})
               .build();
  const Resistance r = unit_resistance(*p, "FHWA", 10.0);
  EXPECT_DOUBLE_EQ(r.fs, tomlinson_alpha('C', 120.0, 40.0) * 120.0);
  EXPECT_NEAR(r.fs / 120.0, 0.701 + (0.502 - 0.701) * (120.0 / 47.88 - 2.5) / 0.5, 1e-12);
  EXPECT_EQ(r.qb, 1080.0);
}

}  // namespace
}  // namespace tarvex::engine
