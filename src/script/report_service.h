#pragma once
// Reports of the command language. They are built and written by the desktop
// program's own report code, which needs Qt; the command language has no Qt,
// so it reaches that code through this interface, which the process entry
// installs for every run mode. Without one (a program that never installs
// it) report exports and the report options are "not available".
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"

namespace tarvex::script {

class ReportService {
 public:
  virtual ~ReportService() = default;

  // The Report Builder's options for project and result (null: none), in
  // the Builder's order: option name -> on or off. Failures are
  // CommandErrors.
  virtual base::Json report_options(const base::Json& project,
                                    const std::shared_ptr<const base::Json>& result) = 0;

  // Writes the report of project and result to target (absolute, a report
  // suffix) with the options of with switched on and then those of without
  // switched off; returns target. Failures are CommandErrors with the
  // sentence for the user; a report that cannot fit in the memory available
  // is refused so before anything is made. stop (empty: never) is asked
  // through every phase; true stops the export with AnalysisCancelled.
  virtual std::filesystem::path export_report(const base::Json& project,
                                              const std::shared_ptr<const base::Json>& result,
                                              const std::filesystem::path& target,
                                              const std::vector<std::string>& with,
                                              const std::vector<std::string>& without,
                                              const std::function<bool()>& stop) = 0;

  // What the user should know of a report just written to target, one
  // sentence each, shown beside "Exported" (a PDF written without its
  // outline and links says why); none by default.
  virtual std::vector<std::string> export_notes(const std::filesystem::path& target) const {
    (void)target;
    return {};
  }
};

// The service of this process; null until set. Set once at start, before
// any session runs a command.
std::shared_ptr<ReportService> report_service();
void set_report_service(std::shared_ptr<ReportService> service);

}  // namespace tarvex::script
