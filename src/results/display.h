#pragma once
// Display numbers of computed results: table cells, quantities in messages and
// the analysis notes re-worded in the display units.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/messages.h"

namespace tarvex::results {

using base::Json;

// The display decimal point: "." until the user interface installs its provider.
std::string decimal_point();

// One table cell: five significant digits, never a positive exponent (large
// magnitudes are written as whole numbers), small ones as "1.2345e-05";
// negative zero is "0". Every "." becomes point.
std::string table_number(double x, std::string_view point = ".");
// The same for a JSON number (integer or float); WrongTypeError for anything else.
std::string table_number(const Json& x, std::string_view point = ".");

// A stored quantity (m, kN, kPa; degrees for "angle") as message text in the
// display units, six significant digits, with the display decimal point.
// kind: "angle", "number", "depth" or a unit-table quantity. A "depth" with a
// surface elevation is written as an elevation. NotFoundError for a kind the
// unit table does not hold.
std::string quantity_text(double value, std::string_view kind, std::string_view system = "SI",
                          std::optional<double> surface = std::nullopt);

// The result's warnings, with every note that recorded its quantities filled
// again in the display units; a note that cannot be filled keeps its stored
// text. NotFoundError when the result has no "warnings" list. The result is not
// changed.
std::vector<std::string> shown_warnings(const Json& result, std::string_view system = "SI",
                                        std::optional<double> surface = std::nullopt);

namespace detail {
// Every "." of text replaced by point (unchanged when point is ".").
using model::with_point;
// The type name of a JSON value for error messages.
std::string json_type_name(const Json& value);
}  // namespace detail

}  // namespace tarvex::results
