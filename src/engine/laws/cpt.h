#pragma once
// The CPT-based laws: NGI-05, ICP-05, Fugro-05 and UWA-05, with the ICP clay
// law that ICP, Fugro and UWA share in clay. Each carries its own rule in
// uplift, so the capacity stage applies no uplift factor to them.
#include <string_view>

#include "engine/laws/charts.h"
#include "engine/laws/frame.h"

namespace tarvex::engine {

// Least effective stress (kPa) under su / σ'v in the NGI clay laws, so the
// ratio stays finite at the ground surface.
inline constexpr double NGI_LEAST_STRESS = 1e-10;

// NGI-05 unit shaft resistance in clay, kPa: su and the effective vertical
// stress in kPa, the plasticity index in per cent.
double ngi_clay(double su, double stress, double pi, bool opened);

// NGI-05 relative density from qc and the effective vertical stress (kPa);
// not clamped (it may be negative or above 1). Throws AnalysisError "NGI
// requires positive CPT qc and effective stress" when either is not positive.
double ngi_dr(double qc, double stress);

// NGI-05 sand factor FDr = 2.1 (max(Dr, Dmin) - 0.1)^1.7, with Dmin 0.2 when
// `clamp` is on and 0.1 when off.
double ngi_fdr(double dr, bool clamp = NGI_DR_CLAMP);

// The ICP clay toe is drained: the method is ICP, Fugro or UWA and the
// project's capacity record chooses the "Drained" clay toe.
bool drained_clay_toe(const Profile& profile, Method method);

// The interface angle of the ICP and UWA sand laws, degrees: the layer's own
// δ, else φ - 5.
double cpt_sand_delta(const SoilState& m, double phi);
// The interface angle of the ICP clay law, degrees: the layer's own δ, else
// the ICP chart by the plasticity index.
double icp_clay_delta(const SoilState& m);

// The laws on a point prepared by prepare_cpt.
Resistance ngi_law(const LawPoint& pt);
// Throws AnalysisError without a positive remolded strength, or when the
// sensitivity leaves no radial stress.
Resistance icp_clay(const LawPoint& pt);
Resistance icp_sand(const LawPoint& pt);
Resistance fugro_sand(const LawPoint& pt);
Resistance uwa_sand(const LawPoint& pt);

// The CPT branch of unit_resistance: NGI in any soil; else the ICP clay law
// in clay, whatever the method; else the sand law of ICP, Fugro or UWA.
// Throws AnalysisError "Unknown capacity method: <method>" for any other
// method outside clay.
Resistance cpt_law(const LawPoint& pt);

}  // namespace tarvex::engine
