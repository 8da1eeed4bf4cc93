#include "engine/profile/method.h"

#include <array>
#include <utility>

#include "engine/profile/choice_names.h"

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

Method method_of(std::string_view text) { return value_of_name(NAMES, text, Method::unknown); }

// The table follows the enumeration, so a name is read by its index.
constexpr bool names_in_order() {
  for (std::size_t i = 0; i < NAMES.size(); ++i)
    if (NAMES[i].second != static_cast<Method>(i)) return false;
  return true;
}
static_assert(names_in_order());

std::string_view method_name(Method method) {
  const auto i = static_cast<std::size_t>(method);
  return i < NAMES.size() ? NAMES[i].first : std::string_view{};
}

}  // namespace tarvex::engine
