#pragma once
// The result tables of one analysis result, in their fixed order under stable
// keys, and the result's provenance. Table keys are stored in report choices
// ("table:" + key) and typed in commands: never rename them.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/analysis/result.h"
#include "results/table.h"

namespace tarvex::results {

// The note under a table that shows Revised Lambda's unit shaft column.
inline constexpr char LAMBDA_UNIT_SHAFT[] =
    "Revised Lambda: the unit shaft resistance is the capacity gained per metre of further "
    "penetration divided by the new shaft surface, not the friction acting on the pile.";

// The tables of an analysis result: capacity-summary, capacity-<i>, cases,
// settlement, measured, nodes-<i>/elements-<i>, sweep-cases,
// sweep-nodes-<i>/sweep-elements-<i>, tz-<i>, qw, auto-tz-<i>. A table with no
// rows is left out, and so is a column that no row holds. Every table shares
// the record, so it stays valid after every other copy of the result is
// gone. surface: the ground surface elevation (m) when depths are to be shown
// as elevations. An incomplete result record fails with NotFoundError or
// WrongTypeError.
std::vector<ResultTable> result_tables(const engine::Result& result,
                                       std::optional<double> surface = std::nullopt);
// The same over a shared record.
std::vector<ResultTable> result_tables(std::shared_ptr<const Json> record,
                                       std::optional<double> surface = std::nullopt);
// The same over a record held elsewhere: the tables share a copy of it.
std::vector<ResultTable> result_tables(const Json& result,
                                       std::optional<double> surface = std::nullopt);

namespace detail {
// The record for tables that live only within one call while `result` lives
// (a writer building its whole text at once): it neither copies nor keeps
// the record. Never hand such tables out.
inline std::shared_ptr<const Json> within_call(const Json& result) {
  return std::shared_ptr<const Json>(std::shared_ptr<const Json>(), &result);
}
}  // namespace detail

// Provenance of a result as (label, stored value) pairs: engine version,
// creation time, input hash, canonical units, element count when present,
// then one pair per setting.
std::vector<std::pair<std::string, Json>> metadata_rows(const Json& result);

// A provenance value as a report shows it: flags "Yes" and "No", reals to
// twelve significant digits with the display decimal point, texts as they
// are, integers in decimal, null empty, anything else as its JSON line.
std::string metadata_text(const Json& value);

}  // namespace tarvex::results
