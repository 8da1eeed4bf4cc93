// The Command Line's costs. Aims: writing one line into a full log (400
// lines) under 0.2 ms; a poll of the shared history that finds nothing new
// under 50 us; a poll of a 4 MB history from its start under 100 ms; a
// typed edit on the driven example, from Return to its reply, under 20 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/json.h"
#include "model/examples.h"
#include "rounds.h"
#include "scratch_user.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/main_window/main_window.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::CommandPanel;
using tarvex::ui::MainWindow;
namespace history = tarvex::script::history;

// A window on the driven example and a Command Line panel on it.
struct CommandLine {
  MainWindow window{tarvex::model::example_project("driven")};
  CommandPanel panel{window};
};

void BM_WriteIntoFullLog(benchmark::State& state) {
  tarvex::bench::user();
  auto line = std::make_unique<CommandLine>();
  CommandPanel& p = line->panel;
  for (int i = 0; i < CommandPanel::LOG_LINES; ++i) p.write(QString("line %1").arg(i));
  bool red = false;
  for (auto _ : state) {
    p.write(red ? "Error: a failed line" : "an ordinary reply line");
    red = !red;
  }
}
BENCHMARK(BM_WriteIntoFullLog)->Unit(benchmark::kMicrosecond);

void BM_EmptyPoll(benchmark::State& state) {
  tarvex::bench::user();
  history::record("info", "cli", true, "something");
  auto line = std::make_unique<CommandLine>();
  CommandPanel& p = line->panel;
  for (auto _ : state) p.show_history();
}
BENCHMARK(BM_EmptyPoll)->Unit(benchmark::kMicrosecond);

// A history of about 4 MB written by another process: entries with
// outputs of 20 lines, as full a poll as the file gives.
void BM_PollFourMegabytesFromStart(benchmark::State& state) {
  const auto& user = tarvex::bench::user();
  std::filesystem::create_directories(user.history().parent_path());
  {
    std::ofstream out(user.history(), std::ios::binary | std::ios::trunc);
    std::string output;
    for (int i = 0; i < 20; ++i) output += "output line " + std::to_string(i) + " of the command\n";
    std::size_t size = 0;
    for (int i = 0; size < 4000000; ++i) {
      const std::string line = Json{{"t", "2026-12-18 10:11:12"},
                                    {"pid", ::getpid() + 1},
                                    {"src", "cli"},
                                    {"cmd", "edit loads 1 load=" + std::to_string(i)},
                                    {"ok", true},
                                    {"out", output}}
                                   .dump() +
                               "\n";
      out << line;
      size += line.size();
    }
  }
  // Each round a panel opened on an empty history, then the file written
  // by the other process: its next poll reads it all.
  const std::filesystem::path written = user.history().string() + ".written";
  std::filesystem::rename(user.history(), written);
  MainWindow w(tarvex::model::example_project("driven"));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(user.history());
    auto p = std::make_unique<CommandPanel>(w);
    std::filesystem::copy_file(written, user.history());
    state.ResumeTiming();
    p->show_history();
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(user.history());
  std::filesystem::remove(written);
}
BENCHMARK(BM_PollFourMegabytesFromStart)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_TypedEdit(benchmark::State& state) {
  tarvex::bench::user();
  auto line = std::make_unique<CommandLine>();
  CommandPanel& p = line->panel;
  bool flip = false;
  for (auto _ : state) {
    p.findChild<QLineEdit*>("CommandInput")
        ->setText(flip ? "edit loads 1 load=900" : "edit loads 1 load=950");
    p.enter();  // what Return runs
    flip = !flip;
  }
}
BENCHMARK(BM_TypedEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
