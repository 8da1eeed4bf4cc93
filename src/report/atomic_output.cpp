#include "report/atomic_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "base/errors.h"
#include "base/files.h"

namespace tarvex::report {

Q_LOGGING_CATEGORY(report_log, "tarvex.report")

namespace {

std::string suffix_of(const std::filesystem::path& target) {
  return std::filesystem::path(base::file_name_of(target)).extension().native();
}

}  // namespace

void atomic_output(const std::filesystem::path& target, const ReportFileWriter& write) {
  auto [raw, temporary] = base::temporary_beside(target, TEMPORARY_PREFIX, suffix_of(target));
  // Kept open to the end: the size, the mode and the flush go through it, and
  // it tells whether the name still holds the file the writer was given.
  base::FileDescriptor fd(raw);
  try {
    write(temporary);
    struct stat st {};
    if (base::system_calls().fstat(fd.get(), &st) != 0) throw base::SystemCallError(errno);
    if (st.st_size <= 0) throw FileError("The report was not written.");
    base::publish(fd.get(), temporary, target);
  } catch (...) {
    int err = 0;
    const std::exception_ptr raised =
        base::abandon_temporary(target, fd, temporary, std::current_exception(), &err);
    if (err != 0) {
      qCWarning(report_log, "The temporary report file %s could not be removed: %s",
                temporary.c_str(), std::generic_category().message(err).c_str());
    }
    std::rethrow_exception(raised);
  }
}

}  // namespace tarvex::report
