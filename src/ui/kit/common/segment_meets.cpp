#include "ui/kit/common/segment_meets.h"

namespace tarvex::ui {

bool segment_meets(const QLineF& segment, const QRectF& area) {
  if (area.contains(segment.p1()) || area.contains(segment.p2())) return true;
  const QLineF edges[] = {{area.topLeft(), area.topRight()},
                          {area.topRight(), area.bottomRight()},
                          {area.bottomRight(), area.bottomLeft()},
                          {area.bottomLeft(), area.topLeft()}};
  for (const QLineF& edge : edges)
    if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection) return true;
  return false;
}

}  // namespace tarvex::ui
