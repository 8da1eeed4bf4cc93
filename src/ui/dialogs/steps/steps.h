#pragma once
// The workflow steps of the window: their one ordered table (sidebar, Data
// menu, step dialogs) and the title of every step key, including the
// soil-movement step that findings name but that has no button of its own.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex::ui {

struct Step {
  std::string_view key;
  std::string_view title;
  std::string_view icon;         // icon name for the sidebar button
  std::string_view paint_color;  // its accent
};

inline constexpr std::array<Step, 14> STEPS{{
    {"project", "Project Information", "info", "#1366B0"},
    {"options", "Program Options", "settings", "#7A5AA8"},
    {"sections", "Pile Sections", "columns-3", "#0E8A9A"},
    {"geometry", "Geometry", "layers", "#1366B0"},
    {"materials", "Soil Parameters", "flask-conical", "#A8732B"},
    {"assign", "Assign", "square-stack", "#A8732B"},
    {"capacity", "Capacity Methods", "axial-capacity", "#7A5AA8"},
    {"transfer", "Load Transfer", "axial-transfer", "#0E8A9A"},
    {"loads", "Loading", "axial-loading", "#C25B33"},
    {"modifiers", "Modifiers & Factors", "axial-modifiers", "#C25B33"},
    {"load_test", "Load Test", "axial-test", "#C25B33"},
    {"output", "Output Depths", "axial-depths", "#7A5AA8"},
    {"analysis", "Analysis", "play", "#7A5AA8"},
    {"results", "Results / Graphics", "chart-spline", "#7A5AA8"},
}};

// Step key -> title: every STEPS row in order, then the soil-movement step.
using TitleEntry = std::pair<std::string_view, std::string_view>;
extern const std::array<TitleEntry, 15> TITLES;

// The title of a step key, or the key itself when it has none.
std::string step_title(std::string_view key);

}  // namespace tarvex::ui
