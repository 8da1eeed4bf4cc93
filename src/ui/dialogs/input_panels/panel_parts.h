#pragma once
// The frame every input panel shares: a panel without margins holding its
// header, and the body below the header with the panels' one set of margins.
#include <QVBoxLayout>
#include <QWidget>

namespace tarvex::ui::panel_parts {

inline QWidget* plain_panel(QVBoxLayout*& outer) {
  auto* panel = new QWidget;
  outer = new QVBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  return panel;
}

// A new body widget and its layout of type Box.
template <class Box>
Box* panel_body(QWidget*& body, int spacing) {
  body = new QWidget;
  auto* layout = new Box(body);
  layout->setContentsMargins(12, 4, 12, 8);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace tarvex::ui::panel_parts
