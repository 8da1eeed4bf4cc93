#pragma once

namespace tarvex::app {

// The process entry shared by the console and the window executables.
// Returns the process exit code.
int run_main(int argc, char** argv);

}  // namespace tarvex::app
