#pragma once
// The legend of the result profile drawn beside the pile: a small white panel
// in the top-left corner of a canvas view, just inside its rulers, with the
// profile's title in bold and one row per series (a colour bar, the name and
// the range of its values). It lives in the view's screen space, so it stays
// put while the drawing moves, and lets every mouse event through to the view.
//
// The selection record it shows is JSON: null for none, else
//   {"label": title, "series": [[name, [[distance_m, value], ...]], ...]}
// with values in display units. Series i is coloured SERIES_COLORS[i mod 6],
// counting the series skipped for having no points, as the profile drawing does.
#include <QFrame>

#include "base/json.h"

class QVBoxLayout;

namespace tarvex::ui {

class CanvasView;

class ProfileLegend : public QFrame {
 public:
  // A hidden legend without selection, owned by canvas (a child of the view
  // itself, not of its viewport).
  explicit ProfileLegend(CanvasView* canvas);

  // Rebuilds the rows from selection and shows the legend, or hides it for
  // none or an empty series list. A selection equal by value to the one kept
  // changes nothing. Neither sizes nor moves the legend.
  void set_selection(const base::Json& selection);
  const base::Json& selection() const { return selection_; }

  // Sizes the legend and moves it to its corner, given the width of the
  // view-switch box in the view's top-right corner: beside the box when
  // 200 px or more are left between the left ruler and the box, else under
  // it; at most 320 and at least 120 px wide.
  void place(int controls_width);

  QVBoxLayout* body = nullptr;

 private:
  base::Json selection_;  // null: none
};

}  // namespace tarvex::ui
