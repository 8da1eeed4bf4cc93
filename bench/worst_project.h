#pragma once
// The worst project of the benchmarks: a 60 m open steel pipe on the
// automatic plug, 10,000 solver increments and 10,000 capacity rows, all nine
// capacity methods, LRFD with factors per layer over 20 alternating clay and
// sand layers, tip averaging over 1.5 diameters and a 10,000-reading sounding,
// with two load cases; and the worst legal project, the same with as many
// load cases and tip-movement profiles as a project may hold.
#include <cmath>
#include <string>

#include "base/json.h"
#include "model/project.h"
#include "support/many_loads.h"

namespace tarvex::bench {

inline constexpr int WORST_INCREMENTS = 10000;
inline constexpr double WORST_LENGTH = 60.0;

inline base::Json worst_project() {
  using base::Json;
  Json p = model::new_project();
  Json section = model::section();
  section["length"] = WORST_LENGTH;
  section["diameter"] = 1.5;
  section["shape"] = "Pipe";
  section["wall"] = 0.04;
  section["material"] = "Steel";
  section["modulus"] = 210000.0;
  section["unit_weight"] = 78.5;
  p["sections"] = Json::array({section});
  p["options"]["mode"] = "combined";
  p["pile"]["tip"] = "Open \u00b7 automatic plug";
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 2.0;
  p["solver"]["increments"] = WORST_INCREMENTS;
  p["capacity"]["increment"] = WORST_LENGTH / WORST_INCREMENTS;
  p["capacity"]["tip_average"] = 1.5;
  p["capacity"]["design"] = "LRFD";
  p["capacity"]["methods"] = Json::array(
      {"API", "USACE", "FHWA", "Revised Lambda", "User defined", "NGI", "ICP", "UWA", "Fugro"});
  p["capacity"]["reference"] = "API";
  p["materials"] = Json::array();
  p["layers"] = Json::array();
  for (int i = 0; i < 20; ++i) {
    Json m = model::material();
    m["id"] = "m" + std::to_string(i);
    m["name"] = "Layer " + std::to_string(i + 1);
    const bool clay = i % 2 == 0;
    m["family"] = clay ? "Clay" : "Sand";
    m["gamma"] = 18.0;
    m["gamma_sat"] = 19.5;
    m["su_top"] = 40.0 + 5.0 * i;
    m["su_bottom"] = 45.0 + 5.0 * i;
    m["su_remolded"] = 15.0 + i;
    m["pi"] = 25.0;
    m["phi"] = clay ? 0.0 : 32.0;
    m["n60"] = 20.0;
    m["user_shaft"] = 50.0 + i;
    m["user_tip"] = 2000.0 + 100.0 * i;
    m["rf_shaft"] = 0.5 + 0.01 * i;
    m["rf_tip"] = 0.45;
    m["shaft_limit"] = 150.0;
    m["tip_limit"] = 12000.0;
    p["materials"].push_back(m);
    p["layers"].push_back({{"thickness", 4.0}, {"material_id", m["id"]}});
  }
  // Cone resistance in MPa, rising with depth, with a wave on it.
  Json cpt = Json::array();
  for (int i = 0; i < 10000; ++i) {
    const double z = 0.0066 * i;
    cpt.push_back(
        {{"depth", z}, {"qc", 1.0 + 0.2 * z + 0.5 * std::sin(3.0 * z)}, {"fs", 0.0}, {"u2", 0.0}});
  }
  p["cpt"] = cpt;
  p["options"]["cpt"] = true;
  p["loads"] = Json::array({{{"name", "Service"}, {"load", 3000.0}, {"tip_movement", 0.002}},
                            {{"name", "Test"}, {"load", 6000.0}, {"tip_movement", 0.01}}});
  return p;
}

// The worst legal project as a whole: worst_project() with as many load
// cases as a table holds (10,000, their loads and tip movements spread
// evenly between its two cases) and the most additional tip-movement
// profiles a project may ask for (200, from 0.1 mm to 127 mm, evenly on a
// logarithmic scale). Its result holds about 10,200 pile states of 10,001
// nodes: some 11 GB as rows, several times that as a tree.
inline constexpr int WORST_LOAD_CASES = 10000;
inline constexpr int WORST_TIP_PROFILES = 200;

inline base::Json worst_legal_project() {
  using base::Json;
  Json p = worst_project();
  p["loads"] = testing::many_loads(p["loads"], WORST_LOAD_CASES);
  Json movements = Json::array();
  const double first = 0.0001, last = 0.127;
  for (int k = 0; k < WORST_TIP_PROFILES; ++k) {
    const double t = static_cast<double>(k) / (WORST_TIP_PROFILES - 1);
    movements.push_back(
        {{"movement", k + 1 == WORST_TIP_PROFILES ? last : first * std::pow(last / first, t)}});
  }
  p["output_movements"] = std::move(movements);
  return p;
}

// The worst project for the model drawings: worst_project() with its 80 m of
// soil cut into 200 layers of 0.4 m (each keeping its material, so 200 bands,
// textures and labels) and its pile into 20 pipe sections of 3 m, each
// tapering by 2 cm (20 polygons and 19 joints), battered 10 degrees so the
// pile is grouped and turned.
inline constexpr int WORST_DRAWING_LAYERS = 200;
inline constexpr int WORST_DRAWING_SECTIONS = 20;

inline base::Json worst_drawing_project() {
  using base::Json;
  Json p = worst_project();
  const Json coarse = p["layers"];
  const int cuts = WORST_DRAWING_LAYERS / static_cast<int>(coarse.size());
  p["layers"] = Json::array();
  for (const Json& layer : coarse) {
    for (int i = 0; i < cuts; ++i) {
      p["layers"].push_back({{"thickness", layer["thickness"].get<double>() / cuts},
                             {"material_id", layer["material_id"]}});
    }
  }
  const Json whole = p["sections"][0];
  p["sections"] = Json::array();
  for (int i = 0; i < WORST_DRAWING_SECTIONS; ++i) {
    Json s = whole;
    s["id"] = "s" + std::to_string(i);
    s["name"] = "Segment " + std::to_string(i + 1);
    s["length"] = WORST_LENGTH / WORST_DRAWING_SECTIONS;
    s["diameter"] = 1.5 - 0.02 * i;
    s["diameter_bottom"] = 1.5 - 0.02 * (i + 1);
    p["sections"].push_back(s);
  }
  p["pile"]["batter"] = 10.0;
  p["_blank"] = false;  // a new document's mark, which the drawing honours
  return p;
}

}  // namespace tarvex::bench
