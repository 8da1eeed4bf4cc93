#pragma once
// The Report Builder's choices for one project and its current result: which
// ones it offers, in which group and order, with which title, default and
// section. The Builder makes one check box per choice; the command language
// lists the same choices (`report`) and takes their names in `export`
// with= and without=. Pure: any thread.
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"

namespace tarvex::ui {

struct ReportChoice {
  std::string key;    // "inputs", "model2d", "chart:tz", "table:capacity-0", ...
  std::string title;  // the check box's text
  std::string group;  // "Report Sections", "Model Views", "Result Charts", ...
  bool default_on = false;
  std::string section;  // the Report Sections choice that holds it, or ""
};

// The choices in display order. result: the current result, or null; without
// one there are no result sections (capacity, settlement, profiles,
// transfer), charts or tables. A chart is offered when its part of the
// result is not empty; a result section when some result table has its
// category. Fails as reading the project or the result fails.
std::vector<ReportChoice> report_choices(const base::Json& project,
                                         const std::shared_ptr<const base::Json>& result);

// The Builder's working selection: the project's report choices, stored_input
// off when absent, every offered choice's default where the key is absent,
// and charts on (replacing a stored off) when there is a result.
base::Json report_selection(const base::Json& project,
                            const std::shared_ptr<const base::Json>& result,
                            const std::vector<ReportChoice>& choices);

// Option name -> on/off for every offered choice, in order: the stored value
// of the selection made true or false.
base::Json report_options_of(const std::vector<ReportChoice>& choices, const base::Json& selection);

}  // namespace tarvex::ui
