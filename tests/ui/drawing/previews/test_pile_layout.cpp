// Where the pile preview puts the box, the sections, the joints, the axis and
// its labels, for a widget of a given size and the owner's pile view.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <cmath>
#include <string>
#include <vector>

#include "support/qt_app.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using fixture::disc;
using fixture::pile;

// Figures quoted to two decimals are compared to within half their last digit.
constexpr double HALF_CENT = 0.005;

const QSize MINIMUM(196, 250);

double width_of(const QPolygonF& body, bool bottom) {
  return bottom ? body[2].x() - body[3].x() : body[1].x() - body[0].x();
}
double shade_of(const QPolygonF& shade, bool bottom) {
  return bottom ? shade[2].x() - shade[3].x() : shade[1].x() - shade[0].x();
}
std::vector<std::string> texts(const PilePreviewLayout& lay) {
  std::vector<std::string> out;
  for (const auto& label : lay.labels) out.push_back(label.text.toStdString());
  return out;
}
std::vector<double> label_ys(const PilePreviewLayout& lay) {
  std::vector<double> out;
  for (const auto& label : lay.labels) out.push_back(label.box.center().y());
  return out;
}

// 12 m of 600 mm over 8 m of 400 mm, at the least size of the widget.
TEST(PileLayout, TwoSectionsAtTheMinimumSize) {
  tarvex::testing::qt_app();
  const PilePreviewLayout lay =
      pile_preview_layout(MINIMUM, pile({{12.0, disc(600)}, {8.0, disc(400)}}));
  ASSERT_FALSE(lay.empty);
  EXPECT_EQ(lay.frame.r, QRectF(0, 0, 195, 249));
  EXPECT_EQ(lay.frame.title_box, QRectF(0, 5, 195, 18));
  EXPECT_EQ(lay.box_rect, QRectF(10, 26, 131, 207));
  EXPECT_NEAR(lay.sy, 10.35, 1e-12);
  EXPECT_EQ(lay.cx, 75.5);

  ASSERT_EQ(lay.bodies.size(), 2u);
  const double ys[][2] = {{26, 150.2}, {150.2, 233}};
  const double widths[] = {34.06, 22.71};
  const double shades[] = {7.49, 5.00};
  for (std::size_t i = 0; i < 2; ++i) {
    const QPolygonF& body = lay.bodies[i];
    ASSERT_EQ(body.size(), 4);
    EXPECT_NEAR(body[0].y(), ys[i][0], 1e-9) << i;
    EXPECT_NEAR(body[2].y(), ys[i][1], 1e-9) << i;
    for (const bool bottom : {false, true}) {
      EXPECT_NEAR(width_of(body, bottom), widths[i], HALF_CENT) << i;
      EXPECT_NEAR(shade_of(lay.shades[i], bottom), shades[i], HALF_CENT) << i;
    }
    // Symmetric about the axis; the band ends on the body's right edge.
    EXPECT_DOUBLE_EQ(body[0].x() + body[1].x(), 2 * lay.cx) << i;
    EXPECT_EQ(lay.shades[i][1], body[1]) << i;
    EXPECT_EQ(lay.shades[i][2], body[2]) << i;
  }

  ASSERT_EQ(lay.joints.size(), 1u);
  EXPECT_NEAR(lay.joints[0].y1(), 150.2, 1e-9);
  EXPECT_EQ(lay.joints[0].y1(), lay.joints[0].y2());
  EXPECT_NEAR(lay.joints[0].length(), 34.06, HALF_CENT);
  EXPECT_DOUBLE_EQ(lay.joints[0].center().x(), 75.5);

  EXPECT_EQ(lay.axis, QLineF(157, 26, 157, 233));
  EXPECT_EQ(texts(lay), (std::vector<std::string>{"0", "12", "20"}));
  ASSERT_EQ(lay.ticks.size(), 3u);
  const double label_y[] = {26, 150.2, 233};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(lay.ticks[i].y1(), label_y[i], 1e-9);
    EXPECT_EQ(lay.ticks[i].x1(), 157);
    EXPECT_EQ(lay.ticks[i].x2(), 161);
    EXPECT_EQ(lay.ticks[i].y2(), lay.ticks[i].y1());
    const QRectF& box = lay.labels[i].box;
    EXPECT_EQ(box.left(), 163);
    EXPECT_EQ(box.width(), 38);
    EXPECT_EQ(box.height(), 16);
    EXPECT_NEAR(box.top(), label_y[i] - 8, 1e-9);
  }
}

