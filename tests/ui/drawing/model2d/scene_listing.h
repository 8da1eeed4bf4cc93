#pragma once
// The items of a drawing as text, one line per item in stacking order (the
// bottom item first, each child where it is painted), so a test compares a
// whole drawing with a table of expected lines:
//
//   kind | geometry | pen | brush | z | flags | data | tooltip
//
// Numbers are written to 7 significant digits. Nothing that depends on a
// font's metrics is listed: a text item gives its position, text and font
// request, and the plate behind it only its corner. Flags: no-buttons, hover,
// hand (cursor), ignore-tf, behind-parent, in-group, "tf dx,dy" for an item
// transform (a translation), "@x,y" for a position.
#include <QBrush>
#include <QPen>
#include <QPointF>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;

namespace tarvex::testing {

using Lines = std::vector<std::string>;

Lines scene_listing(const QGraphicsScene& scene);
std::string item_line(const QGraphicsItem& item);

// The kind of a line ("section-rect"), and the lines of a listing whose kind
// is among kinds (all lines for no kinds).
std::string kind_of(const std::string& line);
Lines only(const Lines& listing, const std::set<std::string>& kinds);

// The pieces of a line, for writing the expected ones.
std::string num(double v);                               // "103.923", "-24", "0"
std::string pt(double x, double y);                      // "204,0"
std::string pts(std::initializer_list<QPointF> points);  // "24,0 384,0"
std::string pen_text(const QPen& pen);                   // "#a39e93 0.7 cosmetic solid", "none"
std::string brush_text(const QBrush& brush);             // "none", "#ffffff", "linear 0,0>0,24 ..."
std::string line(const std::string& kind, const std::string& geometry, const std::string& pen,
                 const std::string& brush, double z, const std::string& flags,
                 const std::string& data, const std::string& tooltip = "");

// A cosmetic pen of a colour text.
QPen cosmetic(const char* paint_color, double width, Qt::PenStyle style = Qt::SolidLine);

// The font of the drawing's labels as listed: the UI font stack at 7 pt.
inline const std::string LABEL_FONT = "Segoe UI,Inter,Roboto,Helvetica Neue,Arial,sans-serif 7pt";
// The white plate of a label, listed right below its text.
inline const std::string LABEL_PLATE =
    "rect | corner -3,-1 | none | #b9ffffff | 0 | behind-parent | 7=true | ";

}  // namespace tarvex::testing
