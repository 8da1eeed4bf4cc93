#include "report/export_memory.h"

#include <algorithm>
#include <cerrno>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/memory_budget.h"
#include "base/numtext.h"

namespace tarvex::report {

namespace {

constexpr std::uint64_t MB = std::uint64_t(1) << 20;
constexpr std::uint64_t KB = std::uint64_t(1) << 10;

// The program: the figures and the builder's table in hand, and for each
// table part its place in the list of result tables.
constexpr std::uint64_t PROGRAM_FIXED = 128 * MB;
constexpr std::uint64_t PROGRAM_PER_PART = 2 * KB;

struct WorkerCost {
  std::string_view format;
  std::uint64_t fixed;     // started, with the largest piece in hand
  std::uint64_t per_page;  // PDF: each page's slices and cross-references
  std::uint64_t per_part;  // each piece's measure, heading and outline entry
};

constexpr WorkerCost WORKER_COSTS[] = {
    {"pdf", 256 * MB, 1 * KB, 2 * KB},
    {"docx", 96 * MB, 0, 1 * KB},
    {"xlsx", 96 * MB, 0, 1 * KB},
    {"html", 64 * MB, 0, 0},
};

// What a reduction names: a kind of table when its rows are at least this
// share of the report's.
constexpr double NAMED_SHARE = 0.5;

}  // namespace

ExportMemory export_memory(const ReportSize& size, std::string_view format) {
  const WorkerCost* cost = &WORKER_COSTS[0];
  for (const WorkerCost& c : WORKER_COSTS)
    if (c.format == format) cost = &c;
  ExportMemory memory;
  memory.program = PROGRAM_FIXED + PROGRAM_PER_PART * size.table_parts;
  memory.worker = cost->fixed + cost->per_page * size.pages() + cost->per_part * size.table_parts;
  return memory;
}

std::string oversized_report_text(const ReportSize& size, std::uint64_t needed,
                                  std::uint64_t available, base::MemoryBound bound) {
  const double rows = double(std::max<std::uint64_t>(size.table_rows, 1));
  std::string reduce;
  if (size.table_rows == 0)
    reduce = "Close other programs to free memory.";
  else if (double(size.profile_rows) >= NAMED_SHARE * rows)
    reduce = "Leave out the depth profiles (the report option profiles) or use fewer load cases.";
  else if (double(size.sweep_rows) >= NAMED_SHARE * rows)
    reduce =
        "Leave out the tip-movement step profiles (the report option sweep_profiles) or use "
        "fewer load cases.";
  else
    reduce = "Leave out result tables or use fewer load cases.";
  const std::uint64_t pages = size.pages();
  return "This report would need about " + base::memory_text(needed) + " (" +
         base::grouped_integer((long long)(pages)) + (pages == 1 ? " page" : " pages") +
         "); " + base::room_text({available, bound}) + ". " + reduce;
}

std::uint64_t admit_export(const ReportSize& size, const std::filesystem::path& target) {
  std::string format = base::ascii_lower(target.extension().native());
  if (!format.empty()) format.erase(0, 1);  // the dot
  const ExportMemory memory = export_memory(size, format);
  const base::MemoryRoom room = base::memory_room();
  const std::uint64_t available = room.bytes;
  if (memory.total() > available)
    throw OSError(oversized_report_text(size, memory.total(), available, room.bound), ENOMEM);
  return std::max(available - memory.program, memory.worker);
}

}  // namespace tarvex::report
