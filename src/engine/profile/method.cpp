#include "engine/profile/method.h"

namespace tarvex::engine {

static_assert(METHOD_COUNT == static_cast<std::size_t>(Method::unknown) + 1);

Method method_of(std::string_view text) {
  return model::choice_of<Method>(text).value_or(Method::unknown);
}

std::string_view method_name(Method method) { return model::spelling(method); }

}  // namespace tarvex::engine
