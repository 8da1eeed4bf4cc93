#pragma once
// The findings that stand between a project and an analysis: the project
// input checks first, and when they pass, the engine's own checks of
// settings it cannot compute with or combinations its methods do not support.
#include <string>

#include "base/json.h"
#include "model/validation_finding.h"

namespace tarvex::engine {

using model::Finding;
using model::Findings;

// (step, message) findings in check order; empty when p can be analysed.
// Only the validation findings when there are any. p is never changed;
// failures of the engine profile pass through.
Findings analysis_issues(const base::Json& p);

// The findings' messages, one a line: what an analysis refused for them says.
std::string joined_messages(const Findings& findings);

}  // namespace tarvex::engine
