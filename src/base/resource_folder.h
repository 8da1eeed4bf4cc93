#pragma once
// Where the program's resource files live (pictures, icons, guides), found
// once from the running executable (/proc/self/exe) and kept for the process:
// - in a build, the folder "tarvex-data/resources" beside the executable (the
//   build copies resources/ there for the programs and for the test programs
//   that need it);
// - once installed, "../share/tarvex" from the executable's folder
//   (<prefix>/bin/tarvex finds <prefix>/share/tarvex).
// The first that is a folder wins; when neither is, the build's place is
// named, so a missing picture says where it was looked for. The working
// directory never plays a part. The path is absolute with links resolved.
#include <optional>
#include <string>

namespace tarvex::base {

const std::string& resource_folder();

// The rule above for an executable's folder, for tests.
std::string resource_folder_beside(const std::string& executable_folder);

// When neither place is a folder, the sentence that says where the program
// looked: "The program's resources (pictures, icons, guides) are missing:
// neither <prefix>/share/tarvex nor <bin>/tarvex-data/resources is a folder.
// The installation is incomplete."; else nothing.
std::optional<std::string> missing_resources_beside(const std::string& executable_folder);
// The same for the running program, worked out once.
const std::optional<std::string>& missing_resources();

}  // namespace tarvex::base
