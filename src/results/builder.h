#pragma once
// The result tables of one analysis result, in their fixed order under stable
// keys, and the result's provenance. Table keys are stored in report choices
// ("table:" + key) and typed in commands: never rename them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "results/table.h"

namespace tarvex::results {

// The tables of an analysis result: capacity-summary, capacity-<i>, cases,
// settlement, measured, nodes-<i>/elements-<i>, sweep-cases,
// sweep-nodes-<i>/sweep-elements-<i>, tz-<i>, qw, auto-tz-<i>. A table with no
// rows is left out, and so is a column that no row holds. The tables borrow
// the result's rows: keep the result alive while they are used. surface: the
// ground surface elevation (m) when depths are to be shown as elevations.
// An incomplete result record fails with LookupError or TypeError.
std::vector<ResultTable> result_tables(const Json& result,
                                       std::optional<double> surface = std::nullopt);
// The tables would borrow from a result that dies at the end of the call.
std::vector<ResultTable> result_tables(const Json&& result,
                                       std::optional<double> surface = std::nullopt) = delete;

// Provenance of a result as (label, stored value) pairs: engine version,
// creation time, input hash, canonical units, element count when present,
// then one pair per setting.
std::vector<std::pair<std::string, Json>> metadata_rows(const Json& result);

}  // namespace tarvex::results
