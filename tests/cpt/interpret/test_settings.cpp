// The settings of an interpretation are checked before any reading, in a
// fixed order; the method list is the project's own.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/errors.h"
#include "cpt/cpt_interpret.h"
#include "model/project.h"

namespace {

using namespace tarvex::cpt;

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();

// Interprets one reading that is itself valid, so a throw can come only from the settings. Gives
// the text of the InputError, or an empty string when the settings are accepted. An exception of
// another type is not caught and fails the calling test.
std::string message_of(const InterpretSettings& s) {
  const std::vector<Reading> rows{{1, 1000, 10, 0}};
  try {
    interpret(rows, s);
  } catch (const tarvex::InputError& e) {
    return e.what();
  }
  return "";
}

TEST(InterpretSettings, SentencesInOrder) {
  const std::string method = "Unknown CPT friction angle method.";
  const std::string ratio = "Net area ratio must be between 0 and 1.";
  const std::string nkt = "Nkt must be positive.";
  struct Case {
    const char* edge;
    InterpretSettings settings;
    std::string message;
  };
  // Fields left out of a row keep their defaults, so most rows break one rule. The rows with two
  // faults pin the order: "Mayne" with a NaN ratio reports the method, and a ratio of 2 with an
  // Nkt of -5 reports the ratio. An empty message means the settings pass, which makes both 0 and
  // 1 allowed ratios.
  const Case cases[] = {
      {"a method in the wrong case", {.phi_method = "mayne (2006)"}, method},
      {"a method with a trailing blank", {.phi_method = "Mayne (2006) "}, method},
      {"no method", {.phi_method = ""}, method},
      {"method before ratio", {.net_area_ratio = NAN_VALUE, .phi_method = "Mayne"}, method},
      {"ratio above 1", {.net_area_ratio = 1.2}, ratio},
      {"ratio below 0", {.net_area_ratio = -0.1}, ratio},
      {"ratio NaN", {.net_area_ratio = NAN_VALUE}, ratio},
      {"ratio infinite", {.net_area_ratio = INF_VALUE}, ratio},
      {"ratio before Nkt", {.net_area_ratio = 2, .nkt = -5.0}, ratio},
      {"Nkt 0", {.nkt = 0.0}, nkt},
      {"Nkt -5", {.nkt = -5.0}, nkt},
      {"Nkt NaN", {.nkt = NAN_VALUE}, nkt},
      {"Nkt infinite", {.nkt = INF_VALUE}, nkt},
      {"ratio 0", {.net_area_ratio = 0.0}, ""},
      {"ratio 1", {.net_area_ratio = 1.0}, ""},
      {"a small Nkt", {.nkt = 1e-300}, ""},
      {"automatic Nkt", {.nkt = std::nullopt}, ""},
      {"the second method", {.phi_method = "Kulhawy & Mayne (1990)"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(message_of(c.settings), c.message) << c.edge;
}

TEST(InterpretSettings, OneMethodListForTheProgram) {
  // The interpretation offers exactly the list the project check accepts.
  EXPECT_EQ(&PHI_METHODS, &tarvex::model::PHI_METHODS);
  // The address check above proves there is one list; this copy pins its contents and order, since
  // settings name a method by its exact text.
  const std::vector<std::string> methods(PHI_METHODS.begin(), PHI_METHODS.end());
  EXPECT_EQ(methods, (std::vector<std::string>{"Robertson & Campanella (1983)",
                                               "Kulhawy & Mayne (1990)", "Mayne (2006)"}));
  // The default method is the first entry of the list.
  EXPECT_EQ(InterpretSettings{}.phi_method, "Robertson & Campanella (1983)");
}

}  // namespace
