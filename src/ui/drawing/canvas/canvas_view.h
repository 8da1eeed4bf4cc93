#pragma once
// The drawing view of the model drawings: a QGraphicsView over a scene laid
// out at PX_PER_M scene units per metre, scene y growing downward. Under the
// identity transform one scene unit is one logical pixel.
//
// It draws a hairline metre grid behind the scene, paints a top ruler, a left
// elevation ruler, their unit label and an origin marker over it in viewport
// pixels, zooms with the wheel about the pointer, pans with a left drag, and
// tells its owner about pointer moves, left double-clicks, middle drags and
// resizes through the callbacks below. It never changes the scene.
//
// Non-finite numbers (a scene built near the largest double) never stick in
// the transform: every fit puts a non-finite transform back to the identity,
// a non-finite rectangle is not fitted and no overlay is painted under a
// non-finite transform or ruler setting. GUI thread only.
#include <QColor>
#include <QGraphicsView>
#include <QPointer>
#include <QVector>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "ui/drawing/canvas/canvas_grid.h"
#include "ui/drawing/canvas/canvas_overlay.h"
#include "ui/kit/common/look.h"  // RULER_TOP and RULER_LEFT, the ruler strip sizes

class QLabel;
class QPainter;

namespace tarvex::ui {

class CanvasView : public QGraphicsView {
 public:
  // Scene units per model metre: the scale every drawing places the model at.
  static constexpr double PX_PER_M = 12.0;

  // The left ruler reads elev0 - scene y / ppm, the top ruler scene x / ppm,
  // both in the display length unit.
  struct ElevRuler {
    double elev0 = 0.0;
    double ppm = PX_PER_M;
    bool operator==(const ElevRuler&) const = default;
  };

  // The view does not own scene; its owner keeps it.
  explicit CanvasView(QGraphicsScene* scene, QWidget* parent = nullptr);

  // Owner callbacks, empty until the owner sets them. Their results are not
  // used. A failure of on_cursor is swallowed. A failure of any other ends
  // the handler that called it (a resize under the fit lock is not refitted)
  // and goes to failure_sink(), not through Qt's event handling.
  std::function<void(const QPointF&)> on_cursor;        // scene position, plain moves
  std::function<void(const QPointF&)> on_double_click;  // scene position, from the event loop
  std::function<void(double dx, double dy)> on_rotate;  // logical pixels, middle drag steps
  std::function<void()> on_resize;                      // after every resize

  // Where failures of on_resize, on_rotate and on_double_click go. At start
  // the process-wide handler of unhandled failures (the window's exception
  // hook logs and shows them). Tests put their own in its place.
  using FailureSink = std::function<void(std::exception_ptr)>;
  static FailureSink& failure_sink();

  bool model_3d = false;     // a 3-D drawing: no grid
  QString ruler_unit = "m";  // unit label in the ruler corner
  QColor ruler_bg;           // strips and corner
  QColor ruler_text;         // labels and unit label
  QColor ruler_line;         // borders and ticks

  // Both take effect at the repaint they request.
  void set_grid_colors(const QColor& minor, const QColor& major);
  void set_ruler_colors(const QColor& bg, const QColor& text, const QColor& line);

  // elev0 none switches the rulers and the origin marker off; otherwise the
  // ruler becomes (elev0, ppm or PX_PER_M), stored unchecked. No arguments
  // restore (0.0, 12.0).
  void set_elev_ruler(std::optional<double> elev0 = 0.0, std::optional<double> ppm = std::nullopt);
  const std::optional<ElevRuler>& elev_ruler() const { return elev_ruler_; }

  // While locked, every resize refits the bare items rectangle and the view
  // neither zooms, pans nor paints its overlay. Locking fits at once (with the
  // margin of fit_now); unlocking keeps the transform.
  void set_lock_fit(bool lock);
  bool lock_fit() const { return lock_fit_; }

  // The scrollable scene area for a drawing spanning items: at least
  // +-8000 scene units about the origin, and the items widened on every side
  // by their longer side (a non-finite or empty items rectangle adds
  // nothing). Bounded at 1e8 units from the origin.
  static QRectF scroll_area_for(const QRectF& items);
  // Makes the view's scene rectangle the scroll area of the scene's items;
  // every fit, the home view and the start of a pan do it first. (Not on each
  // scene change: a view listening to those repaints through them.)
  void follow_items();

