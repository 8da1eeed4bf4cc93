#pragma once
// Pictures of the Word and Excel reports for a person to look at, drawn
// from the files as read back (no office suite needed): the first pages of
// the document laid out roughly as a word processor would (fonts, sizes,
// colors, alignment, shading, pictures, page breaks, header and footer),
// and the first sheet of the workbook with its widths, heights, fills and
// merged band. Rough on purpose: they show what the file holds, not what
// Word would make of it to the pixel.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "report/office/package.h"
#include "report/office/workbook.h"

namespace tarvex::report::testing {

namespace render {

constexpr double SCALE = 1.3;  // pixels per point
constexpr double PAGE_W = 595.3, PAGE_H = 841.9;
constexpr int COLUMNS = 3, ROWS = 2;

inline QColor paint_color(const QString& hex, const QColor& otherwise = Qt::black) {
  return hex.size() >= 6 ? QColor("#" + hex.right(6)) : otherwise;
}

struct Text {
  double size = 9;
  bool bold = false, italic = false;
  QColor color = Qt::black;
  QString family = "Segoe UI";
};

inline Text run_look(const Element& holder, Text base) {
  const Element* rpr = holder.first("w:rPr");
  if (!rpr) return base;
  if (const Element* sz = rpr->child("w:sz")) base.size = sz->attr("w:val").toDouble() / 2;
  if (rpr->child("w:b")) base.bold = true;
  if (rpr->child("w:i")) base.italic = true;
  if (const Element* c = rpr->child("w:color")) base.color = paint_color(c->attr("w:val"));
  if (const Element* f = rpr->child("w:rFonts")) base.family = f->attr("w:ascii");
  return base;
}

inline QFont font_of(const Text& t) {
  QFont f(t.family);
  f.setPointSizeF(t.size * SCALE * 0.75);  // points at 96 dpi
  f.setBold(t.bold);
  f.setItalic(t.italic);
  return f;
}

class DocxPainter {
 public:
  explicit DocxPainter(const Package& p)
      : p_(p),
        sheet_(int(PAGE_W * SCALE * COLUMNS + 20 * (COLUMNS + 1)),
               int(PAGE_H * SCALE * ROWS + 20 * (ROWS + 1)), QImage::Format_RGB32) {
    sheet_.fill(QColor("#8A949C"));
    for (const Element* r : p["word/_rels/document.xml.rels"].all("Relationship"))
      targets_[r->attr("Id")] = "word/" + r->attr("Target").toStdString();
    for (const Element* s : p["word/styles.xml"].all("w:style")) styles_[s->attr("w:styleId")] = s;
    header_ = word_text(*p["word/header1.xml"].first("w:p"));
    footer_ = word_text(*p["word/footer1.xml"].first("w:p"));
    const Element* mar = p["word/document.xml"].first("w:pgMar");
    left_ = mar->attr("w:left").toDouble() / 20;
    top_ = mar->attr("w:top").toDouble() / 20;
    bottom_ = mar->attr("w:bottom").toDouble() / 20;
    width_ = PAGE_W - left_ - mar->attr("w:right").toDouble() / 20;
  }

  QImage paint() {
    new_page();
    for (const Element& e : p_["word/document.xml"].child("w:body")->children) {
      if (page_ >= COLUMNS * ROWS) break;
      if (e.name == "w:p") paragraph(e);
      if (e.name == "w:tbl") table(e);
    }
    painter_.end();
    return sheet_;
  }

