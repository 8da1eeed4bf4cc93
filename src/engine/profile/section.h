#pragma once
// One span of the pile along its axis, with the cross-section properties the
// engine needs and their values at any point of the span. Distances are along
// the pile axis from the head, m.
#include <string_view>

#include "base/json.h"
#include "model/choices.h"

namespace tarvex::engine {

// The row's "shape" (other: any text outside the model's list) and pile "material".
using model::PileMaterial;
using model::Shape;
// The row's Nordlund pile type ("nordlund_type"); none for a row without one.
enum class PileKind : unsigned char {
  none,
  automatic,
  pipe_monotube,  // "Pipe / non-tapered monotube"
  timber,
  precast_concrete,
  raymond_step_taper,
  raymond_uniform_taper,
  h_pile,
  tapered_monotube,
  other,
};

Shape shape_of(std::string_view text);
PileMaterial pile_material_of(std::string_view text);
PileKind pile_kind_of(std::string_view text);
// The model's text of each value ("" for PileKind::none and for other).
std::string_view shape_text(Shape shape);
std::string_view pile_material_text(PileMaterial material);
std::string_view pile_kind_text(PileKind kind);

// Immutable record of one span. Areas, perimeter, diameters and stiffness are
// the values at the top of the span; at() gives them at any point.
struct Section {
  double start = 0.0;      // m, top of the span
  double end = 0.0;        // m, bottom: start + length
  double area = 0.0;       // m2, material area (a pipe's ring)
  double perimeter = 0.0;  // m, contact perimeter
  double base = 0.0;       // m2, gross toe area (closed or plugged toe)
  double annulus = 0.0;    // m2, toe area of an open, unplugged toe
  double diameter = 0.0;   // m, outside (circular, pipe) or equivalent diameter
  double inner = 0.0;      // m, bore; > 0 only for a pipe
  double ea = 0.0;         // kN, axial stiffness at the top
  double weight = 0.0;     // kN/m3, unit weight of the pile material
  PileMaterial material = PileMaterial::other;
  Shape shape = Shape::other;
  double ea_end = 0.0;        // kN, top area x bottom modulus; 0: constant modulus
  double diameter_end = 0.0;  // m, bottom diameter of a circular or pipe span; 0: uniform
  double wall = 0.0;          // m, pipe wall; 0 for other shapes
  double omega = 0.0;         // degrees, taper angle of the face, never negative
  PileKind kind = PileKind::none;

  bool tapered() const;
  // Axial stiffness at a point: modulus linear along the span, area following the taper.
  double ea_at(double distance) const;
  // A uniform record with the properties at a point (this record itself when
  // the span is neither tapered nor graded in modulus).
  Section at(double distance) const;
  // Integral of 1/EA over the part of [a, b] inside the span, m/kN.
  double compliance(double a, double b) const;
  // Material volume over the part of [a, b] inside the span, m3.
  double volume(double a, double b) const;
  // Area that displaces water at a point: a closed pipe's gross area, else the material area.
  double displaced_area(double distance, bool closed) const;
  double displaced_volume(double a, double b, bool closed) const;

  // Material and gross area at a point.
  double area_at(double distance) const;
  double gross_at(double distance) const;

 private:
  // Position of a point in the span, 0 to 1.
  double position(double distance) const;
};

// The record of one project section row; start is the distance of its top.
Section section_properties(const base::Json& s, double start = 0.0);

}  // namespace tarvex::engine
