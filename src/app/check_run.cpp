#include "app/check_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "model/reader.h"

namespace tarvex::app {
namespace {

void say(const std::string& text) {
  std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The check run writes its files directly (no temporary file): a consumer
// reads the exit code, not the files.
void write_directly(const std::filesystem::path& path, const std::string& bytes) {
  try {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw base::SystemCallError(errno);
    try {
      base::write_all(fd, bytes);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (::close(fd) != 0) throw base::SystemCallError(errno);
  } catch (const base::SystemCallError&) {
    if (auto worded = base::write_error(path, std::current_exception())) throw *worded;
    throw;
  }
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int run_checked(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    say("The check run takes two arguments: the project file and the result file.");
    return 1;
  }
  const std::string& project_path = args[0];
  const std::string& target = args[1];
  const std::string error_path = target + ".err";
  // Either file written here would replace the user's project.
  if (same_file(project_path, target) || same_file(project_path, error_path)) {
    say("The result file must not be the project file itself; choose another result file.");
    return 1;
  }

  auto fail = [&](int code, const std::string& text) {
    write_directly(error_path, text);
    return code;
  };

  base::Json result;
  try {
    const base::Json project = model::load_project(project_path);
    result = engine::analyse(project);
  } catch (const ValueError& e) {  // AnalysisError, ContentError and other value errors
    return fail(3, e.what());
  } catch (const OSError& e) {
    return fail(3, e.what());
  }
  write_directly(target, base::write_export_line(result));
  return 0;
}

}  // namespace

int check_run(const std::vector<std::string>& args) {
  // A file that cannot be written, or a failure of another kind, ends the run
  // with 1 and its sentence on standard error.
  try {
    return run_checked(args);
  } catch (const Error& e) {
    say(e.what());
    return 1;
  }
}

}  // namespace tarvex::app
