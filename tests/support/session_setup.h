#pragma once
// A test's setup of a session's project past the checks of a commit: a value
// the record would refuse, or a change that must not be an undo step. The
// undo and redo stacks, the file and the result stay as they are.
#include <utility>

#include "base/json.h"
#include "script/session.h"

namespace tarvex::testing {

template <class Edit>
void edit_project(script::Session& s, Edit&& edit) {
  base::Json next = s.project();
  std::forward<Edit>(edit)(next);
  s.amend(std::move(next), script::Entry::same_step);
}

}  // namespace tarvex::testing
