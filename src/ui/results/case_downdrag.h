#pragma once
// What the settlement analysis says about downdrag, load case by load case:
// where the neutral plane lies (the pile and the soil move alike there) and
// the drag load the settling soil adds to the pile (the maximum axial force
// less the head load). Shown on the Summary and the Load–settlement page
// only when the soil settles, so a newcomer need not derive the drag load
// from the detailed columns. GUI thread only.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

class QTableWidget;

namespace tarvex::ui {

// The title above the table and the note under it.
inline const QString CASE_DOWNDRAG_TITLE = "Neutral plane and drag load (settlement analysis)";
inline const QString CASE_DOWNDRAG_NOTE =
    "From the soil settlement entered under Loading \u2192 Soil Movement. The neutral plane is "
    "where the pile and the soil settle alike; above it the soil drags the pile down. Drag load "
    "= maximum axial force \u2212 head load.";

struct CaseDowndrag {
  std::string name;
  double head_load = 0.0;              // kN
  double max_force = 0.0;              // kN, the largest axial force along the pile
  double drag_load = 0.0;              // kN, max_force - head_load
  std::vector<double> neutral_depths;  // m below the ground, from the top down
};

// One entry per load case of result when the analysis let the soil settle
// (downdrag on and some element of a case with soil movement); else none.
std::vector<CaseDowndrag> case_downdrag(const base::Json& result);

// A summary table of rows in the display system: "Case", "Head load",
// "Neutral plane depth" (elevation when surface is set; several depths
// joined by "; ", "None" when pile and soil never move alike) and "Maximum
// axial force", "Drag load", each with its unit label. Object name
// "case_downdrag".
QTableWidget* case_downdrag_table(const std::vector<CaseDowndrag>& rows, const std::string& system,
                                  const std::optional<double>& surface);

// The same, one line per case: "Service: neutral plane at 6.8974 m depth,
// drag load 206.07 kN" ("at elevation" with a surface; "no neutral plane"
// when there is none).
QString case_downdrag_lines(const std::vector<CaseDowndrag>& rows, const std::string& system,
                            const std::optional<double>& surface);

}  // namespace tarvex::ui
