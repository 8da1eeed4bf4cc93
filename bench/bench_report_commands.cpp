// Reports by command on the analysed driven example: `report` and `export
// r.pdf` through one session, as a command file runs them, and 100 `report`
// commands in a row with the resident memory before and after (a hidden
// window left behind per command would show as growth). This program is its
// own report worker: started with --report-worker it renders and exits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <fstream>
#include <string>
#include <vector>

#include "app/report_worker.h"
#include "model/examples.h"
#include "script/report_service.h"
#include "script/session.h"
#include "support/files.h"
#include "ui/window/report/report_service.h"

namespace {

tarvex::script::Session& session() {
  static tarvex::script::Session* s = [] {
    auto* made = new tarvex::script::Session(tarvex::model::example_project("driven"));
    made->command("run");
    return made;
  }();
  return *s;
}

// Resident set size in MB, from /proc/self/statm.
double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_ReportCommand(benchmark::State& state) {
  for (auto _ : state)
    if (!session().command("report").ok) state.SkipWithError("report failed");
}

void BM_ExportPdfCommand(benchmark::State& state) {
  tarvex::testing::ScratchFolder scratch;
  const std::string line = "export '" + (scratch / "r.pdf").native() + "'";
  for (auto _ : state)
    if (!session().command(line).ok) state.SkipWithError("export failed");
}

void BM_HundredReportCommands(benchmark::State& state) {
  session().command("report");  // the application and fonts are loaded once
  double before = 0, after = 0;
  for (auto _ : state) {
    before = resident_mb();
    for (int i = 0; i < 100; ++i) session().command("report");
    after = resident_mb();
  }
  state.counters["rss_before_MB"] = before;
  state.counters["rss_after_MB"] = after;
}

}  // namespace

BENCHMARK(BM_ReportCommand)->Unit(benchmark::kMillisecond);
// Seconds a round: one round.
BENCHMARK(BM_ExportPdfCommand)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HundredReportCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--report-worker")
    return tarvex::app::report_worker::run(std::vector<std::string>(argv + 2, argv + argc));
  tarvex::script::set_report_service(tarvex::ui::command_report_service());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
