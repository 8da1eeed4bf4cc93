#pragma once
// The Revised Lambda law: a global shaft method, λ (σ'm + 2 su,m), with λ
// from the pile compressibility Π3.
#include "engine/laws/frame.h"

namespace tarvex::engine {

// λ for a pile whose tip lies at `length` along the axis; kept per length by
// the run. 0 when the tip lies at or above the shaft start, or when the
// mean strength is 0.
double lambda_factor(LawRun& run, double length);

// λ from Π3 and the mean strength and stress (kPa) of the embedded pile:
// the overconsolidated line when su > 0.4 σ'm, else the normally
// consolidated one, never below 0.14. Π3 must be positive.
double lambda_from_pi3(double pi3, double su, double stress);

// The local unit shaft λ (σ'v + 2 s) of the Revised Lambda branch.
double lambda_unit_shaft(const LawPoint& pt);

// Its term σ'v + 2 s, which does not depend on the tip: the unit shaft is
// lambda_factor(tip) times this.
double lambda_stress_term(const LawPoint& pt);

}  // namespace tarvex::engine
