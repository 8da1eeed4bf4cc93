#include "script/choices.h"

#include <algorithm>

#include "base/errors.h"

namespace tarvex::script {

using base::Json;

namespace {

bool allowed(const model::ChoiceField& choice, const Json& value) {
  return value.is_string() && std::find(choice.allowed.begin(), choice.allowed.end(),
                                        value.get<std::string>()) != choice.allowed.end();
}

// The first value of a field (a text, or each text of a list) that is no choice.
void check_field(const model::ChoiceField& choice, const Json& row, const std::string& where) {
  const Json* value = base::find_member(row, choice.field);
  if (value == nullptr) return;
  if (value->is_array()) {
    for (const Json& item : *value)
      if (!allowed(choice, item))
        throw CommandError("Each of " + where + " must be one of: " + choice_list(choice) + ".");
    return;
  }
  if (!allowed(choice, *value))
    throw CommandError(where + " must be one of: " + choice_list(choice) + ".");
}

}  // namespace

const std::vector<model::ChoiceField>& command_choices() {
  static const std::vector<model::ChoiceField> all = [] {
    std::vector<model::ChoiceField> out{
        {"options", "mode", {"capacity", "settlement", "combined"}},
        {"options", "units", {"SI", "US"}},
    };
    for (model::ChoiceField& c : model::choice_fields()) out.push_back(std::move(c));
    return out;
  }();
  return all;
}

std::string choice_list(const model::ChoiceField& choice) {
  std::string text;
  for (const std::string& value : choice.allowed) text += (text.empty() ? "" : ", ") + value;
  return text;
}

void refuse_unknown_choices(const Json& draft) {
  for (const model::ChoiceField& choice : command_choices()) {
    const Json* block = base::find_member(draft, choice.block);
    if (block == nullptr) continue;
    if (block->is_object()) {
      check_field(choice, *block, choice.block + "." + choice.field);
    } else if (block->is_array()) {
      for (std::size_t i = 0; i < block->size(); ++i) {
        if (!(*block)[i].is_object()) continue;
        check_field(choice, (*block)[i],
                    choice.block + "." + std::to_string(i + 1) + "." + choice.field);
      }
    }
  }
}

}  // namespace tarvex::script
