#pragma once
// What the analysis takes for the soil coefficients a project leaves blank
// (0, null or missing): a chart value, a default or a rule of the law that
// reads it. The values come from the laws' own functions at points of the
// layers each material fills down to the tip, so a value that changes with
// depth (a friction angle from N60, an embedment ratio) shows as a range.
// The report and the command language print them beside the blank.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tarvex::engine {

// One rule the analysis applied to a blank soil field.
struct BlankValue {
  std::string key;   // the soil field ("k0")
  std::string rule;  // its record's blank rule ("default"), model/vocabulary.h
  // The least and the greatest value taken, stored units; NaN for a rule
  // that sets no number (no limit).
  double low = 0.0;
  double high = 0.0;
};
using BlankValues = std::vector<BlankValue>;

// For each material row of the project, in order, the rules its blank
// fields take, field by field in record order. A field the analysis does
// not read, or one entered, has none; so has every field of a project the
// engine cannot read (its own checks say why).
std::vector<BlankValues> blank_values(const base::Json& project);

// The text of key's rules in the display units of system: each rule as its
// value (number writes one display number; a range "a – b") and
// "(blank: <words>)", rules joined by "; ". Empty when key has none.
std::string blank_text(const BlankValues& values, std::string_view key, std::string_view system,
                       const std::function<std::string(double)>& number);

}  // namespace tarvex::engine
