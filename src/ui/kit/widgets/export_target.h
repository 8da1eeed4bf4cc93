#pragma once
// File names of exports: the name a save dialog proposes, and the final path
// once the user has chosen one. GUI thread only (export_target may ask).
#include <QString>
#include <optional>

class QWidget;

namespace tarvex::ui {

// The proposed file of an export: beside the open project file and named
// after it, the suffix added and fallback's extension kept:
// ("Jobs/Pier 4.tvxp", "-results", "Tarvex-results.csv") -> "Jobs/Pier 4-results.csv",
// ("Jobs/Pier 4.tvxp", "", "Tarvex-report.pdf") -> "Jobs/Pier 4.pdf".
// An untitled project (current_file empty) gives fallback unchanged. The
// extension is the last dot of fallback's file name and what follows (".gz"
// of "x.tar.gz"; none for "notes"); a dot that begins the name is part of it.
QString export_name(const QString& current_file, const QString& suffix, const QString& fallback);

// The path to write for the path a save dialog returned (never empty), or none
// when the user declines. A name whose extension equals extension (lower
// case, with its dot: ".csv") in any case comes back unchanged, without a
// question. Otherwise extension is appended to the whole name ("Pile D0.6" ->
// "Pile D0.6.csv"; "out.txt" -> "out.txt.json"), and when a file of that
// name exists a question box (parent, title) asks "<name> already exists.
// Replace it?" with Yes and No, No the default; any answer but Yes gives none.
std::optional<QString> export_target(QWidget* parent, const QString& path, const QString& extension,
                                     const QString& title);

}  // namespace tarvex::ui
