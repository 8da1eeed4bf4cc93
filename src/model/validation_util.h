#pragma once
// Small readers of project values shared by the input checks. The checks run
// on documents that passed the structure checks; these helpers only supply the
// fallbacks the checks name and never throw on a value of an unexpected kind.
#include <cmath>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/summation.h"

namespace tarvex::model::detail {

using base::Json;

// The member `key` of an object, or nullptr when obj is no object or lacks it.
inline const base::Json* member(const base::Json& obj, std::string_view key) {
  return base::find_member(obj, key);
}

// A number by the project-field rule of base/json.h.
inline double number_or(const Json* v, double fallback) {
  return v == nullptr ? fallback : base::number_or(*v, fallback);
}
using base::number_or;

using base::text_or;

// The text of a member read directly (structure-checked documents hold a text
// there); any other kind reads as an empty text, which matches no choice.
inline std::string text_of(const Json& obj, std::string_view key) { return text_or(obj, key, ""); }

// Truth of a flag as stored: missing, null, false, 0 and "" are false.
inline bool truthy(const Json* v) { return v != nullptr && base::truthy(*v); }
inline bool truthy(const Json& obj, std::string_view key) { return truthy(member(obj, key)); }

// A table (array) member, or an empty array when it is missing or of another kind.
inline const Json& table_or_empty(const Json& obj, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = member(obj, key);
  return (v != nullptr && v->is_array()) ? *v : empty;
}

using base::NeumaierSum;

}  // namespace tarvex::model::detail
