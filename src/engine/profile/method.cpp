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

std::string_view method_name(Method method) { return name_of_value(NAMES, method); }

}  // namespace tarvex::engine
