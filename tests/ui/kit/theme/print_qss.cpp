// Writes build_qss(LIGHT) to standard output (a helper of the stylesheet test).
#include <cstdio>

#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"

int main() {
  const QByteArray text = tarvex::ui::build_qss(tarvex::ui::LIGHT).toUtf8();
  std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
  return 0;
}
