#pragma once
#include <string_view>

namespace tarvex {

// The program's version text: printed by --version and stored in every result.
inline constexpr std::string_view VERSION_TEXT = "1.0.8";
inline constexpr std::string_view PRODUCT_NAME = "Tarvex";

}  // namespace tarvex
