#pragma once
// The look of result plots whose depth runs downward: their x axis is read
// along the top edge. GUI thread only.
class QCustomPlot;

namespace tarvex::ui {

// Moves the x axis of a styled plot to the top: the top axis takes the bottom
// axis's present title (bold UI font, 9 pt, text colour) and shows its tick
// values (bold 8 pt, text colour, the widget's own labels: the plain-decimal
// rule stays with the left and bottom axes); then the top axis is shown and
// the bottom one hidden. The title is a copy: after every later change of the
// bottom title, call it again.
void x_axis_top(QCustomPlot* pw);

}  // namespace tarvex::ui
