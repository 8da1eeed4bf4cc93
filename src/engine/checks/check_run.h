#pragma once
// The state one call of analysis_issues shares between its check groups.
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/checks/checks.h"
#include "engine/profile/profile.h"

namespace tarvex::engine::detail {

struct CheckRun {
  explicit CheckRun(const base::Json& project);

  const base::Json& p;
  const base::Json& c;               // capacity settings
  const base::Json& t;               // transfer settings
  bool response = false;             // the load-settlement response is computed
  std::vector<std::string> methods;  // capacity methods run, repeats kept; none in settlement mode
  Findings issues;

  void issue(std::string_view step, std::string message) {
    issues.push_back({std::string(step), std::move(message)});
  }
  bool has_method(std::string_view name) const;
  // The display unit system of the messages ("SI" or "US").
  std::string units() const;
  bool has_any_method(std::initializer_list<std::string_view> names) const;

  // The engine profile of p, built on first use (the soil-material checks).
  const Profile& profile();

 private:
  std::unique_ptr<Profile> profile_;
};

// The identifier of a material or layer reference as text.
std::string id_text(const base::Json& id);

// A value the checks judge as "x < 0 fails": NaN and infinities fail too.
inline bool below_zero(double x) {
  return !(x >= 0 && x < std::numeric_limits<double>::infinity());
}

// The engine's own checks alone, without the project input checks first.
Findings engine_checks(const base::Json& p);

// The soil-material groups: N60 in place of CPT readings, LRFD factors of the
// layer below the toe, and the checks of every material in reach.
void spt_in_place_of_cpt(CheckRun& run);
void lrfd_below_toe(CheckRun& run);
void materials_in_reach_checks(CheckRun& run);

}  // namespace tarvex::engine::detail
