// Renders the program's raster pictures (PNG and ICO) from their SVG sources.
// Built and run by scripts/render-artwork; its output is committed under resources/
// and, for the desktop's icon theme, under packaging/icons/hicolor.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

QString g_source;     // scripts/artwork
QString g_resources;  // resources

QImage render(const QString& svg, int width, int height) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "not a valid SVG: %s\n", qPrintable(svg));
    std::exit(1);
  }
  if (height <= 0) {
    QRectF box = renderer.viewBoxF();
    height = qRound(width * box.height() / box.width());
  }
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&painter);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

void save_png(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
}

// One ICO file holding every size. Qt's writer puts one image in a file, so
// each size is written alone and the entries are gathered under one directory.
void save_ico(const QString& svg, const std::vector<int>& sizes, const QString& path) {
  std::vector<QByteArray> entries, bodies;
  for (int size : sizes) {
    QByteArray one;
    QBuffer buffer(&one);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(render(svg, size, size))) {
      std::fprintf(stderr, "cannot write an ICO image: %s\n", qPrintable(writer.errorString()));
      std::exit(1);
    }
    // 6-byte header, one 16-byte directory entry, then the image.
    entries.push_back(one.mid(6, 16));
    bodies.push_back(one.mid(22));
  }
  QByteArray out;
  auto put16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  put16(0);
  put16(1);
  put16(quint16(sizes.size()));
  quint32 offset = 6 + 16 * quint32(sizes.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QByteArray entry = entries[i];
    qToLittleEndian<quint32>(quint32(bodies[i].size()), entry.data() + 8);
    qToLittleEndian<quint32>(offset, entry.data() + 12);
    out.append(entry);
    offset += quint32(bodies[i].size());
  }
  for (const QByteArray& body : bodies) out.append(body);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("%s (%zu sizes)\n", qPrintable(path), sizes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_artwork <scripts/artwork> <resources> <packaging/icons>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  g_source = QString::fromLocal8Bit(argv[1]);
  g_resources = QString::fromLocal8Bit(argv[2]);

  save_png(render(g_source + "/menu_gutter.svg", 28, 1), g_resources + "/images/menu_gutter.png");
  save_png(render(g_resources + "/brand/logo.svg", 1080, 0), g_resources + "/brand/logo.png");
  save_png(render(g_source + "/splash.svg", 1240, 0), g_resources + "/brand/splash.png");
  const QString icon = g_source + "/app-icon.svg";
  const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
  save_ico(icon, sizes, g_resources + "/brand/app-icon.ico");
  // The desktop's icon theme takes one picture a size, in a folder a size.
  const QString theme = QString::fromLocal8Bit(argv[3]) + "/hicolor";
  for (int size : sizes) {
    const QString folder = theme + QString("/%1x%1/apps").arg(size);
    QDir().mkpath(folder);
    save_png(render(icon, size, size), folder + "/tarvex.png");
    // The project file type's icon, named as the desktop looks it up.
    const QString types = theme + QString("/%1x%1/mimetypes").arg(size);
    QDir().mkpath(types);
    save_png(render(g_source + "/project-file.svg", size, size),
             types + "/application-x-tarvex-project.png");
  }
  return 0;
}
