#pragma once
// Filling a new object whose keys are known to be distinct: a member goes on
// the end without the search for an equal key that operator[] makes first,
// which is most of the cost of building the result record's many small rows.
#include <cstddef>
#include <tuple>
#include <utility>

#include "base/json.h"

namespace tarvex::base {

// Adds key: value as the last member of object, exactly as object[key] = value
// would. The caller guarantees that object has no member of that name yet.
// The key is a string literal or a constant array: its length is known.
template <std::size_t N, class V>
void append_member(Json& object, const char (&key)[N], V&& value) {
  object.get_ref<Json::object_t&>().emplace_back(std::piecewise_construct,
                                                 std::forward_as_tuple(key, N - 1),
                                                 std::forward_as_tuple(std::forward<V>(value)));
}

}  // namespace tarvex::base
