#pragma once
// The test program's application, styled once as the window start styles it.
#include <ostream>

#include <QApplication>
#include <QString>

#include "support/styled_app.h"

namespace tarvex::testing {

inline QApplication& tables_app() {
  static QApplication& app = styled_app();
  return app;
}

}  // namespace tarvex::testing

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
