#pragma once
// The report the worker tests render: every block kind and the edges the
// writers must meet (notes and "—" rows on the cover, 14 and 15 sub-sections,
// 7 and 8 columns, 30 and 31 rows, good, unreadable and empty pictures,
// "<", "&" and both quotes). make_sample writes it to
// tests/data/report/sample.json; the tests read that file.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <string>

#include "report/snapshot.h"
#include "report/document.h"

namespace tarvex::report::testing {

// A PNG of width by height pixels: a framed plot with a grid and a curve
// (no text, so no fonts are needed).
inline std::string png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (width >= 8 && height >= 8) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#D9E6F2"), 1));
    for (int i = 1; i < 10; ++i) {
      painter.drawLine(width * i / 10, 0, width * i / 10, height);
      painter.drawLine(0, height * i / 10, width, height * i / 10);
    }
    painter.setPen(QPen(QColor("#1F4E79"), 3));
    painter.drawRect(1, 1, width - 3, height - 3);
    QPainterPath curve;
    curve.moveTo(0, 0);
    for (int x = 0; x <= width; x += 4)
      curve.lineTo(x, height * (1 - std::exp(-3.0 * x / width)) * 0.9);
    painter.setPen(QPen(QColor("#B5462E"), 3));
    painter.drawPath(curve);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

inline const char* const SAMPLE_TITLE = "Pier 3 \"North\" & <Approach> \u2014 O'Neil";

inline Cell num(double raw, const char* text) { return Num{raw, text}; }

// A table of rows by columns: a name column, then numbers, with a "—" in
// every seventh row and a text column where there is room for one.
inline Table numbers_table(const std::string& title, int columns, int rows) {
  Table table{title, {"Name"}, {}};
  for (int c = 1; c < columns; ++c)
    table.headers.push_back("Value " + std::to_string(c) + (c % 2 ? " (kN)" : " (m)"));
  for (int r = 0; r < rows; ++r) {
    Row row{std::string("Layer <") + std::to_string(r + 1) + "> & 'soil'"};
    for (int c = 1; c < columns; ++c) {
      if ((r + c) % 7 == 0) {
        row.emplace_back(std::string("\u2014"));
      } else {
        const double x = (r + 1) * 12.5 + c;
        char text[32];
        std::snprintf(text, sizeof text, "%g", x);
        row.push_back(num(x, text));
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

inline Document sample_report() {
  Document report;
  report.push_back(
      {"project",
       "Project",
       {Table{"Project",
              {"Parameter", "Value"},
              {
                  {std::string("Project Title"), std::string(SAMPLE_TITLE)},  // equals the title
                  {std::string("Engineer"), std::string("A. O'Neil & \"Partners\"")},
                  {std::string("Company"), std::string("")},
                  {std::string("Date"), std::string("\u2014")},
                  {std::string("Location"), Cell{}},
                  {std::string("Notes"), std::string("Check scour at <2 m> & debris.")},
                  {std::string("Number"), std::string("0")},
              }}}});
  report.push_back({"section-1", "Model 2D", {Paragraph{""}, Image{"Model 2D", png(900, 620)}}});
  report.push_back({"section-2",
                    "Pile sections",
                    {Paragraph{""}, numbers_table("Pile sections", 7, 30),
                     numbers_table("Seven columns, 31 rows", 7, 31),
                     numbers_table("Eight columns, 31 rows", 8, 31)}});
  Section fifteen{"section-3", "Soil parameters", {Paragraph{""}}};
  for (int i = 1; i <= 15; ++i)
    fifteen.blocks.push_back(Table{"Layer " + std::to_string(i),
                                   {"Parameter", "Value"},
                                   {{std::string("Name"), std::string("Clay & silt")},
                                    {std::string("Unit weight (kN/m\u00B3)"), num(18.5, "18.5")}}});
  report.push_back(std::move(fifteen));
  Section fourteen{
      "section-4", "Transfer curves", {Paragraph{""}, SubHeading{"Notes on <curves>"}}};
  for (int i = 1; i <= 13; ++i)
    fourteen.blocks.push_back(
        Table{"Curve " + std::to_string(i),
              {"z (mm)", "t (kPa)"},
              {{num(0, "0"), num(0, "0")}, {Num{std::int64_t{5}, "5"}, num(42.25, "42.25")}}});
  report.push_back(std::move(fourteen));
  report.push_back({"section-5",
                    "Figures & notes",
                    {Paragraph{"Loads < 10 kN & \"quoted\" 'text' stay as typed."},
                     Preformatted{"Line 1\n    indented <tag> & 'quote'\nLine 3"},
                     Image{"Capacity", png(2000, 1000)},
                     Image{"Unreadable picture", std::string("GIF89a not a PNG")},
                     Image{"Empty picture", std::string()}, Image{"No picture", std::nullopt},
                     Image{"Load\u2013settlement", png(400, 300)}}});
  report.push_back({"section-6",
                    "Other blocks",
                    {Paragraph{"A block of an unknown kind follows and is not shown."},
                     OtherBlock{"note", base::Json::array({"kept as read"})}}});
  return report;
}

}  // namespace tarvex::report::testing
