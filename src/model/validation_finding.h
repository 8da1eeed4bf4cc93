#pragma once
// A finding of the input checks: the workflow step whose input is wrong and
// one sentence for the user.
#include <string>
#include <vector>

namespace tarvex::model {

struct Finding {
  std::string step;
  std::string message;
  bool operator==(const Finding&) const = default;
};

using Findings = std::vector<Finding>;

}  // namespace tarvex::model
