#include "engine/laws/api.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

double api_alpha(double su, double stress) {
  if (su <= 0 || stress <= 0) return 0.0;
  const double psi = su / stress;
  const double e = psi <= 1 ? -0.5 : -0.25;
  return std::min(1.0, 0.5 * std::pow(psi, e));
}

double api_sand_delta(const SoilState& m, double stress) {
  return std::max(0.0, sand_phi(m, stress) - 5.0);
}

ApiSandChart api_sand_chart(const SoilState& m, double delta) {
  ApiSandChart out;
  out.nq = or_default(m.nq, lerp(delta, API_DELTA, API_NQ));
  out.shaft_cap = or_default(m.shaft_limit, lerp(delta, API_DELTA, API_FS));
  out.tip_cap = or_default(m.tip_limit, lerp(out.nq, API_NQ, API_QB));
  return out;
}

Resistance api_resistance(const SoilState& m, double stress, ApiSandTable* table) {
  double fs, qb;
  switch (m.family) {
    case SoilFamily::clay:
      fs = api_alpha(m.su, stress) * m.su;
      qb = 9 * m.su;
      break;
    case SoilFamily::rock:
    case SoilFamily::user_defined:
      return {m.shaft_limit, m.tip_limit};
    default: {
      const double delta = api_sand_delta(m, stress);
      const double k = or_default(m.k0, K0_DEFAULT);
      // Nq, the two caps and tan δ depend on δ and the layer's entries alone.
      const auto values = [&] {
        const ApiSandChart chart = api_sand_chart(m, delta);
        return std::array<double, 4>{chart.nq, chart.shaft_cap, chart.tip_cap, tan(delta)};
      };
      const std::array<double, 4> kept =
          table ? table->get({delta, m.nq, m.shaft_limit, m.tip_limit}, {}, values) : values();
      const double nq = kept[0], fs_cap = kept[1], qb_cap = kept[2], tan_delta = kept[3];
      fs = std::min(k * stress * tan_delta, fs_cap);
      qb = std::min(stress * nq, qb_cap);
      break;
    }
  }
  return {limited(fs, m.shaft_limit), limited(qb, m.tip_limit)};
}

Resistance api_law(const LawPoint& pt) {
  Resistance r = api_resistance(pt.m, pt.stress, &pt.run.laws.api_sand);
  if (pt.method == Method::revised_lambda) r.fs = lambda_unit_shaft(pt);
  return r;
}

}  // namespace tarvex::engine
