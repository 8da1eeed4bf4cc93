// The session's exports: a copy of the project, the whole result as one line
// of JSON, or a short CSV of the load-settlement curve and the capacity at the
// toe. The JSON and CSV are written whole through a temporary file beside the
// target, so a killed or failed export leaves the previous file as it was.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "base/numtext.h"
#include "engine/analysis/analysis.h"
#include "model/units.h"
#include "script/report_service.h"
#include "script/session.h"

namespace tarvex::script {

using base::Json;
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> REPORT_SUFFIXES{".pdf", ".docx", ".xlsx", ".html"};

// Six significant digits, as printf's %g writes them.
std::string g6(double x) { return base::format_g(x, 6); }

double number(const Json& record, const char* key) {
  return model::detail::number_value(value_at(record, {std::string(key)}), key);
}

// The load-settlement points, then (when the summary has capacities) an empty
// line and the capacity at the toe per method. Fields are never quoted; every
// line ends with a line feed.
std::string result_csv_text(const Json& result, const Json& summary, const std::string& system) {
  const std::string force = model::unit_label(system, "force");
  const std::string movement = model::unit_label(system, "movement");
  const double F = model::factor(system, "force");
  const double M = model::factor(system, "movement");

  std::string out = "head load (" + force + "),head movement (" + movement + "),tip load (" +
                    force + "),tip movement (" + movement + ")\n";
  for (const Json& point : value_at(result, {std::string("load_settlement")})) {
    out += g6(number(point, "head_load") * F) + "," + g6(number(point, "head_movement") * M) + "," +
           g6(number(point, "tip_load") * F) + "," + g6(number(point, "tip_movement") * M) + "\n";
  }

  const Json& capacity = summary.at("capacity");
  if (capacity.empty()) return out;
  out += "\nmethod,shaft (" + force + "),tip,weight,nominal,design\n";
  for (const Json& c : capacity) {
    out += c.at("method").get<std::string>();
    for (const char* key : {"shaft", "tip", "weight", "nominal", "design"})
      out += "," + g6(number(c, key));
    out += "\n";
  }
  return out;
}

}  // namespace

fs::path Session::export_to(const fs::path& target, const std::vector<std::string>& with,
                            const std::vector<std::string>& without) {
  const std::string suffix = base::ascii_lower(target.extension().native());
  if (suffix == ".tvxp") return save(target);

  const bool report =
      std::find(REPORT_SUFFIXES.begin(), REPORT_SUFFIXES.end(), suffix) != REPORT_SUFFIXES.end();
  if (!report && suffix != ".json" && suffix != ".csv") {
    throw CommandError(
        "Export to .pdf/.docx/.xlsx/.html (report, as the Report Builder), .tvxp (project), .json "
        "(all results, SI) or .csv (load-settlement and capacity at the toe, display units).");
  }
  if (!report && (!with.empty() || !without.empty()))
    throw CommandError("with= / without= choose report contents: use .pdf, .docx, .xlsx or .html.");
  if (report) {
    const auto service = report_service();
    if (!service)
      throw CommandError(
          "Reports (.pdf, .docx, .xlsx, .html) are not available in this version of Tarvex.");
    // A report needs no result: without one it has no result sections.
    return service->export_report(project_, result_, fs::absolute(target), with, without,
                                  stop_requested_);
  }

  const Json& r = require_result();
  base::prepare_target(target);
  // Checked before the file is opened, so a refused result leaves no file.
  engine::refuse_non_finite(r);
  const std::string text =
      suffix == ".json" ? base::write_export_line(r) : result_csv_text(r, summary(), system());
  base::write_file_atomically(target, text, ".tarvex-");
  return target;
}

Json Session::report_options() const {
  const auto service = report_service();
  if (!service)
    throw CommandError("The Report Builder options are not available in this version of Tarvex.");
  return service->report_options(project_, result_);
}

}  // namespace tarvex::script
