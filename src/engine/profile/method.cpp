#include "engine/profile/method.h"

#include <algorithm>

#include "model/project.h"

namespace tarvex::engine {

// The vocabulary's names of the methods follow the enumeration: a method's
// name is the one at its index.
static_assert(model::METHODS.size() == static_cast<std::size_t>(Method::unknown));
static_assert(model::METHODS[static_cast<std::size_t>(Method::revised_lambda)] == "Revised Lambda");
static_assert(model::METHODS[static_cast<std::size_t>(Method::fugro)] == "Fugro");

Method method_of(std::string_view text) {
  const auto it = std::find(model::METHODS.begin(), model::METHODS.end(), text);
  if (it == model::METHODS.end()) return Method::unknown;
  return static_cast<Method>(it - model::METHODS.begin());
}

std::string_view method_name(Method method) {
  const auto i = static_cast<std::size_t>(method);
  return i < model::METHODS.size() ? model::METHODS[i] : std::string_view{};
}

}  // namespace tarvex::engine
