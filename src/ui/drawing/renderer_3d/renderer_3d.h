#pragma once
// The 3-D renderer of the model: an orthographic camera turned by yaw and
// pitch, a square see-through soil block made of one translucent slab per
// layer, the water plane and the pile as solid prisms, section by section.
//
// World frame, in scene pixels: X the load direction, Y across it, Z depth
// (downward), the origin at the pile head on the pile axis. Every point
// reaches the screen through one Projection3D; its second value, the
// painting depth, orders the faces far to near (painter's algorithm). The
// block is see-through, so nothing is culled.
//
// The renderer knows no project document: it draws from a Record3D and asks
// its subclass (the axial adapter, ui/model_3d) through virtual hooks for the
// scale, the display lengths and the shape code of a section. Drawing comes
// in two steps: frame_3d computes every face, outline and line as plain
// geometry without touching a scene, then draw_3d turns that frame into
// items in painting order. The view's zoom and center_point are never changed.
// GUI thread only.
#include <QBrush>
#include <QColor>
#include <QGraphicsPolygonItem>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "model/vocabulary.h"

class QGraphicsItem;
class QGraphicsScene;

namespace tarvex::ui {

class CanvasView;

// Item-data key of the axis triad's items.
inline constexpr int DATA_TRIAD = 8;

// Sets item data key to true and hands the item back, so an item is tagged
// where it is made.
template <class Item>
Item* mark_aid(Item* item, int key) {
  item->setData(key, true);
  return item;
}

// The camera pair, degrees. Any real numbers; whole turns give the same view.
struct Camera3D {
  double yaw = 34.0;
  double pitch = 22.0;
  bool operator==(const Camera3D&) const = default;
};

// A world point, scene pixels.
struct World3D {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// The orthographic camera: a rotation, so lengths and angles keep. The
// sines and cosines are worked out once; a call costs eight products.
class Projection3D {
 public:
  Projection3D(double yaw_deg, double pitch_deg);
  // (screen point, painting depth); a larger depth lies farther away.
  std::pair<QPointF, double> operator()(double X, double Y, double Z) const {
    const double u = X * cy_ + Y * sy_;
    const double w = -X * sy_ + Y * cy_;
    return {QPointF(u, Z * cp_ - w * sp_), w * cp_ + Z * sp_};
  }
  std::pair<QPointF, double> operator()(const World3D& p) const { return (*this)(p.X, p.Y, p.Z); }