// The same pile in feet and inches: the same picture, labels in feet.
TEST(PileLayout, SamePileInFeetAndInches) {
  tarvex::testing::qt_app();
  const double ft = 0.3048, in = 25.4;
  const PilePreviewLayout si =
      pile_preview_layout(MINIMUM, pile({{12.0, disc(600)}, {8.0, disc(400)}}));
  const PilePreviewLayout us = pile_preview_layout(
      MINIMUM, pile({{12.0 / ft, disc(600 / in)}, {8.0 / ft, disc(400 / in)}}, "US"));
  EXPECT_EQ(us.box_rect, si.box_rect);
  EXPECT_NEAR(us.sy * 20 / ft, si.sy * 20, 1e-9);
  ASSERT_EQ(us.bodies.size(), si.bodies.size());
  for (std::size_t i = 0; i < si.bodies.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(us.bodies[i][k].x(), si.bodies[i][k].x(), 1e-9);
      EXPECT_NEAR(us.bodies[i][k].y(), si.bodies[i][k].y(), 1e-9);
      EXPECT_NEAR(us.shades[i][k].x(), si.shades[i][k].x(), 1e-9);
    }
  }
  ASSERT_EQ(us.joints.size(), 1u);
  EXPECT_NEAR(us.joints[0].length(), si.joints[0].length(), 1e-9);
  EXPECT_NEAR(us.joints[0].y1(), si.joints[0].y1(), 1e-9);
  EXPECT_EQ(us.axis, si.axis);
  EXPECT_EQ(texts(us), (std::vector<std::string>{"0", "39.3701", "65.6168"}));
}

TEST(PileLayout, NothingToDrawLeavesTheSentence) {
  tarvex::testing::qt_app();
  const PileView cases[] = {
      PileView{},                                  // no sections
      pile({{0.0, disc(600)}, {0.0, disc(400)}}),  // every length 0
      pile({{-3.0, disc(600)}}),                   // no length below the head
  };
  for (const PileView& view : cases) {
    const PilePreviewLayout lay = pile_preview_layout(MINIMUM, view);
    EXPECT_TRUE(lay.empty);
    EXPECT_EQ(lay.frame.r, QRectF(0, 0, 195, 249));
    EXPECT_TRUE(lay.bodies.empty());
    EXPECT_TRUE(lay.joints.empty());
    EXPECT_TRUE(lay.ticks.empty());
    EXPECT_TRUE(lay.labels.empty());
    EXPECT_TRUE(lay.axis.isNull());
  }
}

TEST(PileLayout, OneSectionHasNoJoint) {
  tarvex::testing::qt_app();
  const PilePreviewLayout lay = pile_preview_layout(MINIMUM, pile({{15.5, disc(900)}}));
  EXPECT_TRUE(lay.joints.empty());
  EXPECT_EQ(texts(lay), (std::vector<std::string>{"0", "15.5"}));
  EXPECT_EQ(label_ys(lay), (std::vector<double>{26, 233}));
  EXPECT_NEAR(width_of(lay.bodies[0], false), 34.06, HALF_CENT);
}

// Least drawn width 9 px: a section without sizes, one far narrower than the
// widest, and a pile without any sizes.
TEST(PileLayout, LeastDrawnWidth) {
  tarvex::testing::qt_app();
  struct Case {
    const char* what;
    PileView view;
    std::vector<double> widths;  // drawn top width of each section
  };
  const Case cases[] = {
      {"a section without sizes", pile({{10.0, disc(600)}, {10.0, {{"width", 0}}}}), {34.06, 9.0}},
      {"no section has a size",
       pile({{10.0, Json::object()}, {10.0, {{"diameter", ""}}}}),
       {9.0, 9.0}},
      {"far narrower than the widest", pile({{10.0, disc(600)}, {10.0, disc(10)}}), {34.06, 9.0}},
  };
  for (const Case& c : cases) {
    const PilePreviewLayout lay = pile_preview_layout(MINIMUM, c.view);
    ASSERT_EQ(lay.bodies.size(), c.widths.size()) << c.what;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_NEAR(width_of(lay.bodies[i], false), c.widths[i], HALF_CENT) << c.what << i;
      EXPECT_NEAR(width_of(lay.bodies[i], true), c.widths[i], HALF_CENT) << c.what << i;
    }
    // The joint spans the wider of the two ends that meet.
    EXPECT_NEAR(lay.joints[0].length(), std::max(c.widths[0], c.widths[1]), HALF_CENT) << c.what;
  }
  EXPECT_EQ(pile_preview_layout(MINIMUM, cases[1].view).sx, 0.0);
}

