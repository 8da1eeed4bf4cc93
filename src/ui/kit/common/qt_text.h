#pragma once
// The window's files use the report's one text conversion under their own
// namespace.
#include "report/qt_text.h"

namespace tarvex::ui {

using report::qs;

}  // namespace tarvex::ui
