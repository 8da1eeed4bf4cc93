#include "script/capacity_part.h"

#include <string>

#include "base/json.h"
#include "engine/checks/checks.h"
#include "model/choices.h"

namespace tarvex::script {

std::optional<base::Json> capacity_only(const base::Json& project) {
  if (!model::spells(base::text_or(base::child(project, "options"), "mode"),
                     model::AnalysisMode::combined))
    return std::nullopt;
  if (!engine::analysis_issues(project).empty()) return std::nullopt;
  base::Json capacity = project;
  capacity["options"]["mode"] = "capacity";
  return capacity;
}

std::string settlement_failed_warning(const std::string& failure) {
  return "The settlement part failed: " + failure + " " + KEPT_CAPACITY;
}

}  // namespace tarvex::script