// A taper: a trapezoid symmetric about the axis, its shade band following the
// right edge at 22 % of the drawn width (never under 2 px) at each end.
TEST(PileLayout, TaperAndItsShadeBand) {
  tarvex::testing::qt_app();
  const PilePreviewLayout lay =
      pile_preview_layout(MINIMUM, pile({{20.0, {{"diameter", 300}, {"diameter_bottom", 600}}},
                                         {5.0, {{"diameter", 20}, {"diameter_bottom", 600}}}}));
  const QPolygonF& body = lay.bodies[0];
  const QPolygonF& shade = lay.shades[0];
  const double wt = 34.06 / 2, wb = 34.06;
  EXPECT_NEAR(width_of(body, false), wt, HALF_CENT);
  EXPECT_NEAR(width_of(body, true), wb, HALF_CENT);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(body[k].y(), k < 2 ? lay.box_rect.top() : body[2].y());
  EXPECT_DOUBLE_EQ(body[0].x() + body[1].x(), 2 * lay.cx);
  EXPECT_DOUBLE_EQ(body[2].x() + body[3].x(), 2 * lay.cx);
  EXPECT_NEAR(shade_of(shade, false), 0.22 * wt, 1e-9);
  EXPECT_NEAR(shade_of(shade, true), 0.22 * wb, 1e-9);
  EXPECT_EQ(shade[1], body[1]);
  EXPECT_EQ(shade[2], body[2]);
  // The lower section starts at the 9 px floor: its band is 2 px there.
  EXPECT_NEAR(width_of(lay.bodies[1], false), 9.0, 1e-12);
  EXPECT_NEAR(shade_of(lay.shades[1], false), 2.0, 1e-12);
  EXPECT_NEAR(shade_of(lay.shades[1], true), 0.22 * wb, 1e-9);
}

// A section of length 0 collapses to a line: its bottom gets no label, and
// a joint is still drawn there.
TEST(PileLayout, ZeroLengthSection) {
  tarvex::testing::qt_app();
  const PilePreviewLayout lay =
      pile_preview_layout(MINIMUM, pile({{10.0, disc(600)}, {0.0, disc(900)}, {10.0, disc(300)}}));
  ASSERT_EQ(lay.bodies.size(), 3u);
  const QPolygonF& flat = lay.bodies[1];
  EXPECT_EQ(flat[0].y(), flat[2].y());
  EXPECT_NEAR(flat[0].y(), 26 + 207 / 2.0, 1e-9);
  ASSERT_EQ(lay.joints.size(), 2u);
  EXPECT_EQ(lay.joints[0].y1(), lay.joints[1].y1());
  EXPECT_NEAR(lay.joints[0].length(), 34.06, HALF_CENT);  // the 900 mm top
  EXPECT_EQ(texts(lay), (std::vector<std::string>{"0", "10", "20"}));
}

