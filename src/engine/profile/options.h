#pragma once
// The project settings and tables the engine computes with, read once from
// the checked document by the project-field rule of base/json.h. Every stage
// after the profile reads these typed values, never the document.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/profile/method.h"
#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

using model::AnalysisMode;
using model::DesignBasis;
using model::LoadControl;
using model::LoadDirection;
using model::TipCondition;
using model::UsaceCriticalDepth;

// "Head load" or "Tip movement", as results name the control of a case.
std::string_view load_control_name(LoadControl control);

// The capacity settings. A field the document lacks reads as its default
// in the project vocabulary (model/vocabulary.h); nothing here repeats one.
struct CapacityOptions {
  std::vector<Method> methods;  // the selected methods, in their order (texts only)
  Method reference = Method::api;
  double increment = 0.0;    // m along the axis; 0: the solver mesh
  double shaft_start = 0.0;  // m below ground, as stored (may be negative)
  double tip_average = 0.0;  // toe diameters
  DesignBasis design = DesignBasis::nominal;
  double safety_factor = 0.0;
  double uplift_factor = 0.0;
  double phi_shaft = 0.0;
  double phi_tip = 0.0;
  bool include_weight = false;
  UsaceCriticalDepth usace_dc = UsaceCriticalDepth::diameter;
  bool drained_clay_toe = false;  // clay_toe "Drained"
  double print_every = 0.0;       // as stored
};

struct SolverOptions {
  double increments = 0.0;  // as stored
  bool align_boundaries = false;
  double max_iterations = 0.0;  // as stored
  double tolerance = 0.0;       // relative force
};

struct LoadingOptions {
  LoadDirection direction = LoadDirection::compression;
  LoadControl control = LoadControl::head_load;  // the record's default
};

// One point of a user's transfer table; a value the row lacks is NaN, which
// the curve check refuses.
struct CurveRow {
  double movement = 0.0;    // m
  double resistance = 0.0;  // kPa (shaft) or kN (toe)
};

// A user's t-z table at one depth.
struct ShaftTable {
  double depth = 0.0;  // m below ground
  std::vector<CurveRow> points;
};

struct TransferOptions {
  bool drilled = false;       // a drilled shaft
  bool usace = false;         // the USACE load transfer (never for a drilled shaft)
  bool shaft_manual = false;  // the user's t-z tables replace the laws
  bool tip_manual = false;    // the user's Q-w table replaces the law
  std::string clay_model = model::default_text("transfer.clay_model");
  std::string sand_model = model::default_text("transfer.sand_model");
  std::vector<ShaftTable> shaft_curves;  // ascending depth
  std::vector<CurveRow> tip_points;
};

// The project switches and settings.
struct ProjectOptions {
  AnalysisMode mode = AnalysisMode::combined;
  // display units of the engine's messages
  std::string units = model::default_text("options.units");
  bool water_enabled = false;
  double water_depth = 0.0;  // m below the ground surface
  bool cpt = false;          // CPT readings in use
  bool modifiers = false;    // depth modifiers in use
  bool downdrag = false;
  TipCondition tip = TipCondition::closed;
  CapacityOptions capacity;
  SolverOptions solver;
  LoadingOptions loading;
  TransferOptions transfer;
};

ProjectOptions read_options(const base::Json& project);

// The rows of the user's tables, read with the same rule.
std::vector<CurveRow> read_curve_rows(const base::Json& rows);
std::vector<ShaftTable> read_shaft_tables(const base::Json& tables);

}  // namespace tarvex::engine
