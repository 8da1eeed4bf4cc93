// A sheet of every picture of the program, shown for real under Xvfb and
// saved as build/artifacts/artwork-sheet.png for a person to check that each
// reads as what its name says. Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include "names.h"
#include "support/styled_app.h"
#include "ui/kit/artwork/artwork.h"
#include "ui/kit/artwork/vector_art.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/common/toolkit_icons.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

using namespace tarvex::testing;

QLabel* picture(const QPixmap& pixmap, const QString& background) {
  auto* label = new QLabel;
  label->setPixmap(pixmap);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(40, 40);
  label->setStyleSheet("background-color: " + background + ";");
  return label;
}

QLabel* caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName("Caption");
  label->setAlignment(Qt::AlignCenter);
  return label;
}

TEST(ArtworkSheet, EveryPicture) {
  styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the sheet needs a display (it runs under Xvfb)";

  QWidget sheet;
  sheet.setObjectName("DialogBody");
  sheet.setAttribute(Qt::WA_StyledBackground);
  auto* page = new QVBoxLayout(&sheet);

  auto* glyphs = new QGridLayout;
  int column = 0;
  for (const char* name : TOOLKIT_GLYPHS) {
    glyphs->addWidget(picture(load_icon(name, LIGHT.text("text"), 18).pixmap(18, 18), "#FFFFFF"), 0,
                      column, Qt::AlignCenter);
    glyphs->addWidget(picture(load_icon(name, "#FFFFFF", 18).pixmap(18, 18), LIGHT.text("accent")),
                      1, column, Qt::AlignCenter);
    glyphs->addWidget(caption(name), 2, column);
    ++column;
  }
  page->addLayout(glyphs);

  auto* steps = new QGridLayout;
  column = 0;
  for (const auto& step : kAxialSteps) {
    const QIcon icon = artwork::load_icon(step.name, step.color, 18);
    steps->addWidget(picture(icon.pixmap(QSize(18, 18), QIcon::Normal, QIcon::Off), "#FFFFFF"), 0,
                     column, Qt::AlignCenter);
    steps->addWidget(picture(icon.pixmap(QSize(18, 18), QIcon::Normal, QIcon::On), "#FFFFFF"), 0,
                     column + 1, Qt::AlignCenter);
    steps->addWidget(caption(step.name), 1, column, 1, 2);
    column += 2;
  }
  page->addLayout(steps);

  auto* guides = new QGridLayout;
  int index = 0;
  for (const char* name : GUIDES) {
    auto* art = new artwork::VectorArt(name);
    art->setFixedSize(250, 106);
    art->setStyleSheet("background-color: #FFFFFF;");
    art->setAttribute(Qt::WA_StyledBackground);
    guides->addWidget(art, (index / 6) * 2, index % 6);
    guides->addWidget(caption(name), (index / 6) * 2 + 1, index % 6);
    ++index;
  }
  page->addLayout(guides);

  auto* brand = new QHBoxLayout;
  auto* logo = new artwork::VectorArt("logo", "brand");
  logo->setFixedSize(360, 108);
  brand->addWidget(logo);
  auto* splash = new QLabel;
  splash->setPixmap(
      QPixmap(RES() + "/brand/splash.png").scaledToWidth(420, Qt::SmoothTransformation));
  brand->addWidget(splash);
  brand->addWidget(picture(artwork::app_icon().pixmap(32, 32), "#FFFFFF"));
  brand->addStretch();
  page->addLayout(brand);

  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  QTest::qWait(100);
  const QPixmap shot = sheet.grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 1400);
  EXPECT_TRUE(shot.save(artifact_path("artwork-sheet.png")));
}

}  // namespace
}  // namespace tarvex::ui
