#pragma once
// The cross-section of the pile section being edited, to scale, in the
// section editor. It draws the row's top size only (a taper's bottom diameter
// is not shown) in the row's own length unit: one scene unit is one mm or one
// inch, and the fit scales that away, so the unit shows only in the fixed
// 10-unit overhang of the center_point line.
//
// Scene: origin at the section's center_point, x to the right, y downward.
//   "Circular", "Pipe": a disc of `diameter`; a pipe with 0 < `wall` < d/2 gets
//                       a bore of d - 2 wall, else it is a solid disc;
//   "Rectangular":      `width` across, `diameter` (the depth) high;
//   "H section" and any other shape but "User defined": flanges `width` wide
//                       (0.66 d when `width` is 0) at top and bottom, a web
//                       between; flange 0.05 d and web 0.03 d thick (schematic).
// Pipes and H sections are steel grey whatever their `material`.
//
// The row is read, never changed. A missing key or a value of the wrong kind
// reads as 0 (numbers) or the empty text (shape, material), so a row the
// editor has not filled shows the sentence, never a failure.
#include <QString>

#include "base/json.h"
#include "ui/drawing/preview_surface/preview_surface.h"

namespace tarvex::ui {

class SectionPreview : public PreviewSurface {
 public:
  static inline const QString USER_DEFINED_SENTENCE = QStringLiteral("Manual area / perimeter.");

  // Keeps data (the editor's working row, which outlives the preview) and
  // draws it at once.
  explicit SectionPreview(base::Json& data);

  // Rebuilds the whole drawing from what the row holds now. The preview does
  // not watch the row: a change shows at the next redraw.
  void redraw();

  base::Json* data;
};

}  // namespace tarvex::ui
