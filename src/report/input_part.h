#pragma once
// The report body: one HTML document of a project's inputs (settings, loads,
// soil parameters, method settings, tabulated inputs, findings, the stored
// project, geometry) and the computed-results part, in the display units of
// the project. Report assembly parses it into the input sections of a report;
// the writers never see it.
//
// Everything here is a function of one ReportInput and the call's arguments:
// it never reads a window, so an export can build its report on a worker
// thread while the window goes on serving the user.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace tarvex::report {

using base::Json;

struct ReportInput {
  Json project;                        // the stored project (SI); only read
  std::shared_ptr<const Json> result;  // the current result, or null
  // The figures' HTML for a set of report choices; an empty function (or an
  // empty text) when no figure is drawn.
  std::function<std::string(const Json& choices)> figures;
};

// A table of the body: "<h3>" title "</h3>" and a table of th headers and td
// rows, split into column groups of the first column and four more when it
// has more than five columns (each group titled "<title> (part k of n)"). Cells:
// texts as they are, integers as digits, flags "Yes"/"No", null empty.
std::string table(std::string_view title, const std::vector<std::string>& headers,
                  const std::vector<std::vector<Json>>& rows);

// The (label, value) rows of a settings or soil record, in its own order:
// ids, colors, unread soil keys, keys in skip, lists and blocks left out;
// labels from the soil and setting label tables (else the key's own words),
// with their unit in system; flags "Yes"/"No", numbers formatted.
using NamedValue = std::pair<std::string, Json>;
std::vector<NamedValue> named_values(const Json& data, const std::vector<std::string>& skip,
                                     std::string_view system);

using TableFn = std::function<std::string(std::string_view, const std::vector<std::string>&,
                                          const std::vector<std::vector<Json>>&)>;

// The tabulated inputs of the steps in effect for `stored` (tip-movement
// profiles, output depths, soil movement, modification factors, manual
// curves, load test, CPT readings), read from its display draft `draft`; a
// preview cuts each table to 30 rows with a note.
std::string input_tables_html(const Json& stored, const Json& draft, std::string_view system,
                              const TableFn& render, bool preview = false);

// The whole body for the report choices `selection` (the project's own when
// null). Fails with the failure of whatever it reads (a missing key, an
// unknown mode); it catches nothing.
std::string report_body_html(const ReportInput& input, const Json* selection = nullptr,
                             bool preview = false);

}  // namespace tarvex::report
