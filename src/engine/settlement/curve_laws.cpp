// The published shaft and toe transfer laws and the user's t-z tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "engine/settlement/curves.h"
#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

namespace {

constexpr double INCH = 0.0254;  // m

constexpr std::string_view API = "API";
constexpr std::string_view COYLE_REESE = "Coyle & Reese (1966)";
constexpr std::string_view MOSHER = "Mosher (1984)";
constexpr std::string_view REESE_ONEILL = "Reese & O\u2019Neill (1987)";
constexpr std::string_view USACE = "USACE";
constexpr std::string_view VIJAYVERGIYA = "Vijayvergiya (1977)";

// What a blank soil value means to these laws, as the soil's records say.
// The peak and Vijayvergiya's critical movement are multiples of the
// diameter, Mosher's critical movement is in m.
const double API_CLAY_PEAK = model::field("materials.z_peak").blank_value("api_clay");
const double API_RESIDUAL = model::field("materials.t_res").blank_value("api");
const double VIJAYVERGIYA_CRITICAL = model::field("materials.zc").blank_value("vijayvergiya");
const double MOSHER_CRITICAL = model::field("materials.zc").blank_value("mosher");

// A soil number: 0 when blank (absent, null or not a number).
double soil_number(const Json& soil, const char* key) { return base::number_or(soil, key, 0.0); }

// A view into the map (so the law values stay plain views): a value that is
// not a text reads as blank instead of as its JSON text.
std::string_view soil_text(const Json& soil, const char* key) {
  if (!soil.is_object()) return {};
  auto it = soil.find(key);
  if (it == soil.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

bool is_clay(const TransferSoil& soil) {
  return model::spells(soil.family, model::SoilFamily::clay);
}

// min(1, v) that keeps a NaN, so an undefined force reaches the curve check.
double cap_one(double v) { return std::isnan(v) ? v : std::min(1.0, v); }

// Ten points: movements = column * scale, resistances = ratio * maximum.
template <std::size_t N>
Curve table_curve(const std::array<double, N>& movement, double scale,
                  const std::array<double, N>& ratio, double maximum, std::string label) {
  std::array<double, N> xs{};
  std::array<double, N> ys{};
  for (std::size_t i = 0; i < N; ++i) {
    xs[i] = movement[i] * scale;
    ys[i] = ratio[i] * maximum;
  }
  return Curve(xs, ys, std::move(label));
}

// start * (stop / start)^(k / (count - 1)) for k = 0 .. count - 1, ends exact.
std::vector<double> geometric(double start, double stop, int count) {
  std::vector<double> out(static_cast<std::size_t>(count));
  const double ratio = stop / start;
  for (int k = 0; k < count; ++k)
    out[static_cast<std::size_t>(k)] =
        start * std::pow(ratio, static_cast<double>(k) / static_cast<double>(count - 1));
  out.front() = start;
  out.back() = stop;
  return out;
}

// Shape tables of the shaft laws.
constexpr std::array<double, 10> API_SHAFT_Z{0, 0.16, 0.31, 0.57, 0.8, 1.0, 2.0, 3.0, 5.0, 20.0};
// The API sand curve, movements as multiples of its peak movement; the
// curve holds its last point beyond it.
constexpr double API_SAND_PEAK_IN = 0.1;
constexpr std::array<double, 3> API_SAND_SHAFT_Z{0, 1.0, 20.0};
constexpr std::array<double, 3> API_SAND_SHAFT_T{0, 1.0, 1.0};
constexpr std::array<double, 10> COYLE_REESE_SHAFT_IN{0,    0.01, 0.02, 0.04, 0.06,
                                                      0.08, 0.12, 0.16, 0.5,  10.0};
constexpr std::array<double, 10> COYLE_REESE_SHAFT_T{0,   0.18, 0.38, 0.79, 0.97,
                                                     1.0, 0.97, 0.93, 0.93, 0.93};
constexpr std::array<double, 10> REESE_ONEILL_SHAFT_Z{0,     0.001, 0.002, 0.003, 0.005,
                                                      0.006, 0.008, 0.012, 0.016, 0.1};
constexpr std::array<double, 10> REESE_ONEILL_SHAFT_CLAY{0,     0.51,  0.72,  0.9, 0.925,
                                                         0.945, 0.955, 0.925, 0.9, 0.835};
constexpr std::array<double, 10> REESE_ONEILL_SHAFT_OTHER{0,    0.335, 0.58,  0.72, 0.86,
                                                          0.91, 0.95,  0.965, 0.96, 0.95};

// pounds per square foot per inch, in kPa per m
constexpr double PSF_PER_INCH = 1.8850495661549544;

// Shape tables of the toe laws.
constexpr std::array<double, 10> API_TIP_Z{0,     0.0005, 0.001, 0.002, 0.013,
                                           0.042, 0.073,  0.1,   0.15,  0.2};
constexpr std::array<double, 10> API_TIP_Q{0, 0.0625, 0.125, 0.25, 0.5, 0.75, 0.9, 1.0, 1.0, 1.0};
constexpr std::array<double, 10> VIJAYVERGIYA_IN{0,   0.0001, 0.005, 0.01, 0.05,
                                                 0.1, 0.2,    0.5,   0.75, 1.0};
constexpr std::array<double, 10> REESE_ONEILL_TIP_Z{0,    0.005, 0.01, 0.015, 0.025,
                                                    0.03, 0.04,  0.05, 0.07,  0.1};
constexpr std::array<double, 10> REESE_ONEILL_TIP_CLAY{0,   0.395, 0.56, 0.7,  0.865,
                                                       0.9, 0.95,  0.97, 0.98, 0.99};
constexpr std::array<double, 10> REESE_ONEILL_TIP_OTHER{0,    0.2,  0.345, 0.485, 0.64,
                                                        0.73, 0.83, 1.015, 1.195, 1.46};

// Held-end linear interpolation in the N60 table of the Mosher laws.
constexpr std::array<double, 7> N60_TABLE{0, 2, 4, 6, 10, 15, 20};
constexpr std::array<double, 7> PHI_TABLE{0, 32, 34, 36, 38, 42, 45};

Curve mosher_shaft(double maximum, const TransferSoil& soil) {
  const double phi = transfer_friction_angle(soil);
  double es;
  if (phi <= 31.0) es = 6000.0 + 4000.0 * std::max(0.0, phi - 28.0) / 3.0;
  else if (phi <= 34.0) es = 10000.0 + 4000.0 * std::max(0.0, phi - 32.0) / 3.0;
  else es = 14000.0 + 4000.0 * std::min(3.0, std::max(0.0, phi - 35.0)) / 3.0;
  es *= PSF_PER_INCH;
  std::array<double, 10> xs{};
  std::array<double, 10> ys{};
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double z = COYLE_REESE_SHAFT_IN[i] * INCH;
    xs[i] = z;
    ys[i] = maximum != 0.0 ? z / (1.0 / es + z / maximum) : 0.0;
  }
  return Curve(xs, ys, std::string(MOSHER));
}

Curve usace_tip(double diameter, double maximum, const TransferSoil& soil) {
  std::vector<double> xs;
  for (double inches : USACE_QW_INCHES) xs.push_back(inches * INCH);
  const double knee = toe_critical_movement(USACE, diameter, soil);
  if (knee > xs.back()) {
    const std::vector<double> more = geometric(xs.back(), knee, 7);
    xs.insert(xs.end(), more.begin() + 1, more.end());
  }
  std::vector<double> ys(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) ys[i] = maximum * cap_one(std::sqrt(xs[i] / knee));
  return Curve(xs, ys, "USACE Q-w");
}

Curve skempton_tip(double diameter, double maximum, const TransferSoil& soil) {
  const double e50 = soil.e50;
  const double full = 8.0 * e50 * diameter;
  std::array<double, 10> xs{};
  std::array<double, 10> ys{};
  for (int k = 0; k <= 8; ++k) xs[static_cast<std::size_t>(k)] = k * full / 8.0;
  xs[9] = 10.0 * full;
  for (std::size_t i = 0; i < xs.size(); ++i)
    ys[i] = maximum * cap_one(0.5 * std::sqrt(xs[i] / (2.0 * e50 * diameter)));
  return Curve(xs, ys, "Skempton");
}

Curve mosher_tip(double diameter, double maximum, const TransferSoil& soil) {
  const double phi = transfer_friction_angle(soil);
  const std::string_view model = soil.sand_tip_model;
  const double zc = toe_critical_movement(MOSHER, diameter, soil);
  if (model == VIJAYVERGIYA) {
    const double n = phi <= 31.0 ? 0.5 : (phi <= 38.0 ? 1.0 / 3.0 : 0.25);
    std::array<double, 10> xs{};
    std::array<double, 10> ys{};
    for (std::size_t i = 0; i < xs.size(); ++i) {
      xs[i] = VIJAYVERGIYA_IN[i] * INCH;
      ys[i] = maximum * std::pow(xs[i] / zc, n);
    }
    return Curve(xs, ys, std::string(VIJAYVERGIYA));
  }
  const double n = phi <= 31.0 ? 0.5 : (phi <= 34.0 ? 1.0 / 3.0 : 0.25);
  std::vector<double> xs;
  xs.reserve(142);
  xs.push_back(0.0);
  const std::vector<double> rise = geometric(zc * 1e-7, zc, 140);
  xs.insert(xs.end(), rise.begin(), rise.end());
  xs.push_back(std::max(2.0 * zc, 0.1 * diameter));
  std::vector<double> ys(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) ys[i] = maximum * cap_one(std::pow(xs[i] / zc, n));
  return Curve(xs, ys, std::string(model));
}

}  // namespace

double toe_critical_movement(std::string_view kind, double diameter, const TransferSoil& soil) {
  if (kind == USACE) {
    if (model::spells(soil.family, model::SoilFamily::sand) && soil.zc > 0.0) return soil.zc;
    return (model::spells(soil.family, model::SoilFamily::clay) ? 0.04 : 0.05) * diameter;
  }
  if (kind != MOSHER) return 0.0;
  if (soil.zc != 0.0) return soil.zc;
  return soil.sand_tip_model == VIJAYVERGIYA ? VIJAYVERGIYA_CRITICAL * diameter : MOSHER_CRITICAL;
}

TransferSoil transfer_soil(const Json& soil) {
  TransferSoil out;
  out.family = soil_text(soil, "family");
  out.sand_tip_model = soil_text(soil, "sand_tip_model");
  out.z_peak = soil_number(soil, "z_peak");
  out.t_res = soil_number(soil, "t_res");
  out.phi = soil_number(soil, "phi");
  out.n60 = soil_number(soil, "n60");
  out.e50 = soil_number(soil, "e50");
  out.zc = soil_number(soil, "zc");
  return out;
}

TransferSoil transfer_soil(const SoilState& soil) {
  TransferSoil out;
  if (soil.material != nullptr) {
    out.family = soil.material->family_text;
    out.sand_tip_model = soil.material->sand_tip_model;
  }
  out.z_peak = soil.z_peak;
  out.t_res = soil.t_res;
  out.phi = soil.phi;
  out.n60 = soil.n60;
  out.e50 = soil.e50;
  out.zc = soil.zc;
  return out;
}

double transfer_friction_angle(const Json& soil) {
  return transfer_friction_angle(transfer_soil(soil));
}

Curve shaft_law(std::string_view kind, double diameter, double maximum, const Json& soil) {
  return shaft_law(kind, diameter, maximum, transfer_soil(soil));
}

Curve tip_law(std::string_view kind, double diameter, double maximum, const Json& soil) {
  return tip_law(kind, diameter, maximum, transfer_soil(soil));
}

double transfer_friction_angle(const TransferSoil& soil) {
  const double phi = soil.phi;
  if (phi != 0.0) return phi;
  const double n60 = soil.n60;
  if (std::isnan(n60)) return n60;
  if (n60 <= N60_TABLE.front()) return PHI_TABLE.front();
  if (n60 >= N60_TABLE.back()) return PHI_TABLE.back();
  std::size_t j = 0;
  while (!(n60 < N60_TABLE[j + 1])) ++j;
  const double slope = (PHI_TABLE[j + 1] - PHI_TABLE[j]) / (N60_TABLE[j + 1] - N60_TABLE[j]);
  return slope * (n60 - N60_TABLE[j]) + PHI_TABLE[j];
}

Curve shaft_law(std::string_view kind, double diameter, double maximum, const TransferSoil& soil) {
  if (kind == API) {
    const double z_peak_soil = soil.z_peak;
    if (!is_clay(soil)) {
      // The sand curve: linear to the peak at 0.1 in whatever the diameter,
      // then constant.
      const double z_peak = z_peak_soil != 0.0 ? z_peak_soil : API_SAND_PEAK_IN * INCH;
      return table_curve(API_SAND_SHAFT_Z, z_peak, API_SAND_SHAFT_T, maximum, std::string(API));
    }
    const double z_peak = z_peak_soil != 0.0 ? z_peak_soil : API_CLAY_PEAK * diameter;
    const double t_res = soil.t_res;
    const double r = t_res != 0.0 ? t_res : API_RESIDUAL;
    const std::array<double, 10> ratio{0, 0.3, 0.5, 0.75, 0.9, 1.0, r, r, r, r};
    return table_curve(API_SHAFT_Z, z_peak, ratio, maximum, std::string(API));
  }
  if (kind == COYLE_REESE)
    return table_curve(COYLE_REESE_SHAFT_IN, INCH, COYLE_REESE_SHAFT_T, maximum, std::string(kind));
  if (kind == MOSHER) return mosher_shaft(maximum, soil);
  if (kind == REESE_ONEILL)
    return table_curve(REESE_ONEILL_SHAFT_Z, diameter,
                       is_clay(soil) ? REESE_ONEILL_SHAFT_CLAY : REESE_ONEILL_SHAFT_OTHER, maximum,
                       std::string(kind));
  throw AnalysisError("Unknown shaft transfer law: " + std::string(kind));
}

Curve manual_shaft(std::span<const ShaftTable> tables, double depth) {
  if (tables.empty()) return from_rows(std::span<const CurveRow>());
  if (depth <= tables.front().depth) return from_rows(tables.front().points);
  for (std::size_t i = 0; i + 1 < tables.size(); ++i) {
    const ShaftTable& first = tables[i];
    const ShaftTable& second = tables[i + 1];
    if (depth <= second.depth)
      return mix_curves(from_rows(first.points), from_rows(second.points),
                        (depth - first.depth) / (second.depth - first.depth));
  }
  return from_rows(tables.back().points);
}

Curve manual_shaft(const Json& tables, double depth) {
  return manual_shaft(read_shaft_tables(tables), depth);
}

Curve tip_law(std::string_view kind, double diameter, double maximum, const TransferSoil& soil) {
  if (kind == USACE) return usace_tip(diameter, maximum, soil);
  if (kind == API) return table_curve(API_TIP_Z, diameter, API_TIP_Q, maximum, std::string(API));
  if (kind == COYLE_REESE) return skempton_tip(diameter, maximum, soil);
  if (kind == MOSHER) return mosher_tip(diameter, maximum, soil);
  if (kind == REESE_ONEILL)
    return table_curve(REESE_ONEILL_TIP_Z, diameter,
                       is_clay(soil) ? REESE_ONEILL_TIP_CLAY : REESE_ONEILL_TIP_OTHER, maximum,
                       std::string(kind));
  throw AnalysisError("Unknown tip transfer law: " + std::string(kind));
}

}  // namespace tarvex::engine
