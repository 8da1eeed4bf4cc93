/*
 * Decides whether a soil material can carry load in a given project, and which input steps the
 * project's mode and options leave in effect. The strength checks treat the material row and, for
 * a graded layer, its bottom block as separate ends, so one empty end is usually enough for a
 * message. incomplete_reason chains the unit weight, strength and graded-end checks and stops at
 * the first message. Both the step flags and the sentence explaining a disabled step come from
 * STEP_GATES, so they agree. Required blocks such as options are read with at(), so the project
 * must have passed the structure checks.
 */
#include "model/validation_materials.h"

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "model/choices.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "model/step_titles.h"
#include "model/validation_util.h"
#include "model/vocabulary.h"

namespace tarvex::model {
namespace {

using detail::member;
using detail::text_of;
using detail::truthy;

// The ends of a material: the row, and its bottom block when graded.
std::vector<const Json*> ends(const Json& m) {
  std::vector<const Json*> out{&m};
  // The pointers lead into m, so the list must not outlive it. A row flagged as graded but without
  // a bottom block yields one end and is then judged like a uniform layer.
  if (truthy(m, "gradient")) {
    if (const Json* bottom = member(m, "bottom")) out.push_back(bottom);
  }
  return out;
}

// A value missing from an end counts as 0.
double value(const Json* end, std::string_view key) { return detail::number_or(*end, key, 0.0); }

// The label of a soil field as every form names it.
std::string label_of(std::string_view key) {
  return field("materials." + std::string(key)).label;
}

// Where a check holds, given whether it holds at each end of ends(m): the
// whole layer for a material of one end, else the end or ends it holds at.
std::string where(const std::vector<bool>& at_end) {
  if (at_end.size() < 2) return "through the layer";
  if (at_end[0] && at_end[1]) return "at the layer top and bottom";
  // Callers word a failure they have already found, so at least one flag is true here; two false
  // flags would read as the bottom.
  return at_end[0] ? "at the layer top" : "at the layer bottom";
}

// Collects the listed parameters that are 0 at exactly one end, since 0 asks for an automatic
// value and cannot be mixed with an entered one. For such a field 0 over 12 is reported, while 0
// over 0 and 10 over 12 pass. Fields in skipped, or absent from either end, are passed over. All
// mixed labels go into one message.
std::optional<std::string> graded(const Json& m,
                                  const std::set<std::string, std::less<>>& skipped) {
  if (!truthy(m, "gradient")) return std::nullopt;
  const Json* bottom = member(m, "bottom");
  std::vector<std::string_view> mixed;
  for (const auto& entry : GRADED_SENTINELS) {
    const Json* top_value = member(m, entry.field);
    const Json* bottom_value = bottom != nullptr ? member(*bottom, entry.field) : nullptr;
    if (top_value == nullptr || bottom_value == nullptr) continue;
    if (skipped.find(entry.field) != skipped.end()) continue;
    // A value that is not a number counts as explicit, so it is reported against a numeric 0 at
    // the other end.
    const bool top_zero = top_value->is_number() && top_value->get<double>() == 0.0;
    const bool bottom_zero = bottom_value->is_number() && bottom_value->get<double>() == 0.0;
    if (top_zero != bottom_zero) mixed.push_back(entry.label);
  }
  if (mixed.empty()) return std::nullopt;
  std::string labels;
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    if (i > 0) labels += ", ";
    labels += mixed[i];
  }
  return text_of(m, "name") + ": " + labels + (mixed.size() == 1 ? " is" : " are") +
         " 0 (automatic) at one end of the graded layer and explicit at the other. "
         "Enter both ends explicitly, or 0 at both ends.";
}

}  // namespace

