#pragma once
// The pile preview beside the Pile Sections table of the input step dialog:
// the pile of the dialog's draft to scale, one band per section (a trapezoid
// where a section tapers), a joint line between sections and an axis at the
// right labelled with distances below the pile head.
//
// Piles are slender (0.5 m over 20 m is 1:40), so the two directions have
// their own scale: the whole length fills the drawing box's height, and the
// widest section end fills WIDTH_FRACTION of its width. One horizontal scale
// serves every section, so width ratios stay true; a pile whose widths all
// differ by one factor looks the same.
//
// Pixels: x to the right, y downward, from the widget's top-left corner.
// Lengths along the pile are in the draft's display length unit (m or ft),
// section sizes in its display size unit (mm or in).
#include <QColor>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "model/vocabulary.h"

class QPainter;
class QPaintEvent;

namespace tarvex::ui {

// One section as the preview sees it: its ends as distances below the pile
// head, and its sizes (`diameter`, `width`, `depth`, `flange_width`, each
// with a "_bottom" variant for the lower end) as numbers or number texts.
struct PileViewSection {
  double top = 0.0;
  double bottom = 0.0;
  base::Json params = base::Json::object();
};

// The pile of a draft: its display unit system and its sections from the head down.
struct PileView {
  // "SI" (mm); anything else counts as US customary (in)
  std::string units = model::default_text("options.units");
  std::vector<PileViewSection> sections;
};

// The preview's owner (the input step dialog) builds the view of its draft
// afresh at every call. A failure of proj ends that paint; what was painted
// before stays.
class PilePreviewOwner {
 public:
  virtual ~PilePreviewOwner() = default;
  virtual PileView proj() const = 0;
};

// The view of a display-unit draft (`sections` rows with `length`, `shape`,
// `diameter`, ...): sections laid end to end from 0; `params` with `length`,
// `diameter`, `width` for "Rectangular" and "H section" rows only, and
// `diameter_bottom` for a "Circular" or "Pipe" row whose bottom diameter is
// above 0. A round row carries no `width`, so a taper that narrows downward
// is drawn narrowing, and an H section as wide as the larger of its depth and
// flange. NotFoundError when the draft lacks `sections` or a row lacks
// `length`, `diameter` or `shape` (or `width` where it is read); WrongTypeError
// when a `length` is not a number.
PileView pile_view(const base::Json& draft, std::string_view units);

// The drawing width of a section end, in display size units: the largest
// positive value among `diameter`, `width`, `depth` and `flange_width`. At
// the bottom end (at_bottom) each key's "_bottom" variant is read first and a
// missing or empty one falls back to the key itself, so a straight section
// stays straight. Null, false, zero and the empty text read as 0; a value
// that is neither a number nor a decimal number text (blanks around allowed),
// or that is not finite, is skipped. 0.0 when nothing positive is left.
double section_width(const PileViewSection& sec, bool at_bottom = false);
double largest_width(const PileViewSection& sec, bool at_bottom = false);

// Display size unit to metres: 0.001 for "SI", else 0.0254.
double unit_to_meters_for(const PileView& view);

// Where the box and its title go; depends on the widget size alone. r is the
// widget less one pixel at the right and bottom; a box's right edge is its
// left plus its width.
struct PilePreviewFrame {
  QRectF r;
  QRectF title_box;
};
PilePreviewFrame pile_preview_frame(QSize size);

// Everything a paint draws after the frame and title, computed before
// anything is painted.
struct PilePreviewLayout {
  PilePreviewFrame frame;
  bool empty = true;              // no sections or no length: the sentence in frame.r, nothing else
  QRectF box_rect;                // the box of the sections
  double sy = 0.0;                // px per display length unit, down the pile
  double sx = 0.0;                // px per metre of section width; 0 when no section has a width
  double cx = 0.0;                // the pile axis
  std::vector<QPolygonF> bodies;  // one per section
  std::vector<QPolygonF> shades;  // the shade band along each body's right edge
  std::vector<QLineF> joints;     // between consecutive sections
  QLineF axis;
  std::vector<QLineF> ticks;
  struct Label {
    QRectF box;
    QString text;
  };
  std::vector<Label> labels;  // one per tick
};
// axis_width: the axis column's width, AXIS_WIDTH unless its labels need
// more (the preview measures them in its font).
PilePreviewLayout pile_preview_layout(QSize size, const PileView& view, double axis_width = 44);

class PilePreview : public QWidget {
 public:
  static inline const QColor FILL{0xC8, 0xC8, 0xC8};       // section fill
  static inline const QColor EDGE_FILL{0xB0, 0xB0, 0xB0};  // shade band
  static inline const QColor OUTLINE{0x6E, 0x6E, 0x6E};    // section outline, 1.2 px
  static inline const QColor JOINT{0x3C, 0x3C, 0x3C};      // joint lines, 1.6 px
  static inline const QColor AXIS{0x5A, 0x5A, 0x5A};       // axis, ticks, labels
  static constexpr double WIDTH_FRACTION = 0.26;           // box width share of the widest end
  static constexpr double MIN_WIDTH_PX = 9.0;              // least drawn width of an end or joint
  static constexpr int MARGIN_TOP = 26;                    // room for the title above the box
  static constexpr int MARGIN_BOTTOM = 16;
  static constexpr int AXIS_WIDTH = 44;  // the axis column at the right
  static inline const QString TITLE = QStringLiteral("Pile Preview");
  static inline const QString EMPTY_SENTENCE =
      QStringLiteral("Add a section to see\nthe pile preview.");

  // win builds the view at every paint and must outlive the preview.
  explicit PilePreview(const PilePreviewOwner& win, QWidget* parent = nullptr);

  // unit_to_meters_for of the owner's current view.
  double unit_to_meters() const;
  // The layout of the next paint at the current size (read from the owner
  // now), its axis column as wide as its widest label needs in the
  // preview's font ("65.61" ft at 150 % does not fit AXIS_WIDTH).
  PilePreviewLayout pile_layout() const;

  const PilePreviewOwner* win;

 protected:
  void paintEvent(QPaintEvent* ev) override;
};

}  // namespace tarvex::ui
