#pragma once
// Qt's default locale, which the ambiguity test asks, set for one scope.
#include <QLocale>
#include <QString>

namespace tarvex::testing {

class DefaultLocale {
 public:
  explicit DefaultLocale(const char* name) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
  }
  ~DefaultLocale() { QLocale::setDefault(QLocale::system()); }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;
};

}  // namespace tarvex::testing
