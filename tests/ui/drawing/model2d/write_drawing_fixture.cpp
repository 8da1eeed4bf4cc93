// Writes the drawing fixture tests/data/ui/drawing.tvxp through the project
// writer: three layers (the middle one unassigned), a tapered, a rectangular,
// an H and an open plugged pipe section, a 10 degree batter, water and a
// head load. Usage: write_drawing_fixture <path>.
#include <iostream>

#include "base/errors.h"
#include "model/project.h"
#include "model/reader.h"
#include "model/validation_geometry.h"

namespace {

using tarvex::base::Json;
namespace model = tarvex::model;

// Starts from the model's default material, so any key not set here keeps its default. Both soils
// get the same unit weights; they differ in id, name, family and colour.
Json material(const char* id, const char* name, const char* family, const char* color) {
  Json m = model::material();
  m["id"] = id;
  m["name"] = name;
  m["family"] = family;
  m["color"] = color;
  m["gamma"] = 18.0;
  m["gamma_sat"] = 19.0;
  return m;
}

// The width is set equal to the diameter, so "Square" comes out 0.5 by 0.5. The H section
// overwrites its width, and both steel sections overwrite modulus and unit weight after the call.
Json section(const char* name, const char* shape, double length, double diameter) {
  Json s = model::section();
  s["name"] = name;
  s["shape"] = shape;
  s["length"] = length;
  s["diameter"] = diameter;
  s["width"] = diameter;
  s["modulus"] = 30000.0;
  s["unit_weight"] = 24.0;
  return s;
}

// The sections add up to 6 + 5 + 5 + 5 = 21 m and the layers to 24 m, so soil continues below the
// tip. The 3-D picture of the loads step repeats the 21 m and the 1500 load as literals; keep them
// in step.
Json drawing_project() {
  Json p = model::new_project();
  p["_blank"] = false;
  p["info"]["name"] = "Drawing fixture";
  p["pile"] = {{"free_length", 1.0}, {"batter", 10.0}, {"tip", "Open \u00b7 plugged"}};

  Json taper = section("Tapered head", "Circular", 6.0, 0.9);
  taper["diameter_bottom"] = 0.6;
  Json square = section("Square", "Rectangular", 5.0, 0.5);
  Json h = section("H pile", "H section", 5.0, 0.36);
  h["width"] = 0.37;
  h["area"] = 0.0114;
  h["perimeter"] = 2.1;
  h["material"] = "Steel";
  h["modulus"] = 210000.0;
  h["unit_weight"] = 78.5;
  Json pipe = section("Pipe toe", "Pipe", 5.0, 0.6);
  pipe["wall"] = 0.016;
  pipe["material"] = "Steel";
  pipe["modulus"] = 210000.0;
  pipe["unit_weight"] = 78.5;
  p["sections"] = Json::array({taper, square, h, pipe});

  p["materials"] = Json::array({material("a1b2c3d4e5f6", "Soft clay", "Clay", ""),
                                material("0f1e2d3c4b5a", "Medium dense sand", "Sand", "#C9A24B")});
  // The middle id matches no entry in "materials", which is what makes that layer unassigned. The
  // outer two must stay equal to the ids passed to material() above.
  p["layers"] = Json::array({{{"thickness", 6.0}, {"material_id", "a1b2c3d4e5f6"}},
                             {{"thickness", 4.0}, {"material_id", "ffffffffffff"}},
                             {{"thickness", 14.0}, {"material_id", "0f1e2d3c4b5a"}}});
  p["water"] = {{"enabled", true}, {"depth", 3.0}};
  p["loads"] = Json::array({{{"name", "Service"}, {"load", 1500.0}, {"tip_movement", 0.002}}});
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_drawing_fixture <path>\n";
    return 1;
  }
  try {
    const Json p = drawing_project();
    // An empty string means the geometry is accepted. Checking before the save keeps a rejected
    // project from replacing the file on disk.
    const std::string issue = model::geometry_issue(p);
    if (!issue.empty()) {
      std::cerr << issue << "\n";
      return 1;
    }
    model::save_project(argv[1], p);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
