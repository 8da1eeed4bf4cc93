#pragma once
// The bounds a table row holds by itself, judged when the row is entered,
// whatever the options that read it: a CPT reading, a soil-settlement point
// or a manual shaft curve at or below the surface, a load case, tip-movement
// profile or modifier that is not negative unless the loading is signed. The input checks judge the
// same bounds again, with the same sentences, once an option reads the table.
#include <optional>
#include <string>

#include "base/json.h"

namespace tarvex::model {

// The sentences of those bounds, worded for depths or for elevations below
// the surface phrase ("at or below the soil surface (10 m)").
std::string cpt_depth_sentence(bool elevation, const std::string& below);
std::string settlement_depth_sentence(bool elevation, const std::string& below);
std::string load_magnitude_sentence(std::size_t row);  // row from 0
inline constexpr char TIP_PROFILE_SENTENCE[] =
    "Tip profile movements must be nonnegative; direction is selected separately.";

// The first refusal of a row of after, a stored project, that breaks its own
// bounds, in table order (cpt, settlement, modifiers, the manual shaft
// curves, loads, output_movements); none when every row holds them. A row equal to a row of
// the same table in before is not judged, so a kept row is never refused,
// except the load and tip-profile rows when loading.direction leaves
// "Signed".
std::optional<std::string> first_refused_row(const base::Json& before, const base::Json& after);

}  // namespace tarvex::model
