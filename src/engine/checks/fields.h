#pragma once
// Reading project fields the way the engine checks and notes do. They differ
// from the project-field rule of base/json.h on purpose: the checks judge a
// value as stored, so a null number is blank (0) rather than its default, a
// text where a number belongs reads as NaN so every range check fails on it
// and names the field, and a value of another kind where a text belongs reads
// as "", which matches no choice.
#include <limits>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::engine::detail {

// The value under key, or nullptr when obj is not a map or lacks the key.
inline const base::Json* member(const base::Json& obj, std::string_view key) {
  return base::find_member(obj, key);
}

// A number field: absent gives fallback, null gives 0; other kinds read as
// numbers (booleans as 0 and 1), texts as NaN so every range check fails.
inline double number(const base::Json& obj, std::string_view key, double fallback = 0.0) {
  const base::Json* v = member(obj, key);
  if (v == nullptr) return fallback;
  if (v->is_null()) return 0.0;
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  if (v->is_number()) return v->get<double>();
  return std::numeric_limits<double>::quiet_NaN();
}

// A text field: absent gives fallback; a value that is not a text gives "".
inline std::string_view text(const base::Json& obj, std::string_view key,
                             std::string_view fallback = {}) {
  const base::Json* v = member(obj, key);
  if (v == nullptr) return fallback;
  if (!v->is_string()) return {};
  return v->get_ref<const std::string&>();
}

// A flag: absent or null is off; a number counts when it is not 0.
using base::flag;

// The block under key, or an empty map.
inline const base::Json& block(const base::Json& obj, std::string_view key) {
  static const base::Json empty = base::Json::object();
  const base::Json* v = member(obj, key);
  return v != nullptr && v->is_object() ? *v : empty;
}

// The table under key, or an empty list.
inline const base::Json& table(const base::Json& obj, std::string_view key) {
  static const base::Json empty = base::Json::array();
  const base::Json* v = member(obj, key);
  return v != nullptr && v->is_array() ? *v : empty;
}

// True when a list holds the text `name` (the selected methods, say).
inline bool holds(const base::Json& list, std::string_view name) {
  for (const base::Json& item : list)
    if (item.is_string() && item.get_ref<const std::string&>() == name) return true;
  return false;
}

}  // namespace tarvex::engine::detail
