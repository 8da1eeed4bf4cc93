/*
 * Carries progress counts to one process-wide sink, and turns them into text lines and back.
 */
#include "report/progress.h"

#include <charconv>
#include <utility>

namespace tarvex::report {

namespace {

// Local to the function, so it is constructed at first use whatever the order of static
// initialisation.
ProgressSink& sink() {
  static ProgressSink installed;
  return installed;
}

}  // namespace

void set_progress_sink(ProgressSink s) { sink() = std::move(s); }

void report_progress(std::string_view what, long long done) {
  if (sink()) sink()(what, done);
}

std::string progress_line(std::string_view what, long long done) {
  return "progress " + std::string(what) + " " + std::to_string(done) + "\n";
}

std::optional<ProgressLine> read_progress_line(std::string_view line) {
  constexpr std::string_view START = "progress ";
  if (!line.starts_with(START)) return std::nullopt;
  line.remove_prefix(START.size());
  // The last space parts the two, so the kind may hold spaces itself: "progress table rows 7"
  // gives "table rows" and 7.
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  ProgressLine out{std::string(line.substr(0, space)), 0};
  const std::string_view number = line.substr(space + 1);
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), out.done);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return out;
}

}  // namespace tarvex::report
