#include "app/check_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/failure_log.h"
#include "base/files.h"
#include "base/json.h"
#include "base/json_dismantle.h"
#include "engine/analysis/analysis.h"
#include "model/reader.h"

namespace tarvex::app {
namespace {

// A line on the error stream; a folder or file name in it is shown, never
// sent, on a terminal.
void say_on_stderr(const std::string& text) { base::write_error_stream(text + "\n"); }

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Removes what an earlier run left at path (a file, or a link: never what it
// points to), so that the folder never shows a result and an error of
// different runs. Folders, pipes and devices are not ours to remove.
void remove_stale(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
    base::remove_quietly(path);
}

// A consumer such as a CI job may read the files without the exit code, so a
// file is either complete or absent: written beside the target and renamed
// over it, never through a link, never into a pipe or device.
void publish(const std::string& path, const std::string& bytes, const std::string& stale) {
  base::refuse_special_target(path);
  base::write_file_atomically(path, bytes, ".tarvex-");
  remove_stale(stale);
}

// The analysis of the project file. Memory running out anywhere in here is
// the user's failure too: it reaches the caller as std::bad_alloc after every
// large value was freed.
engine::Result analyzed(const std::string& project_path) {
  base::Json project = model::load_project(project_path);
  const base::DismantleOnUnwind guard_project(project);
  // The record is written from the engine's own copy; the result frees it
  // from the leaves up.
  engine::Result result = engine::analyze(project);
  base::dismantle(project);
  return result;
}

// The record as its one-line JSON text, written out piece by piece: the text
// of a large record is several hundred megabytes.
void publish_result(const std::string& path, const engine::Result& result,
                    const std::string& stale) {
  base::refuse_special_target(path);
  base::write_file_atomically(
      path,
      [&result](const std::function<void(std::string_view)>& sink) {
        result.write_export_line(sink);
      },
      ".tarvex-");
  remove_stale(stale);
}

int run_checked(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    say_on_stderr("The check run takes two arguments: the project file and the result file.");
    return 1;
  }
  const std::string& project_path = args[0];
  const std::string& target = args[1];
  const std::string error_path = target + ".err";
  // Either file written here would replace the user's project.
  if (same_file(project_path, target) || same_file(project_path, error_path)) {
    say_on_stderr(
        "The result file must not be the project file itself; choose another result file.");
    return 1;
  }

  auto fail = [&](int code, const std::string& text) {
    publish(error_path, text, target);
    return code;
  };

  std::optional<engine::Result> result;
  try {
    result.emplace(analyzed(project_path));
  } catch (const InputError& e) {  // AnalysisError, ContentError and other value errors
    return fail(3, e.what());
  } catch (const SystemError& e) {
    return fail(3, e.what());
  } catch (const std::bad_alloc&) {
    return fail(3, NOT_ENOUGH_MEMORY);
  }
  try {
    publish_result(target, *result, error_path);
  } catch (const std::bad_alloc&) {
    result.reset();
    return fail(3, NOT_ENOUGH_MEMORY);
  }
  return 0;
}

}  // namespace

int check_run(const std::vector<std::string>& args) {
  // A file that cannot be written, or a failure of another kind, ends the run
  // with 1 and its sentence on standard error.
  try {
    return run_checked(args);
  } catch (const Error& e) {
    say_on_stderr(e.what());
    return 1;
  }
}

}  // namespace tarvex::app
