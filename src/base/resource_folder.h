#pragma once
// Where the program's resource files live (pictures, icons, guides): the
// folder "tarvex-data/resources" beside the running executable
// (/proc/self/exe), found once and kept for the process. The build copies
// resources/ there for the programs and for the test programs that need it,
// so the working directory never plays a part. The path is absolute with
// links resolved; nothing here checks that a file exists.
#include <string>

namespace tarvex::base {

const std::string& resource_folder();

}  // namespace tarvex::base
