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

// The cross-section area (m²), contact perimeter (m) and bearing area (m²)
// of a section whose dimensions give them: Circular π d²/4, π d and π d²/4;
// Pipe π (d² − b²)/4 with the bore b = d − 2 wall, π d and π d²/4 (the
// plugged toe); Rectangular d w, 2 (d + w) and d w. None for "H section",
// "User defined" and any other shape, whose areas and perimeter are inputs.
// d, w and wall in m, at the section top.
struct AreaPerimeter {
  double area;
  double perimeter;
  double base;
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

// Whether anything reads key of a section of shape: where the key applies,
// and an H section's wall, which the drawings take as its flange thickness.
bool section_key_read(std::string_view shape, std::string_view key);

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

// The area, perimeter and bearing area that the dimensions of row, a section
// row of a display draft in units system, give, in that system's units; none
// for a shape whose areas are inputs or a row whose dimensions are no numbers.
std::optional<AreaPerimeter> followed_areas(const base::Json& row, std::string_view system);

// Row, a section row of a display draft, as the analysis reads it: area,
// perimeter and base_area take the values its dimensions give, and every
// other key nothing reads for its shape (section_key_read) becomes "" (a
// gap), whatever it holds.
void read_section_row(base::Json& row, std::string_view system);

// "a Circular section", "an H section"; "this section" for no shape.
std::string section_named(std::string_view shape);

// The refusal of key typed into row (a display draft section row, after the
// typed values and what follows from them): "<where> follows from the
// dimensions of a Circular section; set diameter instead." (Pipe: diameter
// and wall; Rectangular: diameter and width) for area, perimeter and
// base_area of a shape that gives them, unless the value is the one that
// follows. None for any other key.
std::optional<std::string> followed_area_refusal(const base::Json& row, std::string_view key,
                                                 std::string_view system,
                                                 const std::string& where);

// Why nothing reads key of row, a section row, as the clause that follows
// "not used": "by a Pipe section" for a key its shape does not read
// (section_key_read), the areas that its dimensions give excepted (those are
// read as they follow). None when it is read. The value is kept: a later
// shape may read it.
std::optional<std::string> section_input_unused(const base::Json& row, std::string_view key);

}  // namespace tarvex::model
