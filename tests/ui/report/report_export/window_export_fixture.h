#pragma once
// A window test whose report exports run the built console program as the
// report worker, with a scratch folder for the exported files.
#include "support/files.h"
#include "ui/report/report_export.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::testing {

class WindowExportTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ui::set_report_worker_program(TARVEX_CLI);
  }
  void TearDown() override {
    ui::set_report_worker_program("");
    WindowTest::TearDown();
  }
  ScratchFolder scratch;
};

}  // namespace tarvex::testing
