// Reports of any size exported as the console exports them (the report
// service: report assembly in a hidden window, the snapshot, the report
// worker child, publication), HTML and PDF, for the analyzed driven example
// (about 50 pages), the same pile with 100 load cases (about 1,300 pages)
// and the worst legal project (about 11,000 pages), all in one run.
// Counters: pages and seconds per page of the PDF, the PDF's time over the
// HTML's of the same project, the CPU seconds of this process and its
// children per round, and the largest peak resident memory of any child so
// far (counted from its fork, so never below this process's own size then;
// scripts/bench-memory measures the console's export whole). This program is
// its own report worker.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "pdf_pages.h"
#include "report_bench_main.h"
#include "support/files.h"
#include "support/many_loads.h"
#include "ui/window/report/report_service.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;

struct Analyzed {
  Json project;
  std::shared_ptr<const Json> result;
};

const Analyzed& analyzed(const std::string& name) {
  static std::map<std::string, Analyzed> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  Json project;
  if (name == "worst") {
    project = tarvex::bench::worst_project();
  } else {
    project = tarvex::model::example_project("driven");
    if (name == "cases100")
      project["loads"] = tarvex::testing::many_loads(project.at("loads"), 100);
  }
  auto result = tarvex::engine::analyze(project).shared();
  return made.emplace(name, Analyzed{std::move(project), std::move(result)}).first->second;
}

double cpu_seconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage use{};
    ::getrusage(who, &use);
    total += double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
             1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  }
  return total;
}

double children_peak_mb() {
  rusage use{};
  ::getrusage(RUSAGE_CHILDREN, &use);
  return double(use.ru_maxrss) / 1024.0;
}

// Seconds of the last HTML round per project, for the PDF's ratio.
std::map<std::string, double>& html_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void BM_ConsoleExport(benchmark::State& state, const std::string& name, const std::string& ext) {
  const Analyzed& a = analyzed(name);
  const auto service = tarvex::ui::command_report_service();
  tarvex::testing::ScratchFolder scratch;
  const auto target = scratch / (name + "." + ext);
  const double cpu_before = cpu_seconds();
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    try {
      service->export_report(a.project, a.result, target, {}, {}, {});
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double rounds = double(state.iterations());
  state.counters["cpu_s"] = (cpu_seconds() - cpu_before) / rounds;
  state.counters["children_peak_MB"] = children_peak_mb();
  if (ext == "html") {
    html_seconds()[name] = wall / rounds;
    return;
  }
  const int pages = tarvex::bench::pdf_pages(target);
  state.counters["pages"] = pages;
  state.counters["s_per_page"] = wall / rounds / std::max(1, pages);
  if (html_seconds().count(name)) state.counters["vs_html"] = wall / rounds / html_seconds()[name];
}

}  // namespace

// HTML before PDF for each project: the PDF's counter compares with it.
BENCHMARK_CAPTURE(BM_ConsoleExport, driven_html, std::string("driven"), std::string("html"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ConsoleExport, driven_pdf, std::string("driven"), std::string("pdf"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ConsoleExport, cases100_html, std::string("cases100"), std::string("html"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConsoleExport, cases100_pdf, std::string("cases100"), std::string("pdf"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConsoleExport, worst_html, std::string("worst"), std::string("html"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ConsoleExport, worst_pdf, std::string("worst"), std::string("pdf"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv) { return tarvex::bench::run_report_benchmarks(argc, argv); }
