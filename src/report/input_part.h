#pragma once
// The input part of a report: what the analysis reads, in the display units
// of the project. Each section is written by a function of its own, in the
// order the report shows them:
// - "Analysis status", the note of a report without a result;
// - "Project", the project's information;
// - the settings: "Analysis settings", "Load cases" with the loading, the
//   soil parameters of each material, "Capacity settings", "Load transfer"
//   and "Solver", as far as the design basis, the loading direction, the
//   methods and the analysis mode make them matter;
// - the tabulated inputs of the steps in effect (tip movements, output
//   depths, soil movement, modification factors, manual curves, load test,
//   CPT readings), the input check's findings and the stored project;
// - the geometry: "Pile geometry", "Pile properties", "Pile / water
//   settings" and "Soil layers".
// Numbers become numeric cells printed as report/precision.h says, except
// in the project's information and in columns of names (report/cells.h),
// where they stay text. A soil table shows a blank coefficient that the
// analysis fills by a rule as the value it used and the rule, as text
// (engine/analysis/blank_values.h).
//
// Everything here reads the context only, never a window: an export may
// build its report on any thread.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "model/validation_materials.h"
#include "report/document_output.h"

namespace tarvex::report {

// What every section of one report reads, made once per report.
struct ReportContext {
  ReportContext(const base::Json& stored, const base::Json* result, const base::Json& choices,
                bool preview);

  const base::Json& stored;   // the stored project (SI)
  const base::Json* result;   // the current result, or null
  const base::Json& choices;  // the report choices, a mapping of flags
  bool preview;               // the Report Builder's preview: long tables cut to 30 rows
  base::Json draft;           // the project in its own display units
  std::string system;         // its unit system, "SI" or "US"
  model::EffectiveSteps steps;  // the steps in effect for the stored project
};

// A report choice read with its default for a missing key.
bool chosen(const base::Json& choices, std::string_view key, bool fallback);

// The rows a preview shows of a long table; a note says how many there are.
inline constexpr std::size_t PREVIEW_ROWS = 30;

// "Analysis status": "Input data only. No capacity or settlement has been
// calculated for the current input."
void write_analysis_status(DocumentOutput& out);

// "Project": the information entries that hold a value, in their order.
void write_project_information(const ReportContext& context, DocumentOutput& out);

// The settings, the tabulated inputs, the input check and the stored input.
void write_input_settings(const ReportContext& context, DocumentOutput& out);

// The pile's sections with their effective properties, the pile and water
// settings and the soil layers.
void write_geometry(const ReportContext& context, DocumentOutput& out);

// The (label, value) rows of a settings or soil record, in its own order:
// ids, colors, unread soil keys, keys in skip, lists and blocks left out;
// labels from the soil and setting label tables (else the key's own words),
// with their unit in system; flags "Yes"/"No", numbers as they are.
using NamedValue = std::pair<std::string, base::Json>;
std::vector<NamedValue> named_values(const base::Json& data, const std::vector<std::string>& skip,
                                     std::string_view system);

}  // namespace tarvex::report
