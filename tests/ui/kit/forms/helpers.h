#pragma once
// Shared pieces of the form tests: the styled test application and display
// texts written with this run's decimal point.
#include <QString>
#include <string>

#include "support/styled_app.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::testing {

// text with its "." written as the display decimal point, as fmt_num writes it.
inline QString with_dec_point(const char* text) {
  QString out = QString::fromUtf8(text);
  out.replace('.', QString::fromStdString(ui::dec_point()));
  return out;
}

}  // namespace tarvex::testing
