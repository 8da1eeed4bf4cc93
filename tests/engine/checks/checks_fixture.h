#pragma once
// Running the engine checks over small changes of the driven example.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "engine/checks/check_run.h"
#include "engine/checks/checks.h"
#include "model/validation.h"

namespace tarvex::engine::testing {

using base::Json;

struct CheckCase {
  std::string what;
  std::function<void(Json&)> apply;
  Findings expected;
};

inline std::string describe(const Findings& findings) {
  std::string out;
  for (const Finding& f : findings) out += "  (" + f.step + ") " + f.message + "\n";
  return out.empty() ? "  (none)\n" : out;
}

// Each case: the example changed as given must pass the project input checks
// and give exactly the expected engine findings, in order.
inline void run_cases(const std::vector<CheckCase>& cases, const Json& start) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json p = start;
    c.apply(p);
    const Findings validation = model::validate(p);
    ASSERT_TRUE(validation.empty()) << "validation findings:\n" << describe(validation);
    const Findings found = analysis_issues(p);
    EXPECT_EQ(found, c.expected) << "found:\n"
                                 << describe(found) << "expected:\n"
                                 << describe(c.expected);
  }
}

}  // namespace tarvex::engine::testing
