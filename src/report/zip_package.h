#pragma once
// An Office Open XML package: named parts zipped with libzip, into one byte
// string (zip_package) or into a file (write_package). A part is bytes
// already made, or made as it is written (produce): then it never stands
// whole in memory, and the package holds only what libzip needs at a time.
#include <functional>
#include <string>
#include <vector>

namespace tarvex::report {

struct PackagePart {
  std::string name;  // path inside the package, "word/document.xml"
  std::string bytes;
  bool compress = true;  // PNG pictures are stored as they are: deflate gains nothing
  // When set, the part's bytes: each call gives the next piece of them, an
  // empty piece at their end. Parts are made in their order, each once.
  std::function<std::string()> produce = {};
};

// The zip archive of parts, in their order. Fails with InputError naming
// libzip's reason (out of memory, in practice); a failure of a part's
// produce passes through as it was raised.
std::string zip_package(std::vector<PackagePart>& parts);

// The same written to path (created or truncated), flushed to the disk.
// Failures of the system are base::SystemCallError.
void write_package(std::vector<PackagePart>& parts, const std::string& path);

}  // namespace tarvex::report
