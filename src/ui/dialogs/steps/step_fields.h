#pragma once
// What the workflow step builders describe their inputs with: bound-form
// field records, input-table column records, the depth-or-elevation column
// of a draft, and tab pages; and the layout and size constants of the
// workflow step dialog.
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "ui/kit/tables/column.h"

namespace tarvex::ui {

// A field record of a bound form: "key", "label", "unit", "lo", "hi" in this
// order (an absent unit or bound is null), then the members of further, in
// their order. Further members cannot replace the five: such a member is
// ignored.
base::Json field(const std::string& key, const std::string& label,
                 const std::optional<std::string>& unit = std::nullopt,
                 std::optional<double> lo = std::nullopt, std::optional<double> hi = std::nullopt,
                 const base::Json& further = base::Json::object());

// A field record of a bound form for the vocabulary's field of pattern:
// "field", then the members of further (a label of the step's own words,
// the choices a step offers ...).
base::Json field_of(const std::string& pattern, const base::Json& further = base::Json::object());

// A column record of an input table: attr key, header title, unit, bounds.
// Builders set the further members (kind, text, on_click, lo_open ...) on the
// result.
TableColumn col(const std::string& key, const std::string& title,
           const std::optional<std::string>& unit = std::nullopt,
           std::optional<double> lo = std::nullopt, std::optional<double> hi = std::nullopt);

// The column of the vocabulary's field of pattern: attr, header (title, or
// the field's label), unit, kind and its record's check.
TableColumn col_of(const std::string& pattern, const std::string& title = {});

// The choices of the vocabulary's choice field of pattern that a step
// offers: every one but those in left_out, unless current holds it.
base::Json offered_choices(std::string_view pattern, const std::vector<std::string>& left_out,
                           const base::Json& current);

// Whether the draft shows depths as elevations: options.use_elevation
// present and true.
bool elevation_mode(const base::Json& draft);

// Ground level in a new row of a depth table: the draft's surface elevation
// (display units; 0.0 when missing) in elevation mode, else 0.0.
double zero_depth(const base::Json& draft);

// The "depth" column of a table: "Elevation", unbounded, in elevation mode;
// else title with the lower bound 0. Unit "length" either way.
TableColumn depth_col(const base::Json& draft, const std::string& title = "Depth");

// A new tab page and its vertical layout (margins 10, spacing 8).
std::pair<QWidget*, QVBoxLayout*> page();

// The first size of a workflow step dialog whose key has no STEPS row.
inline constexpr int STEP_DEFAULT_WIDTH = 760;
inline constexpr int STEP_DEFAULT_HEIGHT = 560;

inline constexpr int STEP_OUTER_MARGIN = 11;
inline constexpr int STEP_OUTER_SPACING = 9;
inline constexpr int STEP_PANEL_SPACING = 8;
inline constexpr int STEP_BODY_MARGINS[4] = {12, 4, 12, 8};  // left, top, right, bottom
inline constexpr int STEP_BODY_SPACING = 8;
inline constexpr int STEP_PAGE_MARGIN = 10;
inline constexpr int STEP_PAGE_SPACING = 8;
inline constexpr int STEP_BUTTON_WIDTH = 75;

inline constexpr const char* SETTINGS_FILE = "settings.ini";
inline constexpr const char* GUIDE_SETTING = "ui/show_visual_guide";
inline constexpr const char* GUIDE_CHECK_TEXT = "Show visual guide";

}  // namespace tarvex::ui
