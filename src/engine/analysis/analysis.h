#pragma once
// The one door into the engine: analyse a project document and return the
// complete result record (plain JSON, every quantity in m, kN and kPa) that
// the result tables, reports, the check run and the scripting session read.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/analysis/result.h"
#include "engine/analysis/result_size.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

// The unit statement stored in every result.
inline constexpr const char* RESULT_UNITS = "m, kN, kPa";

// Analyses a deep copy of `project` in the mode of its options (capacity,
// settlement or combined) and returns the shared result record (keys.h
// names its keys), keys in this order:
// engine_version, input_hash, created_utc, units, capacity, cases,
// load_settlement, shaft_curves, tip_curve, warnings, settings, load_test,
// then where present note_quantities, sweep_profiles, element_count,
// generated_shaft_curves and tip_model (the last four when settlement is
// computed).
//
// Once the project has passed its checks, and before any work, admit is
// given the size the result will take (result_size.h) and may refuse it; by
// default a result kept as rows must fit in the memory available.
//
// Throws AnalysisError (the project's findings, one per line, an engine
// failure, or the refusal of admit), AnalysisCancelled (cancel returned true)
// and InputError "Out of range float values are not JSON compliant: nan"
// when a NaN or an infinity ended up in the record. Never changes `project`;
// keeps nothing between calls.
Result analyze(const base::Json& project, const CancelFn& cancel = {},
               const ProgressFn& progress = {},
               const AdmitFn& admit = memory_admission(ResultUse::rows));

// The whole record of result with its rows built in (Result::shared), the
// building stopped by cancel between row arrays and reported to progress as
// "Assembling the results" and then "Assembling the results <k>/100" at
// each whole percent.
std::shared_ptr<const base::Json> assembled(const Result& result, const CancelFn& cancel,
                                            const ProgressFn& progress = {});

// Throws InputError "Out of range float values are not JSON compliant: "
// followed by nan, inf or -inf for the first non-finite number of the record
// in the order a JSON writer meets it.
void refuse_non_finite(const base::Json& record);

// The time stamp of a result: "YYYY-MM-DDTHH:MM:SS.ffffff+00:00", the
// fraction left out when the microseconds are zero.
std::string utc_stamp(long long microseconds_since_epoch);

// The generated t-z output depths of the result: up to three per soil layer
// that starts above the tip (offset below its top, its middle, offset above
// its bottom), within [0, tip], without the requested depths, ascending and
// distinct. Layers are (top, bottom) pairs in depth order.
struct LayerSpan {
  double top;
  double bottom;
};
std::vector<double> generated_depths(std::span<const LayerSpan> layers, double tip, double offset,
                                     std::span<const double> requested);

// The t-z output depths when the project requests none: ground level, the
// tip and every layer bottom above it, ascending and distinct.
std::vector<double> default_output_depths(std::span<const LayerSpan> layers, double tip);

}  // namespace tarvex::engine
