#pragma once
// Design charts and fixed coefficients of the resistance laws.
//
// Every chart axis ascends; a chart is read by linear interpolation between
// neighbouring knots with the end values held outside (lerp in laws_helpers.h).
// Charts published in US customary units keep those units; the laws convert
// their SI quantities with the constants below before reading them.
// Everything here is read-only and shared by every analysis.
#include <array>
#include <span>
#include <string_view>

#include "model/vocabulary.h"

namespace tarvex::engine {

// A chart: ascending knots and the value at each knot.
struct Chart {
  std::span<const double> x;
  std::span<const double> y;
};

// ---- Unit constants ----
inline constexpr double PA = 100.0;                 // kPa, reference atmospheric pressure
inline constexpr double PSF = 0.04788025898033584;  // kPa per lbf/ft²
inline constexpr double PSI = 6.894757293168361;    // kPa per lbf/in²
inline constexpr double TSF = 95.76;  // kPa per tonf/ft², as published (not 2000 × PSF)

// ---- API sand table ----
// Interface friction angle (degrees), the axis of API_NQ and API_FS.
inline constexpr std::array<double, 5> API_DELTA{15.0, 20.0, 25.0, 30.0, 35.0};
inline constexpr std::array<double, 5> API_NQ{8.0, 12.0, 20.0, 40.0, 50.0};
// Limiting unit shaft friction, kPa: 1.0 … 2.4 kip/ft² at 47.8 kPa each
// (so 66.91999999999999, not 66.92, at 20 degrees).
inline constexpr std::array<double, 5> API_FS{47.8 * 1.0, 47.8 * 1.4, 47.8 * 1.7, 47.8 * 2.0,
                                              47.8 * 2.4};
// Limiting unit end bearing, kPa; its axis is API_NQ, not the angle.
inline constexpr std::array<double, 5> API_QB{1900.0, 2900.0, 4800.0, 9600.0, 12000.0};

// ---- SPT friction angle charts: N60 → φ (degrees) ----
inline constexpr std::array<double, 5> SPT_AASHTO_N{3.0, 4.0, 10.0, 30.0, 60.0};
inline constexpr std::array<double, 5> SPT_AASHTO_PHI{30.0, 32.0, 35.0, 40.0, 43.0};
inline constexpr std::array<double, 7> SPT_GH_0_N{0.0, 2.0, 4.0, 6.0, 10.0, 15.0, 20.0};
inline constexpr std::array<double, 7> SPT_GH_0_PHI{0.0, 32.0, 34.0, 36.0, 38.0, 42.0, 45.0};
inline constexpr std::array<double, 11> SPT_GH_20_N{6.0,  10.0, 15.0, 20.0, 25.0, 30.0,
                                                    35.0, 40.0, 45.0, 50.0, 55.0};
inline constexpr std::array<double, 11> SPT_GH_20_PHI{30.0, 32.0, 34.0, 36.0, 37.0, 39.0,
                                                      40.0, 41.0, 42.0, 44.0, 45.0};
inline constexpr std::array<double, 17> SPT_GH_40_N{10.0, 15.0, 20.0, 25.0, 30.0, 35.0,
                                                    40.0, 45.0, 50.0, 55.0, 60.0, 65.0,
                                                    70.0, 75.0, 80.0, 85.0, 90.0};
inline constexpr std::array<double, 17> SPT_GH_40_PHI{31.0, 32.0, 34.0, 35.0, 36.0, 36.0,
                                                      37.0, 38.0, 39.0, 39.0, 40.0, 41.0,
                                                      42.0, 42.0, 43.0, 44.0, 44.0};
inline constexpr Chart SPT_AASHTO{SPT_AASHTO_N, SPT_AASHTO_PHI};
inline constexpr Chart SPT_GH_0{SPT_GH_0_N, SPT_GH_0_PHI};     // at 0 psi overburden
inline constexpr Chart SPT_GH_20{SPT_GH_20_N, SPT_GH_20_PHI};  // at 20 psi
inline constexpr Chart SPT_GH_40{SPT_GH_40_N, SPT_GH_40_PHI};  // at 40 psi

// ---- USACE bearing capacity factor, read only from 0 to 50 degrees ----
inline constexpr std::array<double, 13> USACE_PHI{0.0,  5.0,  10.0, 15.0, 20.0, 30.0, 32.0,
                                                  36.0, 38.0, 39.0, 40.0, 45.0, 50.0};
inline constexpr std::array<double, 13> USACE_NQ{1.0,  1.6,  2.7,  4.4,  7.4,   23.0, 30.0,
                                                 56.0, 68.0, 79.0, 88.0, 200.0, 415.1};
// Effective vertical stress of the "3500 psf" critical-depth option, kPa.
inline constexpr double USACE_DC_STRESS = 3500.0 * PSF;

// ---- FHWA Nordlund shaft charts in sand (volumes in ft³ per ft) ----
inline constexpr std::array<double, 3> NORDLUND_V{0.1, 1.0, 10.0};
// Kd against the taper angle ω (degrees) at one friction angle: kd[c] is the
// column at the volume NORDLUND_V[c], one value per ω knot.
struct NordlundTaper {
  double phi;
  std::span<const double> omega;
  std::array<std::span<const double>, 3> kd;
};
extern const std::array<NordlundTaper, 4> NORDLUND_TAPER;  // φ 25, 30, 35, 40

// δ/φ against the displaced volume, by pile kind key.
struct NordlundRatio {
  std::string_view kind;
  std::span<const double> volume;
  std::span<const double> ratio;
};
// "pipe", "timber", "concrete", "raymond step", "raymond uniform",
// "monotube taper", "h" (the last with its own volume knots).
extern const std::array<NordlundRatio, 7> NORDLUND_RATIO;

// Correction factor Cf of Kd: rows by φ, columns by δ/φ; BEYOND by φ for a
// ratio past the last column.
inline constexpr std::array<double, 9> NORDLUND_CF_PHI{14.0, 18.0, 22.0, 26.0, 30.0,
                                                       34.0, 38.0, 42.0, 45.0};
inline constexpr std::array<double, 6> NORDLUND_CF_RATIO{0.2, 0.4, 0.6, 0.8, 1.0, 1.2};
extern const std::array<std::array<double, 6>, 9> NORDLUND_CF;
extern const std::array<double, 9> NORDLUND_CF_BEYOND;

// A section's pile-type label → its NORDLUND_RATIO key, in this order.
struct NordlundKind {
  std::string_view label;
  std::string_view key;
};
extern const std::array<NordlundKind, 7> NORDLUND_KINDS;

// ---- FHWA Thurman toe charts in sand ----
inline constexpr std::array<double, 13> FHWA_NQ_PHI{
    15.0 + 2.5 * 0,  15.0 + 2.5 * 1,  15.0 + 2.5 * 2, 15.0 + 2.5 * 3, 15.0 + 2.5 * 4,
    15.0 + 2.5 * 5,  15.0 + 2.5 * 6,  15.0 + 2.5 * 7, 15.0 + 2.5 * 8, 15.0 + 2.5 * 9,
    15.0 + 2.5 * 10, 15.0 + 2.5 * 11, 15.0 + 2.5 * 12};
inline constexpr std::array<double, 13> FHWA_NQ{4.8,  6.2,  8.2,  12.0,  15.0,  21.0, 30.0,
                                                43.0, 64.0, 98.0, 160.0, 265.0, 475.0};
// Toe coefficient αt: rows by embedment ratio, columns by φ.
inline constexpr std::array<double, 3> FHWA_AT_RATIO{20.0, 30.0, 45.0};
inline constexpr std::array<double, 12> FHWA_AT_PHI{20.0, 22.5, 25.0, 27.5, 30.0, 32.5,
                                                    35.0, 36.5, 37.5, 40.0, 42.5, 45.0};
extern const std::array<std::array<double, 12>, 3> FHWA_AT;
// Limiting unit toe resistance in tsf (× TSF for kPa).
inline constexpr std::array<double, 12> FHWA_QL_PHI{
    30.0 + 1.25 * 0, 30.0 + 1.25 * 1, 30.0 + 1.25 * 2,  30.0 + 1.25 * 3,
    30.0 + 1.25 * 4, 30.0 + 1.25 * 5, 30.0 + 1.25 * 6,  30.0 + 1.25 * 7,
    30.0 + 1.25 * 8, 30.0 + 1.25 * 9, 30.0 + 1.25 * 10, 30.0 + 1.25 * 11};
inline constexpr std::array<double, 12> FHWA_QL_TSF{6.66,  11.25, 20.0,  32.5,  53.8,  81.3,
                                                    117.5, 159.5, 208.8, 262.5, 318.8, 368.8};
// Cap on the effective vertical stress of the FHWA toe, kPa.
inline constexpr double FHWA_TIP_STRESS = 150.0;

// ---- FHWA Tomlinson adhesion charts in clay ----
// Undrained strength knots in kip/ft² (su in kPa / 47.88).
inline constexpr std::array<double, 10> TOMLINSON_SU{0.0, 0.5, 1.0, 1.5, 2.0,
                                                     2.5, 3.0, 3.5, 4.0, 4.5};
struct TomlinsonCurve {
  double ratio;  // penetration ratio (embedded clay length / pile width)
  std::array<double, 10> alpha;
};
struct TomlinsonChart {
  std::string_view letter;
  std::span<const TomlinsonCurve> curves;  // ascending ratios
};
extern const std::array<TomlinsonChart, 3> TOMLINSON;  // "A", "B", "C"
// A clay stratum whose top is softer than this (0.8 kip/ft²) takes graph B.
inline constexpr double TOMLINSON_SOFT = 0.8 * 47.88;

// ---- ICP clay interface friction ----
inline constexpr std::array<double, 17> ICP_PI{0.0,  5.0,  10.0, 15.0, 20.0, 25.0, 30.0, 35.0, 40.0,
                                               45.0, 50.0, 55.0, 60.0, 65.0, 70.0, 75.0, 80.0};
inline constexpr std::array<double, 17> ICP_DELTA_F{34.0, 32.0, 29.0, 27.0, 24.5, 22.5,
                                                    20.0, 18.5, 17.0, 15.2, 14.7, 13.0,
                                                    12.3, 11.5, 10.0, 9.2,  8.5};

// ---- Single constants ----
// η at which the ICP shear-modulus quadratic peaks.
inline constexpr double ICP_ETA_MAX = 0.00125 / (2 * 1.216e-6);
// Lateral earth-pressure coefficient of a layer whose k0 is blank.
inline const double K0_DEFAULT = model::field("materials.k0").blank_value("default");
// NGI-05 sand: shaft at least 0.1 σ'v.
inline constexpr bool NGI_SAND_FLOOR = true;
// NGI-05 sand: lower bound of Dr is 0.2 when on, 0.1 when off.
inline constexpr bool NGI_DR_CLAMP = false;
// Annulus factor of a drained open toe in clay under the CPT methods.
inline constexpr double DRAINED_ANNULUS = 1.6;

// ---- Method groups ----
// Methods whose unit laws carry their own uplift rules.
inline constexpr std::array<std::string_view, 4> OWN_TENSION_RULES{"NGI", "ICP", "UWA", "Fugro"};
// Methods whose shaft is not multiplied by the project's uplift factor.
inline constexpr std::array<std::string_view, 5> UNREDUCED_IN_TENSION{
    OWN_TENSION_RULES[0], OWN_TENSION_RULES[1], OWN_TENSION_RULES[2], OWN_TENSION_RULES[3],
    "User defined"};

}  // namespace tarvex::engine