 private:
  double cy_, sy_, cp_, sp_;
};

// Section sizes by name ("length" in m, the sizes in the record's section
// unit); a missing name reads as 0.
using Params3D = std::map<std::string, double, std::less<>>;

struct Section3D {
  double top = 0.0;     // m along the pile axis from the head
  double bottom = 0.0;  // m; not below top: the section is not drawn
  Params3D params;
  std::string shape;  // "round", "pipe", "octagon", "rect", "h"; any other reads as "rect"
};

struct Layer3D {
  double thickness = 0.0;                // m; 0 or less: not drawn, keeps its number
  std::optional<std::int64_t> soil_idx;  // into Record3D::soils; none: unassigned
};

struct Soil3D {
  QString name;
  std::optional<std::string> color;  // none or blank: the automatic colour
};

// The model the renderer draws; every field has the value an absent one
// reads as.
struct Record3D {
  struct Options {
    // "SI": section sizes in mm; anything else: inches
    std::string units = model::default_text("options.units");
    bool incl_batter_slope = false;  // false: batter and ground slope read as 0
  } options;
  std::vector<Section3D> sections;
  std::vector<Layer3D> layers;
  std::vector<Soil3D> soils;
  double pile_total_length = 0.0;       // m along the axis; 0: from the sections or soil
  double pile_head_above_ground = 0.0;  // m, vertical
  double pile_batter_angle = 0.0;       // degrees
  double ground_slope_angle = 0.0;      // degrees, clamped to +-60
  bool slope_in_direction_of_loading = true;
  std::optional<double> water_table_depth;  // m below the ground; none: no water plane
  bool blank = false;
};

// How a face becomes an item: a path with a hole, an opaque pen-less pile
// wall painted without antialiasing (SolidFace), or any other polygon
// (TranslucentFace: soil, water and the outlined caps).
enum class FaceItem { path, solid, plain };

// One collected face: screen polygon or holed path, in painting order.
struct Face3D {
  double depth = 0.0;
  std::variant<QPolygonF, QPainterPath> shape;
  QPen pen;
  QBrush brush;
  FaceItem item = FaceItem::plain;
  bool water = false;  // the water plane (tagged DATA_WATER)
};

struct SoilLabel3D {
  QPointF anchor;
  QString text;  // "L<n> · <soil name>" or "L<n> · (unassigned)"
};

// (distance along the pile axis from the head, offsets across it) -> world
// point, all in scene pixels; the axis leans with the drawing's batter.
using PilePoint3D = std::function<World3D(double s, double dx, double dy)>;

// A layer label: its leader from the block edge and the text's top-left
// corner, pushed down so labels stand at least 14 scene units apart.
struct LayerLabel3D {
  QPointF anchor;
  QLineF leader;
  QPointF text_at;
  QString text;
};

// The water-level marker's point and its text.
struct WaterMark3D {
  QPointF anchor;
  QPointF text_at;
  QString text;
};

// The axis marker: its anchor in scene units, and per axis X, Y, Z the end
// of its arm in screen pixels from the anchor (y down), none for an axis
// that points at the viewer.
struct TriadPlan3D {
  QPointF anchor;  // the first of places
  std::array<std::optional<QPointF>, 3> ends;
  // Where the triad may stand, most wanted first: the block's ground corners
  // from (-1.12 B, -1.12 B), then the same corners farther out (1.6 B, 2.4 B).
  // The view stands it at the first that meets no label (label_room.h).
  QVector<QPointF> places;
};

// The head-load (or tip-movement) arrow, head at end.
struct ArrowPlan3D {
  QPointF start;
  QPointF end;
  bool displacement = false;
};

// Where the result profile goes: (m along the pile, px across it) -> scene
// point, the offset of the largest value, and the baseline's length in m.
struct ProfilePlan3D {
  std::function<QPointF(double, double)> point;
  double width = 0.0;
  double length = 0.0;
};

// A text's top-left corner, the text and the point it names; the view may
// stand the text on another side of that point where the corner's place is
// taken.
struct PlacedText3D {
  QPointF at;
  QString text;
  QPointF anchor;
};

// Everything one drawing puts on the scene, as plain geometry. drawn is
// false for a blank record and for a pile of no length: nothing to paint.
struct Frame3D {
  bool drawn = false;
  Camera3D camera;
  std::optional<Projection3D> proj;
  double px = 0.0;         // scene px per metre of length
  double width_px = 0.0;   // scene px per metre of section size
  double total_len = 0.0;  // m
  double ground_z = 0.0;
  double tip_z = 0.0;
  double to_m = 0.001;
  double boost = 1.0;  // width exaggeration, at least 1
  double pw = 12.0;    // drawn width of the widest section
  double B = 0.0;      // half-width of the soil block
  double bat = 0.0;    // batter, radians
  double tan_slp = 0.0;
  std::vector<Face3D> faces;              // far to near, as painted
  std::vector<QPainterPath> silhouettes;  // one per prism, head to tip (may be empty)
  std::vector<QLineF> ground;             // the four ground-outline segments
  std::vector<SoilLabel3D> soil_labels;   // one per drawn layer, in layer order
  std::optional<QPolygonF> water_poly;    // corners (-B,-B), (B,-B), (B,B), (-B,B)
  std::optional<double> wt;               // water-table depth, m

  // The reading aids, in the order they are drawn.
  std::vector<LayerLabel3D> labels;
  std::optional<WaterMark3D> water_mark;
  TriadPlan3D triad;
  std::optional<ArrowPlan3D> arrow;
  ProfilePlan3D profile;
  PlacedText3D head_label;
  PlacedText3D tip_label;

  // The world point s along the pile axis from the head with the offset
  // (dx, dy) in the section plane; the axis leans by bat toward +X.
  World3D pile_point_at(double s, double dx, double dy) const;
  // pile_point_at as a value that outlives the frame.
  PilePoint3D pile_point() const;
};

// A translucent soil or water face: filled without antialiasing (a large
// see-through fill is several times cheaper so) and outlined with it, so
// its edges stay smooth.
class TranslucentFace : public QGraphicsPolygonItem {
 public:
  using QGraphicsPolygonItem::QGraphicsPolygonItem;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;
};

class PileRenderer3D {
 public:
  virtual ~PileRenderer3D() = default;

