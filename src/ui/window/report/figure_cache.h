#pragma once
// The report figures a window keeps between reports (report_figures.h):
// what they were drawn from, and each figure by its choice key ("model2d",
// "model3d", "chart:<id>").
#include <map>
#include <optional>
#include <string>

#include "report/builder.h"

namespace tarvex::ui {

struct FigureCache {
  std::optional<std::string> signature;
  std::map<std::string, report::Figure> figures;
};

}  // namespace tarvex::ui
