#pragma once
// The title of every step key a finding or a dialog names: the window's
// workflow steps in their order, then the soil-movement step, which findings
// name but which has no button of its own. The window's step table and the
// report's input check read them here.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex::model {

using StepTitle = std::pair<std::string_view, std::string_view>;

inline constexpr std::array<StepTitle, 15> STEP_TITLES{{
    {"project", "Project Information"},
    {"options", "Program Options"},
    {"sections", "Pile Sections"},
    {"geometry", "Geometry"},
    {"materials", "Soil Parameters"},
    {"assign", "Assign"},
    {"capacity", "Capacity Methods"},
    {"transfer", "Load Transfer"},
    {"loads", "Loading"},
    {"modifiers", "Modifiers & Factors"},
    {"load_test", "Load Test"},
    {"output", "Output Depths"},
    {"analysis", "Analysis"},
    {"results", "Results / Graphics"},
    {"settlement", "Loading / Soil Movement"},
}};

// The title of a step key, or the key itself when it has none.
constexpr std::string_view step_title_of(std::string_view key) {
  for (const auto& [k, title] : STEP_TITLES)
    if (k == key) return title;
  return key;
}

inline std::string step_title(std::string_view key) { return std::string(step_title_of(key)); }

}  // namespace tarvex::model
