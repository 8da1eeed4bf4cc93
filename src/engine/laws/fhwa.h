#pragma once
// The FHWA law: Nordlund shaft and Thurman toe in sand (and in every other
// family that reaches it but clay), Tomlinson adhesion in clay.
#include <optional>
#include <string_view>

#include "base/json.h"
#include "engine/laws/frame.h"

namespace tarvex::engine {

// ---- Nordlund and Thurman (sand) ----

// Kd of the Nordlund chart of one friction angle (25, 30, 35 or 40 degrees;
// any other angle throws NotFoundError), at the taper angle `omega` (degrees)
// and the displaced volume `v` (ft³ per ft).
double nordlund_kd(double phi, double omega, double v);

struct Nordlund {
  double kd = 0.0;
  double cf = 0.0;
  double delta = 0.0;  // degrees
};

// Kd, Cf and δ at the friction angle `phi` (degrees) for a displaced volume in
// m³ per m of pile, a pile kind of nordlund_kind, an entered interface angle
// (0: the δ/φ chart) and the taper angle (degrees). Kd is 0 below 25 degrees,
// where the charts begin.
Nordlund nordlund(double phi, double volume, std::string_view kind, double delta = 0.0,
                  double omega = 0.0);

struct FhwaTip {
  double nq = 0.0;       // N'q
  double alpha_t = 0.0;  // αt
  double q_limit = 0.0;  // limiting unit toe resistance, kPa
};

// Toe coefficients at the friction angle (degrees) and the embedment ratio
// (embedded length over toe diameter).
FhwaTip fhwa_tip(double phi, double embedment_ratio);

// ---- Tomlinson (clay) ----

struct TomlinsonChoice {
  char graph = 'C';          // 'A', 'B' or 'C'
  double ratio = 0.0;        // penetrated clay length over the pile width at z
  double clay_bottom = 0.0;  // m, bottom of the clay that z lies in
};

// The Tomlinson graph of the clay at depth z and its penetration ratio for a
// tip at the vertical depth `depth` (absent: the whole pile). `kept`
// (optional) keeps what the layers give for the next point of the same layer
// and tip.
using TomlinsonLayers = LastCall<2, 3>;
TomlinsonChoice tomlinson_graph(const Profile& profile, double z,
                                std::optional<double> depth = std::nullopt,
                                TomlinsonLayers* kept = nullptr);

// Adhesion factor α of a Tomlinson graph ('A', 'B' or 'C') at su (kPa) and
// the penetration ratio.
double tomlinson_alpha(char graph, double su, double ratio);

// ---- What the FHWA law takes at a point ----

// Kd, Cf and δ of the Nordlund shaft in sand (the layer's own Kd and Cf where
// entered), and N'q, αt and the toe limit of Thurman's toe (likewise).
Nordlund nordlund_used(const LawPoint& pt);
FhwaTip fhwa_used_tip(const LawPoint& pt);
// The adhesion factor of the clay shaft: the layer's own α, else Tomlinson's.
double fhwa_clay_alpha(const LawPoint& pt);

// ---- The FHWA branch of unit_resistance ----

// Sand (every family but clay): Nordlund shaft, Thurman toe.
Resistance fhwa_sand(const LawPoint& pt);
// Clay: α su on the shaft, 9 su at the toe.
Resistance fhwa_clay(const LawPoint& pt);

// The tip depth from which on the FHWA unit shaft at z, with this soil, is
// the same for every deeper tip: a Tomlinson clay follows the tip down to
// the bottom of its clay; everything else never depends on it (-inf).
double fhwa_shaft_fixed_from(const Profile& profile, double z, const SoilState& m);
// Either, by the family of the state.
Resistance fhwa_law(const LawPoint& pt);

}  // namespace tarvex::engine
