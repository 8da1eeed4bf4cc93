#pragma once
#include <QString>

namespace tarvex::ui {

// s with every "&" doubled, for texts on widgets that read "&" as a mnemonic
// mark (push buttons, menu actions, group-box titles, check boxes), so that
// "Modifiers & Factors" shows its ampersand. Labels and status texts never
// pass through it.
QString display_text(const QString& s);

}  // namespace tarvex::ui
