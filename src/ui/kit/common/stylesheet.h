#pragma once
// The application stylesheet: one flat, light, square-cornered look built from
// a palette. Widgets ask for a special look only by object name (StepBand,
// PrimaryButton, StatusToggle, ...) or by the dynamic properties "invalid" (a
// line edit) and "empty_table" (a table without rows); whoever sets a property
// re-polishes the widget.
#include <QString>

#include "ui/kit/common/palette.h"

namespace tarvex::ui {

// The whole stylesheet for palette p. Pure: a new, equal text on every call.
// A palette without a key the rules read throws NotFoundError naming the key.
// The url() references point into ICON_DIR_URL and IMG_DIR_URL; the files are
// not looked for (a missing one leaves only its picture undrawn).
QString build_qss(const Palette& p);

}  // namespace tarvex::ui
