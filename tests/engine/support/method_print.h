#pragma once
// Methods in test messages by their stored names.
#include <ostream>

#include "engine/profile/method.h"

// Beside the enumeration, where the test macros look for it.
namespace tarvex::model {

inline std::ostream& operator<<(std::ostream& os, Method method) {
  return os << engine::method_name(method);
}

}  // namespace tarvex::model
