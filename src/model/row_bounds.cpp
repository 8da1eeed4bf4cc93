/*
 * Finds the first new table row of an edited project that is negative where its table forbids it,
 * and returns the sentence that refuses it. first_refused_row takes the tables in a fixed order
 * and stops at the first refusal; negative judges the value and kept excuses rows the earlier
 * project already had. The sentence functions only word the result, for depths or for elevations.
 * Neither project is changed.
 */
#include "model/row_bounds.h"

#include <algorithm>
#include <string_view>

#include "model/choices.h"
#include "model/validation_geometry.h"

namespace tarvex::model {

using base::Json;

namespace {

// Whether row is among the rows of table in before (kept, or moved by an added
// or deleted row).
bool kept(const Json& rows, const Json& row) {
  // Rows are compared whole: a row with one changed cell counts as new. If the earlier table is
  // not an array, nothing in it is kept.
  if (!rows.is_array()) return false;
  return std::any_of(rows.begin(), rows.end(),
                     [&row](const Json& r) { return base::value_equals(r, row); });
}

// A number of row below zero; NaN counts as below, as the input checks read it.
bool negative(const Json& row, std::string_view key) {
  const Json* v = base::find_member(row, key);
  // Written as not >= 0 because comparisons with NaN are false; a test for < 0 would let NaN pass.
  // Zero passes, and a missing or non-numeric value is not refused here.
  return v != nullptr && v->is_number() && !(v->get<double>() >= 0);
}

}  // namespace

std::string cpt_depth_sentence(bool elevation, const std::string& below) {
  return elevation ? "CPT elevations must not increase downward and must lie " + below + "."
                   : "CPT depths must be nonnegative and nondecreasing.";
}

std::string settlement_depth_sentence(bool elevation, const std::string& below) {
  return elevation ? "Soil-settlement elevations must not increase downward and must lie " +
                         below + "."
                   : "Soil-settlement depths must be nonnegative and nondecreasing.";
}

std::string load_magnitude_sentence(std::size_t row) {
  return "Load case " + std::to_string(row + 1) +
         ": enter a nonnegative magnitude; direction is selected separately.";
}

std::optional<std::string> first_refused_row(const Json& before, const Json& after) {
  const Json& options = base::child(after, "options");
  // This only picks the wording; the bounds are tested on the same stored keys either way.
  const bool elevation = base::truthy(base::child(options, "use_elevation"));
  const auto below = [&after] {
    return "at or below the soil surface (" + surface_label(after) + ")";
  };
  // Each table and the first of its rows that breaks a bound, if any.
  const auto direction = [](const Json& p) {
    const Json& loading = base::child(p, "loading");
    return loading.is_object() ? base::text_or(loading, "direction") : std::string();
  };
  const bool signed_direction = spells(direction(after), LoadDirection::signed_);
  // Leaving the signed direction judges the kept load rows too.
  const bool unsigned_now = !signed_direction && spells(direction(before), LoadDirection::signed_);
  const auto first_new = [&](std::string_view table, std::string_view key,
                             bool signed_ok) -> std::optional<std::size_t> {
    const Json& rows = base::child(after, table);
    if (signed_ok || !rows.is_array()) return std::nullopt;
    // A load of -5 entered while the direction was signed is refused once the direction changes,
    // though its row did not. The other tables go on excusing kept rows.
    const bool judge_kept = unsigned_now && (table == "loads" || table == "output_movements");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The sign is tested first, so before is searched only for negative rows.
      if (negative(rows[i], key) && (judge_kept || !kept(base::child(before, table), rows[i])))
        return i;
    }
    return std::nullopt;
  };

  // The test is whether an index came back, not its value: row 0 is a refusal too.
  if (first_new("cpt", "depth", false)) return cpt_depth_sentence(elevation, below());
  if (first_new("settlement", "depth", false))
    return settlement_depth_sentence(elevation, below());
  if (first_new("modifiers", "depth", false)) {
    return elevation ? "Modifier elevations: elevations must strictly decrease downward and lie " +
                           below() + "."
                     : "Modifier depths: values must be strictly increasing and nonnegative.";
  }
  // The manual shaft curves, entered while the automatic ones are in use.
  const auto curves = [](const Json& p) -> const Json& {
    return base::child(base::child(p, "transfer"), "shaft_curves");
  };
  if (curves(after).is_array()) {
    // A curve is compared as a whole, so changing anything in a kept curve with a negative depth
    // gets it judged again.
    for (const Json& curve : curves(after)) {
      if (!negative(curve, "depth") || kept(curves(before), curve)) continue;
      return elevation ? "Shaft curve elevations: elevations must strictly decrease downward and "
                         "lie " + below() + "."
                       : "Shaft curve depths: values must be strictly increasing and nonnegative.";
    }
  }
  // Every row's load is scanned before any tip_movement, so a new negative load in the third row
  // is named ahead of a negative tip_movement in the first.
  for (const char* key : {"load", "tip_movement"}) {
    if (const auto row = first_new("loads", key, signed_direction))
      return load_magnitude_sentence(*row);
  }
  if (first_new("output_movements", "movement", signed_direction))
    return std::string(TIP_PROFILE_SENTENCE);
  return std::nullopt;
}

}  // namespace tarvex::model