  // Identity transform, centered on the items' center_point (the scene origin for an
  // empty or non-finite items rectangle).
  void home_view();
  // All six affine numbers of the transform are finite.
  bool finite_view() const;
  // x, y, width and height are finite; emptiness is not tested.
  static bool finite_rect(const QRectF& r);
  // fitInView of r keeping the aspect ratio; an empty or non-finite r is not
  // fitted, and a non-finite transform before or after becomes the identity.
  void fit_rect(const QRectF& r);
  // Fits the items rectangle widened on every side by 8 % of its longer side
  // plus 20 scene units: (0, 0, 100, 50) is fitted as (-28, -28, 156, 106).
  void fit_now();

  QSize sizeHint() const override { return {640, 480}; }
  QSize minimumSizeHint() const override { return {200, 200}; }

  // The major ruler step: the smallest of 1, 2, 5 times a power of ten that
  // fits at most target intervals into rng (16 -> 2, 17 -> 5, 0.02 -> 0.005);
  // 1.0 for a range that is not positive.
  static double nice_step(double rng, double target = 8);
  // A ruler label: whole for a whole step of at least 1 ("20", "1000000"),
  // else two decimals ("2.50"); in the display decimal point, no unit.
  static QString fmt_ruler(double v, double step);

  // The ruler the overlay is painted with, or none when no overlay is
  // painted: rulers off, fit lock on, a non-finite transform, a non-finite
  // elev0 or ppm, or a ppm that is not positive.
  std::optional<ElevRuler> overlay_ruler() const;
  // The ticks of the top ruler (scene x / ppm) and of the left ruler
  // (elev0 - scene y / ppm) over the drawing area of the current view: each
  // from its own visible range, ticks inside the strips left out.
  RulerTicks top_ruler_ticks(const ElevRuler& ruler) const;
  RulerTicks left_ruler_ticks(const ElevRuler& ruler) const;
  // The labels of the major ticks of both rulers as painted, each whole
  // inside its ruler strip beside the corner (label_start), with the fonts
  // of the view.
  std::vector<RulerLabel> top_ruler_labels(const ElevRuler& ruler) const;
  std::vector<RulerLabel> left_ruler_labels(const ElevRuler& ruler) const;
  // Where the origin marker (scene (0, elev0 * ppm), both rulers reading 0)
  // is drawn, or none when it lies more than 60 px outside the viewport.
  std::optional<QPoint> origin_marker(const ElevRuler& ruler) const;

  // A widget shown over the view (a child of it, such as the profile
  // legend) that the drawing's labels keep clear of while it shows.
  void keep_labels_clear_of(QWidget* over_view);
  // What the labels keep clear of, in viewport pixels: the origin marker
  // (origin_marker_box) while the overlay is painted, and each such widget
  // that shows. The drawing's labels are placed around them before a paint.
  QVector<QRectF> labels_keep_clear() const;

  // Shows text in the hover read-out beside view_pos (viewport pixels): right
  // of and above the pointer where it fits, else left of or below it, kept
  // 2 px inside the viewport. The stylesheet rule "HoverReadout" gives its look.
  void show_readout(const QString& text, const QPointF& view_pos);
  void hide_readout();
  QLabel* readout() const { return readout_; }

  // State of the pointer handlers, for owners and tests.
  bool panning() const { return panning_; }
  bool rotating() const { return rotating_; }
  QColor grid_minor() const { return grid_minor_; }
  QColor grid_major() const { return grid_major_; }
  double grid_step() const { return grid_step_; }
  // The grid drawBackground draws over the exposed scene rectangle: none for
  // a 3-D drawing, else grid_lines with the stored colors' alpha capped.
  GridLines grid_for(const QRectF& exposed) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A scroll would move the painted overlay along with the scene, so the
  // whole viewport is painted again instead.
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Calls an owner callback; its failure goes to failure_sink() and the
  // answer is false.
  template <class Callback, class... Args>
  static bool call_owner(const Callback& callback, Args&&... args) {
    try {
      callback(std::forward<Args>(args)...);
      return true;
    } catch (...) {
      failure_sink()(std::current_exception());
      return false;
    }
  }
  // In a ruler strip, while the rulers are on.
  bool in_ruler_strip(const QPointF& view_pos) const;
  // Scene position of a pointer position, rounded to the nearest pixel.
  QPointF scene_at(const QPointF& view_pos) const;
  void draw_origin_marker(QPainter& p, double elev0, double ppm) const;
  QFont marker_font() const;  // the bold letters of the origin marker

  bool rotating_ = false;
  QLabel* readout_ = nullptr;
  QVector<QPointer<QWidget>> keep_clear_widgets_;
  bool lock_fit_ = false;
  bool panning_ = false;
  std::optional<ElevRuler> elev_ruler_ = ElevRuler{};
  QColor grid_minor_;
  QColor grid_major_;
  double grid_step_ = PX_PER_M;
  QPointF rot_start_;
  QPointF pan_start_;
};

}  // namespace tarvex::ui