 private:
  void new_page() {
    if (painter_.isActive()) painter_.end();
    ++page_;
    if (page_ >= COLUMNS * ROWS) return;
    painter_.begin(&sheet_);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    const double x = 20 + (page_ % COLUMNS) * (PAGE_W * SCALE + 20);
    const double y = 20 + (page_ / COLUMNS) * (PAGE_H * SCALE + 20);
    painter_.translate(x, y);
    painter_.scale(SCALE, SCALE);
    painter_.fillRect(QRectF(0, 0, PAGE_W, PAGE_H), Qt::white);
    Text small{7.5, true, false, paint_color("5F6D78")};
    painter_.setFont(font_of(small));
    painter_.setPen(small.color);
    painter_.save();
    painter_.scale(1 / SCALE, 1 / SCALE);
    // The cover's own header and footer are empty.
    if (page_ > 0) {
      const QRectF head(left_ * SCALE, 30 * SCALE, width_ * SCALE, 14 * SCALE);
      painter_.drawText(head, Qt::AlignRight, header_);
      small.bold = false;
      painter_.setFont(font_of(small));
      painter_.drawText(QRectF(left_ * SCALE, (PAGE_H - 40) * SCALE, width_ * SCALE, 14 * SCALE),
                        Qt::AlignHCenter, footer_ + QString::number(page_ + 1));
    }
    painter_.restore();
    y_ = top_;
  }

  bool room_for(double height) {
    if (y_ + height <= PAGE_H - bottom_ || y_ <= top_ + 1) return true;
    new_page();
    return page_ < COLUMNS * ROWS;
  }

  // Draws text in the box at (x, y_) of width w; returns its height in points.
  double text_block(const QString& text, const Text& look, double x, double w, int align,
                    bool draw = true) {
    const QFont font = font_of(look);
    const QFontMetricsF metrics(font);
    const QRectF box(x * SCALE, y_ * SCALE, w * SCALE, 10000);
    const QRectF used = metrics.boundingRect(box, align | Qt::TextWordWrap, text);
    if (draw) {
      painter_.save();
      painter_.scale(1 / SCALE, 1 / SCALE);
      painter_.setFont(font);
      painter_.setPen(look.color);
      painter_.drawText(box, align | Qt::TextWordWrap, text);
      painter_.restore();
    }
    return std::max(used.height(), metrics.height()) / SCALE;
  }

  Text style_text(const QString& id) const {
    Text base;
    const auto it = styles_.find(id);
    return it == styles_.end() ? base : run_look(*it->second, base);
  }

  int alignment(const Element& p) const {
    const QString jc = p.value_of("w:jc");
    if (jc == "center") return Qt::AlignHCenter;
    if (jc == "right") return Qt::AlignRight;
    return Qt::AlignLeft;
  }

  void paragraph(const Element& p) {
    const Element* br = p.first("w:br");
    if (br && br->attr("w:type") == "page") {
      new_page();
      return;
    }
    const Element* ppr = p.child("w:pPr");
    const QString style = p.value_of("w:pStyle");
    const Element* style_el = styles_.count(style) ? styles_.at(style) : nullptr;
    const auto spacing = [&](const char* side, double otherwise) {
      const Element* s = ppr ? ppr->child("w:spacing") : nullptr;
      if (s && s->has(side)) return s->attr(side).toDouble() / 20;
      const Element* ss = style_el ? style_el->first("w:spacing") : nullptr;
      return ss && ss->has(side) ? ss->attr(side).toDouble() / 20 : otherwise;
    };
    y_ += spacing("w:before", 0);
    if (const Element* extent = p.first("wp:extent")) {
      const double w = extent->attr("cx").toDouble() / 12700;
      const double h = extent->attr("cy").toDouble() / 12700;
      if (!room_for(h)) return;
      const auto target = targets_.find(p.value_of("a:blip", "r:embed"));
      QImage picture;
      if (target != targets_.end() && p_.parts.count(target->second)) {
        const std::string& bytes = p_.parts.at(target->second);
        picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
      }
      const double x = left_ + (alignment(p) == Qt::AlignHCenter ? (width_ - w) / 2 : 0);
      if (picture.isNull()) painter_.fillRect(QRectF(x, y_, w, h), QColor("#E4E8EB"));
      else painter_.drawImage(QRectF(x, y_, w, h), picture);
      y_ += h;
    } else {
      const Text look = run_look(p.first("w:r") ? *p.first("w:r") : p, style_text(style));
      const QString text = word_text(p);
      const double h = text_block(text, look, left_, width_, alignment(p), false);
      if (!room_for(h)) return;
      text_block(text, look, left_, width_, alignment(p));
      y_ += h;
    }
    y_ += spacing("w:after", 5);
  }

