#pragma once
// Pile section sizes that no pile has: a diameter of 0.5 mm, a pile of
// 0.2 m. Such a value was most likely typed in a larger unit than the
// field's (metres into a millimetre field), so each door that takes it says
// so, and the input checks and the run repeat it as a warning; the value is
// kept, so a stored project still opens and runs. The smallest sizes are the
// field records' pile_minimum (model/vocabulary.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/validation_finding.h"

namespace tarvex::model {

// The warning for key of a section row (stored units, or with display the
// display units of system) when its shape reads key and the value is
// positive but below the key's pile_minimum: "diameter 0.5 mm is smaller
// than any pile: the unit here is mm (0.5 m is 500)"; in US units "diameter
// 1 in is smaller than any pile: the unit here is in (1 ft is 12)". A unit
// without a larger one ends after the unit: "area 5e-05 m² is smaller than
// any pile: the unit here is m²". A length is judged by pile_length, the
// pile's total in the row's units, since a short section of a long pile is
// no mistake. None otherwise.
std::optional<std::string> section_size_warning(const base::Json& row, std::string_view key,
                                                std::string_view system, double pile_length,
                                                bool display = false);

// The warnings of every key of row, in row order.
std::vector<std::string> section_size_warnings(const base::Json& row, std::string_view system,
                                               double pile_length, bool display = false);

// The total length of a sections table: the sum of the rows' numeric lengths.
double pile_length(const base::Json& sections);

// The warnings of project p (stored), in p's display units, one a section
// and key: step "sections", "Section 2: diameter 0.5 mm is smaller ...".
Findings size_warnings(const base::Json& p);

}  // namespace tarvex::model
