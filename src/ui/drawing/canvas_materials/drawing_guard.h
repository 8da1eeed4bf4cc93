#pragma once
// Two habits of the drawing items' overrides. Paint and hover handlers are
// called by Qt's event handling, which a failure must never cross: run their
// bodies through guarded, which hands any failure to the handler of unhandled
// failures. Items that change the painter save it first and restore it after,
// also when the drawing between fails: PainterSaved does both.
#include <QPainter>
#include <exception>

#include "base/unhandled_failure.h"

namespace tarvex::ui {

template <class Body>
void guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

class PainterSaved {
 public:
  explicit PainterSaved(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~PainterSaved() { painter_.restore(); }
  PainterSaved(const PainterSaved&) = delete;
  PainterSaved& operator=(const PainterSaved&) = delete;

 private:
  QPainter& painter_;
};

}  // namespace tarvex::ui
