#pragma once
#include <string>
#include <vector>

namespace tarvex::app {

// Analyses one project file and writes the result as one line of JSON:
// check_run({project, target}). Returns 0 when the result is written, 3 when
// reading or analysing failed or memory ran out (the message goes to target +
// ".err"), 1 when the arguments are wrong or a file cannot be written (nothing
// is written then). Both files are written whole or not at all; a link at
// either path is replaced, a folder, pipe or device refused. Writing one file
// removes the other left by an earlier run.
int check_run(const std::vector<std::string>& args);

}  // namespace tarvex::app
