#pragma once
// Publishing a report file whole or not at all. The PDF, Word and Excel
// writers never write their target: atomic_output hands them a new temporary
// file beside it and replaces the target in one step only once that file is
// complete and on the disk. The target is at every moment its previous
// content or the whole new report, and no temporary file outlives the call.
// The HTML report is written by the report worker itself and does not pass
// through here.
#include <QLoggingCategory>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex::report {

// Temporary report files are named so, then 8 random characters, then the
// target's suffix: ".tarvex-report-k3x9q0dw.pdf".
inline constexpr std::string_view TEMPORARY_PREFIX = ".tarvex-report-";

// What the report writers log without telling the user (a temporary file
// that could not be removed). The report worker sends it to the application
// log.
Q_DECLARE_LOGGING_CATEGORY(report_log)

// Writes one report file: given the path of an existing, empty file, writes
// the whole report into that file (opening it by the name, truncating it) and
// returns, or throws. A writer's result, if it has one, leaves through a
// capture. The writer works by name: the report worker writes only inside
// the export driver's private folder, where no other user can change a name.
using ReportFileWriter = std::function<void(const std::string& path)>;

// Writes target through write:
// 1. makes the temporary file beside target, exclusively (suffix: the last
//    extension of target's name with its dot, or none); a failure there is
//    worded for the user (path too long counting the temporary name, "The
//    folder X does not exist.", "The folder X cannot be written. Choose
//    another folder.") and nothing is left behind;
// 2. calls write with the temporary file's absolute path;
// 3. refuses an empty file: SystemError "The report was not written.";
// 4. publishes the file over target (base::publish, through the temporary's
//    own descriptor): target's permissions, or 0666 less the umask for a new
//    target; flushed to the disk (a flush that lost data fails the call); a
//    temporary name that no longer holds the file made in step 1 is never
//    published; a target without its owner's write permission is refused;
//    one rename.
// On any failure the temporary file is removed and target is untouched. A
// failed system call is raised worded for target (base::abandon_temporary:
// the swapped-temporary sentence when the name no longer holds the file,
// else base::write_error, the call's failure kept as the cause); every other
// failure, the writer's own included, is raised unchanged. A temporary file
// that cannot be removed is logged on report_log, never raised: its error
// would hide the one that matters (a full disk, say).
void atomic_output(const std::filesystem::path& target, const ReportFileWriter& write);

}  // namespace tarvex::report
