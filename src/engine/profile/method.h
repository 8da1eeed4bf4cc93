#pragma once
// The capacity methods as the engine's typed input names them.
#include <cstddef>
#include <string_view>

#include "model/choices.h"

namespace tarvex::engine {

// The capacity methods; unknown stands for any other text.
using model::Method;
// The number of Method values, unknown included (for tables by method).
inline constexpr std::size_t METHOD_COUNT = 10;

Method method_of(std::string_view text);
// The method's stored name ("API", "Revised Lambda" ...); "" for unknown.
std::string_view method_name(Method method);

// NGI, ICP, UWA or Fugro: the methods that read cone resistance.
inline bool is_cpt(Method m) {
  return m == Method::ngi || m == Method::icp || m == Method::fugro || m == Method::uwa;
}

}  // namespace tarvex::engine
