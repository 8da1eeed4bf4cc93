#pragma once
// The USACE law: adhesion in clay, K σ'v tan δ and Nq σ'v in sand and silt
// with the effective stress held below a critical depth.
#include <optional>

#include "engine/laws/frame.h"
#include "engine/laws/run.h"

namespace tarvex::engine {

// Nq from the USACE chart for 0 ≤ φ ≤ 50 degrees; none outside.
std::optional<double> usace_nq(double phi);

// The critical depth as a multiple of the pile width: 10, 15 or 20 (φ rounded
// to 9 decimals first, so 33 or 36 degrees up to round-off take their class).
double usace_dc_class(double phi);

// width × usace_dc_class(phi), m.
double usace_critical_depth(double phi, double width);

// A critical depth that does not come from the classes: the layer's own, else
// the depth of the "3500 psf" option when the project chooses it; 0 when none.
double usace_explicit_dc(LawRun& run, const SoilState& m);

// The first capacity node from the surface down whose effective stress
// reaches 3500 psf, or the first at or below the soil profile's bottom; kept
// by the run. Throws AnalysisError when the capacity step is not
// positive or too small to reach the bottom in a bounded number of steps,
// and AnalysisCancelled when the run is cancelled meanwhile.
double usace_stress_depth(LawRun& run);

// What the USACE law in sand and silt takes at a point: the critical depth
// (m; the layer's own, the 3500 psf depth or the class of φ times the toe
// width), Nq (the layer's own, else the chart; 1 for a silt without φ), the
// interface angle (degrees; the layer's own, else δ/φ of the pile material
// times φ) and K (USACE K, else K₀, else the default).
double usace_used_dc(const LawPoint& pt);
double usace_used_nq(const LawPoint& pt);
double usace_delta(const LawPoint& pt);
double usace_k(const SoilState& m);

// The USACE branch of unit_resistance.
Resistance usace_law(const LawPoint& pt);

// Whether the USACE unit shaft of this soil changes with the tip: only the
// long-pile adhesion of a clay, through the embedded slenderness. (The
// critical depth takes the toe width, the same for every tip.)
bool usace_shaft_follows_tip(const SoilState& m);

}  // namespace tarvex::engine
