#pragma once
// Code points that are not printable (general categories Cc, Cf, Cs, Co, Cn,
// Zl, Zp, Zs; the space excepted), as sorted, disjoint, inclusive ranges.
#include <array>

namespace tarvex::model {

struct CodeRange {
  char32_t first;
  char32_t last;
};
extern const std::array<CodeRange, 701> UNPRINTABLE_RANGES;

}  // namespace tarvex::model
