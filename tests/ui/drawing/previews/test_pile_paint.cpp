// The pile preview as a widget: what it reads of its owner, that a paint
// draws the layout of the moment, and where a failing owner's failure goes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/unhandled_failure.h"
#include "support/qt_app.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

using fixture::disc;
using fixture::FakeOwner;
using fixture::pile;

// Paints the widget once, offscreen, through its paintEvent.
void paint_once(QWidget& w) {
  QImage image(w.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  w.render(&image);
}

// Collects what reaches the handler of unhandled failures while it lives.
class CaughtFailures {
 public:
  CaughtFailures()
      : previous_(base::set_unhandled_failure_handler([this](std::exception_ptr f) {
          try {
            std::rethrow_exception(f);
          } catch (const std::exception& e) {
            messages.push_back(e.what());
          }
        })) {}
  ~CaughtFailures() { base::set_unhandled_failure_handler(previous_); }
  std::vector<std::string> messages;

 private:
  base::FailureHandler previous_;
};

TEST(PilePreviewWidget, NameSizeAndUnits) {
  tarvex::testing::qt_app();
  FakeOwner owner;
  PilePreview preview(owner);
  EXPECT_EQ(preview.objectName(), "PilePreview");
  EXPECT_EQ(preview.minimumSize(), QSize(196, 250));
  EXPECT_EQ(preview.win, &owner);
  struct Case {
    const char* units;
    double factor;
  };
  for (const Case c : {Case{"SI", 0.001}, Case{"US", 0.0254}, Case{"metric", 0.0254}}) {
    owner.view.units = c.units;
    EXPECT_EQ(preview.unit_to_meters(), c.factor) << c.units;
  }
}

// Every paint reads the owner afresh: an edit of the draft shows at the next
// layout without telling the preview anything.
TEST(PilePreviewWidget, ReadsTheOwnerAtEveryPaint) {
  tarvex::testing::qt_app();
  FakeOwner owner;
  PilePreview preview(owner);
  preview.resize(196, 250);
  EXPECT_TRUE(preview.pile_layout().empty);
  owner.view = pile({{12.0, disc(600)}, {8.0, disc(400)}});
  const PilePreviewLayout lay = preview.pile_layout();
  EXPECT_FALSE(lay.empty);
  EXPECT_EQ(lay.box_rect, QRectF(10, 26, 131, 207));
  EXPECT_EQ(lay.labels.size(), 3u);
  preview.resize(300, 400);
  EXPECT_EQ(preview.pile_layout().box_rect, QRectF(10, 26, 235, 357));
  CaughtFailures failures;
  paint_once(preview);
  EXPECT_TRUE(failures.messages.empty());
}

class FailingOwner : public PilePreviewOwner {
 public:
  PileView proj() const override { throw tarvex::NotFoundError("Section 2 has no length."); }
};

// The owner's failure ends the paint at its boundary and goes to the handler
// of unhandled failures; nothing escapes into the event loop.
TEST(PilePreviewWidget, FailingOwnerGoesToTheHandler) {
  tarvex::testing::qt_app();
  FailingOwner owner;
  PilePreview preview(owner);
  preview.resize(196, 250);
  CaughtFailures failures;
  EXPECT_NO_THROW(paint_once(preview));
  EXPECT_EQ(failures.messages, (std::vector<std::string>{"Section 2 has no length."}));
  EXPECT_NO_THROW(paint_once(preview));
  EXPECT_EQ(failures.messages.size(), 2u);
}

// The owner built from a draft: a pile whose view cannot be built fails the
// same way when shown.
TEST(PilePreviewWidget, DraftWithoutSections) {
  tarvex::testing::qt_app();
  class DraftOwner : public PilePreviewOwner {
   public:
    PileView proj() const override { return pile_view(draft, "SI"); }
    base::Json draft = base::Json::object();
  } owner;
  PilePreview preview(owner);
  preview.resize(196, 250);
  CaughtFailures failures;
  paint_once(preview);
  EXPECT_EQ(failures.messages, (std::vector<std::string>{"The draft has no sections."}));
  owner.draft["sections"] =
      base::Json::array({{{"shape", "Circular"}, {"length", 2.5}, {"diameter", 500.0}}});
  paint_once(preview);
  EXPECT_EQ(failures.messages.size(), 1u);
  EXPECT_EQ(preview.pile_layout().labels.size(), 2u);
}

}  // namespace
}  // namespace tarvex::ui
