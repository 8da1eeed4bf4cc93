#pragma once
// Office files opened by LibreOffice headless, as a checking engineer's
// spreadsheet and word processor open them: each converted to PDF in one
// run, with a profile of its own under the build folder so that parallel
// tests never share one. LibreOffice says nothing through its exit code when
// it refuses a file ("source file could not be loaded"): a refused file is
// one without its PDF.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace tarvex::report::testing {

inline bool libreoffice_installed() {
  return tarvex::testing::run_process({"sh", "-c", "command -v soffice"}).exit_code == 0;
}

struct Converted {
  std::vector<std::filesystem::path> pdfs;  // one per file, "" when refused
  std::string output;                       // what LibreOffice said
};

// Converts files (of distinct stems) to PDF in folder.
inline Converted convert_to_pdf(const std::vector<std::filesystem::path>& files,
                                const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path profile =
      fs::path(TARVEX_BINARY_DIR) / "office-profiles" / std::to_string(::getpid());
  fs::create_directories(profile);
  // Both its streams, in the order written.
  std::vector<std::string> argv{"sh",
                                "-c",
                                "exec \"$@\" 2>&1",
                                "sh",
                                "soffice",
                                "-env:UserInstallation=file://" + profile.native(),
                                "--headless",
                                "--convert-to",
                                "pdf",
                                "--outdir",
                                folder.native()};
  for (const fs::path& f : files) argv.push_back(f.native());
  Converted out;
  out.output = tarvex::testing::run_process(argv).output;
  std::error_code ec;
  fs::remove_all(profile, ec);
  for (const fs::path& f : files) {
    fs::path pdf = folder / f.filename().replace_extension(".pdf");
    out.pdfs.push_back(fs::exists(pdf) && fs::file_size(pdf) > 0 ? pdf : fs::path());
  }
  return out;
}

}  // namespace tarvex::report::testing
