#pragma once
// An Office Open XML package made in memory: named parts zipped with libzip
// into one byte string, which the caller writes out with every write
// checked. Nothing touches the disk here.
#include <string>
#include <vector>

namespace tarvex::report {

struct PackagePart {
  std::string name;  // path inside the package, "word/document.xml"
  std::string bytes;
  bool compress = true;  // PNG pictures are stored as they are: deflate gains nothing
};

// The zip archive of parts, in their order. Fails with ValueError naming
// libzip's reason (out of memory, in practice).
std::string zip_package(const std::vector<PackagePart>& parts);

}  // namespace tarvex::report
