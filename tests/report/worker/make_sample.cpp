// Not a test: writes tests/data/report/sample.json, the snapshot of
// sample_report(), indented so that a person can read and edit it.
// Run: build/tests/report/worker/tarvex_make_report_sample tests/data/report/sample.json
#include <fstream>
#include <iostream>

#include "base/json.h"
#include "sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvex_make_report_sample OUTPUT.json\n";
    return 2;
  }
  using namespace tarvex;
  const std::string line =
      report::snapshot_text(report::testing::sample_report(), report::testing::SAMPLE_TITLE);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << base::write_project_text(base::read_json(line)) << "\n";
  return out ? 0 : 1;
}
