#pragma once
// For test programs that CTest runs once per locale (the display decimal
// point is read once per process): whether this run is the decimal-comma one,
// LC_ALL=de_DE.UTF-8, rather than en_US.UTF-8. Any other setting fails the
// test, since the program was not started through CTest.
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
