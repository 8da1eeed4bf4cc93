#pragma once
// Soil material strength checks, and which inputs take part in an analysis.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json.h"

namespace tarvex::model {

using base::Json;

// What the input checks say of a soil material whose unit weight is not
// above zero, after its name.
inline constexpr std::string_view UNIT_WEIGHT_NOT_POSITIVE = ": unit weight must be positive.";

// A message when soil material m supplies no strength to the analysis of p,
// naming the two fields that are zero and where: through the layer, or at
// the top or bottom of a graded one.
std::optional<std::string> strength_issue(const Json& m, const Json& p);

// Why the soil list shows material m as incomplete in p: a unit weight that
// is not above zero, its strength issue or its graded-end issue, the first
// that applies; none for a complete material.
std::optional<std::string> incomplete_reason(const Json& m, const Json& p);

// A message when graded material m has 0 (automatic) at one end and an
// explicit value at the other for a parameter that is read. Without p the
// fields its family never reads are skipped; with p those the analysis of p
// does not read.
std::optional<std::string> graded_sentinel_issue(const Json& m);
std::optional<std::string> graded_sentinel_issue(const Json& m, const Json& p);

// Whether the analysis reads the pile's elastic modulus.
bool modulus_read(const Json& p);

// The steps in effect for a project's mode and options. A step the map does
// not name (sections, materials, geometry, options ...) is always in effect.
class EffectiveSteps {
 public:
  using Entry = std::pair<std::string_view, bool>;
  explicit EffectiveSteps(const std::array<Entry, 7>& entries) : entries_(entries) {}
  // The flag of a step, true for a step the map does not name.
  bool operator[](std::string_view step) const;
  // capacity, transfer, output, loads, settlement, modifiers, load_test.
  const std::array<Entry, 7>& entries() const { return entries_; }

 private:
  std::array<Entry, 7> entries_;
};

EffectiveSteps effective_steps(const Json& p);

// What turns step on, in the options' own labels, while effective_steps
// leaves it out: "Enable this input in Program Options: set "Computation
// mode" to "Capacity + Settlement" or "Settlement" and turn on "Input Data
// from Load Test for Comparison to Computed Values"." Empty while it is in effect,
// and for a step no option turns off.
std::string step_off_reason(const Json& p, std::string_view step);

}  // namespace tarvex::model
