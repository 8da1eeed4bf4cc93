#pragma once
// Whether a straight piece of a drawn line passes over a rectangle: what a
// plot's legend and a drawing's labels keep off.
#include <QLineF>
#include <QRectF>

namespace tarvex::ui {

// True when either end lies in area or the segment crosses one of its edges.
bool segment_meets(const QLineF& segment, const QRectF& area);

}  // namespace tarvex::ui
