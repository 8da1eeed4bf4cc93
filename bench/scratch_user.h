#pragma once
// Points the per-user variables into a scratch folder for the whole run of a
// benchmark program, with recording of the shared history switched on; the
// folder goes when the program ends.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "script/command_history.h"

namespace tarvex::bench {

struct ScratchUser {
  std::filesystem::path root;
  ScratchUser() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").native();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
      ::setenv(name, (root / name).c_str(), 1);
    script::history::ENABLED = true;
  }
  ~ScratchUser() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path history() const {
    return root / "APPDATA" / "Korvane" / "Tarvex" / "command_history.jsonl";
  }
};

inline ScratchUser& user() {
  static ScratchUser u;
  return u;
}

}  // namespace tarvex::bench
