#pragma once
// Which inputs of one soil material the analysis reads for a project in its
// current state, and for each input it does not read, the reason why.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace tarvex::model::field_use {

using base::Json;
using MethodSet = std::set<std::string, std::less<>>;

inline const MethodSet STANDARD{"API", "USACE", "FHWA", "Revised Lambda"};
inline const MethodSet CPT_CLAY{"ICP", "UWA", "Fugro"};
inline constexpr std::string_view SETTLEMENT_ONLY =
    "Settlement mode computes no capacity; it reads the Transfer resistances.";
inline constexpr std::string_view NO_CURVES = "Capacity mode computes no load-transfer curves.";

// Why a soil input is not read, worded for each door: a sentence for the
// window, and the clause that follows "not used" for the console
// ("while capacity.methods lists no FHWA").
struct Why {
  std::string sentence;
  std::string clause;
};

// Settlement mode where the soil's own limits set its curves.
Why settlement_only();

// Soil key to the reason it is not read, in the order of the rule table.
using UnusedMap = std::vector<std::pair<std::string, std::string>>;

// Identifier of the material at the pile toe; none when no layer reaches it.
std::optional<std::string> toe_material(const Json& p);

// The CPT option is on and some reading has qc above 0.
bool has_cpt(const Json& p);

// The project settings that decide which soil inputs are read.
class Context {
 public:
  explicit Context(const Json& p);

  bool capacity;
  bool response;
  MethodSet methods;
  bool drilled;
  bool shaft_auto;
  bool tip_auto;
  bool usace_transfer;
  const Json* transfer;  // the project's transfer block, not copied
  std::string tip;
  bool open_pipe;
  bool cpt;
  bool lrfd;
  std::string reference;  // capacity.reference, empty when not set
  std::string design;     // capacity.design
  std::optional<std::string> toe;
  std::set<std::string> assigned;
  std::set<std::string> reach;

  // t-z law of the soil along the shaft.
  std::string kind(const Json& m) const;
  // Q-w law used when this soil is at the toe.
  std::string tip_kind(const Json& m) const;
  // The soil is, or may still become, the soil at the toe.
  bool at_toe(const Json& m) const;
  // Reason given for an input that only the methods of `set` read.
  Why uses(const MethodSet& set) const;
};

// Soil keys the analysis does not read for material m of project p, each with
// its reason; a key not in the result is read.
UnusedMap soil_unused(const Json& m, const Json& p);

// The same rule in the console's words: key to its clause.
UnusedMap soil_unused_clauses(const Json& m, const Json& p);

}  // namespace tarvex::model::field_use
