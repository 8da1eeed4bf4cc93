/*
 * Shows one SVG drawing, scaled to fit the widget with its proportions kept. set_artwork loads and
 * checks a document before swapping it in; sizeHint and art_box then read the current renderer's
 * view box, and paintEvent draws into the rectangle from art_box.
 */
#include "ui/kit/artwork/vector_art.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "ui/kit/common/resources.h"

namespace tarvex::ui::artwork {

namespace {

bool plain_name(const QString& name) {
  // A name with a slash, dot or blank fails here, before the file system is asked.
  static const QRegularExpression plain("^[A-Za-z0-9-]+$");
  return plain.match(name).hasMatch();
}

// Rounds half to even (320.5 -> 320, 321.5 -> 322) under the default rounding mode.
int half_even(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

// The empty renderer gives set_artwork something to delete on its first call. A bad name makes the
// constructor throw.
VectorArt::VectorArt(const QString& name, const QString& folder, QWidget* parent)
    : QWidget(parent), folder_(folder), renderer_(new QSvgRenderer(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumSize(100, 80);
  set_artwork(name);
}

void VectorArt::set_artwork(const QString& name) {
  const QString path = RES() + "/" + folder_ + "/" + name + ".svg";
  const auto refuse = [&] {
    throw InputError("Missing or invalid artwork: " + path.toStdString());
  };
  // The new document is parsed beside the shown one, so a failure keeps it.
  if (!plain_name(name) || !QFileInfo(path).isFile()) refuse();
  auto* loaded = new QSvgRenderer(path, this);
  if (!loaded->isValid()) {
    // refuse throws, so the rejected renderer is deleted first; as a child it would otherwise stay
    // until the widget goes.
    delete loaded;
    refuse();
  }
  delete renderer_;
  renderer_ = loaded;
  artwork_name_ = name;
  setAccessibleName(QString(name).replace('-', ' '));
  updateGeometry();
  update();
}

QSize VectorArt::sizeHint() const {
  const QRectF box = renderer_->viewBoxF();
  // Each side is capped by itself, so the hint may lose the proportions: 800 x 200 gives 500 x
  // 170.
  return QSize(half_even(std::min(box.width(), 500.0)), half_even(std::min(box.height(), 170.0)));
}

QRectF VectorArt::art_box() const {
  const QRectF source = renderer_->viewBoxF();
  const QRectF target = QRectF(rect()).adjusted(3, 3, -3, -3);
  // Written as a negation so that a NaN size also ends in the empty box, which paintEvent skips.
  if (!(source.width() > 0 && source.height() > 0 && target.width() > 0 && target.height() > 0))
    return QRectF();
  // The tighter side decides: a 206 x 106 widget leaves 200 x 100, so a 400 x 100 drawing gets
  // min(0.5, 1) and becomes 200 x 50, centered.
  const double scale = std::min(target.width() / source.width(), target.height() / source.height());
  QRectF box(0, 0, source.width() * scale, source.height() * scale);
  box.moveCenter(target.center());
  return box;
}

void VectorArt::paintEvent(QPaintEvent*) {
  const QRectF box = art_box();
  if (box.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_->render(&painter, box);
}

}  // namespace tarvex::ui::artwork
