#pragma once
// Methods in test messages by their stored names.
#include <ostream>

#include "engine/profile/method.h"

namespace tarvex::engine {

inline std::ostream& operator<<(std::ostream& os, Method method) {
  return os << method_name(method);
}

}  // namespace tarvex::engine
