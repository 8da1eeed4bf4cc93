#pragma once
// The fixed choices of a project's fields as the command language names and
// checks them: a changed value that is none of its field's choices is
// refused with a sentence that lists them, before the project's own checks
// would refuse it with a sentence meant for a damaged file.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/structure.h"

namespace tarvex::script {

// options.mode (capacity, settlement, combined) and options.units (SI, US),
// then the model's choice fields in their order.
const std::vector<model::ChoiceField>& command_choices();

// The choices joined by ", ".
std::string choice_list(const model::ChoiceField& choice);

// CommandError for the first fixed choice of draft (a project or a display
// draft) holding a value that is not one of its choices:
//   "options.mode must be one of: capacity, settlement, combined."
//   "sections.2.shape must be one of: Circular, Pipe, ...." (rows from 1)
//   "Each of capacity.methods must be one of: API, USACE, ...." (a list)
// A block, row or field that is missing or of another kind is left to the
// project's structure check.
void refuse_unknown_choices(const base::Json& draft);

}  // namespace tarvex::script