  static constexpr double K3D_YAW0 = 34.0;
  static constexpr double K3D_PITCH0 = 22.0;
  static constexpr int ROUND_POINTS = 64;  // points of a round or pipe outline
  static constexpr double TRIAD_PX = 32.0;
  // Axis colors of the triad: X red and Y green as on the 2-D origin marker.
  static constexpr std::array<std::pair<char, std::string_view>, 3> AXIS_COLOR = {
      {{'X', "#C0392B"}, {'Y', "#1E8449"}, {'Z', "#1F6FB5"}}};

  static Projection3D camera_3d_step(double yaw_deg, double pitch_deg);

  // The parameter names tried in order for a shape code and axis 'x' (the
  // width, in the load plane) or 'y' (across it); an unknown code reads as
  // "rect".
  static const std::vector<std::string_view>& DIMENSION_KEYS(std::string_view shape_code,
                                                             char axis);

  // (top, bottom) size of sec along axis in the record's section unit: the
  // first key with a positive value gives the top, its "_bottom" twin the
  // bottom when positive, else the bottom is the top; (0, 0) when none.
  static std::pair<double, double> section_extent(const Section3D& sec, char axis,
                                                  std::string_view shape_code = "rect");

  // The outline of a section end in the section plane, centered on the axis,
  // counter-clockwise from +dx toward +dy: 64 points for "round" and
  // "pipe", 8 for "octagon", 12 for "h" (flange width lx, depth ly, the
  // thicknesses from prm in the unit of lx), else the 4 rectangle corners.
  std::vector<QPointF> section_outline(std::string_view shape_code, double lx, double ly,
                                       const Params3D* prm = nullptr) const;

  // The whole drawing as geometry (no scene is touched). Hooks are called.
  Frame3D frame_3d() const;

  // Clears the scene, marks the view as a 3-D one with its rulers off, and
  // paints the frame: faces far to near, pile silhouettes, ground outline,
  // then the reading aids: layer labels with leaders, the water marker and
  // text, the axis triad, the load arrow, the result profile, the head and
  // tip labels. Errors of a hook reach the caller, the items before stay.
  void draw_3d();

  // The axis marker of constant screen size for the camera proj, placed at
  // the projected (-1.12 B, -1.12 B, ground_z): arms TRIAD_PX long.
  static TriadPlan3D triad_plan(const Projection3D& proj, double B, double ground_z);

  // Adds the axis marker: an anchor that paints nothing and ignores the
  // view's transformation (DATA_TRIAD), with line, head and bold letter per
  // drawn axis as its children. triad_ref then lists exactly these items.
  void triad_3d(QGraphicsScene& sc, const Projection3D& proj, double B, double ground_z);

  // A closed subpath of poly turned counter-clockwise (non-negative signed
  // area), so a winding union of a prism's walls fills; empty when a point
  // is not finite.
  static QPainterPath subpath(const QPolygonF& poly);

  QGraphicsScene* scene = nullptr;
  CanvasView* view = nullptr;   // null: the scene alone
  Record3D proj;                // the renderer record
  std::optional<Camera3D> k3d;  // none: (K3D_YAW0, K3D_PITCH0)
  base::Json axial_project;     // the project drawn; read for the water text
  // The items of this renderer's last triad: anchor, then line, head and
  // letter per drawn axis.
  std::vector<QGraphicsItem*> triad_ref;

  // Hooks of the adapter.
  virtual double length_px() const = 0;                   // scene px per metre
  virtual double fd(double meters) const = 0;             // a length in display units
  virtual QString units(std::string_view key) const = 0;  // its unit label
  virtual std::string section_shape(const Section3D& section) const = 0;  // shape code
  // The load arrow on the pile axis (tip: the pile length in px), or none.
  virtual std::optional<ArrowPlan3D> load_plan(const Projection3D& proj,
                                               const PilePoint3D& pile_point_at,
                                               double tip) const = 0;
  // The result profile's placement beside the pile (span: block half-width).
  virtual ProfilePlan3D internal_force_plan(const Projection3D& proj,
                                            const PilePoint3D& pile_point_at,
                                            double span) const = 0;
  // Draw what the two plans above describe.
  virtual void draw_load_3d(QGraphicsScene& sc, const Record3D& p, double px,
                            const Projection3D& proj, const PilePoint3D& pile_point_at, double span,
                            double tip) = 0;
  virtual void draw_internal_force_3d(QGraphicsScene& sc, const Projection3D& proj,
                                      const PilePoint3D& pile_point_at, double tip,
                                      double span) = 0;
};

}  // namespace tarvex::ui
