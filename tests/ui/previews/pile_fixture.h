#pragma once
// Pile views for the preview tests, and an owner that hands one out.
#include <initializer_list>
#include <utility>

#include "ui/pilepreview/pilepreview.h"

namespace tarvex::ui::fixture {

struct Span {
  double length;
  base::Json params;
};

// Sections laid end to end from the pile head.
inline PileView pile(std::initializer_list<Span> spans, const char* units = "SI") {
  PileView view;
  view.units = units;
  double top = 0.0;
  for (const Span& s : spans) {
    view.sections.push_back({top, top + s.length, s.params});
    top += s.length;
  }
  return view;
}

inline base::Json disc(double diameter) { return {{"diameter", diameter}}; }

class FakeOwner : public PilePreviewOwner {
 public:
  explicit FakeOwner(PileView v = {}) : view(std::move(v)) {}
  PileView proj() const override { return view; }
  PileView view;
};

}  // namespace tarvex::ui::fixture
