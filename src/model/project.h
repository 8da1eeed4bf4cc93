#pragma once
// The project document: its constants, choice lists and row builders.
// A project is a plain ordered JSON tree (base::Json); stored values are SI.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/json.h"

namespace tarvex::model {

using base::Json;

inline constexpr std::string_view FORMAT = "tarvex-project";
inline constexpr int VERSION = 2;
inline constexpr int MAX_TABLE_ROWS = 10000;
inline constexpr long long MAX_PROJECT_BYTES = 20000000;

struct ModeEntry {
  std::string_view key;
  std::string_view label;
};
inline constexpr std::array<ModeEntry, 3> MODES{{
    {"combined", "Capacity + Settlement"},
    {"capacity", "Capacity"},
    {"settlement", "Settlement"},
}};

inline constexpr std::array<std::string_view, 9> METHODS{
    "API", "USACE", "FHWA", "Revised Lambda", "User defined", "NGI", "ICP", "UWA", "Fugro"};
inline constexpr std::array<std::string_view, 4> CPT_METHODS{"NGI", "ICP", "UWA", "Fugro"};

// The automatic soil colours: a soil without a colour of its own is drawn in
// the entry at its material index mod 10. The first is a new soil's stored
// colour; an upgraded file's soils are given the first four in turn.
inline constexpr std::array<std::string_view, 10> SOIL_COLORS{
    "#E7C66B", "#C9A24B", "#9FB87A", "#7FA0B5", "#B58C6A",
    "#8FA8C2", "#C2B280", "#A0816A", "#6FA8A0", "#B0A0C0"};
inline constexpr std::size_t UPGRADED_SOIL_COLORS = 4;
bool is_cpt_method(std::string_view method);

inline constexpr std::array<std::string_view, 5> SHAPES{"Circular", "Pipe", "Rectangular",
                                                        "H section", "User defined"};
inline constexpr std::array<std::string_view, 4> SECTION_MATERIALS{"Concrete", "Steel", "Timber",
                                                                   "Other"};
// The apostrophe of the last law is U+2019.
inline constexpr std::array<std::string_view, 5> TZ_LAWS{
    "Automatic", "API", "Coyle & Reese (1966)", "Mosher (1984)", "Reese & O\u2019Neill (1987)"};
inline constexpr std::array<std::string_view, 8> NORDLUND_TYPES{
    "Automatic",          "Pipe / non-tapered monotube", "Timber", "Precast concrete",
    "Raymond step-taper", "Raymond uniform taper",       "H-pile", "Tapered monotube"};
// Tip conditions; the dot is U+00B7.
inline constexpr std::array<std::string_view, 4> TIP_CONDITIONS{
    "Closed end", "Open \u00b7 plugged", "Open \u00b7 unplugged", "Open \u00b7 automatic plug"};
inline constexpr std::array<std::string_view, 5> SOIL_FAMILIES{"Clay", "Sand", "Silt", "Rock",
                                                               "User defined"};

inline constexpr double MAX_LENGTH = 10000.0;
inline constexpr double MAX_WIDTH = 100.0;
inline constexpr double MAX_ELEVATION = 100000.0;
inline constexpr double MAX_MAGNITUDE = 1e12;

// Input step of each top-level key, for number messages, in this order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 19> STEP_OF_KEY{{
    {"sections", "sections"},
    {"pile", "sections"},
    {"layers", "geometry"},
    {"water", "geometry"},
    {"materials", "materials"},
    {"loads", "loads"},
    {"loading", "loads"},
    {"output_movements", "loads"},
    {"settlement", "settlement"},
    {"modifiers", "modifiers"},
    {"load_test", "load_test"},
    {"output_depths", "output"},
    {"output_curve_offset", "output"},
    {"cpt", "options"},
    {"cpt_options", "options"},
    {"capacity", "capacity"},
    {"transfer", "transfer"},
    {"solver", "options"},
    {"options", "options"},
}};
// The step of a top-level key, or an empty view when it has none.
std::string_view step_of_key(std::string_view key);

// Paths of the numbers held to the geometry limits instead of MAX_MAGNITUDE.
inline constexpr std::string_view GEOMETRY_PATH =
    "^/(sections/\\d+/(length|diameter|width|wall|diameter_bottom)|layers/\\d+/thickness|"
    "water/depth|pile/free_length|options/surface_elevation)$";
// True when a document path (/sections/0/length ...) matches GEOMETRY_PATH.
bool is_geometry_path(std::string_view path);

inline constexpr std::array<std::string_view, 2> UNREAD_SOIL_KEYS{"dr", "beta"};
inline constexpr std::array<std::string_view, 9> REPORT_CHOICES{
    "soil_parameters", "method_settings", "model2d",        "model3d",           "charts",
    "stored_input",    "diagnostics",     "sweep_profiles", "generated_transfer"};
inline constexpr int MAX_PATH_WIN = 259;

// The friction-angle correlations of the CPT interpretation, in this order;
// a new document uses the first.
inline constexpr std::array<std::string_view, 3> PHI_METHODS{
    "Robertson & Campanella (1983)", "Kulhawy & Mayne (1990)", "Mayne (2006)"};

// Soil field labels, in order (39 entries).
struct SoilLabel {
  std::string_view field;
  std::string_view label;
};
extern const std::array<SoilLabel, 39> SOIL_LABELS;
// The label of a soil field, or an empty view when it has none.
std::string_view soil_label(std::string_view field);

// Soil fields where 0 means automatic, with the label of the graded-layer message.
extern const std::array<SoilLabel, 10> GRADED_SENTINELS;
// Per soil family, the GRADED_SENTINELS fields the family never reads
// ("User defined" as "Rock"; "Silt" and unknown families: none).
std::span<const std::string_view> unused_sentinels(std::string_view family);

// Builders: every call returns a new tree that shares nothing.
std::string identifier();     // 12 lower-case hex characters, 48 random bits
Json section();               // a new section row
Json engine_soil_defaults();  // the 26 engine soil default fields, `bottom` last
Json material();              // a new soil material row (44 fields)
Json standard_tip_steps();    // the nine output_movements rows, in inches as files had them
// The nine steps in round millimetres (0.0025 mm for 0.0001 in ... 125 mm
// for 5 in, 25 mm to the inch): what a new project, stored in SI, starts with.
Json round_tip_steps();
Json new_project();  // a new blank project document

}  // namespace tarvex::model
