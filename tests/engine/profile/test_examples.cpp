/*
 * Builds a Profile from each bundled example project and compares it with the document it came
 * from, then walks the usual queries down to the tip and the toe. It checks relations rather than
 * fixed numbers, so the examples can be edited without touching the test as long as these
 * relations still hold.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "engine/profile/profile.h"
#include "model/examples.h"
#include "model/geometry.h"

namespace tarvex::engine {
namespace {

class ExampleProfile : public ::testing::TestWithParam<std::string_view> {};

// The examples are complete documents as the model writes them: every look-up
// must find its keys there.
TEST_P(ExampleProfile, ReadsTheWholeDocument) {
  const base::Json project = model::example_project(GetParam());
  const Profile pr(project);
  ASSERT_FALSE(pr.sections.empty());
  ASSERT_FALSE(pr.layers.empty());
  EXPECT_EQ(pr.sections.size(), project["sections"].size());
  EXPECT_EQ(pr.layers.size(), project["layers"].size());
  EXPECT_DOUBLE_EQ(pr.depth, model::embedded_depth(project));
  EXPECT_LE(pr.depth, pr.bottom + 1e-9);
  // The stored row has to lead back to the same material in the document.
  for (const Layer& l : pr.layers)
    EXPECT_EQ(l.material->id, project["materials"][l.material->row].at("id"));

  const SoilState tip = pr.soil(pr.depth);
  EXPECT_EQ(tip.material, pr.layers[pr.soil_layer_index(pr.depth)].material);
  // Vertical stress may stay level but must not fall with depth; the walk takes about fifty steps
  // from the surface to the tip.
  double last = 0.0;
  for (double z = 0.0; z <= pr.depth; z += pr.depth / 50) {
    const double s = pr.stress(z);
    EXPECT_GE(s, last) << z;
    last = s;
  }
  const std::vector<double> mesh = pr.mesh();
  ASSERT_GE(mesh.size(), 2u);
  EXPECT_EQ(mesh.front(), 0.0);
  // Compared exactly: the mesh and the joints must both end on the pile length itself, not on a
  // rounded neighbour.
  EXPECT_EQ(mesh.back(), pr.length);
  EXPECT_EQ(pr.joints().back(), pr.length);
  EXPECT_GT(pr.toe_section(pr.length).base, 0.0);
  EXPECT_GT(pr.section(pr.length / 2).ea, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProfile,
                         ::testing::Values("driven", "drilled", "downdrag"));

}  // namespace
}  // namespace tarvex::engine
