#pragma once
// Small pile projects for the solver tests, with springs given directly.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"
#include "engine/settlement/solver.h"
#include "model/project.h"

namespace tarvex::engine::testing {

// A "User defined" section with round numbers: area (m2), perimeter (m),
// modulus (MPa), unit weight (kN/m3).
inline Json user_section(double length, double area, double perimeter, double modulus,
                         double unit_weight = 0.0) {
  Json row = model::section();
  row["length"] = length;
  row["shape"] = "User defined";
  row["area"] = area;
  row["perimeter"] = perimeter;
  row["modulus"] = modulus;
  row["unit_weight"] = unit_weight;
  return row;
}

inline Json circular_section(double length, double diameter, double modulus,
                             double unit_weight = 0.0) {
  Json row = model::section();
  row["length"] = length;
  row["shape"] = "Circular";
  row["diameter"] = diameter;
  row["modulus"] = modulus;
  row["unit_weight"] = unit_weight;
  return row;
}

inline Json pipe_section(double length, double diameter, double wall, double modulus,
                         double unit_weight = 0.0) {
  Json row = circular_section(length, diameter, modulus, unit_weight);
  row["shape"] = "Pipe";
  row["wall"] = wall;
  return row;
}

// A project with one section, one deep soil layer and the given mesh.
inline Json pile_project(const Json& section, int increments, double free_length = 0.0) {
  Json p = model::new_project();
  p["sections"] = Json::array({section});
  p["pile"]["free_length"] = free_length;
  p["solver"]["increments"] = increments;
  p["layers"][0]["thickness"] = 500.0;
  p["options"]["mode"] = "settlement";
  p["loads"] = Json::array();
  p["output_movements"] = Json::array();
  return p;
}

// A linear spring of stiffness k per metre that stays linear to 10 m.
inline Curve linear(double k) { return Curve({0.0, 10.0}, {0.0, 10.0 * k}); }

inline Curve zero_curve() { return Curve({0.0, 1.0}, {0.0, 0.0}, "Free length"); }

// The same curve at every embedded depth, the zero curve above the ground.
inline ShaftCurveFn uniform(const Curve& curve) {
  return [curve](double depth) { return depth < 0.0 ? zero_curve() : curve; };
}

}  // namespace tarvex::engine::testing
