#pragma once
// The workflow steps of the window: their one ordered table (sidebar, Data
// menu, step dialogs), titled from the model's step titles.
#include <array>
#include <string>
#include <string_view>

#include "model/step_titles.h"

namespace tarvex::ui {

struct Step {
  std::string_view key;
  std::string_view title;
  std::string_view icon;         // icon name for the sidebar button
  std::string_view paint_color;  // its accent
};

inline constexpr std::array<Step, 14> STEPS{{
    {"project", model::step_title_of("project"), "info", "#1366B0"},
    {"options", model::step_title_of("options"), "settings", "#7A5AA8"},
    {"sections", model::step_title_of("sections"), "columns-3", "#0E8A9A"},
    {"geometry", model::step_title_of("geometry"), "layers", "#1366B0"},
    {"materials", model::step_title_of("materials"), "flask-conical", "#A8732B"},
    {"assign", model::step_title_of("assign"), "square-stack", "#A8732B"},
    {"capacity", model::step_title_of("capacity"), "axial-capacity", "#7A5AA8"},
    {"transfer", model::step_title_of("transfer"), "axial-transfer", "#0E8A9A"},
    {"loads", model::step_title_of("loads"), "axial-loading", "#C25B33"},
    {"modifiers", model::step_title_of("modifiers"), "axial-modifiers", "#C25B33"},
    {"load_test", model::step_title_of("load_test"), "axial-test", "#C25B33"},
    {"output", model::step_title_of("output"), "axial-depths", "#7A5AA8"},
    {"analysis", model::step_title_of("analysis"), "play", "#7A5AA8"},
    {"results", model::step_title_of("results"), "chart-spline", "#7A5AA8"},
}};

// The title of a step key, or the key itself when it has none.
using model::step_title;

}  // namespace tarvex::ui
