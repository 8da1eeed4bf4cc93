// A process that already runs a Qt application without widgets: reports
// are refused with a sentence, the other exports still work.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "model/examples.h"
#include "script/report_service.h"
#include "script/session.h"
#include "support/files.h"
#include "support/user_env.h"
#include "ui/window/report/report_service.h"

namespace tarvex::ui {
namespace {

TEST(CoreApplication, ReportsNeedAWidgetApplication) {
  static int argc = 1;
  static char name[] = "core";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  tarvex::testing::ScratchUserEnvironment env;
  tarvex::testing::ScratchFolder scratch;
  script::set_report_service(command_report_service());
  script::Session s(model::example_project("driven"));
  const std::string sentence = "Reports need a widget application; export from a new process.";
  EXPECT_EQ(s.command("report").text, sentence);
  EXPECT_EQ(s.command("export '" + (scratch / "r.pdf").native() + "'").text, sentence);
  EXPECT_TRUE(s.command("run").ok);
  EXPECT_TRUE(s.command("export '" + (scratch / "r.json").native() + "'").ok);
  script::set_report_service(nullptr);
}

}  // namespace
}  // namespace tarvex::ui
