#pragma once
// Pile views for the preview tests, an owner that hands one out, and a
// preview shown at a size.
#include <QSize>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <utility>

#include "ui/drawing/pile_preview/pile_preview.h"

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

// Shows w at size; true once it is exposed (its resize events delivered).
inline bool shown_at(QWidget& w, QSize size) {
  w.resize(size);
  w.show();
  return QTest::qWaitForWindowExposed(&w);
}

}  // namespace tarvex::ui::fixture
