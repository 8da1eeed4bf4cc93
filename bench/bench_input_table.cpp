// The input table at the project's row limit: a refill of 10,000 rows of four
// numbers (target under 250 ms), reading 10,000 pasted lines (under 40 ms;
// under 400 ms with the refill), a copy of the whole table (under 30 ms) and
// a paste of 200,000 lines that is refused only after all of it is checked
// (under 2 s). A refill with a combo box in every row is recorded beside it,
// on fewer rows: making, laying out and deleting that many widgets costs
// minutes at the row limit, and a smaller table shows the same per-row cost.
#include <benchmark/benchmark.h>

#include <string>

#include <QApplication>

#include "base/json.h"
#include "bench_app.h"
#include "ui/kit/tables/table_text.h"
#include "ui/kit/widgets/input_table.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::Choice;
using tarvex::ui::TableColumn;
using tarvex::ui::InputTable;

constexpr int ROWS = 10'000;
// The table with a combo box per row.
constexpr int CHOICE_ROWS = 2'000;

QApplication& app() { return styled_bench_app(); }

// A CPT-like table: depth, tip, friction and pore pressure.
std::vector<TableColumn> four_numbers() {
  return {TableColumn{.header = "Depth", .attr = "z", .unit = "depth", .lo = 0.0},
          TableColumn{.header = "qc", .attr = "qc", .lo = 0.0},
          TableColumn{.header = "fs", .attr = "fs", .lo = 0.0}, TableColumn{.header = "u2", .attr = "u2"}};
}

Json rows_of(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(Json{{"z", 0.02 * i},
                        {"qc", 1.0 + i % 97 * 0.137},
                        {"fs", 12.5 + i % 13},
                        {"u2", -3.25 + i % 7}});
  return rows;
}

std::string pasted_lines(int n) {
  std::string text = "Depth\tqc\tfs\tu2\r\n";
  for (int i = 0; i < n; ++i)
    text +=
        std::to_string(0.02 * i) + "\t" + std::to_string(1.0 + i % 97 * 0.137) + "\t12.5\t-3\r\n";
  return text;
}

tarvex::ui::RowFactory factory() {
  return [] { return Json::object(); };
}

void BM_RefreshTenThousandRows(benchmark::State& state) {
  app();
  Json rows = rows_of(ROWS);
  InputTable table(four_numbers(), rows, factory());
  for (auto _ : state) {
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    table.refresh();
  }
  state.counters["rows"] = ROWS;
}
BENCHMARK(BM_RefreshTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshWithAChoiceColumn(benchmark::State& state) {
  app();
  Json rows = rows_of(CHOICE_ROWS);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i]["soil"] = i % 2 ? "sand" : "clay";
  std::vector<TableColumn> cols = four_numbers();
  cols.push_back(TableColumn{.header = "Soil",
                        .attr = "soil",
                        .kind = "choice",
                        .choices = std::vector<Choice>{{"clay", "Clay"}, {"sand", "Sand"}}});
  InputTable table(cols, rows, factory());
  for (auto _ : state) {
    // As between two refills in the window: the event loop runs and deletes
    // the combo boxes the last refill replaced.
    state.PauseTiming();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    table.refresh();
  }
  state.counters["rows"] = CHOICE_ROWS;
}
// One refill of this table is a long case: run once.
BENCHMARK(BM_RefreshWithAChoiceColumn)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadTenThousandPastedLines(benchmark::State& state) {
  app();
  const std::string text = pasted_lines(ROWS);
  const std::vector<TableColumn> cols = four_numbers();
  std::vector<const TableColumn*> data;
  for (const TableColumn& c : cols) data.push_back(&c);
  for (auto _ : state) {
    auto rows = tarvex::ui::read_table_text(text, data, factory(), ROWS, ".");
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadTenThousandPastedLines)->Unit(benchmark::kMillisecond);

void BM_PasteTenThousandLinesWithRefresh(benchmark::State& state) {
  app();
  const std::string text = pasted_lines(ROWS);
  Json rows = Json::array();
  InputTable table(four_numbers(), rows, factory());
  for (auto _ : state) table.append_text(text, true);
}
BENCHMARK(BM_PasteTenThousandLinesWithRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyTenThousandRows(benchmark::State& state) {
  app();
  Json rows = rows_of(ROWS);
  InputTable table(four_numbers(), rows, factory());
  for (auto _ : state) table.copy_data();
}
BENCHMARK(BM_CopyTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_RefuseTwoHundredThousandLines(benchmark::State& state) {
  app();
  const std::string text = pasted_lines(200'000);
  Json rows = Json::array();
  InputTable table(four_numbers(), rows, factory());
  for (auto _ : state) {
    try {
      table.append_text(text, true);
      state.SkipWithError("the paste was taken");
    } catch (const tarvex::InputError&) {
    }
  }
}
BENCHMARK(BM_RefuseTwoHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
BENCHMARK_MAIN();
