#include "engine/analysis/result_size.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory_budget.h"
#include "base/numtext.h"

namespace tarvex::engine {

namespace {

// Bytes of one row kept as the engine's struct, and as a JSON object: its
// slot in the array, the object and its members of 48 bytes each (a key of
// up to 15 characters and a value), with the allocator's own words.
constexpr std::uint64_t NODE_ROW = 32;
constexpr std::uint64_t NODE_TREE = 16 + 32 + 4 * 48 + 16;
constexpr std::uint64_t ELEMENT_ROW = 72;
constexpr std::uint64_t ELEMENT_TREE = 16 + 32 + 9 * 48 + 16;
constexpr std::uint64_t CAPACITY_ROW = 136;
constexpr std::uint64_t CAPACITY_TREE = 16 + 32 + 12 * 48 + 16;
// The members of one pile state beside its rows (totals, name, neutral
// depths), as a tree either way.
constexpr std::uint64_t STATE_RECORD = 1024;
// What a reader of the tree builds of each state besides: the summary of its
// load case that a session's reply and listings make.
constexpr std::uint64_t STATE_SUMMARY = 1024;
// The estimate is to err high: what the allocator rounds and keeps beside
// each block and the working memory of the run (the solver's arrays, the
// reply's text) came to 1 to 4 % over the rows and tree above for 1,000 to
// 10,000 load cases of 100 and 400 increments; an eighth more leaves room.
constexpr std::uint64_t MARGIN_EIGHTHS = 9;  // 9/8 of the counted bytes

// What a part takes of the whole before the sentence names it as a thing
// to reduce.
constexpr double NAMED_SHARE = 0.25;

std::uint64_t capacity_rows(const Profile& profile) {
  const double step = profile.installation_step();
  const double steps = profile.length / step;
  // The engine checks keep it well inside; never convert a non-finite count.
  const double rows = std::isfinite(steps) && steps > 0 ? std::min(steps, 1e7) + 1 : 1;
  return static_cast<std::uint64_t>(rows) * profile.options.capacity.methods.size();
}

// One pile state: its nodes, elements and other members.
std::uint64_t state_bytes(const ResultSize& size, ResultUse use) {
  if (size.nodes == 0) return 0;
  const std::uint64_t elements = size.nodes - 1;
  std::uint64_t bytes = size.nodes * NODE_ROW + elements * ELEMENT_ROW + STATE_RECORD;
  if (use == ResultUse::tree)
    bytes += size.nodes * NODE_TREE + elements * ELEMENT_TREE + STATE_SUMMARY;
  return bytes;
}

std::string count_text(std::uint64_t n, const char* one, const char* many) {
  return base::grouped_integer(static_cast<long long>(n)) + " " + (n == 1 ? one : many);
}

}  // namespace

std::uint64_t ResultSize::needed(ResultUse use) const {
  const std::uint64_t counted = row_bytes + (use == ResultUse::tree ? tree_bytes : 0);
  return counted / 8 * MARGIN_EIGHTHS;
}

ResultSize result_size(const Profile& profile) {
  ResultSize size;
  const AnalysisMode mode = profile.options.mode;
  if (mode != AnalysisMode::settlement) size.capacity_rows = capacity_rows(profile);
  if (mode != AnalysisMode::capacity) {
    size.load_cases = profile.loads.size();
    size.tip_steps = profile.output_movements.size();
    size.nodes = profile.mesh().size();
  }
  const std::uint64_t states = size.load_cases + size.tip_steps;
  size.row_bytes = states * state_bytes(size, ResultUse::rows) + size.capacity_rows * CAPACITY_ROW;
  size.tree_bytes =
      states * (state_bytes(size, ResultUse::tree) - state_bytes(size, ResultUse::rows)) +
      size.capacity_rows * CAPACITY_TREE;
  return size;
}

std::string oversized_text(const ResultSize& size, ResultUse use, std::uint64_t available) {
  return oversized_text(size, use, base::MemoryRoom{available, base::MemoryBound::machine});
}

std::string oversized_text(const ResultSize& size, ResultUse use, const base::MemoryRoom& room) {
  // The shares of the parts the sentence may name.
  const double state = static_cast<double>(state_bytes(size, use));
  const double cases = static_cast<double>(size.load_cases) * state;
  const double steps = static_cast<double>(size.tip_steps) * state;
  const double capacity = static_cast<double>(size.capacity_rows) *
                          (CAPACITY_ROW + (use == ResultUse::tree ? CAPACITY_TREE : 0));
  const double whole = std::max(1.0, cases + steps + capacity);
  auto named = [whole](double part) { return part / whole >= NAMED_SHARE; };

  std::string what;
  if (size.load_cases > 0) what = count_text(size.load_cases, "load case", "load cases");
  if (size.tip_steps > 0)
    what += (what.empty() ? "" : " and ") +
            count_text(size.tip_steps, "tip-movement profile", "tip-movement profiles");
  if (!what.empty()) what += " of " + count_text(size.nodes, "node", "nodes");
  if (named(capacity))
    what += (what.empty() ? "" : ", ") +
            count_text(size.capacity_rows, "capacity row", "capacity rows");

  std::vector<std::string> fewer;
  if (named(cases)) fewer.emplace_back("load cases");
  if (named(steps)) fewer.emplace_back("tip-movement profiles");
  if (named(cases + steps)) fewer.emplace_back("pile increments");
  std::string reduce;
  for (std::size_t i = 0; i < fewer.size(); ++i)
    reduce += (i == 0 ? "fewer " : i + 1 == fewer.size() ? " or " : ", ") + fewer[i];
  if (named(capacity))
    reduce += std::string(reduce.empty() ? "" : " or ") +
              "a larger capacity increment or fewer capacity methods";

  return "This analysis would need about " + base::memory_text(size.needed(use)) +
         (what.empty() ? "" : " (" + what + ")") + "; " + base::room_text(room) + ". Use " +
         reduce + ".";
}

AdmitFn memory_admission(ResultUse use) {
  return [use](const ResultSize& size) {
    const base::MemoryRoom room = base::memory_room();
    if (size.needed(use) > room.bytes) throw AnalysisError(oversized_text(size, use, room));
  };
}

}  // namespace tarvex::engine
