#pragma once
// The soil as the engine reads it: the numbers of a soil material, read once
// from its project row, and the soil state at one depth.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

using model::SoilFamily;
using model::TomlinsonGraph;
SoilFamily soil_family_of(std::string_view text);
std::string_view soil_family_text(SoilFamily family);  // "" for other
TomlinsonGraph tomlinson_graph_of(std::string_view text);

struct Material;

// What a soil row without one of these numbers means: its record's default.
inline const double SOIL_OCR = model::field("materials.ocr").fallback.get<double>();
inline const double SOIL_BETA = model::field("materials.beta").fallback.get<double>();
inline const double SOIL_E50 = model::field("materials.e50").fallback.get<double>();
inline const double SOIL_T_RES = model::field("materials.t_res").fallback.get<double>();
inline const double SOIL_DILATION = model::field("materials.dilation").fallback.get<double>();

// The soil at one depth: every number of the layer's material record (graded
// fields interpolated through the layer) and su, the undrained strength at the
// depth. A plain value; copying it allocates nothing.
struct SoilState {
  const Material* material = nullptr;  // the layer's material (texts, the project row)
  SoilFamily family = SoilFamily::clay;
  TomlinsonGraph tomlinson_graph = TomlinsonGraph::automatic;
  bool long_pile = false;
  bool gradient = false;

  double gamma = 0.0;      // kN/m3
  double gamma_sat = 0.0;  // kN/m3
  double su_top = 0.0;     // kPa
  double su_bottom = 0.0;  // kPa
  double phi = 0.0;        // degrees
  double n60 = 0.0;
  double ocr = SOIL_OCR;
  double dr = 0.0;
  double k0 = 0.0;
  double delta = 0.0;  // degrees
  double alpha = 0.0;
  double beta = SOIL_BETA;
  double shaft_limit = 0.0;  // kPa
  double tip_limit = 0.0;    // kPa
  double nq = 0.0;
  double pi = 0.0;           // plasticity index, %
  double su_remolded = 0.0;  // kPa
  double e50 = SOIL_E50;
  double z_peak = 0.0;  // m
  double t_res = SOIL_T_RES;
  double zc = 0.0;  // m
  double usace_nq = 0.0;
  double usace_k = 0.0;
  double fhwa_nq = 0.0;
  double critical_depth = 0.0;  // m
  double dilation = SOIL_DILATION;  // m
  double nordlund_k = 0.0;
  double nordlund_cf = 0.0;
  double fhwa_alpha_tip = 0.0;
  double fhwa_tip_limit = 0.0;  // kPa
  double rf_shaft = 0.0;
  double rf_tip = 0.0;
  double user_shaft = 0.0;  // kPa
  double user_tip = 0.0;    // kPa

  double su = 0.0;  // kPa, at the depth
};

using SoilField = double SoilState::*;
// The numeric soil field of a name ("phi", "gamma_sat" ...; "su" included),
// or nullptr when there is none.
SoilField soil_field(std::string_view name);

// One soil material record of the project, read once.
struct Material {
  std::size_t row = 0;  // position in the project's materials table
  std::string id, name, color;
  std::string family_text;  // as written in the row
  std::string tomlinson_graph_text;
  std::string sand_tip_model;
  std::string tz_law;
  bool gradient = false;
  SoilState top;     // the row's own values: the layer top (su = su_top)
  SoilState bottom;  // the `bottom` values; fields it lacks keep the top value
  // The fields named in the row's `bottom` map, interpolated when gradient is set.
  std::array<SoilField, 40> graded{};
  std::size_t graded_count = 0;
};

// The material record of one project row; row is its position in the table.
Material read_material(const base::Json& row, std::size_t index);

// Whether two project values count as the same: numbers (and flags) when
// close (relative SAME_VALUE or absolute ROUND_OFF), anything else when equal.
bool same(const base::Json& a, const base::Json& b);

// True when the material record `lower` continues the clay of `upper` (the
// layer just above it): both clay, and the strength and every other value
// carry on across the boundary.
bool continues(const base::Json& upper, const base::Json& lower);

}  // namespace tarvex::engine
