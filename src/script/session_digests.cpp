// Digests of the session's result in the display units current at the call:
// the stored value times its display factor, unrounded. Depths stay depths
// below the ground surface, whatever the project's elevation display.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/session.h"

namespace tarvex::script {

using base::Json;

namespace {

// The reference points into object, so the record has to outlive every use of what is returned.
const Json& member_value(const Json& object, const char* key) {
  return value_at(object, {std::string(key)});
}

// The stored number under key, times factor.
double scaled(const Json& record, const char* key, double factor) {
  return model::detail::number_value(member_value(record, key), key) * factor;
}

// The factors turn stored units into display units, all three from one system, so the numbers of
// one digest never mix systems.
struct Factors {
  double force;
  double movement;
  double length;

  explicit Factors(const std::string& system)
      : force(model::factor(system, "force")),
        movement(model::factor(system, "movement")),
        length(model::factor(system, "length")) {}
};

// A capacity method of the result with its entry; the last entry of a name
// seen twice counts, at the place of its first.
struct MethodEntry {
  std::string name;
  // Points into the result and owns nothing: valid only while that result is held and unchanged.
  const Json* entry;
};

// Names are compared exactly, so "API" and "api" stay two methods. For entries API, FHWA, API the
// list is API, FHWA, with API pointing at the third entry.
std::vector<MethodEntry> methods_with_results(const Json& result) {
  std::vector<MethodEntry> methods;
  for (const Json& entry : member_value(result, "capacity")) {
    std::string name = member_value(entry, "method").get<std::string>();
    auto same = std::find_if(methods.begin(), methods.end(),
                             [&](const MethodEntry& m) { return m.name == name; });
    if (same != methods.end()) {
      same->entry = &entry;
    } else {
      methods.push_back({std::move(name), &entry});
    }
  }
  return methods;
}

}  // namespace

Json Session::summary() const {
  const Json& r = require_result();
  // Read once and used for both the factors and the labels under units, so the numbers and their
  // labels agree.
  const std::string units = system();
  const Factors f(units);

  Json capacity = Json::array();
  for (const Json& entry : member_value(r, "capacity")) {
    // This tip is the entry's block of values at the toe; the key "tip" read from it below is one
    // number inside that block.
    const Json& tip = member_value(entry, "tip");
    // These numbers are already in display units: result_csv_text writes them as they are and must
    // not apply a factor again. Entries go out one by one here, so a method listed twice appears
    // twice, unlike in profile.
    capacity.push_back(Json{{"method", member_value(entry, "method")},
                            {"depth", scaled(tip, "depth", f.length)},
                            {"shaft", scaled(tip, "shaft", f.force)},
                            {"tip", scaled(tip, "tip", f.force)},
                            {"weight", scaled(tip, "weight", f.force)},
                            {"nominal", scaled(tip, "nominal", f.force)},
                            {"design", scaled(tip, "design", f.force)}});
  }

  Json cases = Json::array();
  for (const Json& c : member_value(r, "cases")) {
    const Json& name = base::child(c, "name");
    cases.push_back(Json{{"name", name.is_null() ? Json("") : name},
                         {"head_load", scaled(c, "head_load", f.force)},
                         {"head_movement", scaled(c, "head_movement", f.movement)},
                         {"tip_load", scaled(c, "tip_load", f.force)},
                         {"tip_movement", scaled(c, "tip_movement", f.movement)},
                         {"max_force", scaled(c, "max_force", f.force)}});
  }

  Json out = Json::object();
  out["capacity"] = std::move(capacity);
  out["cases"] = std::move(cases);
  // Only the number of points goes out; the CSV export reads the points themselves from the
  // result.
  out["load_settlement_points"] = member_value(r, "load_settlement").size();
  out["warnings"] = member_value(r, "warnings");
  out["units"] = Json{{"force", model::unit_label(units, "force")},
                      {"length", model::unit_label(units, "length")},
                      {"movement", model::unit_label(units, "movement")}};
  return out;
}

Json Session::profile(std::string_view method) const {
  const Json& r = require_result();
  const std::vector<MethodEntry> methods = methods_with_results(r);
  // Tested before the name is looked at, so a result without capacities gets this sentence
  // whatever method was asked for.
  if (methods.empty()) throw CommandError("This analysis mode computes no capacity profile.");

  // The reference comes from the project as it is now, not from the result, so it may name a
  // method the result lacks; that ends in the refusal below, like a mistyped name.
  const std::string wanted =
      method.empty()
          ? member_value(member_value(project_, "capacity"), "reference").get<std::string>()
          : std::string(method);
  // A typed name is matched as every typed choice is.
  std::vector<std::string> names;
  for (const MethodEntry& m : methods) names.push_back(m.name);
  const std::optional<std::string> named = model::matched_choice(names, wanted);
  // With no match named is empty; testing it first keeps it from being dereferenced, and the
  // search then ends at methods.end().
  const auto chosen = std::find_if(methods.begin(), methods.end(),
                                   [&](const MethodEntry& m) { return named && m.name == *named; });
  if (chosen == methods.end()) {
    std::string names;
    for (const MethodEntry& m : methods) names += (names.empty() ? "" : ", ") + m.name;
    throw CommandError("Methods with results: " + names + ".");
  }

  const Factors f(system());
  Json rows = Json::array();
  // Rows keep the result's order; they carry no weight, which only summary gives.
  for (const Json& row : member_value(*chosen->entry, "rows")) {
    rows.push_back(Json{{"depth", scaled(row, "depth", f.length)},
                        {"shaft", scaled(row, "shaft", f.force)},
                        {"tip", scaled(row, "tip", f.force)},
                        {"nominal", scaled(row, "nominal", f.force)},
                        {"design", scaled(row, "design", f.force)}});
  }
  return rows;
}

}  // namespace tarvex::script
