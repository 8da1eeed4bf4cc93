#include "base/json_dismantle.h"

namespace tarvex::base {

void dismantle(Json& value) noexcept {
  if (value.is_array()) {
    auto& items = value.get_ref<Json::array_t&>();
    // One item at a time: destroying an emptied item allocates nothing.
    while (!items.empty()) {
      dismantle(items.back());
      items.pop_back();
    }
  } else if (value.is_object()) {
    auto& members = value.get_ref<Json::object_t&>();
    for (auto& member : members) dismantle(member.second);
    members.clear();
  }
}

}  // namespace tarvex::base
