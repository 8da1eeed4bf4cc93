#pragma once
// The computed results of one analysis as an HTML fragment for reports.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::results {

using base::Json;

// "<h2>Computed results</h2>", the display unit system, the provenance when
// the selection's "diagnostics" flag is on, the notes in display units, then
// every selected table (its category flag on and its "table:<key>" flag not
// off). Tables wider than six columns are split into groups that repeat the
// first column. selection: a mapping of flags, or nullptr for the default
// (capacity, settlement, profiles and transfer on). max_rows: the largest
// number of rows shown per table (a preview), or none for all.
std::string result_html(const Json& result, std::string_view system = "SI",
                        const Json* selection = nullptr,
                        std::optional<double> surface = std::nullopt,
                        std::optional<std::size_t> max_rows = std::nullopt);

// Text made safe for HTML: & < > " and ' become entities (an entity already
// in the text is escaped again).
std::string html_escape(std::string_view text);

}  // namespace tarvex::results
