#pragma once
// For tests that CTest runs once under LC_ALL=de_DE.UTF-8 (decimal comma) and
// once under en_US.UTF-8 (tarvex_locale_test): whether this run is the one
// with the comma. Any other LC_ALL fails the test, since then neither
// expectation holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarvex::testing {

inline bool comma_locale() {
  const char* all = std::getenv("LC_ALL");
  const std::string name = all ? all : "";
  if (name != "de_DE.UTF-8" && name != "en_US.UTF-8")
    ADD_FAILURE() << "run through CTest, which sets LC_ALL; got \"" << name << "\"";
  return name == "de_DE.UTF-8";
}

}  // namespace tarvex::testing
