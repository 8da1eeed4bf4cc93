#pragma once
// The refusal of a thousands-grouped number as a field words it: the model's
// message with its example made the number typed without its groups
// ("1,600" gives "... without thousands separators (1600) and ...").
#include <string>

#include <QString>

#include "model/numeric.h"

namespace tarvex::testing {

inline std::string grouped_refusal(const std::string& plain) {
  std::string message(model::AMBIGUOUS_NUMBER_MESSAGE);
  message.replace(message.find("(200000)"), 8, "(" + plain + ")");
  return message;
}

inline QString grouped_refusal_q(const std::string& plain) {
  return QString::fromStdString(grouped_refusal(plain));
}

}  // namespace tarvex::testing
