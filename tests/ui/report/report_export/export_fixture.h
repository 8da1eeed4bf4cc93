#pragma once
// Surroundings of the export tests: one offscreen application, a scratch
// per-user folder whose TMPDIR takes the snapshot folders, the built console
// program as the report worker, small stand-in workers written as shell
// scripts, and a watch on the busy dialogs shown while an export runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "report/document.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "ui/report/report_export.h"

namespace tarvex::testing {

namespace fs = std::filesystem;

// A small report: a cover table and one numeric table.
inline report::Document small_report(report::Cell cell = report::Num{12.5, "12.5"}) {
  report::Document r;
  r.push_back(
      {"project", "Project", {report::Table{"Project", {"Field", "Value"}, {{"Name", "Pier 4"}}}}});
  r.push_back({"section-1",
               "Loads",
               {report::Paragraph{"Loads of the pile."},
                report::Table{"Loads", {"Case", "Load (kN)"}, {{std::string("Service"), cell}}}}});
  return r;
}

// Folders whose names begin with prefix in folder.
inline std::vector<std::string> left_in(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().native().starts_with(prefix)) out.push_back(e.path().filename());
  return out;
}

// Records the labels of busy dialogs seen visible while an export runs (a
// 10 ms poll that runs in the export's own nested loops).
class DialogWatch {
 public:
  DialogWatch() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) {
          const std::string label = d->labelText().toStdString();
          if (seen.empty() || seen.back() != label) seen.push_back(label);
          if (on_visible) on_visible(*d);
        }
    });
    timer_.start();
  }
  std::vector<std::string> seen;
  std::function<void(QProgressDialog&)> on_visible;

 private:
  QTimer timer_;
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    ui::set_report_worker_program(TARVEX_CLI);
  }
  void TearDown() override { ui::set_report_worker_program(""); }

  // A stand-in worker: a shell script given the worker's four arguments
  // ($1 --report-worker, $2 snapshot, $3 output, $4 extension).
  std::string script(const std::string& name, const std::string& body) {
    const fs::path path = scratch / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.native();
  }
  fs::path tmp() const { return env.root() / "tmp"; }
  // No temporary folder of an export is left anywhere.
  void expect_no_leftovers() {
    EXPECT_EQ(left_in(scratch.path(), ui::EXPORT_FOLDER_PREFIX), std::vector<std::string>{});
    EXPECT_EQ(left_in(tmp(), ui::SNAPSHOT_FOLDER_PREFIX), std::vector<std::string>{});
  }

  ScratchUserEnvironment env;
  ScratchFolder scratch;
};

}  // namespace tarvex::testing
