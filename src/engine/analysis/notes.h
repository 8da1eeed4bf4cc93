#pragma once
// Warnings of an analysis result that name quantities. The stored sentence is
// canonical (SI, a point as decimal separator); beside it the result keeps
// the template and the SI values, so a view can write the sentence again in
// the project's display units.
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/version.h"
#include "engine/capacity/run.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// The engine version stored in every result.
inline constexpr std::string_view ENGINE_VERSION = VERSION_TEXT;

// The SI unit label of each quantity kind.
struct UnitLabel {
  std::string_view kind;
  std::string_view label;
};
inline constexpr std::array<UnitLabel, 7> SI_UNIT{{
    {"depth", "m"},
    {"length", "m"},
    {"force", "kN"},
    {"movement", "m"},
    {"stress", "kPa"},
    {"angle", "\u00b0"},
    {"number", ""},
}};

// One value of a note: a number in the canonical unit of its kind.
struct Quantity {
  double number;
  std::string_view kind;  // a kind of SI_UNIT
};

// A warning text and its record {"template": ..., "values": [[number, kind] ...]}.
struct QuantityNote {
  std::string text;
  base::Json record;
};

// Fills template placeholders {0}, {1} ... with the values shown in SI
// (six significant digits and the unit label), "{{" and "}}" as literal
// braces. A lone brace, a placeholder without a value or an unknown kind is
// a programming error (InputError).
QuantityNote quantity_note(std::string_view template_text, std::span<const Quantity> values);
QuantityNote quantity_note(std::string_view template_text,
                           std::initializer_list<Quantity> values = {});

// User text made safe inside a template: every brace doubled.
std::string braced(std::string_view text);

// The result's warnings list; a result without one is a NotFoundError.
base::Json& warnings_of(base::Json& result);

// Appends the note's text to result["warnings"] and keeps its record in
// result["note_quantities"] (created at the first note; a record under the
// same text is replaced). A result without a warnings list is a NotFoundError.
void add_note(base::Json& result, const QuantityNote& note);

// The project row of a profile material, or nullptr when p has none there.
const base::Json* material_row(const base::Json& p, const Material& material);

// ---- the USACE critical-depth warning ----

// The warning that the automatic USACE critical depth changes class within
// the SPT sand layer at the pile tip; nothing when it does not.
std::optional<QuantityNote> usace_dc_shift(const base::Json& p, const Profile& profile);

// ---- advisory warnings ----

// Revised Lambda rows whose shaft the no-decrease history rule set; `carried`
// holds their pile lengths in increasing order.
std::optional<QuantityNote> lambda_carried(const Profile& profile, std::span<const double> carried);
// The same for the rows of the run's Revised Lambda history (built on first use).
std::optional<QuantityNote> lambda_carried(CapacityRun& run);

// Sand and silt materials in reach whose blank K a selected method replaces
// by the default.
std::optional<QuantityNote> k0_blank_warning(const base::Json& p, const Profile& profile);

// CPT methods under uplift with an uplift shaft factor they do not apply.
std::optional<QuantityNote> cpt_uplift_factor(const base::Json& p);

// CPT methods that take qc at the toe alone because tip averaging is off,
// with the averaging their authors use.
std::optional<QuantityNote> cpt_toe_averaging(const base::Json& p);

// Manual shaft t-z tables that do not reach ground level or the pile tip.
std::optional<QuantityNote> manual_shaft_coverage(const base::Json& p);

}  // namespace tarvex::engine

namespace tarvex::engine {

// ---- the warnings the analysis adds to its result ----

// Pile lengths of the Revised Lambda rows carried by the history rule;
// asked for only when Revised Lambda is selected.
using CarriedRowsFn = std::function<std::vector<double>(CapacityRun&)>;

// The capacity-side warnings, in their order, after the capacity profiles
// are stored (capacity and combined mode). Without `carried` the rows come
// from the run's Revised Lambda history. The notes word themselves on the
// project p as stored, the document the run's profile was read from.
void add_capacity_warnings(base::Json& result, const base::Json& p, CapacityRun& run,
                           const CarriedRowsFn& carried = {});

// The settlement-side warnings, before the transfer curves are generated
// (settlement and combined mode).
void add_settlement_warnings(base::Json& result, const base::Json& p);

// The warning after the tip-movement sweep when the solver refined its mesh.
void add_mesh_warning(base::Json& result, bool refined);

}  // namespace tarvex::engine
