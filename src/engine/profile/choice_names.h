#pragma once
// Tables of a choice's stored names and its typed values, read both ways.
#include <string_view>

namespace tarvex::engine {

// The value of a stored name, or the fallback for a name the table lacks.
template <class Table, class Value>
Value value_of_name(const Table& table, std::string_view text, Value fallback) {
  for (const auto& [name, value] : table)
    if (name == text) return value;
  return fallback;
}

// The stored name of a value; "" for a value the table lacks.
template <class Table, class Value>
std::string_view name_of_value(const Table& table, Value value) {
  for (const auto& [name, v] : table)
    if (v == value) return name;
  return {};
}

}  // namespace tarvex::engine
