#pragma once
// Shared by the result-table tests: fixtures and the display decimal point.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/json.h"
#include "model/messages.h"

namespace tarvex::results::testing {

inline base::Json load_result(const std::string& name) {
  const std::string path = std::string(TARVEX_TEST_DATA) + "/results/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::stringstream text;
  text << in.rdbuf();
  return base::read_json(text.str());
}

// Installs a display decimal point for the lifetime of the guard.
class DecimalPoint {
 public:
  explicit DecimalPoint(std::string point) {
    model::set_decimal_point_provider([point] { return point; });
  }
  ~DecimalPoint() { model::set_decimal_point_provider({}); }
  DecimalPoint(const DecimalPoint&) = delete;
  DecimalPoint& operator=(const DecimalPoint&) = delete;
};

}  // namespace tarvex::results::testing
