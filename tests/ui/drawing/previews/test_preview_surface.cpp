// The preview surface: a fixed size hint, a fit of the whole drawing at every
// size, no input of its own, and a sentence in place of an empty drawing.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>
#include <memory>

#include "support/styled_app.h"
#include "ui/drawing/preview_surface/preview_surface.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

// The rectangle r of the scene as the viewport shows it.
QRectF on_screen(const QGraphicsView& view, const QRectF& r) {
  return view.viewportTransform().mapRect(r);
}

// A fitted drawing: whole, centered, the same scale both ways, and (with its
// 3 % margin) as large as the viewport allows along one of its sides.
void expect_fitted(const QGraphicsView& view, const QRectF& drawing, const char* what) {
  const QRectF shown = on_screen(view, drawing);
  const QRectF port = view.viewport()->rect();
  EXPECT_DOUBLE_EQ(view.transform().m11(), view.transform().m22()) << what;
  EXPECT_NEAR(shown.center().x(), port.center().x(), 1.0) << what;
  EXPECT_NEAR(shown.center().y(), port.center().y(), 1.0) << what;
  EXPECT_TRUE(port.contains(shown)) << what;
  const double m = 0.03 * std::max(drawing.width(), drawing.height());
  const QRectF grown = on_screen(view, drawing.adjusted(-m, -m, m, m));
  EXPECT_LE(grown.width(), port.width() + 1e-6) << what;
  EXPECT_LE(grown.height(), port.height() + 1e-6) << what;
  // Qt's fit keeps 2 px of its own on each side.
  EXPECT_TRUE(grown.width() >= port.width() - 5 || grown.height() >= port.height() - 5)
      << what << ": " << grown.width() << " x " << grown.height();
}

QGraphicsRectItem* draw_rect(PreviewSurface& s, const QRectF& r) {
  s.scene()->clear();
  QGraphicsRectItem* item = s.scene()->addRect(r, QPen(Qt::NoPen), QBrush(Qt::gray));
  s.scene()->setSceneRect(s.scene()->itemsBoundingRect());
  s.fit_view();
  return item;
}

TEST(PreviewSurface, Settings) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  EXPECT_EQ(s.objectName(), "PlotSurface");
  EXPECT_EQ(s.minimumSize(), QSize(220, 240));
  EXPECT_EQ(s.sizeHint(), QSize(250, 300));
  EXPECT_EQ(s.backgroundBrush().color(), QColor("#FFFFFF"));
  EXPECT_EQ(s.backgroundBrush().style(), Qt::SolidPattern);
  EXPECT_EQ(s.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(s.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(s.dragMode(), QGraphicsView::NoDrag);
  EXPECT_FALSE(s.isInteractive());
  EXPECT_EQ(s.focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(s.renderHints().testFlag(QPainter::Antialiasing));
  EXPECT_EQ(s.parent(), nullptr);
  ASSERT_NE(s.scene(), nullptr);
  EXPECT_TRUE(s.scene()->items().isEmpty());
}

TEST(PreviewSurface, DefaultSentenceOnOneLineAcrossTheBox) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  ASSERT_TRUE(fixture::shown_at(s, QSize(250, 300)));
  s.show_empty();
  const QList<QGraphicsItem*> items = s.scene()->items();
  ASSERT_EQ(items.size(), 1);
  auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(items.front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), "Enter the section dimensions to see the preview.");
  EXPECT_EQ(text->document()->toPlainText(), text->toPlainText());  // no markup read
  EXPECT_EQ(text->defaultTextColor(), QColor("#6F7B85"));
  EXPECT_EQ(text->font().families().value(0), "Segoe UI");
  EXPECT_EQ(text->font().pointSize(), 8);
  EXPECT_EQ(text->document()->lineCount(), 1);
  const QRectF b = text->boundingRect();
  EXPECT_EQ(text->pos(), QPointF(-b.width() / 2, -b.height() / 2));
  EXPECT_EQ(s.scene()->sceneRect(), text->sceneBoundingRect());
  expect_fitted(s, text->sceneBoundingRect(), "sentence");
  // The sentence is far wider than high, so it spans the box's width.
  EXPECT_GT(on_screen(s, text->sceneBoundingRect()).width(), 0.9 * s.viewport()->width());
}

TEST(PreviewSurface, OwnSentenceIsPlainText) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  s.show_empty("<b>Manual</b> & area");
  auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(s.scene()->items().value(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), "<b>Manual</b> & area");
}