// In settlement mode the methods set stays empty, so the User defined, sand and clay checks find
// nothing to do and only the check of the two limits can give a message. In the other modes
// automatic and manual_shaft stay false, and the chosen methods and the soil family decide.
std::optional<std::string> strength_issue(const Json& m, const Json& p) {
  const std::string mode = p.at("options").at("mode").get<std::string>();
  const bool settlement = spells(mode, AnalysisMode::settlement);
  std::set<std::string, std::less<>> methods;
  if (!settlement) {
    for (const Json& name : p.at("capacity").at("methods")) {
      if (name.is_string()) methods.insert(name.get<std::string>());
    }
  }
  const Json& transfer = p.at("transfer");
  bool automatic = false;
  bool manual_shaft = false;
  if (settlement) {
    const bool shaft_auto = spells(transfer.at("shaft_source"), CurveSource::automatic);
    automatic = shaft_auto || spells(transfer.at("tip_source"), CurveSource::automatic);
    // In settlement mode the limits check below therefore runs exactly when the shaft source is
    // automatic. A manual shaft source skips it, for rock too and even with an automatic tip.
    manual_shaft = !shaft_auto;
  }
  const std::string family = text_of(m, "family");
  const std::vector<const Json*> all = ends(m);
  auto any_end = [&all](auto test) {
    for (const Json* end : all) {
      if (test(end)) return true;
    }
    return false;
  };
  auto named = [&m](std::string_view text) {
    return text_of(m, "name") + ": " + std::string(text);
  };
  // "A and B are both zero at the layer bottom": the two fields of a
  // material without strength and the ends where both are, so that a graded
  // layer filled at its top says which end still lacks them.
  auto both_zero = [&all](std::string_view first, std::string_view second) {
    std::vector<bool> zero;
    for (const Json* end : all) zero.push_back(value(end, first) <= 0 && value(end, second) <= 0);
    return label_of(first) + " and " + label_of(second) + " are both zero " + where(zero);
  };

  const bool user = methods.count("User defined") > 0;
  if (user) {
    if (any_end([](const Json* e) {
          return value(e, "user_shaft") <= 0 && value(e, "user_tip") <= 0;
        })) {
      return named("enter the User defined method's unit shaft or tip resistance (" +
                   both_zero("user_shaft", "user_tip") + ", so this soil carries no load).");
    }
    // Reached when every end has a user shaft or tip value. Here one missing limit is enough: a
    // shaft limit of 50 with a tip limit of 0 is refused.
    if (any_end([](const Json* e) {
          return value(e, "shaft_limit") <= 0 || value(e, "tip_limit") <= 0;
        })) {
      return named(
          "the User defined method needs a positive unit shaft and tip resistance limit in every "
          "layer; the "
          "limits do not cap the method's own unit values.");
    }
  } else if ((spells(family, SoilFamily::rock) || spells(family, SoilFamily::user_defined) ||
              automatic) &&
             !manual_shaft && any_end([](const Json* e) {
               return value(e, "shaft_limit") <= 0 && value(e, "tip_limit") <= 0;
             })) {
    return named("enter the shaft or tip resistance (" + both_zero("shaft_limit", "tip_limit") +
                 ", so this soil carries no load).");
  }
  if (spells(family, SoilFamily::sand)) {
    bool standard = false;
    for (const std::string& name : methods)
      standard = standard || field_use::STANDARD.count(name) > 0;
    // Either number will do at an end: phi 0 with n60 20 passes, and so does phi 32 with n60 0.
    if (standard &&
        any_end([](const Json* e) { return value(e, "phi") <= 0 && value(e, "n60") <= 0; })) {
      return named("enter a friction angle or SPT N60 (" + both_zero("phi", "n60") +
                   ", so the sand has no strength).");
    }
  }
  if (spells(family, SoilFamily::clay)) {
    bool other_method = false;
    for (const std::string& name : methods)
      other_method = other_method || !spells(name, Method::user_defined);
    // Both strengths sit in the row itself, so the bottom block is not consulted. Both must be
    // zero for a message: 0 at the top growing to 40 at the bottom passes.
    if (other_method && value(&m, "su_top") <= 0 && value(&m, "su_bottom") <= 0) {
      return named("enter the undrained shear strength (su is zero through the layer).");
    }
  }
  return std::nullopt;
}

std::optional<std::string> incomplete_reason(const Json& m, const Json& p) {
  // Written as !(x > 0), the test catches a NaN as well as 0, a negative and a missing weight.
  if (!(value(&m, "gamma") > 0)) return text_of(m, "name") + std::string(UNIT_WEIGHT_NOT_POSITIVE);
  if (!(value(&m, "gamma_sat") > 0))
    return text_of(m, "name") + ": saturated unit weight must be positive.";
  if (std::optional<std::string> issue = strength_issue(m, p)) return issue;
  return graded_sentinel_issue(m, p);
}

