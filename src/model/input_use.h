#pragma once
// Which inputs outside the soil materials the analysis of a project leaves
// unread under its present settings (the mode, the option switches, the
// design basis, the methods), and the setting that makes it so. An input
// that is not read keeps its value: it counts again once the setting changes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::model::field_use {

// Why the analysis of p, a stored project, does not read key of the block or
// table top (for a table, a key of its rows; transfer.shaft_curves is key
// "shaft_curves" of top "transfer"); an empty key asks about top as a whole.
// The answer is the clause that follows "not used", naming the setting and
// its value: "while options.mode is capacity", "while loading.control is Head
// load", "while water.enabled is false". None when the analysis reads it, or
// may read it with some value the project holds (the rule errs on "read").
// The soil materials have their own rule (soil_unused): see material_unused.
std::optional<std::string> input_unused(const base::Json& p, std::string_view top,
                                        std::string_view key = {});

// The same for key of row `row` (from 0) of p's materials table, by the rule
// the window uses too; none for a row that is not there.
std::optional<std::string> material_unused(const base::Json& p, std::size_t row,
                                           std::string_view key);

}  // namespace tarvex::model::field_use
