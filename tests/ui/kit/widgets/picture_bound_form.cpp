// A loading step as users meet it: a bound form with one refused number, a
// greyed input showing its reason, a caption and the loading guide following
// the chosen direction and control. Shown for real under Xvfb and saved as
// build/artifacts/bound-form.png for a person to look at; nothing is compared
// by pixels. Offscreen, where no tooltip window can be shot, it skips itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "support/styled_app.h"
#include "ui/kit/forms/section_header.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/use_greying.h"

using namespace tarvex::ui;
using tarvex::base::Json;

// Drives one dialog from typing to screenshot. The form, its callback and the checks all share
// `draft`, so a stored value shows up both in the guide and in the assertions. Typing and the
// checks on it come before the dialog is shown; the later steps only prepare and crop the picture.
TEST(BoundFormPicture, LoadingStep) {
  tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";

  QDialog dialog;
  dialog.setWindowTitle("Loading");
  auto* page = new QVBoxLayout(&dialog);
  page->addWidget(section_header("Loading", "Direction, control and increments"));

  Json draft = {{"direction", "Uplift"}, {"control", "Tip movement"}, {"load", 1200.0},
                {"increments", 40},      {"movement", 50.0},          {"factor", 0.7}};
  auto [box, inside] = group("Load path");
  // The callback captures this variable by reference, so it sees the guide assigned further down.
  // Until then the pointer is null and the callback must do nothing.
  GuideSlot* guide = nullptr;
  auto* form = new BoundForm(
      draft,
      {{{"key", "direction"},
        {"label", "Load direction"},
        {"choices", {"Compression", "Uplift", "Signed"}}},
       {{"key", "control"}, {"label", "Control"}, {"choices", {"Head load", "Tip movement"}}},
       {{"key", "load"}, {"label", "Largest head load"}, {"unit", "force"}, {"lo", 0}},
       {{"key", "increments"}, {"label", "Increments"}, {"kind", "int"}, {"lo", 1}, {"hi", 10000}},
       {{"key", "movement"}, {"label", "Largest tip movement"}, {"unit", "movement"}, {"lo", 0}},
       {{"key", "factor"}, {"label", "Resistance factor"}, {"lo", 0}, {"hi", 1}}},
      "SI", [&] {
        if (guide) {
          guide->set_context(QString::fromStdString(draft["direction"].get<std::string>()) +
                             " \u00b7 " +
                             QString::fromStdString(draft["control"].get<std::string>()));
        }
      });
  inside->addWidget(form);
  inside->addWidget(
      caption("Values are in display units. The load path of pile <P-1> is "
              "followed until the largest movement is reached."));
  auto* body = new QHBoxLayout;
  body->addWidget(box, 1);
  // Starts on a context that differs from the draft's Uplift and Tip movement. The artwork check
  // below therefore passes only if the callback has run and moved the guide on.
  guide = new GuideSlot("I-05", "Compression \u00b7 Head load");
  guide->setMinimumWidth(300);
  body->addWidget(guide, 0, Qt::AlignTop);
  page->addLayout(body);
  page->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));

  apply_use(*form, {{"factor", "Only the LRFD design basis reads the resistance factor."}});
  auto* load = qobject_cast<QLineEdit*>(form->widget("load"));
  load->selectAll();
  // The first key replaces the selected text. "-" is not yet a number, and "-1" to "-1200" lie
  // below the lower bound 0, so no step is stored and the draft keeps 1200.0. Refused keystrokes
  // still run the callback, which updates the guide.
  QTest::keyClicks(load, "-1200");
  EXPECT_FALSE(form->valid());
  EXPECT_EQ(draft["load"], 1200.0);
  EXPECT_EQ(guide->art()->artwork_name(), "loading-uplift-movement");

  dialog.resize(900, 420);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::qWait(150);

  // The greyed input's reason, as its tooltip shows it.
  QWidget* factor = form->widget("factor");
  EXPECT_FALSE(factor->isEnabled());
  // No mouse hovers here, so the tooltip is opened by hand, in global coordinates, to the right of
  // the editor.
  QToolTip::showText(factor->mapToGlobal(QPoint(factor->width() + 40, -4)), factor->toolTip(),
                     factor);
  QTest::qWait(300);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // Window 0 means the whole screen. The tooltip is a top-level window of its own, so grabbing
  // just the dialog would leave it out.
  const QImage shot = screen->grabWindow(0).toImage();
  QRect area = dialog.frameGeometry();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // QTipLabel is private to Qt, so it can only be recognised by class name. Uniting the
    // rectangles widens the crop to hold the tooltip where it sticks out of the dialog.
    if (top->inherits("QTipLabel") && top->isVisible()) area = area.united(top->geometry());
  }
  // Clipped to the screenshot because QImage::copy pads whatever lies outside the image with blank
  // pixels.
  const QImage out = shot.copy(area.intersected(shot.rect()));
  ASSERT_FALSE(out.isNull());
  EXPECT_TRUE(out.save(tarvex::testing::artifact_path("bound-form.png")));
}
