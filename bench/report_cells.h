#pragma once
// What the report benchmarks fill their generated reports with: a chart-like
// picture and numeric cells shown as report assembly shows them.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "report/structure.h"

namespace tarvex::report::bench {

// A PNG of width by height pixels drawn with many thin bars, so that it
// compresses about as badly as a chart.
inline std::string chart_png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(QColor("#1F4E79"), 2));
  for (int x = 0; x < width; x += 6)
    painter.drawLine(x, height - 1, x, height - 1 - (x * 7919 % height));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A numeric cell showing x with five significant digits.
inline Cell shown(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", x);
  return Num{x, text};
}

}  // namespace tarvex::report::bench
