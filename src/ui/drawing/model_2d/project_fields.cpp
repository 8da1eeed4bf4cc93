/*
 * Looks up one key in a JSON block and converts its value, throwing a sentence that names the key
 * and its owner when either step fails. The readers number, table and text all go through member,
 * so a wrong block or a missing key is reported before the kind of the value is looked at.
 */
#include "ui/drawing/model_2d/project_fields.h"

#include <string>

#include "base/errors.h"

namespace tarvex::ui::model_fields {

namespace {

// "The diameter of a pile section".
std::string field_of_owner(std::string_view key, std::string_view owner) {
  return "The " + std::string(key) + " of " + std::string(owner);
}

// "A pile section", "The project".
std::string capitalised(std::string_view owner) {
  std::string out(owner);
  // Shifts ASCII a to z only, so the result does not depend on the locale; an empty owner comes
  // back empty.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  return out;
}

}  // namespace

const Json& member(const Json& block, std::string_view key, std::string_view owner) {
  if (!block.is_object()) throw WrongTypeError(capitalised(owner) + " must be a block.");
  const Json* value = base::find_member(block, key);
  if (!value) throw NotFoundError(capitalised(owner) + " has no " + std::string(key) + ".");
  return *value;
}

double number(const Json& block, std::string_view key, std::string_view owner) {
  const Json& value = member(block, key, owner);
  // Needed before the is_number test, since the JSON library does not count a boolean as a number
  // and true would throw.
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (!value.is_number()) throw WrongTypeError(field_of_owner(key, owner) + " must be a number.");
  return value.get<double>();
}

const Json& table(const Json& block, std::string_view key, std::string_view owner) {
  const Json& value = member(block, key, owner);
  if (!value.is_array()) throw WrongTypeError(field_of_owner(key, owner) + " must be a table.");
  return value;
}

QString text(const Json& block, std::string_view key, std::string_view owner, bool null_is_empty) {
  const Json& value = member(block, key, owner);
  // Without the flag a null falls through to the string check and throws.
  if (value.is_null() && null_is_empty) return QString();
  if (!value.is_string()) throw WrongTypeError(field_of_owner(key, owner) + " must be a text.");
  return QString::fromStdString(value.get_ref<const std::string&>());
}

}  // namespace tarvex::ui::model_fields
