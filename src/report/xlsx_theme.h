#pragma once
// The theme part of the Excel report (xl/theme/theme1.xml), whole.
#include <string_view>

namespace tarvex::report {

extern const std::string_view XLSX_THEME;

}  // namespace tarvex::report
