#pragma once
// The result as files: the whole result record as JSON and the full-precision
// results CSV, each written to a file the user picks. The target is swapped
// in whole or left as it was; a failure is one sentence in an "Export
// results" box. GUI thread only; both block while they write.
#include <QString>

#include "ui/results/export_host.h"

namespace tarvex::ui {

inline const QString EXPORT_RESULTS_TITLE = QStringLiteral("Export results");

// The file the save dialog proposes: beside the project file as
// "<project>-results.json", or "Tarvex-results.json" while untitled.
QString proposed_results_file(const ExportHost& host, const QString& extension);

// Asks for a .json file and writes the result there: indent 2, members in the
// record's order, UTF-8 without byte-order mark, no final line end. A result
// holding NaN or an infinity is refused before any file is made. System and
// value failures are shown in a box; any other failure passes on.
void export_json(ExportHost& host);

// Asks for a .csv file and writes the result's full-precision CSV there:
// UTF-8 with byte-order mark, CR LF rows as the CSV writer ends them.
void export_csv(ExportHost& host);

}  // namespace tarvex::ui
