// The words of the command language on one typical line: scanning an
// `edit loads 1 name="Test load" load=1200` line and reading its two values,
// and writing a double back as a token. Target: under 2 microseconds a line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "script/scanner.h"
#include "script/value_tokens.h"
#include "script/values.h"

using tarvex::base::Json;
using namespace tarvex::script;

namespace {

const std::string LINE = "edit loads 1 name=\"Test load\" load=1200";

void TokensAndParse(benchmark::State& state) {
  const Json old_name = "Load 1";
  const Json old_load = 1000.0;
  for (auto _ : state) {
    const std::vector<Token> tokens = tokens_of(LINE);
    // The value text of a keyword follows its "name=".
    Json name = parse(std::string_view(tokens[3].text).substr(5), old_name, "loads name");
    Json load = parse(std::string_view(tokens[4].text).substr(5), old_load, "loads load");
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(load);
  }
}
BENCHMARK(TokensAndParse);

void Tokens(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Token> tokens = tokens_of(LINE);
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(Tokens);

void TokenOfDouble(benchmark::State& state) {
  const Json value = 1234.5678901234;
  for (auto _ : state) {
    auto token = token_of(value);
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(TokenOfDouble);

}  // namespace

BENCHMARK_MAIN();
