#pragma once
// VectorArt shows one SVG illustration of RES/<folder>, scaled by one factor
// to fit its area less a 3 px margin, centered, never cropped or distorted,
// and drawn again from the document at every paint. Nothing else is painted.
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace tarvex::ui::artwork {

class VectorArt : public QWidget {
 public:
  // Loads `name` from `folder`; throws InputError as set_artwork does, and
  // then no widget results.
  explicit VectorArt(const QString& name, const QString& folder = "guides",
                     QWidget* parent = nullptr);

  // Shows RES/<folder>/<name>.svg instead. A name that is not plain (letters,
  // digits and "-"; guide names are built from project values), a missing
  // file or a document that is not valid SVG throws InputError "Missing or
  // invalid artwork: <path>" and changes nothing.
  void set_artwork(const QString& name);

  const QString& folder() const { return folder_; }
  const QString& artwork_name() const { return artwork_name_; }
  QSvgRenderer* renderer() const { return renderer_; }

  // The viewBox, each side capped (500 wide, 170 high) and rounded half to
  // even; 0 x 0 without a document.
  QSize sizeHint() const override;
  // Where the drawing goes in the widget; empty when nothing is drawn.
  QRectF art_box() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString folder_;
  QSvgRenderer* renderer_;
  QString artwork_name_;
};

}  // namespace tarvex::ui::artwork
