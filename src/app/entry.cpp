#include "app/entry.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "app/check_run.h"
#include "app/console.h"
#include "app/exception_hook.h"
#include "app/logging_setup.h"
#include "app/options.h"
#include "app/report_worker.h"
#include "app/window_start.h"
#include "base/errors.h"
#include "base/failure_log.h"
#include "base/resource_folder.h"
#include "base/version.h"
#include "mcp/server.h"
#include "script/report_service.h"
#include "ui/report/report_export.h"
#include "ui/window/report/report_service.h"

namespace tarvex::app {
namespace {

ProcessIdentity g_identity;

void write_out(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// For the failure handlers: writes without allocating, so that a handler of
// std::bad_alloc cannot fail itself.
void say_plainly(const char* first, const char* second = "") {
  std::fputs(first, stderr);
  std::fputs(second, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string program_name(const char* argv0) {
  std::string p = argv0 ? argv0 : "tarvex-cli";
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The console modes say a missing resource folder as the window does: once,
// on the error stream and in the log. Their reports still run, without the
// logo.
void say_missing_resources() {
  const auto& missing = base::missing_resources();
  if (!missing) return;
  base::write_error_stream(*missing + "\n");
  append_to_log_file(LogLevel::warning, "tarvex", *missing);
}

}  // namespace

const ProcessIdentity& process_identity() { return g_identity; }

int dispatch(const std::string& prog, const std::vector<std::string>& words) {
  // Reports of every mode's commands come from the window's report code.
  script::set_report_service(ui::command_report_service());
  if (!words.empty() && words.front() == "--report-worker")
    return report_worker::run(std::vector<std::string>(words.begin() + 1, words.end()));
  // Left by exports that were killed; every other mode cleans them up.
  ui::remove_stale_snapshot_folders();
  if (!words.empty()) {
    const std::string& first = words.front();
    if (first == "--check-run")
      return check_run(std::vector<std::string>(words.begin() + 1, words.end()));
    if (first == "--mcp") {
      say_missing_resources();
      return mcp::main();
    }
  }
  ParseOutcome parsed = parse_options(words);
  if (parsed.error) {
    // The error names the option or value as typed: shown, never sent, on a terminal.
    base::write_error_stream(usage_text(prog) + prog + ": error: " + *parsed.error + "\n");
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    write_out(stdout, help_text(prog));
    return 0;
  }
  if (o.version) {
    write_out(stdout, std::string(PRODUCT_NAME) + " " + std::string(VERSION_TEXT) + "\n");
    return 0;
  }
  if ((o.script && !o.script->empty()) || o.shell) {
    say_missing_resources();
    return commands(o);
  }
  return window_main(o);
}

int run_main(int argc, char** argv) {
  // A write beyond the file-size limit must fail with its sentence, not end
  // the process half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    g_identity.packaged = true;
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n > 0) g_identity.executable_path.assign(buf, static_cast<size_t>(n));
    remember_arguments(argc, argv);
    ui::set_report_worker_program(g_identity.executable_path);
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    return dispatch(program_name(argc > 0 ? argv[0] : nullptr), words);
  } catch (const std::bad_alloc&) {
    say_plainly(NOT_ENOUGH_MEMORY);
    return 1;
  } catch (const std::exception& e) {
    if (pass_to_excepthook(std::current_exception())) return 1;
    try {
      base::write_error_stream(std::string("Unexpected error: ") + e.what() + "\n");
    } catch (...) {
      say_plainly("Unexpected error.");
    }
    return 1;
  } catch (...) {
    if (pass_to_excepthook(std::current_exception())) return 1;
    say_plainly("Unexpected error.");
    return 1;
  }
}

}  // namespace tarvex::app
