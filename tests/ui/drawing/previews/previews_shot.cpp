// Both previews shown for real under Xvfb, for each example project and for
// tests/data/ui/drawing.tvxp (a tapered circle, a rectangle, an H section and
// a pipe), left in build/artifacts for a person to look at:
//   pile-preview-<project>.png (and -us.png in feet and inches),
//   section-preview-<shape>.png for the shapes of drawing.tvxp,
//   section-preview-<example>-circular.png for the examples' sections.
// Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <string>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/styled_app.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/drawing/section_preview/section_preview.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

class DraftOwner : public PilePreviewOwner {
 public:
  DraftOwner(Json d, std::string u) : draft(std::move(d)), units(std::move(u)) {}
  PileView proj() const override { return pile_view(draft, units); }
  Json draft;
  std::string units;
};

// "H section" -> "h-section".
QString slug(const std::string& text) {
  return QString::fromStdString(text).toLower().replace(' ', '-');
}

void show_and_save(QWidget& w, QSize size, const QString& file_name) {
  ASSERT_TRUE(fixture::shown_at(w, size));
  QTest::qWait(50);
  EXPECT_TRUE(tarvex::testing::save_artifact(w, file_name)) << file_name.toStdString();
}

void shoot_pile(const Json& project, const std::string& units, const QString& file_name) {
  DraftOwner owner(model::convert(project, units), units);
  PilePreview preview(owner);
  show_and_save(preview, QSize(196, 250), file_name);
}

void shoot_section(Json row, const QString& file_name) {
  SectionPreview preview(row);
  show_and_save(preview, QSize(250, 300), file_name);
}

bool has_display() {
  tarvex::testing::styled_app();
  return QGuiApplication::platformName() != "offscreen";
}

TEST(PreviewShots, Examples) {
  if (!has_display()) GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  for (const char* name : {"driven", "drilled", "downdrag"}) {
    const Json project = model::example_project(name);
    shoot_pile(project, "SI", QString("pile-preview-%1.png").arg(name));
    const Json draft = model::convert(project, "SI");
    shoot_section(draft["sections"][0], QString("section-preview-%1-circular.png").arg(name));
  }
  shoot_pile(model::example_project("driven"), "US", "pile-preview-driven-us.png");
}

TEST(PreviewShots, FourShapes) {
  if (!has_display()) GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  const Json project = model::load_project(TARVEX_TEST_DATA "/ui/drawing.tvxp");
  shoot_pile(project, "SI", "pile-preview-drawing.png");
  shoot_pile(project, "US", "pile-preview-drawing-us.png");
  const Json draft = model::convert(project, "SI");
  for (const Json& row : draft["sections"])
    shoot_section(row, "section-preview-" + slug(row["shape"].get<std::string>()) + ".png");
  Json manual = draft["sections"][0];
  manual["shape"] = "User defined";
  shoot_section(manual, "section-preview-user-defined.png");
  Json blank = model::section();
  shoot_section(blank, "section-preview-empty.png");
  DraftOwner none(Json{{"sections", Json::array()}}, "SI");
  PilePreview empty(none);
  show_and_save(empty, QSize(196, 250), "pile-preview-empty.png");
}

}  // namespace
}  // namespace tarvex::ui
