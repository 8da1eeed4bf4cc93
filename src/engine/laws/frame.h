#pragma once
// Unit shaft and toe resistance at one depth: the frame every capacity method
// runs through. It finds the section, the toe, the soil state, the stress and
// the friction angle, hands them to one method law, then caps and floors the
// pair. Innermost call of the capacity computation: it allocates nothing and
// copies no map.
#include <optional>
#include <string_view>

#include "engine/laws/run.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"
#include "engine/profile/section.h"

namespace tarvex::engine {

// Unit shaft (fs) and unit toe (qb) resistance, kPa.
struct Resistance {
  double fs = 0.0;
  double qb = 0.0;
};

// The keyword arguments of unit_resistance.
struct UnitOptions {
  // Cap the results by the layer's shaft and tip limits.
  bool apply_limits = true;
  // Replaces the soil state at z; the stress stays that of z.
  const SoilState* soil = nullptr;
  // Cone resistance at the point, kPa (CPT-based methods only).
  std::optional<double> qc;
  // Friction fatigue distance from the tip up to the point, m along the pile
  // (CPT-based methods only).
  std::optional<double> h;
  // Depth of the point over the depth of the tip (NGI sand only).
  std::optional<double> z_ratio;
};

// What the frame prepares for a method law at one point.
struct LawPoint {
  LawRun& run;
  const Profile& profile;
  Method method;
  std::string_view method_name;  // for messages
  double z;                      // m, depth of the point
  double length;                 // m along the axis, penetration of the tip
  double depth;                  // m, vertical depth of the tip
  // The section at the point, for the laws that read it (USACE and FHWA for
  // the shaft, the CPT-based ones); the others, which never read it, are
  // handed the toe's.
  Section sec;
  const Section& toe;            // the toe section (kept by the profile)
  const SoilState& m;
  double stress;  // kPa, effective vertical stress at z
  SoilFamily family;
  bool uplift;  // the project's loading direction is "Uplift"
  bool opened;  // open toe (is_open)
  double su;    // kPa
  double phi;   // degrees (sand_phi)
  // Only qb is asked for: the USACE and FHWA laws then leave fs at 0 (and
  // read no section at the point).
  bool toe_only = false;
  // CPT-based methods only (set by prepare_cpt).
  double qc = 0.0;      // kPa
  double radius = 0.0;  // m, toe radius
  double rstar = 0.0;   // m, radius of a solid disc with the toe's bearing area
  double h = 0.0;       // m
  std::optional<double> z_ratio = std::nullopt;
};

// The quantities every method reads at depth z: the tip, the sections, the
// soil state (options.soil, or the profile's at z, kept in `scratch`), the
// stress at z, the loading direction, the open toe, su and φ.
LawPoint prepare_point(LawRun& run, Method method, double z, std::optional<double> length,
                       const UnitOptions& options, SoilState& scratch);
// The same for a method named by its text (a caller outside the typed input);
// the messages keep a text outside the list as it is.
LawPoint prepare_point(LawRun& run, std::string_view method, double z, std::optional<double> length,
                       const UnitOptions& options, SoilState& scratch);

// Adds what the CPT-based methods read: qc, radius, rstar, h and z_ratio.
// False when there is no cone resistance outside clay: the point then
// carries nothing by these laws.
bool prepare_cpt(LawPoint& pt, const UnitOptions& options);

// (fs, qb) in kPa, each at least 0, before any factor and before the
// perimeter or toe area. `length` absent: the whole pile. Throws
// AnalysisError "Unknown capacity method: <method>" for a method outside the
// list (on a sand or silt layer with cone resistance), and lets the failures
// of the profile's look-ups and of the laws pass.
Resistance unit_resistance(LawRun& run, Method method, double z,
                           std::optional<double> length = std::nullopt,
                           const UnitOptions& options = {});
// The same for a method named by its text, as prepare_point.
Resistance unit_resistance(LawRun& run, std::string_view method, double z,
                           std::optional<double> length = std::nullopt,
                           const UnitOptions& options = {});

// The qb of unit_resistance alone (what a toe averaging window reads), bit
// for bit, without working out the shaft where that costs chart look-ups.
double unit_toe_resistance(LawRun& run, Method method, double z,
                           std::optional<double> length = std::nullopt);

// The values of the method law at a point, before the layer limits and the
// floor at 0 (may be negative or NaN). For the User defined method and for
// rock and user-defined layers these are the layer's own values.
// unit_resistance is this, limited and floored.
Resistance law_values(LawRun& run, Method method, double z,
                      std::optional<double> length = std::nullopt, const UnitOptions& options = {});

// How the unit shaft (fs) of unit_resistance at depth z, taken with the soil
// state `soil`, depends on the tip: it is the same for every tip at a
// vertical depth of at least the returned depth; -inf when it never depends
// on the tip, +inf when it follows every tip. Lets the capacity integration
// keep point values from one tip to the next.
double shaft_fixed_from(const Profile& profile, Method method, double z, const SoilState& soil);

// Where the Revised Lambda unit shaft at z is the tip's lambda factor times
// a term of the point alone (not on rock or user-defined layers), that term;
// otherwise none.
std::optional<double> lambda_shaft_term(LawRun& run, double z, const UnitOptions& options = {});

}  // namespace tarvex::engine
