#pragma once
// A location: where one input sits in a project, as the steps from the top of
// the document, each a key of an object or a row position counted from 0. A
// display draft has its project's shape, so a location found in one holds in
// the other.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
#include "model/vocabulary.h"

namespace tarvex::script {

using Step = std::variant<std::string, std::size_t>;
using Location = std::vector<Step>;

// The location as users read it: steps joined by ".", rows counted from 1
// ("sections.2.length" for sections, 1, length).
std::string shown_location(const Location& location);

// The vocabulary record of the input at location (model/vocabulary.h): its
// keys with the row positions left out; null for a place no record names.
const model::FieldRecord* record_at(const Location& location);

// The value at location inside doc. NotFoundError when a key or row is not
// there, WrongTypeError when a step meets a value of the wrong kind.
const base::Json& value_at(const base::Json& doc, const Location& location);
base::Json& value_at(base::Json& doc, const Location& location);

// Why the analysis of project (stored) does not read the input at location,
// as the clause that follows "not used" (model::field_use::input_unused):
// the first key names the block or table, the next key the field. None when
// it is read; a soil material's field is judged for its own row
// (model::field_use::material_unused). The section shapes have a rule of their own.
std::optional<std::string> unused_input(const base::Json& project, const Location& location);

// One input found in a document: its value is the entry of parent under key.
struct Resolved {
  base::Json* parent;
  Step key;
  Location location;

  base::Json& value() const;
};

}  // namespace tarvex::script
