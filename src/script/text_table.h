#pragma once
// The plain-text table of command replies (list, show, results, cpt, batch):
//
//   #  method  nominal  design
//   1  API     1200     600
//   2  FHWA    1.23457e+06  ...
//
// A header of "#" and the keys as given, then one line per row numbered from
// 1, each cell the row's value written by num (empty for a key the row
// lacks). Every cell, the last of a line too, is padded on the right to its
// column's width in characters (not bytes: "—" counts one), cells joined by
// two blanks, numbers aligned left like texts. No separator and no unit line;
// lines joined by "\n", none after the last. No rows at all give "(none)".
#include <string>
#include <vector>

#include "base/json.h"

namespace tarvex::script {

// rows: a list of records. A row that is no record has no keys.
std::string fmt_rows(const base::Json& rows, const std::vector<std::string>& keys);

}  // namespace tarvex::script