TEST(PreviewSurface, EmptySentenceLeavesABlankBoxAndTheViewAsItWas) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  ASSERT_TRUE(fixture::shown_at(s, QSize(250, 300)));
  draw_rect(s, QRectF(-40, -10, 80, 20));
  const QTransform before = s.transform();
  const QRectF scene_rect = s.scene()->sceneRect();
  s.show_empty("");
  EXPECT_TRUE(s.scene()->items().isEmpty());
  EXPECT_EQ(s.transform(), before);
  EXPECT_EQ(s.scene()->sceneRect(), scene_rect);
  s.fit_view();  // an empty scene: nothing changes
  EXPECT_EQ(s.transform(), before);
  s.resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(s.transform(), before);
}

TEST(PreviewSurface, FixedHintWhateverTheDrawing) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  s.show();
  for (const QRectF& r : {QRectF(0, 0, 8000, 5000), QRectF(0, 0, 3, 2), QRectF(-1, -1, 2, 2000)}) {
    draw_rect(s, r);
    EXPECT_EQ(s.sizeHint(), QSize(250, 300)) << r.width() << " x " << r.height();
  }
}

TEST(PreviewSurface, NeverSmallerThanItsMinimum) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  s.resize(100, 100);
  EXPECT_EQ(s.size(), QSize(220, 240));
  s.resize(219, 500);
  EXPECT_EQ(s.size(), QSize(220, 500));
}

TEST(PreviewSurface, RefitsAtEveryResize) {
  tarvex::testing::styled_app();
  PreviewSurface s;
  ASSERT_TRUE(fixture::shown_at(s, QSize(250, 300)));
  const QRectF drawing(-300, -50, 600, 100);
  draw_rect(s, drawing);
  expect_fitted(s, drawing, "drawn");
  for (const QSize& size : {QSize(600, 260), QSize(230, 700), QSize(900, 900)}) {
    s.resize(size);
    QApplication::processEvents();
    expect_fitted(s, drawing, "resized");
  }
  // A tall drawing reaches the top and bottom instead.
  const QRectF tall(-5, -400, 10, 800);
  draw_rect(s, tall);
  s.resize(500, 300);
  QApplication::processEvents();
  expect_fitted(s, tall, "tall");
  EXPECT_GE(on_screen(s, tall).height(), s.viewport()->height() / 1.06 - 5);
}

// A parent that counts the wheel events that reach it.
class WheelCatcher : public QWidget {
 public:
  int wheels = 0;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    ++wheels;
    e->accept();
  }
};

TEST(PreviewSurface, WheelChangesNothingAndReachesTheParent) {
  tarvex::testing::styled_app();
  WheelCatcher parent;
  auto* layout = new QHBoxLayout(&parent);
  auto* s = new PreviewSurface;
  layout->addWidget(s);
  ASSERT_TRUE(fixture::shown_at(parent, QSize(300, 340)));
  draw_rect(*s, QRectF(0, 0, 900, 300));
  const QTransform before = s->transform();
  const int h = s->horizontalScrollBar()->value(), v = s->verticalScrollBar()->value();
  QWidget* port = s->viewport();
  for (const QPoint angle : {QPoint(0, 120), QPoint(0, -240), QPoint(120, 0)}) {
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ControlModifier}) {
      QWheelEvent e(at, port->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifier,
                    Qt::NoScrollPhase, false);
      // Qt passes only a wheel event from the window system on to the parent
      // (sendEvent would mark it as the program's own).
      QSpontaneKeyEvent::setSpontaneous(&e);
      qApp->notify(port, &e);
    }
  }
  EXPECT_EQ(s->transform(), before);
  EXPECT_EQ(s->horizontalScrollBar()->value(), h);
  EXPECT_EQ(s->verticalScrollBar()->value(), v);
  EXPECT_EQ(parent.wheels, 6);
}

TEST(PreviewSurface, NoFocusByClickOrTab) {
  tarvex::testing::styled_app();
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* before = new QLineEdit;
  auto* s = new PreviewSurface;
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(s);
  layout->addWidget(after);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  before->setFocus();
  ASSERT_TRUE(before->hasFocus());
  QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_TRUE(before->hasFocus());
  EXPECT_FALSE(s->hasFocus());
  EXPECT_FALSE(s->viewport()->hasFocus());
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_TRUE(before->hasFocus());
}

}  // namespace
}  // namespace tarvex::ui
