#pragma once
// What follows in a pile section row from the inputs a user gives it: the
// modulus and unit weight of a material that has its own, and the area and
// perimeter of a shape whose dimensions give them. Every door that edits a
// section (the command language, the section editor) applies it, so that a
// steel section does not keep the concrete modulus and a listing does not
// show the area of an earlier diameter.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::model {

// The cross-section area (m²) and contact perimeter (m) of a section whose
// dimensions give them: Circular π d²/4 and π d; Pipe π (d² − b²)/4 with the
// bore b = d − 2 wall, and π d; Rectangular d w and 2 (d + w). None for
// "H section", "User defined" and any other shape, whose area and perimeter
// are inputs. d, w and wall in m, at the section top.
struct AreaPerimeter {
  double area;
  double perimeter;
};
std::optional<AreaPerimeter> dimension_area(std::string_view shape, double diameter, double width,
                                            double wall);

// Whether the dimension or input key of a section row applies to shape, as
// the section editor shows it: diameter to every shape but "User defined";
// diameter_bottom to "Circular" and "Pipe"; width to "Rectangular"; wall to
// "Pipe"; area, perimeter and base_area to "H section" and "User defined",
// whose dimensions do not give them; every other key to every shape. A key
// that does not apply is shown as a gap, whatever the row holds.
bool section_key_applies(std::string_view shape, std::string_view key);

// Brings row, a section row of a display draft in units system, in line with
// the keys the user gave (typed): when shape is among them, material is not
// and the row has no modulus yet (0) or holds nothing but a new row's values
// besides the typed keys, the material the shape brings (the
// vocabulary's record of sections.shape: Pipe brings Steel) counts as given;
// when material is given and brings values (the record of sections.material:
// Concrete and Steel their modulus and unit weight), those fields take them
// unless typed too;
// when shape, diameter, width or wall is among them and the shape gives its
// area and perimeter, area and perimeter follow unless typed. A value that is no
// number leaves the row as it is (the input checks name it).
void follow_section_inputs(base::Json& row, std::string_view system,
                           const std::set<std::string, std::less<>>& typed);

}  // namespace tarvex::model
