#pragma once
// Three rules both model drawings (2-D and 3-D) apply, kept here once so the
// two agree: the colour a soil is painted in, whether and how the head-load
// arrow is drawn, and the text of the water-table label. Pure functions: they
// read their arguments and the project document and draw nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::ui {

// The colour text a soil material is painted in: its stored colour with the
// white space around it removed, used as stored even when it equals an
// automatic colour; for none, an empty or a blank colour the automatic colour
// SOIL_CHIPS[index mod 10], the remainder never negative (-1 -> "#B0A0C0",
// 12 -> "#9FB87A"). index is the material's position in the materials table.
std::string soil_color(std::optional<std::string_view> color, std::int64_t index);

// Whether the head-load arrow is drawn, whether it stands for a prescribed
// tip movement (dashed, in MOVEMENT) rather than a force, and whether it
// points up.
struct ArrowRule {
  bool draw = false;
  bool displacement = false;
  bool upward = false;
  bool operator==(const ArrowRule&) const = default;
};

// The arrow on workflow step `step` of project p. Drawn only on the steps
// "loads", "load_test" and "analysis" while the loads step is in effect (the
// mode is not "capacity"), and only when a load case has a non-zero value in
// the column the control reads: tip_movement under "Tip movement", else load
// (null counts as zero). Points up for the direction "Uplift", and for
// "Signed" when the first non-zero value is negative. options.mode, loading
// (control, direction) and loads (every row's load and tip_movement) are
// read without defaults: a missing one is a NotFoundError, a value of the wrong
// kind a WrongTypeError.
ArrowRule load_arrow(const base::Json& p, std::string_view step);

// The water-table label of the 3-D view: "GWT · El. " + the elevation
// (surface_elevation - depth, through shown) when the project's options set
// use_elevation, else "GWT · " + the depth through shown; then a space and
// unit. Numbers by fmt_num, in the display decimal point ("GWT · 2,5 m").
// p may be an empty mapping; a project without options, use_elevation or
// surface_elevation counts them as none, false and 0.
std::string water_label(const base::Json& p, double depth,
                        const std::function<double(double)>& shown, std::string_view unit);

}  // namespace tarvex::ui
