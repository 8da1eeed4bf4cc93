#pragma once
// The small explanatory label under headings and beside tables. Its look
// (size, faint colour) comes from the stylesheet's rule for the object name
// "Caption"; the text is always shown as written, never as rich text, so a
// name with tags in it keeps its brackets.
#include <QLabel>
#include <QString>

namespace tarvex::ui {

// A new word-wrapped plain-text label named "Caption", without parent; the
// caller places it and may change its text later.
QLabel* caption(const QString& text);

}  // namespace tarvex::ui
