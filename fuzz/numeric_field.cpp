// Fuzzing harness: the text of a numeric field through the arithmetic
// reader. It never fails, returns a finite number or nothing, and its work
// stays within the input's length plus a fixed bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "model/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t work = 0;
  const std::optional<double> value =
      tarvex::model::detail::to_float_counted(text, std::nullopt, work);
  if (value && !std::isfinite(*value)) std::abort();
  if (work > text.size() + tarvex::model::detail::MAX_WORK_PAST_INPUT) std::abort();
  // The counting reader and the plain one agree, bit for bit.
  const std::optional<double> plain = tarvex::model::to_float(text);
  if (value.has_value() != plain.has_value()) std::abort();
  if (value && std::signbit(*value) != std::signbit(*plain)) std::abort();
  if (value && !(*value == *plain)) std::abort();
  tarvex::model::expression_ambiguous(text,
                                      [](std::string_view token) { return token.size() > 3; });
  return 0;
}
