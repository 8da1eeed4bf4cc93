#pragma once
// A small drawing box inside a dialog: a graphics view that always fits its
// whole drawing into itself, takes no mouse, wheel or keyboard input, and
// shows a short sentence instead of a blank box when there is nothing to draw.
// A subclass draws into the view's scene and then calls fit_view.
//
// The size hint is fixed: a view's own hint follows its scene, so one large
// drawing would grow a dialog for good. Since every drawing is fitted to the
// box anyway, a fixed hint loses nothing.
#include <QGraphicsView>
#include <QSize>
#include <QString>

class QGraphicsScene;
class QResizeEvent;
class QWheelEvent;

namespace tarvex::ui {

class PreviewSurface : public QGraphicsView {
 public:
  // The sentence of show_empty without an argument.
  static inline const QString DEFAULT_EMPTY_SENTENCE =
      QStringLiteral("Enter the section dimensions to see the preview.");
  static inline const QSize HINT{250, 300};
  static inline const QSize MINIMUM{220, 240};

  // No parent: the layout that receives the surface becomes its parent. The
  // object name "PlotSurface" gives it the stylesheet's white, bordered look.
  PreviewSurface();

  QSize sizeHint() const override { return HINT; }

  // Fits every item of the scene into the box, aspect ratio kept, with a
  // margin of 3 % of the drawing's larger side; an empty scene leaves the view
  // as it is.
  void fit_view();
  // Empties the scene and shows message, in the faint text colour, centered on
  // the scene origin and fitted like a drawing (so a one-line sentence spans
  // the box). An empty message leaves the box blank and the view unchanged.
  void show_empty(const QString& message = DEFAULT_EMPTY_SENTENCE);

 protected:
  // The wheel is left to the parent (a scrolling dialog page scrolls on).
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  QGraphicsScene* surface_scene;  // owned by the surface for its whole life
};

}  // namespace tarvex::ui
