#include "script/choices.h"

#include <algorithm>

#include "base/errors.h"

namespace tarvex::script {

using base::Json;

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
  const std::optional<model::UnknownChoice> found =
      model::first_unknown_choice(draft, command_choices());
  if (!found) return;
  const model::ChoiceField& choice = *found->choice;
  std::string where = choice.block + ".";
  if (found->row) where += std::to_string(*found->row + 1) + ".";
  where += choice.field;
  throw CommandError((found->in_list ? "Each of " + where : where) +
                     " must be one of: " + choice_list(choice) + ".");
}

}  // namespace tarvex::script
