#pragma once
// Interpretation of a CPT sounding, reading by reading: corrected cone
// resistance, unit weight and vertical stresses integrated from the ground
// surface, normalised parameters with the iterated stress exponent, the soil
// behaviour type index and class, N60, a friction angle and the undrained
// strength. Pure computation: nothing is kept between calls.
//
// The correlations: unit weight, Qtn with its stress exponent, Ic, Icn and N60
// after Robertson (2009, 2010); the friction angle after Robertson &
// Campanella (1983), Kulhawy & Mayne (1990) or Mayne (2006); su = net / Nkt
// with the automatic Nkt 10.5 + 7 log10 F.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "cpt/reading.h"
#include "model/project.h"
#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::cpt {

inline constexpr double PA = 101.325;       // atmospheric pressure, kPa
inline constexpr double GAMMA_W = model::WATER_UNIT_WEIGHT;  // kN/m³
// Ascending Icn limits of the behaviour classes 1 to 6; a value on a limit
// belongs to the higher class.
inline constexpr std::array<double, 5> BANDS{1.31, 2.05, 2.6, 2.95, 3.6};
// The friction-angle correlations, in the order offered; the project check
// and the choice lists read the same list.
using model::PHI_METHODS;

inline constexpr std::string_view INVALID_REASON =
    "A valid reading needs finite depth >= 0 and positive qc, qt and fs.";

struct InterpretSettings {
  // Depth of the water table in m below the ground surface; none: no water table.
  std::optional<double> water_depth = std::nullopt;
  double net_area_ratio = model::field("cpt_options.net_area_ratio").fallback.get<double>();  // a
  std::optional<double> nkt = std::nullopt;  // none: the automatic factor
  std::string phi_method = std::string(PHI_METHODS[0]);
};

// One interpreted reading; stresses in kPa, qc included. An invalid reading
// (valid false) holds only depth, qc, fs, u2, qt, u0, reason, total_stress
// (σv of the last valid reading above it) and effective_stress (that σv less
// u0, at least 0); its other members stay 0. In a valid reading 0 marks a
// value without meaning for it, and phi alone may be empty.
struct Interpreted {
  double depth = 0.0;
  double qc = 0.0;
  double fs = 0.0;
  double u2 = 0.0;
  double qt = 0.0;  // qc + u2 (1 - a)
  bool valid = false;
  double u0 = 0.0;                         // hydrostatic pore pressure
  std::string_view reason;                 // INVALID_REASON for an invalid reading, else empty
  double unit_weight = 0.0;                // kN/m³
  double total_stress = 0.0;               // σv
  double effective_stress = 0.0;           // σ'v = σv - u0, not limited in a valid reading
  double net = 0.0;                        // qt - σv
  double bq = 0.0;                         // (u2 - u0) / qc
  double friction_ratio = 0.0;             // Rf = 100 fs / qt, %
  double normalized_friction_ratio = 0.0;  // F = 100 fs / net, %; 0 when net <= 0
  double qt1 = 0.0;                        // net / σ'v; 0 when σ'v <= 0
  double qtn = 0.0;                        // (net / pa) Cn
  double exponent = 0.0;                   // the last estimate of n, at most 1
  double cn = 0.0;                         // (pa / σ'v)^min(1, m); 0 when σ'v <= 0
  double ic = 0.0;                         // index of Qt1 and F
  double icn = 0.0;                        // index of the last pass's Qtn and F
  double n60 = 0.0;                        // blows
  std::optional<double> phi;               // degrees; empty when the method gives no usable angle
  bool phi_valid = false;                  // phi has a value
  double su = 0.0;                         // kPa; 0 for a sand-like reading or when Nkt <= 0
  double nkt = 0.0;                        // the factor used
  int ic_type = 0;  // class 1 to 6 from icn and BANDS; 0 in an invalid reading
};

// The behaviour index of a normalised cone resistance q and a normalised
// friction ratio f in %: sqrt((3.47 - log10 q)² + (log10 f + 1.22)²), or 0
// when q <= 0 or f <= 0.
double index_of(double q, double f);

// The behaviour class of an Icn: 1 + the number of BANDS limits it reaches,
// so 1.31 gives 2, 2.6 gives 4 and 3.6 or more gives 6. Classes 1 to 3 are
// the sand-like readings (Icn < 2.6), 4 to 6 the clay-like ones.
int behavior_class(double icn);

// The stress exponent iteration of one reading: n starts at 1, each pass takes
// Qtn = (net / pa) (pa / σ'v)^n (0 when σ'v <= 0), Icn from it and F, and
// n_new = 0.381 Icn + 0.05 σ'v / pa - 0.15, until |n_new - n| < 0.001 or
// 200 passes. No bound applies to n during the passes; where a runaway n
// overflows the power (σ'v of thousandths of a kPa), Icn is infinite from that
// pass on, every pass runs, and the reading lands in class 6.
struct ExponentIteration {
  double icn = 0.0;       // from the last pass
  double m = 0.0;         // exponent for Cn: the n of the last pass, or n_latest after 200
  double n_latest = 0.0;  // the last n_new
  int passes = 0;
};
inline constexpr int MAX_EXPONENT_PASSES = 200;
ExponentIteration iterate_exponent(double net, double effective_stress, double f);

// One interpreted reading per input reading (qc in kPa), in ascending depth;
// readings at equal depth keep their order and those whose depth is not a
// finite number come last (invalid). Throws InputError before any reading is
// looked at when phi_method is not an entry of PHI_METHODS, a is not finite or
// outside 0 to 1, or a given nkt is not finite or not above 0.
std::vector<Interpreted> interpret(std::span<const Reading> rows,
                                   const InterpretSettings& settings = {});

// The reading as a mapping, keys in the order of the members above; an
// invalid reading holds its ten keys only, and an empty phi is null.
base::Json to_json(const Interpreted& reading);

}  // namespace tarvex::cpt
