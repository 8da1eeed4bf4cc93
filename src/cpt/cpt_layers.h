#pragma once
// Soil values of layers from an interpreted CPT sounding: the straight line
// through the two readings that bound a layer, read off at its top and bottom,
// and the proposal that fills every clay and sand layer from it. Pure
// functions: nothing here changes an argument or keeps state between calls.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "cpt/cpt_interpret.h"

namespace tarvex::cpt {

// The quantities layer_values gives unless told otherwise, in this order.
inline constexpr std::array<std::string_view, 5> LAYER_FIELDS{"unit_weight", "phi", "su", "n60",
                                                              "qc"};

// A reading within this distance (m) of a layer boundary lies on it.
inline constexpr double BOUNDARY_TOLERANCE = 1e-10;
// Readings this close in depth (m) are one reading repeated.
inline constexpr double REPEAT_TOLERANCE = 1e-12;

struct LayerValue {
  std::string key;
  double top = 0.0;     // at the layer top
  double bottom = 0.0;  // at the layer bottom
};

// The pairs in the order of the fields asked for; a quantity that cannot be
// given is left out, so the list may be empty.
using LayerValues = std::vector<LayerValue>;

// The pair of key, or nullptr.
const LayerValue* find_value(const LayerValues& values, std::string_view key);

// The value of a quantity key of a reading as its mapping (to_json) holds
// it: none for a key the reading lacks (an invalid reading has only its ten
// keys) and for an empty phi. valid and phi_valid read as 1 and 0.
std::optional<double> quantity(const Interpreted& reading, std::string_view key);

// The value a person should be shown: quantity, but none where a valid
// reading holds 0.0 for a value without meaning for it (Interpreted), so
// that views show a gap, never an invented zero: phi of a clay-like reading
// under Robertson & Campanella (a computed angle is always above 0); su of a
// sand-like reading or one without a positive Nkt; qt1, cn and qtn without a
// positive effective stress; F without a positive net resistance; ic, icn
// and what follows from them (n60, ic_type) where they could not be formed;
// nkt where it is not positive.
std::optional<double> meaningful_quantity(const Interpreted& reading, std::string_view key);

// The two readings of rows (ascending depth) that bound a layer from top to
// bottom (m below the ground surface), by their place in rows: the first
// reading at or below the top (the last of readings repeated there, and
// passing over readings without effective stress while another reading stays
// before the bottom one) and the first at or below the bottom.
struct LayerBounds {
  std::size_t upper = 0;
  std::size_t lower = 0;
};

// The values at top and bottom of the line through the two bounding readings
// (layer_bounds). A value under zero reads as 0. Skips a quantity that either
// bounding reading lacks or, except qc, that either cannot give because it is
// not valid. layer_bounds and so layer_values throw InputError:
//   "Invalid layer depths."  (top + bottom not finite, top < 0, top >= bottom)
//   "CPT depths must not decrease."  (no readings, or a depth above the one before)
//   "CPT readings do not reach the layer bottom."
//   "This layer needs at least two bounding CPT readings."  (one reading bounds
//     both ends, or the bounds end at one depth or reversed, which a layer
//     thinner than the boundary tolerance over repeated readings can give)
LayerBounds layer_bounds(std::span<const Interpreted> rows, double top, double bottom);
LayerValues layer_values(std::span<const Interpreted> rows, double top, double bottom,
                         std::span<const std::string_view> fields = LAYER_FIELDS);
// The same between bounds that layer_bounds gave for top and bottom.
LayerValues layer_values(std::span<const Interpreted> rows, LayerBounds bounds, double top,
                         double bottom, std::span<const std::string_view> fields = LAYER_FIELDS);

// The readings of the project's cpt table interpreted with its cpt_options
// and, when its water table is enabled, the water depth; qc goes in as kPa.
// A stored nkt of 0 asks for the automatic factor. No table gives no rows.
// Throws InputError "CPT row <n> has no number in <key>." (n from 1) for a
// row without a number in depth, qc or fs (a missing u2 is 0), and the
// interpretation's own sentences for bad options.
std::vector<Interpreted> interpreted_rows(const base::Json& project);

// One value pair written by fill_layers, in display units.
struct LayerChange {
  std::string layer;   // the layer number from 1
  std::string family;  // "Clay" or "Sand"
  std::string field;   // unit_weight, phi or su
  double top = 0.0;
  double bottom = 0.0;
  std::string unit;  // the display label, "°" for angles
};

struct LayerFill {
  base::Json proposal;  // a changed copy of the project, stored units
  std::vector<LayerChange> changes;
  std::vector<std::string> notes;  // each "Layer <n>: ..."
  std::size_t removed = 0;         // materials of an earlier fill that no layer uses now
  std::size_t graded = 0;          // filled materials whose gradient the fill turned on
};

// What a fill made a material's name end with: " · CPT " and its layer
// number (the dot is U+00B7).
inline constexpr std::string_view FILL_SUFFIX = " \u00b7 CPT ";

// Proposes unit weight and, for sand, the friction angle or, for clay, the
// undrained strength of every layer from rows, as a gradient from top to
// bottom: each filled layer gets its own material, "<name> · CPT <n>" for
// layer n. A layer whose material is the one an earlier fill made for it
// (that name, no other layer using it) has that material updated; any other
// gets a copy with a new id, named after the material without the suffix of
// an earlier fill. Materials whose names carry the suffix and that no layer
// uses afterwards are removed (counted in removed); the others stay.
// A material that was not graded before is graded afterwards (counted in
// graded), its bottom values copied from its top ones first.
// project is not changed. Never throws for a layer it cannot fill: that
// becomes a note, and a value it cannot take says why ("Layer 2: phi
// unavailable: the readings at 8 m and 26 m that bound layer 2 give no
// friction angle (clay-like); existing values retained."). system ("SI" or
// "US") sets the units of the changes and of the depths in notes.
LayerFill fill_layers(const base::Json& project, std::span<const Interpreted> rows,
                      std::string_view system);

// The reply's line for the filled materials that were not graded before:
// the fill turned their gradient on, so every other parameter now has a
// bottom value too ("Turned on "Vary parameters through each layer" for 1
// filled material: values now run from the layer top to the layer bottom,
// so enter any other parameter at both ends."); empty for none.
std::string graded_materials_line(std::size_t graded);

// The reply's line for the materials a fill removed: "Removed 2 unused
// materials made by an earlier fill." ("1 unused material"); empty for none.
std::string removed_materials_line(std::size_t removed);

}  // namespace tarvex::cpt
