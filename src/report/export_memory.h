#pragma once
// The memory a report export takes, worked out from the report's size
// (report_size) before anything of it is made, and the export refused at
// once when the machine cannot give it. An export streams: the program
// builds the document a table at a time and its worker writes it as it
// comes, so neither holds the report. What still grows with the report is
// small for each of its parts: the PDF's measures of every piece and its
// cross-references, the spreadsheet's shared strings, the program's list of
// result tables. The figure is rough, within a factor of two, and rather
// high: its fixed part is what a worker takes to start and write.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/memory_budget.h"
#include "report/builder.h"

namespace tarvex::report {

struct ExportMemory {
  std::uint64_t program = 0;  // the program's, beyond what its session holds
  std::uint64_t worker = 0;   // the worker's, its start-up included
  std::uint64_t total() const { return program + worker; }
};

// The memory an export of a report of size takes in format ("pdf", "docx",
// "xlsx" or "html"; any other counts as the PDF).
ExportMemory export_memory(const ReportSize& size, std::string_view format);

// What the file of a report of size comes to in format, in that format's
// own measure, estimated as report_size counts (within half as much again
// either way on the reports of the examples and of many load cases): "13,058
// pages" for the PDF (ReportSize::pages), Word's own pages (about twice as
// many rows stand on one), "42,212 rows on 431 sheets" for Excel, "6.5 MB"
// for the HTML.
std::string report_extent_text(const ReportSize& size, std::string_view format);
std::uint64_t word_pages(const ReportSize& size);
std::uint64_t workbook_rows(const ReportSize& size);
std::uint64_t workbook_sheets(const ReportSize& size);
std::uint64_t html_bytes(const ReportSize& size);

// "This report would need about 1.2 GB (370,000 pages); the machine has
// 800 MB free. Leave out the depth profiles (the report option profiles) or
// use fewer load cases." The size is format's (report_extent_text). The
// reduction names the tables that make up most of the rows, if any; a
// report without result tables asks for memory to be freed instead. A limit
// of this session (bound) is named as such: "this session may use 800 MB".
std::string oversized_report_text(const ReportSize& size, std::string_view format,
                                  std::uint64_t needed, std::uint64_t available,
                                  base::MemoryBound bound = base::MemoryBound::machine);

// The same for an export that was admitted and then ran out (the machine's
// memory went elsewhere, or the report needed more than estimated): "This
// report (about 13,058 pages) needs more than the 1.5 GB the machine had
// free. Leave out …".
std::string ran_out_text(const ReportSize& size, std::string_view format, std::uint64_t available);

// Raises failure as it was, unless it is memory running out in an export of
// a report of size to target (the program's std::bad_alloc, the report
// worker's NOT_ENOUGH_MEMORY): then SystemError(ran_out_text) with ENOMEM, the
// memory free now named.
[[noreturn]] void rethrow_export_failure(const std::exception_ptr& failure, const ReportSize& size,
                                         const std::filesystem::path& target);

// Refuses, before anything is made, an export to target (its extension
// gives the format) that needs more than base::available_memory() gives
// now: SystemError(oversized_report_text) with ENOMEM. Otherwise returns the
// bytes the worker may take: what is available less the program's share,
// and never less than the worker's share.
std::uint64_t admit_export(const ReportSize& size, const std::filesystem::path& target);

}  // namespace tarvex::report
