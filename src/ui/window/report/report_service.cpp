#include "ui/window/report/report_service.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/private_folder.h"
#include "engine/analysis/fingerprint.h"
#include "model/messages.h"
#include "report/low_memory.h"
#include "report/pdf_navigation.h"
#include "ui/kit/common/numbers.h"
#include "report/builder.h"
#include "report/export_memory.h"
#include "ui/report/report_choices.h"
#include "ui/report/report_export.h"
#include "ui/window/report/figure_cache.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {

namespace fs = std::filesystem;
using base::Json;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Whether a display platform can open its display: Qt aborts the process
// when it cannot, so the plain cases are checked first. X: a local display
// (":N") needs its socket; a remote one is left to Qt. Wayland: a display
// name. Other platforms are left to Qt.
bool display_reachable(const std::string& platform) {
  if (platform == "xcb") {
    const std::string display = env("DISPLAY");
    if (display.empty()) return false;
    if (display.front() != ':') return true;
    const std::string number = display.substr(1, display.find('.') - 1);
    std::error_code ec;
    return fs::exists("/tmp/.X11-unix/X" + number, ec);
  }
  if (platform.starts_with("wayland")) return !env("WAYLAND_DISPLAY").empty();
  return true;
}

// A report made here shows numbers as the window's report does, with the
// display decimal point; the console's own replies keep ".".
class DisplayPointForReports {
 public:
  DisplayPointForReports() : saved_(model::decimal_point_provider()) {
    install_display_decimal_point();
  }
  ~DisplayPointForReports() { model::set_decimal_point_provider(saved_); }
  DisplayPointForReports(const DisplayPointForReports&) = delete;
  DisplayPointForReports& operator=(const DisplayPointForReports&) = delete;

 private:
  model::DecimalPointProvider saved_;
};

std::string sorted_names(const std::vector<ReportChoice>& choices) {
  std::vector<std::string> names;
  for (const auto& c : choices) names.push_back(c.key);
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Runs one report operation of the command language: memory running out
// anywhere in it fails that command alone, with the sentence for a report,
// and a failure with a sentence becomes the command's. The session is left
// as it was.
template <typename Operation>
auto as_command(Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    throw CommandError(std::string(report::NOT_ENOUGH_MEMORY));
  } catch (const InputError& e) {
    throw CommandError(e.what());
  } catch (const SystemError& e) {
    throw CommandError(e.what());
  }
}

// The widget application a report is drawn in: QT_QPA_PLATFORM becomes
// "offscreen" when unset (the report worker inherits it); one is made when
// the process has none, and kept.
void require_widget_application() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QCoreApplication::instance()) {
    const std::string platform = env("QT_QPA_PLATFORM");
    if (!display_reachable(platform))
      throw CommandError("Reports need a display for the Qt platform '" + platform +
                         "'; unset QT_QPA_PLATFORM or set it to offscreen.");
    // Qt aborts the process when the platform plugin cannot be loaded: the
    // session would go with it.
    report::require_memory(report::APPLICATION_MEMORY);
    base::give_runtime_folder_to_qt();
    static int argc = 1;
    static char name[] = "tarvex";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept for the rest of the process
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw CommandError("Reports need a widget application; export from a new process.");
}

// The result a report of project shows: result while it belongs to the
// project's input, else none.
std::shared_ptr<const Json> current_for(const Json& project,
                                        const std::shared_ptr<const Json>& result) {
  return result && engine::computed_from(*result, project) ? result : nullptr;
}

class CommandReportService : public script::ReportService {
 public:
  Json report_options(const Json& project, const std::shared_ptr<const Json>& result) override {
    return as_command([&] {
      require_widget_application();
      const auto current = current_for(project, result);
      const auto choices = report_choices(project, current);
      return report_options_of(choices, report_selection(project, current, choices));
    });
  }

  fs::path export_report(const Json& project, const std::shared_ptr<const Json>& result,
                         const fs::path& target, const std::vector<std::string>& with,
                         const std::vector<std::string>& without,
                         const std::function<bool()>& stop) override {
    return as_command([&] { return export_headless(project, result, target, with, without, stop); });
  }

  std::vector<std::string> export_notes(const fs::path& target) const override {
    if (base::ascii_lower(target.extension().native()) != ".pdf") return {};
    if (auto missing = report::navigation_unavailable()) return {*missing};
    return {};
  }

 private:
  static fs::path export_headless(const Json& project, const std::shared_ptr<const Json>& result,
                                  const fs::path& target, const std::vector<std::string>& with,
                                  const std::vector<std::string>& without,
                                  const std::function<bool()>& stop) {
    const auto check_stop = [&stop] {
      if (stop && stop()) throw AnalysisCancelled("Stopped.");
    };
    check_stop();
    require_widget_application();
    check_stop();
    const DisplayPointForReports point;
    const auto current = current_for(project, result);
    const auto choices = report_choices(project, current);
    Json selection = report_selection(project, current, choices);
    std::set<std::string> offered;
    for (const auto& c : choices) offered.insert(c.key);
    for (const auto* list : {&with, &without})
      for (const std::string& name : *list)
        if (!offered.contains(name))
          throw CommandError("Unknown report option '" + name +
                             "'. Options: " + sorted_names(choices) + ".");
    for (const std::string& name : with) selection[name] = true;
    for (const std::string& name : without) selection[name] = false;
    const report::ReportSize size = report::report_size(project, current, selection);
    const std::uint64_t worker_memory = report::admit_export(size, target);

    try {
      report::ReportInput input;
      FigureCache figures;  // one export's: nothing is drawn twice within it
      input.figures = report_figures(project, current, selection, figures, stop);
      input.project = project;
      input.result = current;
      // Missing folders are made, as for every command that writes a file.
      base::create_folders(target.parent_path());
      const DocumentMaker make = [&input, &selection](report::DocumentSink& sink,
                                                      const std::function<bool()>& cancel) {
        report::build_document(input, selection, {.preview = false, .cancel = cancel}, sink);
      };
      ExportDialog unseen(report_format(target));
      if (!ui::export_report(make, report::report_title(input.project), target, unseen, stop,
                             NO_PROGRESS_LIMIT, worker_memory))
        throw CommandError("The report export was cancelled.");
    } catch (...) {
      report::rethrow_export_failure(std::current_exception(), size, target);
    }
    return target;
  }
};

}  // namespace

std::shared_ptr<script::ReportService> command_report_service() {
  return std::make_shared<CommandReportService>();
}

}  // namespace tarvex::ui
