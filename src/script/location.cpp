#include "script/location.h"

#include "base/errors.h"
#include "model/input_use.h"

namespace tarvex::script {

using base::Json;

namespace {

// J is Json or const Json: reading never changes what it walks through.
template <class J>
J& entry(J& parent, const Step& step) {
  if (const std::string* key = std::get_if<std::string>(&step)) {
    if (!parent.is_object()) throw WrongTypeError("'" + *key + "' is read from a value without fields.");
    const auto it = parent.find(*key);
    if (it == parent.end()) throw NotFoundError("'" + *key + "'");
    return *it;
  }
  const std::size_t row = std::get<std::size_t>(step);
  if (!parent.is_array()) throw WrongTypeError("A row is read from a value without rows.");
  if (row >= parent.size()) throw NotFoundError("list index out of range");
  return parent[row];
}

template <class J>
J& walk(J& doc, const Location& location) {
  J* node = &doc;
  for (const Step& step : location) node = &entry(*node, step);
  return *node;
}

}  // namespace

const model::FieldRecord* record_at(const Location& location) {
  std::vector<std::string> keys;
  for (const Step& step : location)
    if (const std::string* key = std::get_if<std::string>(&step)) keys.push_back(*key);
  return model::find_field(model::pattern_of(keys));
}

std::string shown_location(const Location& location) {
  std::string out;
  for (const Step& step : location) {
    if (!out.empty()) out += '.';
    if (const std::string* key = std::get_if<std::string>(&step)) {
      out += *key;
    } else {
      out += std::to_string(std::get<std::size_t>(step) + 1);
    }
  }
  return out;
}

Json& value_at(Json& doc, const Location& location) { return walk(doc, location); }
const Json& value_at(const Json& doc, const Location& location) { return walk(doc, location); }

Json& Resolved::value() const { return entry(*parent, key); }

std::optional<std::string> unused_input(const Json& project, const Location& location) {
  std::string top, key;
  std::optional<std::size_t> row;
  for (const Step& step : location) {
    const std::string* name = std::get_if<std::string>(&step);
    if (name == nullptr) {
      if (!row) row = std::get<std::size_t>(step);
      continue;
    }
    if (top.empty()) {
      top = *name;
    } else {
      key = *name;
      break;
    }
  }
  if (top.empty()) return std::nullopt;
  if (top == "materials")
    return row && !key.empty() ? model::field_use::material_unused(project, *row, key)
                               : std::nullopt;
  return model::field_use::input_unused(project, top, key);
}

}  // namespace tarvex::script
