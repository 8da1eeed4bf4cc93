#include "script/arguments.h"

#include "base/errors.h"

namespace tarvex::script {

void _need(const std::vector<std::string>& pos, std::size_t n, std::string_view usage) {
  if (pos.size() < n) throw CommandError("Usage: " + std::string(usage));
}

void _tanpa_sisa(const std::vector<std::string>& pos, std::size_t n, std::string_view usage) {
  if (pos.size() <= n) return;
  throw CommandError("Unexpected '" + pos[n] +
                     "'; give fields as field=value. Usage: " + std::string(usage));
}

}  // namespace tarvex::script
