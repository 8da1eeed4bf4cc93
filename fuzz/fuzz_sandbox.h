#pragma once
// Where a harness that reaches the program's per-user files works: a new
// private folder as its home and data folder, so that no input can reach the
// files of the account that runs it. (The harnesses run only commands that
// stay in memory; this is the second fence.) The current folder stays: the
// fuzzing engine writes its findings there.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvex::fuzzing {

inline void enter_sandbox() {
  static std::string folder;
  const char* tmp = std::getenv("TMPDIR");
  folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex-fuzz-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    std::perror("tarvex fuzzing sandbox");
    std::abort();
  }
  std::atexit([] { ::rmdir(folder.c_str()); });  // empty unless a fault left something
  ::setenv("HOME", folder.c_str(), 1);
  ::setenv("APPDATA", folder.c_str(), 1);
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

}  // namespace tarvex::fuzzing
