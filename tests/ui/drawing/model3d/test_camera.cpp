// The orthographic camera: the projection table, the rotation it is (lengths
// and dot products kept), whole turns, the default pair and item tagging.
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <cmath>
#include <random>

#include "renderer_fixture.h"

namespace tarvex::testing {
namespace {

using ui::PileRenderer3D;

// One row of the projection table: a camera in degrees, a world point, and the screen x, screen y
// and depth it must give. The tolerance belongs to the row, because the whole-number rows can be
// held to rounding noise while the 34/22 rows are written to three decimals and so allow 5e-4.
struct ProjectionCase {
  double yaw, pitch;
  double X, Y, Z;
  double sx, sy, depth;
  double tol;
};

TEST(Camera3D, ProjectsTheTableOfPoints) {
  const ProjectionCase cases[] = {
      {0, 0, 1, 0, 0, 1, 0, 0, 1e-12},
      {0, 0, 0, 1, 0, 0, 0, 1, 1e-12},
      {0, 0, 0, 0, 1, 0, 1, 0, 1e-12},
      {90, 0, 1, 0, 0, 0, 0, -1, 1e-12},
      {90, 0, 0, 1, 0, 1, 0, 0, 1e-12},
      {0, 90, 0, 0, 1, 0, 0, 1, 1e-12},
      {0, 90, 0, 1, 0, 0, -1, 0, 1e-12},
      {34, 22, 100, 0, 0, 82.904, 20.948, -51.847, 5e-4},
      {34, 22, 0, 100, 0, 55.919, -31.056, 76.867, 5e-4},
      {34, 22, 0, 0, 100, 0, 92.718, 37.461, 5e-4},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "camera (" << c.yaw << ", " << c.pitch << ") point ("
                                      << c.X << ", " << c.Y << ", " << c.Z << ")");
    // Yaw turns X and Y first, then pitch tips the result against Z. For camera (34, 22) and X =
    // 100, screen x is 100 cos 34 = 82.904, and the remaining -55.919 splits into 20.948 on screen
    // y and -51.847 in depth.
    const auto [screen, depth] = PileRenderer3D::camera_3d_step(c.yaw, c.pitch)(c.X, c.Y, c.Z);
    EXPECT_NEAR(screen.x(), c.sx, c.tol);
    EXPECT_NEAR(screen.y(), c.sy, c.tol);
    EXPECT_NEAR(depth, c.depth, c.tol);
  }
}

TEST(Camera3D, OriginStaysAtTheOriginForEveryCamera) {
  const std::pair<double, double> cameras[] = {
      {0.0, 0.0}, {34.0, 22.0}, {-170.0, 88.0}, {725.5, -40.0}};
  for (const auto& [yaw, pitch] : cameras) {
    const auto [screen, depth] = PileRenderer3D::camera_3d_step(yaw, pitch)(0, 0, 0);
    // Exact comparison is fine here, since each term is a product with zero whatever the angles
    // are.
    EXPECT_EQ(screen, QPointF(0, 0));
    EXPECT_EQ(depth, 0.0);
  }
}

TEST(Camera3D, WholeTurnsGiveTheSameProjection) {
  const auto a = PileRenderer3D::camera_3d_step(34, 22)(13.0, -7.5, 40.0);
  const auto b = PileRenderer3D::camera_3d_step(394, 22)(13.0, -7.5, 40.0);
  // A pitch of -338 is 22 less one whole turn, so pitch has to wrap as yaw does and must not be
  // clamped.
  const auto c = PileRenderer3D::camera_3d_step(34, 22 - 360)(13.0, -7.5, 40.0);
  EXPECT_TRUE(near(a.first, b.first, 1e-9));
  EXPECT_NEAR(a.second, b.second, 1e-9);
  EXPECT_TRUE(near(a.first, c.first, 1e-9));
  EXPECT_NEAR(a.second, c.second, 1e-9);
}

// Screen x, screen y and depth of a world vector form a rotation of it.
TEST(Camera3D, KeepsLengthsAndDotProductsOfRandomVectors) {
  // The fixed seed repeats the same trials on each run, so a failure can be reproduced.
  std::mt19937 gen(20261218);
  std::uniform_real_distribution<double> coord(-500.0, 500.0);
  std::uniform_real_distribution<double> angle(-720.0, 720.0);
  for (int trial = 0; trial < 200; ++trial) {
    // C++ leaves open which argument draws first, so yaw and pitch may swap between compilers; the
    // property holds for either order.
    const ui::Projection3D proj = PileRenderer3D::camera_3d_step(angle(gen), angle(gen));
    const double a[3] = {coord(gen), coord(gen), coord(gen)};
    const double b[3] = {coord(gen), coord(gen), coord(gen)};
    const auto [pa, da] = proj(a[0], a[1], a[2]);
    const auto [pb, db] = proj(b[0], b[1], b[2]);
    const double world_dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double screen_dot = pa.x() * pb.x() + pa.y() * pb.y() + da * db;
    const double world_len = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double screen_len = pa.x() * pa.x() + pa.y() * pa.y() + da * da;
    // 750000 is 3 times 500 squared, the largest dot product these coordinates can reach, so the
    // tolerance is relative to that scale.
    EXPECT_NEAR(screen_dot, world_dot, 1e-7 * 750000);
    EXPECT_NEAR(screen_len, world_len, 1e-7 * 750000);
  }
}

TEST(Camera3D, RendererWithoutCameraUsesTheDefaultPair) {
  Renderer3D fx;
  const Frame3D f = fx.frame(soil_record({5.0}));
  EXPECT_EQ(f.camera, (ui::Camera3D{34.0, 22.0}));
  // The camera is read anew for each frame, so setting it between two frames is enough.
  fx.r.k3d = ui::Camera3D{120.0, 35.0};
  EXPECT_EQ(fx.frame(soil_record({5.0})).camera, (ui::Camera3D{120.0, 35.0}));
}

TEST(Camera3D, MarkTagsAndReturnsTheItem) {
  QGraphicsRectItem item;
  EXPECT_EQ(ui::mark_aid(&item, ui::DATA_TRIAD), &item);
  EXPECT_EQ(item.data(8), QVariant(true));
  // Only the asked-for key may be set; a neighbouring key must stay invalid, or one aid would pass
  // for another.
  EXPECT_FALSE(item.data(7).isValid());
}

}  // namespace
}  // namespace tarvex::testing
