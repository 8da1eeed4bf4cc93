#pragma once
// The fixed look values of the window besides the palette: drawing colors,
// the colour cycles of result series and soils, the two font stacks and the
// standard sizes. Sizes are device-independent pixels.
#include <qnamespace.h>
#include <QColor>
#include <QFont>
#include <QLatin1String>
#include <QStringList>
#include <array>
#include <cstddef>
#include <string_view>

#include "model/project.h"

namespace tarvex::ui {

// Colors of the model drawings.
inline constexpr std::string_view C_PILE = "#0A4D8C";           // axis of the section preview
inline constexpr std::string_view C_STEEL = "#7F8B8F";          // steel section fill
inline constexpr std::string_view C_CONCRETE = "#D3D3D3";       // any other section fill
inline constexpr std::string_view C_CONCRETE_LINE = "#111111";  // section outline
inline constexpr std::string_view C_VOID = "#EDEFF1";           // hollow core of a pipe
inline constexpr std::string_view C_DIMENSION = "#4A5963";      // dimension lines and texts
inline constexpr std::string_view C_HOVER = "#BBD8F2";          // pile section under the pointer
inline constexpr std::string_view C_HOVER_LINE = "#1F6FB5";     // its outline, 2.0 px

// A colour constant of this file as a QColor.
inline QColor to_qcolor(std::string_view hex) {
  return QColor(QLatin1String(hex.data(), qsizetype(hex.size())));
}

// Result series colors; series i takes entry i mod 6 (series_color).
inline constexpr std::array<std::string_view, 6> SERIES_COLORS = {"#0A4D8C", "#B5462E", "#2E7D52",
                                                                  "#C8821A", "#7A4FB5", "#1873CF"};
// The parts of a combined capacity, each with the one colour it has in every
// chart and beside the pile.
struct CapacityPart {
  std::string_view title;
  std::string_view key;  // of a capacity row
  std::string_view color;
};
inline constexpr std::array<CapacityPart, 3> CAPACITY_PARTS{{
    {"Shaft", "shaft", "#30343B"},
    {"Tip", "tip", "#2863AD"},
    {"Total", "nominal", "#CB363B"},
}};
// Where curves of one colour stand for several methods, method i draws its
// line in entry i mod 5, with the name the result profile record gives it.
struct MethodLine {
  Qt::PenStyle style;
  std::string_view name;
};
inline constexpr std::array<MethodLine, 5> METHOD_LINES{{
    {Qt::SolidLine, "solid"},
    {Qt::DashLine, "dash"},
    {Qt::DotLine, "dot"},
    {Qt::DashDotLine, "dash-dot"},
    {Qt::DashDotDotLine, "dash-dot-dot"},
}};
inline const MethodLine& method_line(std::size_t i) {
  return METHOD_LINES[i % METHOD_LINES.size()];
}

// Automatic soil colors (soil_chip), the model's.
inline constexpr const auto& SOIL_CHIPS = model::SOIL_COLORS;

inline std::string_view series_color(std::size_t i) {
  return SERIES_COLORS[i % SERIES_COLORS.size()];
}
inline std::string_view soil_chip(std::size_t index) {
  return SOIL_CHIPS[index % SOIL_CHIPS.size()];
}

// Font stacks as the stylesheet writes them. The Windows faces come first; on
// Linux the deps step installs Inter, JetBrains Mono and DejaVu, which come next.
inline constexpr std::string_view FONT_UI =
    R"("Segoe UI", "Inter", "Roboto", "Helvetica Neue", Arial, sans-serif)";
inline constexpr std::string_view FONT_MONO =
    R"("Consolas", "JetBrains Mono", "DejaVu Sans Mono", "Courier New", monospace)";
// Point size of the drawing view's ruler and origin-marker labels.
inline constexpr int FS_AXIS = 9;

// The family names of a font stack, quotes removed: ["Segoe UI", "Inter", ...].
QStringList font_families(std::string_view stack);
// The whole FONT_UI stack at points, so that it resolves to the stack's next
// installed face rather than to fontconfig's guess for a missing "Segoe UI".
QFont ui_font(int points);
// The ruler font: ui_font(FS_AXIS).
QFont axis_font();

// Standard heights. The stylesheet counts the content box only, so inputs get
// FIELD_H - 4 (1 px padding and 1 px border on each side) and push buttons
// FIELD_H - 6 (2 px padding); all come out FIELD_H high and line up in a row.
inline constexpr int FIELD_H = 23;
inline constexpr int FIELD_CONTENT_H = FIELD_H - 4;
inline constexpr int BTN_CONTENT_H = FIELD_H - 6;
inline constexpr int ROW_H_DATA = 28;  // rows of editable data tables
inline constexpr int ROW_H_INFO = 25;  // rows of information tables
inline constexpr int RULER_TOP = 20;   // height of the drawing view's top ruler
inline constexpr int RULER_LEFT = 46;  // width of its left ruler

}  // namespace tarvex::ui
