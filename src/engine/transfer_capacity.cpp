// The capacity services of the transfer curves.
#include "engine/transfer_capacity.h"

#include <string>

#include "base/errors.h"
#include "engine/laws.h"

namespace tarvex::engine {

namespace {

[[noreturn]] void not_available(std::string_view method) {
  throw AnalysisError("The " + std::string(method) + " capacity method is not available yet.");
}

}  // namespace

double cpt_unit_friction(Profile&, std::string_view method, double) { not_available(method); }

void api_grid_nodes(Profile&, std::vector<double>&, std::vector<double>&) {
  not_available("API");
}

double lambda_shaft_at(Profile&, double) { not_available("Revised Lambda"); }

// Outside uplift loading the factor is 1. In uplift the five methods tested below also keep 1, and
// the others take the project's number or the default.
double method_uplift_factor(Profile& profile, std::string_view method) {
  if (profile.options.direction != LoadDirection::uplift) return 1.0;
  const Method m = method_of(method);
  if (m == Method::ngi || m == Method::icp || m == Method::uwa || m == Method::fugro ||
      m == Method::user_defined)
    return 1.0;
  // The capacity settings are read from a "capacity" object if the project has one, else from its
  // top level. A missing or non-numeric uplift_factor gives 0.8, so a shaft of 100 kN would count
  // as 80 kN.
  const auto& capacity = profile.p.contains("capacity") ? profile.p["capacity"] : profile.p;
  const auto it = capacity.find("uplift_factor");
  return it != capacity.end() && it->is_number() ? it->get<double>() : 0.8;
}

double reference_toe_force(Profile&, std::string_view method) { not_available(method); }

}  // namespace tarvex::engine
