#include "engine/profile/method.h"

#include <array>
#include <utility>

namespace tarvex::engine {

namespace {

constexpr std::array<std::pair<std::string_view, Method>, 9> NAMES{{
    {"API", Method::api},
    {"USACE", Method::usace},
    {"FHWA", Method::fhwa},
    {"Revised Lambda", Method::revised_lambda},
    {"User defined", Method::user_defined},
    {"NGI", Method::ngi},
    {"ICP", Method::icp},
    {"UWA", Method::uwa},
    {"Fugro", Method::fugro},
}};

}  // namespace

Method method_of(std::string_view text) {
  for (const auto& [name, method] : NAMES)
    if (name == text) return method;
  return Method::unknown;
}

std::string_view method_name(Method method) {
  for (const auto& [name, m] : NAMES)
    if (m == method) return name;
  return {};
}

}  // namespace tarvex::engine
