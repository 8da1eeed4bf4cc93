#pragma once
// Our texts (UTF-8 in std::string and std::string_view) as Qt's: the one
// conversion every Qt-facing file shares.
#include <QString>
#include <string_view>

namespace tarvex::report {

inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tarvex::report
