// The drawing width of a section end: the largest positive size among
// diameter, width, depth and flange width, with the bottom variants read
// first at the lower end.
#include <gtest/gtest.h>

#include "ui/drawing/pile_preview/pile_preview.h"

namespace tarvex::ui {
namespace {

using base::Json;

// The depths 0.0 and 1.0 are the same for every case, so two cases differ in their params alone.
PileViewSection with_params(Json params) { return PileViewSection{0.0, 1.0, std::move(params)}; }

TEST(WidthRule, LargestOuterDimensionAtEachEnd) {
  struct Case {
    const char* what;
    Json params;
    double top, bottom;
  };
  // Each end is worked out on its own. With diameter 600, width 600 and diameter_bottom 900 the
  // top is max(600, 600) = 600, while the lower end reads 900 in place of the diameter and gives
  // max(900, 600) = 900. Where no size is positive the result is 0, and a value that cannot be
  // read as a number drops out without hiding the sizes beside it.
  const Case cases[] = {
      {"diameter and width equal", {{"diameter", 600}, {"width", 600}}, 600.0, 600.0},
      {"bottom diameter wider",
       {{"diameter", 600}, {"width", 600}, {"diameter_bottom", 900}},
       600.0,
       900.0},
      {"width wins over diameter", {{"diameter", 400}, {"width", 1000}}, 1000.0, 1000.0},
      {"depth and flange width only", {{"depth", 500}, {"flange_width", 300}}, 500.0, 500.0},
      {"empty params", Json::object(), 0.0, 0.0},
      {"empty text and null", {{"diameter", ""}, {"width", nullptr}}, 0.0, 0.0},
      {"text that is not a number is skipped",
       {{"diameter", "wide"}, {"width", 300}},
       300.0,
       300.0},
      {"a number written as text", {{"width", "450"}}, 450.0, 450.0},
      {"blanks around a number text", {{"width", " 450.5\t"}}, 450.5, 450.5},
      {"blanks alone", {{"width", "  "}}, 0.0, 0.0},
      {"negative and zero dropped", {{"diameter", -5}, {"width", 0}}, 0.0, 0.0},
      {"empty bottom variant falls back to its key",
       {{"width", 300}, {"width_bottom", ""}},
       300.0,
       300.0},
      {"false counts as zero", {{"diameter", false}, {"width", 250.0}}, 250.0, 250.0},
      {"a list or a record is skipped",
       {{"diameter", Json::array({900})}, {"width", Json{{"v", 900}}}, {"depth", 120}},
       120.0,
       120.0},
      {"a number text beyond the double range is skipped",
       {{"diameter", "1e400"}, {"width", 80}},
       80.0,
       80.0},
      {"inf and nan are names, not numbers", {{"diameter", "inf"}, {"width", "nan"}}, 0.0, 0.0},
      // A bottom variant of 0 is a value: the key's own top size is not read.
      {"bottom variant zero", {{"diameter", 600}, {"diameter_bottom", 0}}, 600.0, 0.0},
      // The owner's view carries no width for round rows, so a narrowing
      // taper narrows.
      {"taper narrowing from 600 to 400",
       {{"diameter", 600}, {"diameter_bottom", 400}},
       600.0,
       400.0},
      // An H section 300 deep with a 500 mm flange is as wide as its flange.
      {"H section: the flange is wider", {{"diameter", 300}, {"width", 500}}, 500.0, 500.0},
  };
  for (const Case& c : cases) {
    const PileViewSection sec = with_params(c.params);
    // The rule picks a size and does no arithmetic on it, so an exact comparison holds; 450.5 has
    // an exact double as well.
    EXPECT_EQ(section_width(sec), c.top) << c.what;
    EXPECT_EQ(section_width(sec, true), c.bottom) << c.what;
    EXPECT_EQ(largest_width(sec, true), c.bottom) << c.what;
  }
}

// The view the input step dialog hands the preview, built from its draft.
TEST(PileViewOfDraft, SectionsEndToEndAndTheSizesTheRuleReads) {
  const Json draft = {
      {"sections",
       Json::array({
           {{"shape", "Circular"},
            {"length", 12.0},
            {"diameter", 600.0},
            {"width", 600.0},
            {"diameter_bottom", 400.0}},
           {{"shape", "Rectangular"},
            {"length", 5.0},
            {"diameter", 450.0},
            {"width", 350.0},
            {"diameter_bottom", 0.0}},
           {{"shape", "H section"}, {"length", 0.0}, {"diameter", 300.0}, {"width", 500.0}},
           {{"shape", "Pipe"},
            {"length", 3.5},
            {"diameter", 500.0},
            {"width", 900.0},
            {"diameter_bottom", 0.0}},
       })}};
  const PileView view = pile_view(draft, "US");
  EXPECT_EQ(view.units, "US");
  ASSERT_EQ(view.sections.size(), 4u);
  // Each section starts where the one before ends: 0 + 12 = 12, 12 + 5 = 17, 17 + 0 = 17, 17 + 3.5
  // = 20.5. A section of length 0 keeps its place, with equal top and bottom.
  const double tops[] = {0.0, 12.0, 17.0, 17.0};
  const double bottoms[] = {12.0, 17.0, 17.0, 20.5};
  // Dropping a zero bottom diameter matters to the width rule, which takes 0 as a value: the
  // rectangular row would then be 350 wide at its lower end, not 450. The shape is not passed on
  // either, and since whole objects are compared, an extra key fails as a missing one does.
  const Json params[] = {
      {{"length", 12.0}, {"diameter", 600.0}, {"diameter_bottom", 400.0}},
      {{"length", 5.0}, {"diameter", 450.0}, {"width", 350.0}},
      {{"length", 0.0}, {"diameter", 300.0}, {"width", 500.0}},
      // A round row's stored width (900) is not carried, nor a zero bottom diameter.
      {{"length", 3.5}, {"diameter", 500.0}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(view.sections[i].top, tops[i]) << i;
    EXPECT_EQ(view.sections[i].bottom, bottoms[i]) << i;
    EXPECT_EQ(view.sections[i].params, params[i]) << i;
  }
}

TEST(PileViewOfDraft, WhatTheDraftLacks) {
  struct Case {
    const char* what;
    Json draft;
    const char* message;
  };
  // A complete round row. Every variant below is a copy with one field changed, so the message it
  // causes can come from that field alone.
  const Json ok = {{"shape", "Circular"}, {"length", 1.0}, {"diameter", 600.0}};
  Json no_length = ok;
  no_length.erase("length");
  Json no_shape = ok;
  no_shape.erase("shape");
  Json no_diameter = ok;
  no_diameter.erase("diameter");
  Json rect_no_width = ok;
  // A round row needs no width but a rectangular one does, so changing the shape is enough to make
  // the row incomplete.
  rect_no_width["shape"] = "Rectangular";
  Json h_no_width = ok;
  h_no_width["shape"] = "H section";
  Json text_length = ok;
  // Number text is refused for a length, though the width rule reads "450" as 450.
  text_length["length"] = "12";
  // The missing length stands in the second row, after a complete one, so the message must count
  // sections from 1 and name the right one.
  const Case cases[] = {
      {"no sections", Json::object(), "The draft has no sections."},
      {"no length", {{"sections", Json::array({ok, no_length})}}, "Section 2 has no length."},
      {"no diameter", {{"sections", Json::array({no_diameter})}}, "Section 1 has no diameter."},
      {"no shape", {{"sections", Json::array({no_shape})}}, "Section 1 has no shape."},
      {"rectangle without width",
       {{"sections", Json::array({rect_no_width})}},
       "Section 1 has no width."},
      {"H section without width",
       {{"sections", Json::array({h_no_width})}},
       "Section 1 has no width."},
      {"length as text",
       {{"sections", Json::array({text_length})}},
       "The length of section 1 is not a number."},
  };
  for (const Case& c : cases) {
    try {
      pile_view(c.draft, "SI");
      // Reached when pile_view returns without throwing. It records the failure and lets the next
      // case run.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const tarvex::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  // An empty list is a valid draft without sections; a missing key is the error tested above.
  EXPECT_TRUE(pile_view({{"sections", Json::array()}}, "SI").sections.empty());
}

TEST(WidthUnit, MillimetresForSIElseInches) {
  struct Case {
    const char* units;
    double factor;
  };
  // The unit name is matched exactly: "si" in lower case and an empty text both give inches. A
  // size of 600 is 0.6 m with the first factor and 15.24 m with the second.
  const Case cases[] = {{"SI", 0.001}, {"US", 0.0254}, {"", 0.0254}, {"si", 0.0254}};
  for (const Case& c : cases) {
    PileView view;
    view.units = c.units;
    EXPECT_EQ(unit_to_meters_for(view), c.factor) << c.units;
  }
  EXPECT_EQ(unit_to_meters_for(PileView{}), 0.001);  // a view without units is SI
}

}  // namespace
}  // namespace tarvex::ui
