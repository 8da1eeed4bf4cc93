#pragma once
// Validation of a project before any analysis: what is wrong with it, as
// findings in a fixed order. Nothing is analysed while a finding exists.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/node_path.h"
#include "model/validation_finding.h"

namespace tarvex::model {

using base::Json;

// The finding of a drilled shaft whose analysis computes capacity, and what
// the window says where it greys the capacity of a drilled shaft.
inline constexpr std::string_view DRILLED_SETTLEMENT_ONLY =
    "Drilled shafts use Settlement mode in this version.";

// The finding of a method list without its reference method.
inline constexpr std::string_view REFERENCE_NOT_SELECTED =
    "The reference method must also be selected for comparison.";

// The finding of layers that end above the pile tip.
inline constexpr std::string_view PROFILE_ABOVE_TIP = "The soil profile must reach the pile tip.";

// The findings of project p; empty when no check fails. p must have passed
// the structure and kind checks of the project reader. Never changes p.
Findings validate(const Json& p);

// What an analysis of p runs with but the user should look at, in the form
// of findings that never stop it: the section sizes below any pile's
// (model/section_sizes.h). Never changes p.
Findings input_warnings(const Json& p);

// The state of one running validation, shared by its checks.
class ValidationRun {
 public:
  Findings errors;
  // Paths of geometry numbers beyond MAX_MAGNITUDE, left to the geometry limits.
  std::vector<std::string> huge_geometry;
  // Depth columns are worded as elevations, and the surface phrase they use.
  bool elevation = false;
  std::string below;

  // Appends one finding, never merging equal ones.
  void issue(std::string_view step, std::string text);

  // Walks every number of node depth first in stored order: a NaN or an
  // infinity is a non-finite finding; a magnitude beyond MAX_MAGNITUDE is a
  // too-large finding, or goes to huge_geometry on a geometry path.
  void finite(const Json& node, const std::string& path = "");
  void finite(const Json& node, const NodePath& path);

  // At most one finding when column `key` of rows does not strictly increase
  // (or, with nonnegative, holds a negative value).
  void ordered(const Json& rows, std::string_view key, std::string_view step, std::string_view name,
               bool nonnegative = true);
};

}  // namespace tarvex::model
