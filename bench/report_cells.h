#pragma once
// What the report benchmarks fill their generated reports with: a chart-like
// picture and numeric cells shown as report assembly shows them.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "report/document.h"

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

// The long table of a generated report: rows of five numeric cells.
inline Table profile_table(int rows) {
  Table profile{"Response profile",
                {"Depth (m)", "Axial force (kN)", "Movement (mm)", "Unit shaft (kPa)", "t/tmax"},
                {}};
  for (int r = 0; r < rows; ++r)
    profile.rows.push_back({shown(0.25 * r), shown(2000.0 - 0.9 * r), shown(12.0 - 0.004 * r),
                            shown(40.0 + 0.03 * r), shown(0.0004 * r)});
  return profile;
}

// Forty short parameter tables under one heading, as a report's soil part.
inline Section layers_section(std::string key) {
  Section layers{std::move(key), "Layers", {Paragraph{""}}};
  for (int i = 0; i < 40; ++i) {
    Table t{"Layer " + std::to_string(i + 1), {"Parameter", "Value"}, {}};
    for (int r = 0; r < 3 + i % 5; ++r)
      t.rows.push_back({std::string("Parameter " + std::to_string(r + 1)), shown(1.5 * r + i)});
    layers.blocks.push_back(std::move(t));
  }
  return layers;
}

}  // namespace tarvex::report::bench
