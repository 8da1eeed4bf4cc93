#pragma once
// A titled group box with its vertical layout, spaced like every group of the
// step dialogs: 10 px margins on all four sides and 8 px between its rows.
#include <QGroupBox>
#include <QString>
#include <QVBoxLayout>
#include <utility>

namespace tarvex::ui {

// A new box without parent and the layout installed on it; the caller fills
// the layout and places the box.
std::pair<QGroupBox*, QVBoxLayout*> group(const QString& title);

}  // namespace tarvex::ui
