#pragma once
// How the model drawing reads a project document: every field it needs is
// read without a default, so a document that is not complete fails loudly
// instead of drawing something made up. A missing field is a NotFoundError, a
// value of the wrong kind a WrongTypeError; numbers take true and false as 1 and
// 0, as the project model stores them.
#include <QString>
#include <string_view>

#include "base/json.h"

namespace tarvex::ui::model_fields {

using base::Json;

// block[key]. WrongTypeError when block is not an object, NotFoundError when it
// lacks key; owner names the block in the sentences, with its article ("a
// pile section", "the project"): "A pile section has no wall.", "The diameter
// of a pile section must be a number."
const Json& member(const Json& block, std::string_view key, std::string_view owner);
// A number member.
double number(const Json& block, std::string_view key, std::string_view owner);
// A table (array) member.
const Json& table(const Json& block, std::string_view key, std::string_view owner);
// A text member; null reads as the empty text where null_is_empty is set.
QString text(const Json& block, std::string_view key, std::string_view owner,
             bool null_is_empty = false);

}  // namespace tarvex::ui::model_fields
