#pragma once
// The report's content as data: one builder turns a project, its current
// result and its figures into the report document, for every door alike
// (the Report Builder's preview, the HTML, PDF, Word and Excel writers). In
// reading order:
// - the input part (report/input_part.h), with the model figures right
//   behind the project's section (first, when there is none);
// - with a result, "Computed results" (the display units, the run's
//   provenance when chosen, its warnings), then each chart's section with
//   the chosen result tables it belongs to ("Axial force" holds every
//   nodes table, with the force columns), then a section for each other
//   table, and in a preview a note of the tables it leaves out.
// The document goes to a sink section by section and block by block, each
// result table converted as its turn comes, so a writer can take it piece
// by piece; build_document without a sink keeps it whole.
//
// It builds from data only, no window and no widget: the figures come drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "report/document.h"
#include "report/document_output.h"

namespace tarvex::report {

// A figure of the report, drawn by whoever can draw it (the window).
struct Figure {
  std::string title;               // "Model 2D", "Capacity", ...: the section it heads
  std::optional<std::string> png;  // the picture; none when it could not be drawn
  // Paragraphs after it ("12 of 40 curves shown, ..."), or instead of it
  // ("The model is not drawn: ..."): they join the figure before, and go
  // when there is none.
  std::vector<std::string> notes;
  // The picture's density and drawing (Image).
  int pixel_ratio = 1;
  std::string drawing = {};
};

struct ReportInput {
  base::Json project;                        // the stored project (SI); only read
  std::shared_ptr<const base::Json> result;  // the current result, or null
  // The figures drawn for the report's choices: the models first, then the
  // charts in their order.
  std::vector<Figure> figures;
};

struct BuildOptions {
  // The Report Builder's preview: at most PREVIEW_TABLES result tables and
  // PREVIEW_ROWS rows of a table, each cut said in the report; the stored
  // input only named.
  bool preview = false;
  // Asked after the input part and before every result table; a true
  // answer raises ReportCancelled.
  std::function<bool()> cancel;
};

// The report's title: the project's name, else "Axial Pile Analysis".
std::string report_title(const base::Json& project);

// Writes the document of input for the report choices (a mapping of flags;
// a missing key takes its default) to sink. Neither the choices nor the
// project change. A failure of what it reads (a missing key, an unknown
// mode) passes through, after what was written before it.
void build_document(const ReportInput& input, const base::Json& choices,
                    const BuildOptions& options, DocumentSink& sink);

// The whole document.
Document build_document(const ReportInput& input, const base::Json& choices,
                        const BuildOptions& options = {});

// The size of the report of a project and its result (null: none) for the
// choices, counted before any of it is built: what build_document would
// write, without a cell converted or a figure drawn.
struct ReportSize {
  std::uint64_t input_rows = 0;    // the lists of the project: layers, loads, ...
  std::uint64_t figures = 0;       // models and charts chosen (at most)
  std::uint64_t table_parts = 0;   // result table blocks: each table's column groups
  std::uint64_t table_rows = 0;    // the rows of those blocks together
  std::uint64_t profile_rows = 0;  // of those, of the depth profiles of each load case
  std::uint64_t sweep_rows = 0;    // of those, of the tip-movement step profiles
  // The pages of the report as an A4 PDF, estimated from the counts above
  // (Word's: report/export_memory.h).
  std::uint64_t pages() const;
};
ReportSize report_size(const base::Json& project, const std::shared_ptr<const base::Json>& result,
                       const base::Json& choices);

}  // namespace tarvex::report
