// Fitting a dialog to its screen (the arithmetic alone, then a real dialog)
// and the scrolling body that keeps the footer in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <set>

#include "support/qt_app.h"
#include "ui/kit/forms/helpers.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"

using namespace tarvex::ui;

namespace {

// Checks dialog sizing at two levels: tables of plain numbers go through fitted_bounds, grown_size
// and followed_height, and live dialogs go through the functions that resize real windows. The
// same limits run through both: a dialog may be as large as the available area less 48 in width
// and 72 in height, but the limit never drops below 300 x 240, and fitting keeps the frame 12 from
// the edges where it can. The suite's set-up gets the styled application before the first test,
// since widgets cannot exist without a QApplication. The live tests show the dialog before they
// fit it, because layouts and window frames are settled only then.
class Bounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tarvex::testing::styled_app(); }
};

// Both bounds list the minimum, the size and the frame, in that order. The frame includes the
// window's decorations: a size of 1000 x 700 in a frame of 1016 x 739 means 16 and 39 for borders
// and title, which stay the same when the size shrinks.
struct Case {
  const char* edge;
  QRect available;
  DialogBounds before;
  DialogBounds after;
};

}  // namespace

// Worked through for the laptop: the height limit is 728 - 72 = 656, so 800 loses 144 and the
// frame goes from 839 to 695. QRect::bottom() is the last row inside, 727, so the top becomes 727
// - 12 - 695 = 20. The left and top margins win when both sides cannot be kept: a frame 1052 wide
// in an area of 1000 starts at 12 and sticks out on the right.
TEST_F(Bounds, Arithmetic) {
  const Case cases[] = {
      {"fits already: nothing changes",
       QRect(0, 0, 1920, 1040),
       {QSize(0, 0), QSize(1000, 700), QRect(100, 100, 1016, 739)},
       {QSize(0, 0), QSize(1000, 700), QRect(100, 100, 1016, 739)}},
      {"too tall for a laptop: shrunk, then pulled in at the top-left",
       QRect(0, 0, 1366, 728),
       {QSize(900, 800), QSize(900, 800), QRect(0, 60, 916, 839)},
       {QSize(900, 656), QSize(900, 656), QRect(12, 20, 916, 695)}},
      {"sticks out on the right: pulled back, y kept",
       QRect(0, 0, 1366, 728),
       {QSize(400, 300), QSize(900, 500), QRect(600, 100, 916, 539)},
       {QSize(400, 300), QSize(900, 500), QRect(437, 100, 916, 539)}},
      {"tiny screen: the limit's floor is 300 x 240",
       QRect(0, 0, 320, 260),
       {QSize(400, 400), QSize(500, 500), QRect(0, 0, 500, 500)},
       {QSize(300, 240), QSize(300, 240), QRect(12, 12, 300, 240)}},
      {"task bar on the left",
       QRect(48, 0, 1872, 1040),
       {QSize(0, 0), QSize(600, 400), QRect(0, 100, 616, 439)},
       {QSize(0, 0), QSize(600, 400), QRect(60, 100, 616, 439)}},
      {"panel at the top, below the bottom edge",
       QRect(0, 30, 1280, 994),
       {QSize(200, 100), QSize(600, 400), QRect(100, 900, 600, 400)},
       {QSize(200, 100), QSize(600, 400), QRect(100, 611, 600, 400)}},
      {"frame wider than the area allows: the left margin wins",
       QRect(0, 0, 1000, 800),
       {QSize(0, 0), QSize(1200, 500), QRect(300, 50, 1300, 540)},
       {QSize(0, 0), QSize(952, 500), QRect(12, 50, 1052, 540)}},
      {"minimum never raised, size never enlarged",
       QRect(0, 0, 1920, 1040),
       {QSize(10, 10), QSize(50, 40), QRect(500, 500, 50, 40)},
       {QSize(10, 10), QSize(50, 40), QRect(500, 500, 50, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    const DialogBounds got = fitted_bounds(c.available, c.before);
    EXPECT_EQ(got.minimum, c.after.minimum);
    EXPECT_EQ(got.size, c.after.size);
    EXPECT_EQ(got.frame, c.after.frame);
  }
}

TEST_F(Bounds, RealDialogOnTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect a = screen->availableGeometry();
  const int limit_w = std::max(300, a.width() - 48);
  const int limit_h = std::max(240, a.height() - 72);

  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLineEdit("A dialog larger than its screen"));
  // The minimum is too wide but not too high, so the fit must lower its width to the limit and
  // leave the 100 alone. Were the minimum kept, Qt would refuse the smaller width.
  dialog.setMinimumSize(a.width() + 100, 100);
  dialog.resize(a.width() + 300, a.height() + 200);
  dialog.move(a.left() - 150, a.top() + 40);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  fit_dialog(&dialog);

  EXPECT_EQ(dialog.minimumSize(), QSize(limit_w, 100));
  EXPECT_EQ(dialog.size(), QSize(limit_w, limit_h));
  const QRect frame = dialog.frameGeometry();
  EXPECT_GE(frame.left(), a.left() + 12);
  EXPECT_GE(frame.top(), a.top() + 12);
  // The 48 and 72 taken off the size cover the two margins of 12 and leave 24 and 48 for the
  // window's decorations. Larger decorations, or a screen so small that the 300 x 240 floor
  // applies, would break these two checks.
  EXPECT_LE(frame.right(), a.right() - 12);
  EXPECT_LE(frame.bottom(), a.bottom() - 12);
  EXPECT_TRUE(tarvex::testing::save_artifact(dialog, "fitted-dialog.png"));

  // Fitting again changes nothing.
  const QRect geometry = dialog.geometry();
  fit_dialog(&dialog);
  EXPECT_EQ(dialog.geometry(), geometry);
}

// Width and height are treated apart: each becomes the need, capped at the limit, but never less
// than it is now. On the 1366 x 728 screen a need of 1500 x 800 is capped at 1318 x 656; a dialog
// of 1400 x 700 is past that already and stays.
TEST_F(Bounds, GrowingArithmetic) {
  const struct {
    const char* edge;
    QRect available;
    QSize now, need, grown;
  } cases[] = {
      {"needs more: grows to it", QRect(0, 0, 1920, 1040), {300, 380}, {311, 380}, {311, 380}},
      {"needs less: keeps its size", QRect(0, 0, 1920, 1040), {950, 650}, {700, 500}, {950, 650}},
      {"needs more than the screen: the fitting limit",
       QRect(0, 0, 1366, 728),
       {900, 600},
       {1500, 800},
       {1318, 656}},
      {"already beyond the limit: never shrunk here",
       QRect(0, 0, 1366, 728),
       {1400, 700},
       {1500, 800},
       {1400, 700}},
      {"tiny screen: the floor", QRect(0, 0, 320, 260), {200, 200}, {400, 400}, {300, 240}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(grown_size(c.available, c.now, c.need), c.grown);
  }
}

// The height less the viewport is what the rest of the dialog takes, and the body's need is added
// to it: 720 - 560 + 300 = 460. The result is capped by the screen, where 600 - 440 + 900 = 1060
// becomes 720 - 72 = 648, and raised to the minimum, where 500 - 340 + 0 = 160 becomes 200.
TEST_F(Bounds, FollowingArithmetic) {
  const struct {
    const char* edge;
    QRect available;
    int now, viewport, need, minimum, followed;
  } cases[] = {
      {"a short body: the empty room goes", QRect(0, 0, 1366, 768), 720, 560, 300, 150, 460},
      {"a longer body: grows by what it lacks", QRect(0, 0, 1366, 768), 460, 300, 380, 150, 540},
      {"as tall as it needs: unchanged", QRect(0, 0, 1366, 768), 500, 340, 340, 150, 500},
      {"taller than the screen: the fitting limit", QRect(0, 0, 1280, 720), 600, 440, 900, 150,
       648},
      {"an empty body: the dialog's minimum", QRect(0, 0, 1366, 768), 500, 340, 0, 200, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(followed_height(c.available, c.now, c.viewport, c.need, c.minimum), c.followed);
  }
}

// A dialog whose scrolled body and whose buttons need more than the size it
// was given grows to them: the body stops scrolling and the buttons' texts
// show whole.
TEST_F(Bounds, ADialogGrowsToItsContents) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  QDialog dialog;
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  for (int i = 0; i < 8; ++i) rows->addWidget(new QLineEdit(QString("Row %1").arg(i)));
  auto* layout = new QVBoxLayout(&dialog);
  QScrollArea* area = scroll_body(body);
  layout->addWidget(area);
  auto* buttons = new QHBoxLayout;
  const QString texts[] = {"Paste from clipboard", "Copy to clipboard"};
  for (const QString& text : texts) {
    auto* b = new QPushButton(text);
    // A push button's default policy does not let a layout go below its size hint, which would
    // keep the texts whole without any growing.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // may be squeezed
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  dialog.resize(120, 120);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The body has to scroll at first, or the check for no scrolling below would prove nothing.
  ASSERT_GT(area->verticalScrollBar()->maximum(), 0);

  fit_dialog_to_contents(&dialog);
  QCoreApplication::processEvents();
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width());
    EXPECT_GE(b->width(), b->sizeHint().width());
  }
  EXPECT_TRUE(screen->availableGeometry().contains(dialog.frameGeometry()));
  // Nothing more to give: growing again changes nothing.
  const QSize size = dialog.size();
  fit_dialog_to_contents(&dialog);
  EXPECT_EQ(dialog.size(), size);
}

// A body that prefers more than the screen lets the dialog have asks what
// it can give up first; a body that fits never asks.
TEST_F(Bounds, AFollowedBodyShortOfRoomGivesUpFirst) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const int limit = std::max(240, screen->availableGeometry().height() - 72);
  const struct {
    const char* edge;
    int tall;      // the body's preferred height at first
    int given_up;  // what it prefers once it gave up (0: it gives up nothing)
    int asked;     // times make_room is asked: once by each fit that lacks room
    bool scrolls;
  } cases[] = {
      {"fits: never asked", limit / 2, 100, 0, false},
      {"too tall, gives up enough", limit + 200, limit / 2, 1, false},
      {"too tall, nothing to give", limit + 200, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    QDialog dialog;
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    auto* part = new QWidget;
    part->setFixedHeight(c.tall);
    rows->addWidget(part);
    auto* layout = new QVBoxLayout(&dialog);
    QScrollArea* area = scroll_body(body);
    layout->addWidget(area);
    layout->addWidget(new QPushButton("OK"));
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    int asked = 0;
    const auto make_room = [&] {
      ++asked;
      // Returning true means that the body now prefers less. A second request finds the part
      // already reduced and returns false, so nobody is told of room that was not gained.
      if (c.given_up == 0 || part->height() == c.given_up) return false;
      part->setFixedHeight(c.given_up);
      return true;
    };
    // Both calls get the same callback, so the count covers them together, along with whatever
    // runs during the wait below.
    follow_body_height(&dialog, area, make_room);
    fit_height_to_body(&dialog, area, make_room);
    QTest::qWait(50);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
    EXPECT_LE(dialog.height(), limit);
    if (!c.scrolls) {
      // The scroll bar check above catches a viewport that is too short; this one catches a
      // viewport more than 1 pixel too tall.
      EXPECT_LE(area->viewport()->height() - body->sizeHint().height(), 1) << "empty room";
    }
  }
}

// The minimum, size and position are all far out of range for an ordinary screen, so falling back
// to some default screen would show up as a change.
TEST_F(Bounds, NoScreenChangesNothing) {
  QDialog dialog;
  dialog.setMinimumSize(5000, 4000);
  dialog.resize(6000, 5000);
  dialog.move(-300, -200);
  const QRect geometry = dialog.geometry();
  fit_dialog(&dialog, nullptr);
  EXPECT_EQ(dialog.minimumSize(), QSize(5000, 4000));
  EXPECT_EQ(dialog.geometry(), geometry);
}

TEST_F(Bounds, ScrollBodyShape) {
  auto* body = new QWidget;
  // The area has no parent, so the test must delete it; the body belongs to the area and goes with
  // it.
  std::unique_ptr<QScrollArea> area(scroll_body(body));
  EXPECT_EQ(area->parent(), nullptr);
  EXPECT_EQ(area->widget(), body);
  EXPECT_TRUE(area->widgetResizable());
  EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(area->minimumSize(), QSize(0, 0));
}

TEST_F(Bounds, TallBodyScrollsDownOnlyAndTabSkipsTheArea) {
  QDialog dialog;
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  std::vector<QLineEdit*> edits;
  for (int i = 0; i < 30; ++i) {
    edits.push_back(new QLineEdit(QString("Row %1 with a rather long text in it").arg(i)));
    edits.back()->setMinimumWidth(250);
    rows->addWidget(edits.back());
  }
  auto* layout = new QVBoxLayout(&dialog);
  QScrollArea* area = scroll_body(body);
  layout->addWidget(area);
  auto* ok = new QPushButton("OK");
  layout->addWidget(ok);
  dialog.resize(200, 240);  // narrower and shorter than the body
  dialog.show();
  // Without an active window focusWidget() returns null, and the Tab loop below would stop at its
  // first ASSERT.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  EXPECT_LT(dialog.height(), body->sizeHint().height());  // the body did not force its height
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(ok->isVisible());

  edits.front()->setFocus();
  std::set<QWidget*> visited;
  // There are 31 expected stops, 30 edits and the OK button, so 40 steps go round once and also
  // catch what comes after the wrap.
  for (int i = 0; i < 40; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    visited.insert(focus);
    EXPECT_NE(focus, area);
    EXPECT_NE(focus, area->viewport());
    EXPECT_NE(focus, area->verticalScrollBar());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  for (QLineEdit* e : edits) EXPECT_TRUE(visited.count(e));
  EXPECT_TRUE(visited.count(ok));
  // A scroll area moves to show the widget that gets the focus, and it can do so sideways even
  // with its horizontal bar hidden.
  EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(tarvex::testing::save_artifact(dialog, "scroll-body.png"));
}
