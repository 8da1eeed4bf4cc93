#pragma once
// Where the window's per-user files other than the history live: the log
// folder, and beside it (in its parent) the window's settings file. The log
// folder is "logs" in the per-user data folder, else "logs" in the private
// runtime folder; never the shared temporary folder.
#include <string>

namespace tarvex::base {

// The log folder, made (0700, with its parents) when missing: the first of
// <data folder>/logs and <private runtime folder>/logs that exists or can be
// made. When neither can, still the second path with made false, and nothing
// may be written there. Worked out afresh on every call. Never fails.
struct LogFolder {
  std::string path;
  bool made = false;
};
LogFolder find_log_folder();

// The window's log file: "tarvex.log" in the folder find_log_folder() gives.
std::string log_file_path();

}  // namespace tarvex::base
