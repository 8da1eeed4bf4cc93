#include "report/pdf_figure.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTextFormat>
#include <QTextObjectInterface>

namespace tarvex::report {

namespace {

// Stands in for Qt's image handler in one document: the layout keeps Qt's
// sizes, the one named image is painted from the drawing.
class DrawingObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  DrawingObject(QObject* parent, QTextObjectInterface* images, QString name, QPicture drawing)
      : QObject(parent), images_(images), name_(std::move(name)), drawing_(std::move(drawing)) {}

  QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override {
    return images_->intrinsicSize(doc, position, format);
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                  const QTextFormat& format) override {
    if (format.toImageFormat().name() != name_) {
      images_->drawObject(painter, rect, doc, position, format);
      return;
    }
    const QRectF frame = drawing_.boundingRect();
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / frame.width(), rect.height() / frame.height());
    painter->translate(-frame.topLeft());
    // play scales a picture by the device's resolution over the picture's:
    // the rectangle has it already.
    const QPaintDevice* device = painter->device();
    painter->scale(double(drawing_.logicalDpiX()) / device->logicalDpiX(),
                   double(drawing_.logicalDpiY()) / device->logicalDpiY());
    drawing_.play(painter);
    painter->restore();
  }

 private:
  QTextObjectInterface* images_;  // Qt's, owned by the layout
  QString name_;
  QPicture drawing_;
};

}  // namespace

bool paint_drawing_for(QTextDocument& doc, const QUrl& name, std::string_view drawing) {
  if (drawing.empty()) return false;
  QPicture picture;
  picture.setData(drawing.data(), uint(drawing.size()));
  // Data that is no picture has no bounding rectangle.
  if (picture.boundingRect().isEmpty()) return false;
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  QTextObjectInterface* images = layout->handlerForObject(QTextFormat::ImageObject);
  if (!images) return false;
  // Qt sizes an image by the HTML's width and height only while it has one.
  QImage stand_in(1, 1, QImage::Format_RGB32);
  stand_in.fill(Qt::white);
  doc.addResource(QTextDocument::ImageResource, name, stand_in);
  layout->registerHandler(QTextFormat::ImageObject,
                          new DrawingObject(&doc, images, name.toString(), std::move(picture)));
  return true;
}

}  // namespace tarvex::report

#include "pdf_figure.moc"
