#include "report/export_memory.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/memory_budget.h"
#include "base/numtext.h"
#include "report/low_memory.h"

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

namespace {

// What to leave out of a report of size to make it smaller.
std::string reduction(const ReportSize& size) {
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
  return reduce;
}

std::string format_of(const std::filesystem::path& target) {
  std::string format = base::ascii_lower(target.extension().native());
  if (!format.empty()) format.erase(0, 1);  // the dot
  return format;
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return base::grouped_integer((long long)(n)) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::uint64_t word_pages(const ReportSize& size) {
  // Word's rows are lower than the PDF's; two figures share a page.
  constexpr std::uint64_t ROWS_PER_PAGE = 75;
  constexpr std::uint64_t ROWS_PER_PART = 4;
  constexpr std::uint64_t CONTENTS_LINES_PER_PAGE = 40;
  return 1 + (size.figures + 1) / 2 +
         (size.input_rows + size.table_rows + ROWS_PER_PART * size.table_parts) / ROWS_PER_PAGE +
         size.table_parts / CONTENTS_LINES_PER_PAGE;
}

std::uint64_t workbook_rows(const ReportSize& size) {
  // The cover, contents and input sheets' own rows; each part's title and
  // header rows.
  constexpr std::uint64_t FIXED_ROWS = 95;
  constexpr std::uint64_t ROWS_PER_PART = 2;
  return FIXED_ROWS + size.input_rows + size.table_rows + ROWS_PER_PART * size.table_parts;
}

std::uint64_t workbook_sheets(const ReportSize& size) {
  // A sheet per table part, beside the cover, contents, input and chart sheets.
  constexpr std::uint64_t FIXED_SHEETS = 14;
  return FIXED_SHEETS + size.table_parts;
}

std::uint64_t html_bytes(const ReportSize& size) {
  // A figure is an embedded picture; a row a few cells of markup.
  constexpr std::uint64_t FIXED = 10 * KB;
  constexpr std::uint64_t PER_FIGURE = 20 * KB;
  constexpr std::uint64_t PER_ROW = 142;
  constexpr std::uint64_t PER_PART = 1000;
  return FIXED + PER_FIGURE * size.figures + PER_ROW * (size.input_rows + size.table_rows) +
         PER_PART * size.table_parts;
}

std::string report_extent_text(const ReportSize& size, std::string_view format) {
  if (format == "docx") return counted(word_pages(size), "page", "pages");
  if (format == "xlsx")
    return counted(workbook_rows(size), "row", "rows") + " on " +
           counted(workbook_sheets(size), "sheet", "sheets");
  if (format == "html") return base::memory_text(html_bytes(size));
  return counted(size.pages(), "page", "pages");
}

std::string oversized_report_text(const ReportSize& size, std::string_view format,
                                  std::uint64_t needed, std::uint64_t available,
                                  base::MemoryBound bound) {
  return "This report would need about " + base::memory_text(needed) + " (" +
         report_extent_text(size, format) + "); " + base::room_text({available, bound}) + ". " +
         reduction(size);
}

std::string ran_out_text(const ReportSize& size, std::string_view format,
                         std::uint64_t available) {
  return "This report (about " + report_extent_text(size, format) + ") needs more than the " +
         base::memory_text(available) + " the machine had free. " + reduction(size);
}

void rethrow_export_failure(const std::exception_ptr& failure, const ReportSize& size,
                            const std::filesystem::path& target) {
  bool memory = false;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    memory = true;
  } catch (const SystemError& e) {
    memory = e.what() == NOT_ENOUGH_MEMORY;
  } catch (...) {
  }
  if (!memory) std::rethrow_exception(failure);
  throw SystemError(ran_out_text(size, format_of(target), base::available_memory()), ENOMEM);
}

std::uint64_t admit_export(const ReportSize& size, const std::filesystem::path& target) {
  const std::string format = format_of(target);
  const ExportMemory memory = export_memory(size, format);
  const base::MemoryRoom room = base::memory_room();
  const std::uint64_t available = room.bytes;
  if (memory.total() > available)
    throw SystemError(oversized_report_text(size, format, memory.total(), available, room.bound),
                  ENOMEM);
  return std::max(available - memory.program, memory.worker);
}

}  // namespace tarvex::report
