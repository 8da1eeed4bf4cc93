// VectorArt: loading, the refusals, the size hint and where the drawing goes.
#include <gtest/gtest.h>

#include <QSvgRenderer>
#include <memory>

#include "base/errors.h"
#include "fixtures.h"
#include "support/qt_app.h"
#include "ui/kit/artwork/vector_art.h"
#include "ui/kit/common/resources.h"

namespace tarvex::ui::artwork {
namespace {

using tarvex::testing::ResourceFile;
using tarvex::testing::unique_name;

QByteArray svg_with_viewbox(const char* width, const char* height) {
  return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ") + width + " " +
         height + "\"><rect width=\"10\" height=\"10\" fill=\"#0A4D8C\"/></svg>";
}

std::string refusal(const QString& folder, const QString& name) {
  return "Missing or invalid artwork: " +
         (RES() + "/" + folder + "/" + name + ".svg").toStdString();
}

TEST(VectorArt, LoadsAGuide) {
  tarvex::testing::qt_app();
  VectorArt art("load-test");
  EXPECT_EQ(art.folder(), "guides");
  EXPECT_EQ(art.artwork_name(), "load-test");
  EXPECT_EQ(art.accessibleName(), "load test");
  EXPECT_EQ(art.minimumSize(), QSize(100, 80));
  EXPECT_EQ(art.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(art.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(art.renderer()->parent(), &art);
  EXPECT_TRUE(art.renderer()->isValid());

  VectorArt logo("logo", "brand");
  EXPECT_EQ(logo.accessibleName(), "logo");
  EXPECT_TRUE(tarvex::testing::save_artifact(art, "vector-art-load-test.png"));
}

TEST(VectorArt, SizeHintFromTheViewBox) {
  tarvex::testing::qt_app();
  const struct {
    const char* width;
    const char* height;
    QSize hint;
  } cases[] = {
      {"800", "300", QSize(500, 170)},      // each side capped on its own
      {"320.5", "120.5", QSize(320, 120)},  // halves go to the even neighbour
      {"321.5", "121.5", QSize(322, 122)},
      {"200", "100", QSize(200, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    const QString name = unique_name("probe");
    ResourceFile file(RES() + "/guides/" + name + ".svg", svg_with_viewbox(c.width, c.height));
    VectorArt art(name);
    EXPECT_EQ(art.sizeHint(), c.hint);
  }
}

TEST(VectorArt, DrawsCenteredWithoutDistortion) {
  tarvex::testing::qt_app();
  const QString name = unique_name("wide");
  ResourceFile file(RES() + "/guides/" + name + ".svg", svg_with_viewbox("800", "300"));
  VectorArt art(name);
  art.setMinimumSize(0, 0);  // lets the widget be smaller than the inset
  const struct {
    QSize widget;
    QRectF box;
  } cases[] = {
      {QSize(406, 206), QRectF(3, 28, 400, 150)},    // width limits, centered vertically
      {QSize(1206, 156), QRectF(403, 3, 400, 150)},  // height limits, centered across
      {QSize(1606, 706), QRectF(3, 53, 1600, 600)},  // scaled up beyond the viewBox
      {QSize(6, 206), QRectF()},                     // nothing left after the inset
      {QSize(406, 6), QRectF()},
  };
  for (const auto& c : cases) {
    art.resize(c.widget);
    EXPECT_EQ(art.art_box(), c.box) << c.widget.width() << " x " << c.widget.height();
  }
}

TEST(VectorArt, RefusesMissingBrokenAndUnplainNames) {
  tarvex::testing::qt_app();
  const QString broken = unique_name("broken");
  ResourceFile file(RES() + "/guides/" + broken + ".svg", "<svg><rect</svg>");
  for (const QString& name : {QString("no-such-guide"), broken, QString("../x"),
                              QString("guides/load-test"), QString("tip closed"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    try {
      VectorArt art(name);
      ADD_FAILURE() << "no ValueError";
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), refusal("guides", name));
    }
  }

  VectorArt art("tip-closed");
  for (const char* name : {"no-such-guide", "../brand/logo"}) {
    try {
      art.set_artwork(name);
      ADD_FAILURE() << "no ValueError for " << name;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), refusal("guides", name));
    }
    EXPECT_EQ(art.artwork_name(), "tip-closed");
    EXPECT_EQ(art.accessibleName(), "tip closed");
    EXPECT_TRUE(art.renderer()->isValid());  // still the last drawing
  }
  art.set_artwork("tip-plugged");
  EXPECT_EQ(art.accessibleName(), "tip plugged");
}

}  // namespace
}  // namespace tarvex::ui::artwork
