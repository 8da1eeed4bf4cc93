#pragma once
// Report assembly: the report structure and title of a project, its current
// result and the report choices. The input sections come from the report
// body, the model figures follow the cover, and the chosen result tables are
// converted straight into table blocks under the chart they belong to.
#include <functional>
#include <string>
#include <utility>

#include "report/document.h"
#include "report/input_part.h"

namespace tarvex::report {

// (report, title). selection: the report choices, or null for the project's
// own. preview: at most 20 result tables and 30 rows per table, each cut
// said in the report. cancel: asked after the body, after the figures and
// before every result table; a true answer raises ReportCancelled. Neither
// the choices nor the project change. Other failures pass through.
std::pair<report::Document, std::string> build_report(const ReportInput& input,
                                                    const Json* selection = nullptr,
                                                    bool preview = false,
                                                    const std::function<bool()>& cancel = {});

}  // namespace tarvex::report
