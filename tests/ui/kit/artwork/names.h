#pragma once
// The names of the program's pictures as the windows ask for them.
namespace tarvex::testing {

inline const char* const TOOLKIT_GLYPHS[] = {
    "chart-spline", "columns-3",    "file-plus",    "file-text", "flask-conical", "folder-open",
    "info",         "layers",       "maximize",     "play",      "redo-2",        "save",
    "settings",     "shield-check", "square-stack", "undo-2",    "zoom-in",       "zoom-out"};

// The axial step icons with the step colour the sidebar passes.
inline const struct {
  const char* name;
  const char* color;
} kAxialSteps[] = {{"axial-capacity", "#7A5AA8"}, {"axial-transfer", "#0E8A9A"},
                   {"axial-loading", "#C25B33"},  {"axial-modifiers", "#C25B33"},
                   {"axial-test", "#C25B33"},     {"axial-depths", "#7A5AA8"}};

inline const char* const GUIDES[] = {"options-driven",
                                     "options-drilled",
                                     "section-geometry",
                                     "section-geometry-h",
                                     "capacity-compression",
                                     "capacity-uplift",
                                     "transfer-curves",
                                     "loading-compression-load",
                                     "loading-compression-movement",
                                     "loading-uplift-load",
                                     "loading-uplift-movement",
                                     "soil-movement",
                                     "transfer-modifiers",
                                     "load-test",
                                     "tip-closed",
                                     "tip-plugged",
                                     "tip-unplugged",
                                     "tip-automatic",
                                     "output-depths",
                                     "factors-nominal",
                                     "factors-asd",
                                     "factors-lrfd",
                                     "factors-nominal-uplift",
                                     "factors-asd-uplift",
                                     "factors-lrfd-uplift"};

}  // namespace tarvex::testing