// A boundary gets a tick and a label only 11 px or more from every boundary
// labelled before it, in section order.
TEST(PileLayout, CrowdedLabels) {
  tarvex::testing::qt_app();
  struct Case {
    const char* what;
    QSize size;
    PileView view;
    std::vector<std::string> labels;
  };
  // A widget 251 px high has a box 208 px high: 26 m of pile is 8 px a metre.
  // At 263 px the box is 220 px: 20 m is 11 px a metre.
  const Case cases[] = {
      {"0, 8 and 16 px: the first and the third",
       QSize(196, 251),
       pile({{1.0, disc(600)}, {1.0, disc(600)}, {24.0, disc(600)}}),
       {"0", "2", "26"}},
      {"exactly 11 px apart: both",
       QSize(196, 263),
       pile({{1.0, disc(600)}, {19.0, disc(600)}}),
       {"0", "1", "20"}},
      {"measured from every label before, not only the last",
       QSize(196, 251),
       pile({{1.0, disc(600)}, {24.0, disc(600)}, {-24.5, disc(600)}}),
       {"0", "25"}},
  };
  for (const Case& c : cases) {
    const PilePreviewLayout lay = pile_preview_layout(c.size, c.view);
    EXPECT_EQ(texts(lay), c.labels) << c.what;
    EXPECT_EQ(lay.ticks.size(), c.labels.size()) << c.what;
    EXPECT_EQ(lay.bodies.size(), c.view.sections.size()) << c.what;
    EXPECT_EQ(lay.joints.size(), c.view.sections.size() - 1) << c.what;
  }
}

// Widths scale together: a common factor changes nothing on screen.
TEST(PileLayout, CommonFactorLooksTheSame) {
  tarvex::testing::qt_app();
  const PilePreviewLayout a = pile_preview_layout(
      MINIMUM, pile({{12.0, disc(600)}, {8.0, {{"diameter", 400}, {"diameter_bottom", 500}}}}));
  const PilePreviewLayout b = pile_preview_layout(
      MINIMUM, pile({{12.0, disc(1800)}, {8.0, {{"diameter", 1200}, {"diameter_bottom", 1500}}}}));
  ASSERT_EQ(a.bodies.size(), b.bodies.size());
  for (std::size_t i = 0; i < a.bodies.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(a.bodies[i][k].x(), b.bodies[i][k].x(), 1e-9);
      EXPECT_NEAR(a.shades[i][k].x(), b.shades[i][k].x(), 1e-9);
    }
  }
  EXPECT_NEAR(a.joints[0].length(), b.joints[0].length(), 1e-9);
  EXPECT_NEAR(width_of(b.bodies[0], false), 34.06, HALF_CENT);
}

// A wider axis column for long labels narrows the box and widens every
// label's box by as much, ending at the same place.
TEST(PileLayout, AWiderAxisColumnHoldsLongLabels) {
  tarvex::testing::qt_app();
  const PileView view = pile({{12.0, disc(600)}, {8.0, disc(400)}});
  const PilePreviewLayout narrow = pile_preview_layout(MINIMUM, view);
  const PilePreviewLayout wide = pile_preview_layout(MINIMUM, view, 70);
  EXPECT_EQ(wide.box_rect.width(), narrow.box_rect.width() - 26);
  ASSERT_EQ(wide.labels.size(), narrow.labels.size());
  for (std::size_t i = 0; i < wide.labels.size(); ++i) {
    EXPECT_EQ(wide.labels[i].box.width(), 64);
    EXPECT_EQ(wide.labels[i].text, narrow.labels[i].text);
    // Where the labels start moves left by the 26 px the column grew.
    EXPECT_EQ(wide.labels[i].box.left(), narrow.labels[i].box.left() - 26);
  }
}

// Lengths in feet with decimals ("65.61") in a large font: every label fits
// its box, so none is cut at the preview's edge.
TEST(PileLayout, ThePreviewWidensItsAxisForItsLabels) {
  tarvex::testing::qt_app();
  // 20 m and 3.5 m of 24 in and 18 in: boundaries at 65.6168 ft and 77.0997 ft.
  fixture::FakeOwner owner(pile({{20.0, disc(24)}, {3.5, disc(18)}}, "US"));
  PilePreview preview(owner);
  QFont font = preview.font();
  font.setPointSizeF(font.pointSizeF() * 1.5);
  preview.setFont(font);
  preview.resize(MINIMUM);
  const PilePreviewLayout lay = preview.pile_layout();
  ASSERT_FALSE(lay.labels.empty());
  const QFontMetricsF metrics(font);
  for (const auto& label : lay.labels) {
    EXPECT_GE(label.box.width(), metrics.horizontalAdvance(label.text)) << label.text.toStdString();
    // The text ends inside the frame, not past the widget's edge.
    EXPECT_LE(label.box.left() + metrics.horizontalAdvance(label.text), lay.frame.r.right())
        << label.text.toStdString();
  }
}

}  // namespace
}  // namespace tarvex::ui
