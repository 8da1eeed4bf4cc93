#pragma once
#include <string>
#include <vector>

namespace tarvex::app {

// Who this process is: set once at start, read by the parts that start a
// copy of the program as a child process.
struct ProcessIdentity {
  bool packaged = false;
  std::string executable_path;  // the running executable (/proc/self/exe)
};
const ProcessIdentity& process_identity();

// The process entry shared by the console and the window executables:
// fixes the process identity, dispatches on the run mode and returns the
// process exit code. No failure escapes it.
int run_main(int argc, char** argv);

// The dispatch on the words after the program name; prog names the program in
// usage texts.
int dispatch(const std::string& prog, const std::vector<std::string>& words);

}  // namespace tarvex::app