std::optional<std::string> graded_sentinel_issue(const Json& m) {
  if (!truthy(m, "gradient")) return std::nullopt;
  std::set<std::string, std::less<>> skipped;
  for (std::string_view key : unused_sentinels(text_of(m, "family"))) skipped.emplace(key);
  return graded(m, skipped);
}

std::optional<std::string> graded_sentinel_issue(const Json& m, const Json& p) {
  if (!truthy(m, "gradient")) return std::nullopt;
  std::set<std::string, std::less<>> skipped;
  for (const auto& [key, reason] : field_use::soil_unused(m, p)) skipped.insert(key);
  return graded(m, skipped);
}

bool modulus_read(const Json& p) {
  if (!spells(p.at("options").at("mode"), AnalysisMode::capacity)) return true;
  for (const Json& name : p.at("capacity").at("methods")) {
    if (spells(name, Method::revised_lambda)) return true;
  }
  return false;
}

bool EffectiveSteps::operator[](std::string_view step) const {
  for (const Entry& entry : entries_) {
    if (entry.first == step) return entry.second;
  }
  // A misspelt step name also ends here and reads as in effect, so callers must use the spellings
  // of STEP_GATES.
  return true;
}

namespace {

// What keeps a step out of the analysis: the mode that leaves it out, and the
// option that must be on besides, if any.
struct StepGate {
  std::string_view step;
  AnalysisMode off_in;
  std::string_view option;  // a key of the options block; empty: none
};
// A step is out when the mode equals off_in or when its option is off. The number of rows must
// stay equal to the array length in EffectiveSteps, whose entries keep views of these names; the
// names are literals, so the views stay valid.
constexpr std::array<StepGate, 7> STEP_GATES{{
    {"capacity", AnalysisMode::settlement, {}},
    {"transfer", AnalysisMode::capacity, {}},
    {"output", AnalysisMode::capacity, {}},
    {"loads", AnalysisMode::capacity, {}},
    {"settlement", AnalysisMode::capacity, "downdrag"},
    {"modifiers", AnalysisMode::capacity, "modifiers"},
    {"load_test", AnalysisMode::capacity, "load_test"},
}};

bool option_on(const Json& options, std::string_view option) {
  return option.empty() || truthy(&options.at(option));
}

}  // namespace

EffectiveSteps effective_steps(const Json& p) {
  const Json& options = p.at("options");
  const Json& mode = options.at("mode");
  std::array<EffectiveSteps::Entry, STEP_GATES.size()> entries;
  for (std::size_t i = 0; i < STEP_GATES.size(); ++i) {
    const StepGate& gate = STEP_GATES[i];
    // Both conditions must hold: in capacity mode "settlement" is out even with downdrag on.
    entries[i] = {gate.step, !spells(mode, gate.off_in) && option_on(options, gate.option)};
  }
  return EffectiveSteps(entries);
}

std::string step_off_reason(const Json& p, std::string_view step) {
  const auto gate = std::find_if(STEP_GATES.begin(), STEP_GATES.end(),
                                 [step](const StepGate& g) { return g.step == step; });
  if (gate == STEP_GATES.end() || effective_steps(p)[step]) return {};
  const Json& options = p.at("options");
  // The step is known to be off here, so at least one of the two tests below adds a need. When
  // both do, the needs are joined with "and".
  std::vector<std::string> needs;
  if (spells(options.at("mode"), gate->off_in)) {
    std::string modes;
    for (const ModeEntry& m : MODES) {
      if (spells(m.key, gate->off_in)) continue;
      modes += (modes.empty() ? "\"" : " or \"") + std::string(m.label) + "\"";
    }
    needs.push_back("set \"" + field("options.mode").label + "\" to " + modes);
  }
  if (!option_on(options, gate->option))
    needs.push_back("turn on \"" + field("options." + std::string(gate->option)).label + "\"");
  std::string out = "Enable this input in " + step_title("options") + ": ";
  for (std::size_t i = 0; i < needs.size(); ++i) out += (i > 0 ? " and " : "") + needs[i];
  return out + ".";
}

}  // namespace tarvex::model