  void table(const Element& tbl) {
    std::vector<double> widths;
    for (const Element* c : tbl.all("w:gridCol")) widths.push_back(c->attr("w:w").toDouble() / 20);
    double total = 0;
    for (double w : widths) total += w;
    const double x0 = left_ + (width_ - total) / 2;
    const bool ruled = tbl.value_of("w:tblStyle") == "TableGrid";
    const Element* header = nullptr;
    for (const Element* tr : tbl.children_named("w:tr")) {
      if (tr->first("w:tblHeader")) header = tr;
      if (!row(*tr, widths, x0, ruled, true) && header && header != tr)
        row(*header, widths, x0, ruled);
      row(*tr, widths, x0, ruled);
      if (page_ >= COLUMNS * ROWS) return;
    }
  }

  // Measures (probe) or draws one row; a probe returns whether it fits.
  bool row(const Element& tr, const std::vector<double>& widths, double x0, bool ruled,
           bool probe = false) {
    double height = 0;
    const auto cells = tr.children_named("w:tc");
    for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      const Element* p = cells[c]->first("w:p");
      const Text look = run_look(p && p->first("w:r") ? *p->first("w:r") : *cells[c], Text{});
      height = std::max(height, text_block(word_text(*cells[c]), look, 0, widths[c] - 6, 0, false));
    }
    height += 4;
    if (probe) {
      if (y_ + height <= PAGE_H - bottom_) return true;
      new_page();
      return false;
    }
    if (!room_for(height)) return false;
    double x = x0;
    for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      const QRectF box(x, y_, widths[c], height);
      const QString fill = cells[c]->value_of("w:shd", "w:fill");
      if (!fill.isEmpty()) painter_.fillRect(box, paint_color(fill));
      if (ruled) {
        painter_.setPen(QPen(Qt::black, 0.5));
        painter_.drawRect(box);
      }
      const Element* p = cells[c]->first("w:p");
      const Text look = run_look(p && p->first("w:r") ? *p->first("w:r") : *cells[c], Text{});
      const double y = y_;
      y_ += 2;
      text_block(word_text(*cells[c]), look, x + 3, widths[c] - 6, p ? alignment(*p) : 0);
      y_ = y;
      x += widths[c];
    }
    y_ += height;
    return true;
  }

  const Package& p_;
  QImage sheet_;
  QPainter painter_;
  std::map<QString, std::string> targets_;
  std::map<QString, const Element*> styles_;
  QString header_, footer_;
  double left_ = 54, top_ = 54, bottom_ = 54, width_ = 487;
  int page_ = -1;
  double y_ = 0;
};

}  // namespace render

// The first six pages of a .docx, three by two.
inline QImage render_docx(const Package& p) { return render::DocxPainter(p).paint(); }

