// Every workbook and Word document of the test projects opened by
// LibreOffice headless, as a checking engineer's office programs open them:
// a file it refuses (an illegal sheet name is enough) fails the test. The
// projects: the three examples, the driven pile with 100 load cases, in US
// units and with two and three sections, the sample report, and a report
// whose project name and table titles hold every character a sheet name
// may not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "report/builder.h"
#include "report/content/number_projects.h"
#include "report/docx.h"
#include "report/office/fixtures.h"
#include "report/office/libreoffice.h"
#include "report/snapshot.h"
#include "report/xlsx.h"
#include "support/files.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

// A report of the test projects by name, with its title.
std::pair<Document, std::string> report_named(const std::string& name) {
  if (name == "sample") {
    Snapshot sample = read_snapshot(std::string(TARVEX_TEST_DATA) + "/report/sample.json");
    return {std::move(sample.report), sample.title};
  }
  if (name == "forbidden") return {testing::forbidden_names_report(), testing::FORBIDDEN_TITLE};
  for (const testing::NumberProject& p : testing::number_projects())
    if (p.name == name) return {testing::number_document(p), report_title(p.project)};
  throw std::out_of_range(name);
}

// One file a test each: the 100 load cases take LibreOffice over a minute
// per file, and the others run beside them.
struct OfficeFile {
  std::string project;
  std::string extension;  // "xlsx" or "docx"
};

void PrintTo(const OfficeFile& file, std::ostream* os) { *os << file.project << "." << file.extension; }

class LibreOfficeOpens : public ::testing::TestWithParam<OfficeFile> {};

TEST_P(LibreOfficeOpens, TheReportOfATestProject) {
  if (!testing::libreoffice_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  tarvex::testing::qt_app();
  const auto& [project, extension] = GetParam();
  const tarvex::testing::ScratchFolder folder;
  const auto [report, title] = report_named(project);
  const fs::path file = folder / (project + "." + extension);
  if (extension == "xlsx") export_xlsx(report, file, title);
  else write_docx(report, file.native(), title);
  const testing::Converted converted = testing::convert_to_pdf({file}, folder.path());
  EXPECT_FALSE(converted.pdfs.at(0).empty())
      << "LibreOffice refused " << file.filename() << ":\n"
      << converted.output;
}

std::vector<OfficeFile> office_files() {
  std::vector<OfficeFile> out;
  std::vector<std::string> projects{"sample", "forbidden"};
  for (const testing::NumberProject& p : testing::number_projects()) projects.push_back(p.name);
  for (const std::string& p : projects)
    for (const char* extension : {"xlsx", "docx"}) out.push_back({p, extension});
  return out;
}

INSTANTIATE_TEST_SUITE_P(TestProjects, LibreOfficeOpens, ::testing::ValuesIn(office_files()),
                         [](const ::testing::TestParamInfo<OfficeFile>& info) {
                           std::string name = info.param.project + "_" + info.param.extension;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace tarvex::report
