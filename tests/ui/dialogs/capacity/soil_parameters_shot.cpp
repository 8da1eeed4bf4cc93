// The four pages of "Axial Soil Parameters" for the driven example's clay,
// with the inputs its project does not read greyed, side by side under Xvfb
// in build/artifacts/axial-soil-parameters.png for a person to look at.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include "model/drafts.h"
#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"

namespace tarvex::ui {
namespace {

TEST(SoilParametersShot, FourPagesWithGreyedInputs) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  base::Json draft = model::convert(model::example_project("driven"), "SI");
  draft["capacity"]["methods"] = {"API", "FHWA", "ICP"};
  SoilEngineDialog d(draft["materials"][0], "SI", nullptr, draft);
  d.findChild<QCheckBox*>("gradient")->setChecked(true);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  std::vector<QPixmap> shots;
  for (int i = 0; i < d.findChild<QTabWidget*>("soil_parameter_tabs")->count(); ++i) {
    d.findChild<QTabWidget*>("soil_parameter_tabs")->setCurrentIndex(i);
    QTest::qWait(80);
    shots.push_back(d.grab());
  }
  const int w = shots[0].width(), h = shots[0].height();
  QPixmap sheet(w * 2, h * 2);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int i = 0; i < 4; ++i) painter.drawPixmap((i % 2) * w, (i / 2) * h, shots[i]);
  painter.end();
  EXPECT_TRUE(sheet.save(testing::artifact_path("axial-soil-parameters.png")));
}

}  // namespace
}  // namespace tarvex::ui