// The first rows of one sheet as a spreadsheet shows them, with the sheet
// tabs below.
inline QImage render_sheet(const Workbook& book, const Sheet& sheet, int rows = 45) {
  const auto column_px = [&](int column) {
    for (const Element* col : sheet.xml.all("col"))
      if (col->attr("min").toInt() <= column && column <= col->attr("max").toInt())
        return col->attr("width").toDouble() * 7 + 5;
    return 8.43 * 7 + 5;
  };
  std::map<int, double> heights;
  for (const Element* r : sheet.xml.all("row"))
    if (r->has("ht")) heights[r->attr("r").toInt()] = r->attr("ht").toDouble() * 4 / 3;
  const int columns = 8;
  std::vector<double> xs{40};
  for (int c = 1; c <= columns; ++c) xs.push_back(xs.back() + column_px(c));
  std::vector<double> ys{22};
  for (int r = 1; r <= rows; ++r) ys.push_back(ys.back() + (heights.count(r) ? heights[r] : 20));
  QImage image(int(xs.back()) + 1, int(ys.back()) + 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont small("Segoe UI");
  small.setPixelSize(11);
  painter.setFont(small);
  const bool gridlines = !sheet.xml.first("sheetView")->has("showGridLines");
  for (int c = 1; c <= columns; ++c) {
    painter.fillRect(QRectF(xs[c - 1], 0, xs[c] - xs[c - 1], 22), QColor("#EEF0F2"));
    painter.setPen(QColor("#8A949C"));
    painter.drawText(QRectF(xs[c - 1], 0, xs[c] - xs[c - 1], 22), Qt::AlignCenter,
                     QString(QChar('A' + c - 1)));
  }
  for (int r = 1; r <= rows; ++r) {
    painter.fillRect(QRectF(0, ys[r - 1], 40, ys[r] - ys[r - 1]), QColor("#EEF0F2"));
    painter.drawText(QRectF(0, ys[r - 1], 40, ys[r] - ys[r - 1]), Qt::AlignCenter,
                     QString::number(r));
  }
  // Merged ranges paint as their first cell.
  std::map<QString, int> span;
  for (const Element* m : sheet.xml.all("mergeCell")) {
    const QString ref = m->attr("ref");
    const QString first = ref.section(':', 0, 0), last = ref.section(':', 1, 1);
    const int from = first.at(0).unicode(), to = last.at(0).unicode();
    span[first] = to - from + 1;
    for (int c = from + 1; c <= to; ++c) span[QString(QChar(c)) + first.mid(1)] = 0;
  }
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      const QString ref = QString(QChar('A' + c - 1)) + QString::number(r);
      const int cells = span.count(ref) ? span[ref] : 1;
      if (cells == 0) continue;
      const QRectF box(xs[c - 1], ys[r - 1], xs[std::min(columns, c + cells - 1)] - xs[c - 1],
                       ys[r] - ys[r - 1]);
      if (gridlines) {
        painter.setPen(QColor("#DADDE0"));
        painter.drawRect(box);
      }
      if (book.style_index(sheet, ref) == "none") continue;
      const Look look = book.look(sheet, ref);
      if (look.pattern == "solid") painter.fillRect(box, render::paint_color(look.fill));
      if (look.left_border == "thin") {
        painter.setPen(render::paint_color(look.border_color));
        painter.drawRect(box);
      }
      QString value = book.value(sheet, ref);
      if (value.isEmpty()) continue;
      const bool number = value.startsWith("n:");
      value = value.mid(2);
      QFont font(look.font.name.isEmpty() ? "Segoe UI" : look.font.name);
      font.setPixelSize(int((look.font.size.isEmpty() ? 11 : look.font.size.toDouble()) * 4 / 3));
      font.setBold(look.font.bold);
      painter.setFont(font);
      painter.setPen(render::paint_color(look.font.color));
      int align = number ? Qt::AlignRight : Qt::AlignLeft;
      if (look.horizontal == "center") align = Qt::AlignHCenter;
      align |= look.vertical == "top" ? Qt::AlignTop : Qt::AlignVCenter;
      painter.drawText(box.adjusted(3, 1, -3, -1), align, value);
    }
  }
  // The tabs.
  painter.setFont(small);
  double x = 4;
  for (const Sheet& s : book.sheets()) {
    const double w = QFontMetricsF(small).horizontalAdvance(s.name) + 14;
    if (x + w > image.width()) break;
    painter.fillRect(QRectF(x, ys.back() + 4, w, 22),
                     &s == &sheet ? QColor(Qt::white) : QColor("#E4E8EB"));
    painter.setPen(QColor("#5F6D78"));
    painter.drawRect(QRectF(x, ys.back() + 4, w, 22));
    painter.drawText(QRectF(x, ys.back() + 4, w, 22), Qt::AlignCenter, s.name);
    x += w + 2;
  }
  painter.end();
  return image;
}

}  // namespace tarvex::report::testing
