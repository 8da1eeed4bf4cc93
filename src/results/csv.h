#pragma once
// The full-precision CSV of one analysis result: provenance, sign convention,
// notes, then every result table with its stored SI values, unrounded.
#include <ostream>

#include "base/json.h"

namespace tarvex::results {

using base::Json;

// Writes the CSV text (UTF-8, CR LF after every row) to stream, row by row.
// The caller opens the sink and owns it (and adds a byte-order mark if it
// wants one). Throws SystemError as soon as the stream fails, with the rows
// written so far left in it.
void write_csv(const Json& result, std::ostream& stream);

}  // namespace tarvex::results
