// The CPT interpretation dialog on the driven example with the sounding
// under Xvfb, one picture per tab and chart, for a person to look at:
// build/artifacts/cpt-interpretation-*.png. Skipped offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "cpt/cpt_import.h"
#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"

namespace tarvex::ui {
namespace {

using base::Json;

TEST(CptShot, EachTabAndChart) {
  // The application must exist before its platform name is asked for on the next line.
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  testing::ScratchUserEnvironment env;
  Json p = model::example_project("driven");
  std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/examples/sounding.csv");
  std::stringstream text;
  text << in.rdbuf();
  cpt::ReadSettings s;
  s.first_row = 2;
  p["cpt"] = Json::array();
  for (const cpt::Reading& r : cpt::read(text.str(), s).rows)
    p["cpt"].push_back({{"depth", r.depth}, {"qc", r.qc}, {"fs", r.fs}, {"u2", r.u2}});

  CptInterpretDialog d(p);
  // grabWindow copies what is on the screen, so the window has to be exposed before the first
  // picture.
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  auto shoot = [&](const char* name) {
    // Waiting runs the event loop for 200 ms, so that the repaint after a tab or chart change
    // reaches the screen before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(d.screen()->grabWindow(d.winId()).save(
        testing::artifact_path(QString("cpt-interpretation-%1.png").arg(name))));
  };
  shoot("profile");
  d.findChild<QTabWidget*>("view_tabs")->setCurrentIndex(1);
  // The names stand in the order of the chart_choice entries: the index of the loop picks both.
  const char* charts[] = {"chart-1986", "chart-2010", "chart-normalized"};
  for (int mode = 0; mode < 3; ++mode) {
    d.findChild<QComboBox*>("chart_choice")->setCurrentIndex(mode);
    shoot(charts[mode]);
  }
  d.findChild<QTabWidget*>("view_tabs")->setCurrentIndex(2);
  shoot("data");
  // A sounding file that did not open would leave no readings and still give pictures, so this
  // asks for more than ten interpreted rows.
  EXPECT_GT(d.interpretation().size(), 10u);
  d.reject();
}

}  // namespace
}  // namespace tarvex::ui
