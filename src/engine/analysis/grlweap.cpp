#include "engine/analysis/grlweap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/files.h"
#include "base/numtext.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/run.h"
#include "engine/checks/checks.h"
#include "engine/checks/fields.h"
#include "engine/settlement/transfer.h"
#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::engine::grlweap {

using detail::block;
using detail::text;

std::array<double, 12> values(const Entry& e) {
  return {e.Depth,   e.UnitShaftResist, e.UnitToeResist, e.ShaftQuake, e.ToeQuake,    e.ShaftDamp,
          e.ToeDamp, e.SetupFac,        e.LimitDist,     e.SetupTime,  e.ShapeFactor, e.ToeArea};
}

double quake_between(double value, double low, double high, double diameter) {
  const double t = std::min(1.0, std::max(0.0, (value - low) / (high - low)));
  return diameter / 60 + t * (diameter / 120 - diameter / 60);
}

double toe_quake(const SoilState& soil, double diameter, std::optional<double> phi) {
  if (soil.family == SoilFamily::clay) return quake_between(soil.su, 15.0, 150.0, diameter);
  const double angle = phi ? *phi : soil.phi;
  if (angle > 0) return quake_between(angle, 30.0, 41.0, diameter);
  return quake_between(soil.n60, 5.0, 30.0, diameter);
}

std::string file_number(double value) {
  if (value == 0) return "0.00E+0";
  if (!std::isfinite(value))
    throw AnalysisError("Soil resistance file values must be finite numbers.");
  double e = std::floor(std::log10(std::fabs(value)));
  // Below 1e-300 the power itself would lose digits: divide in two steps.
  const double scaled =
      e < -300 ? value / 1e-300 / std::pow(10.0, e + 300) : value / std::pow(10.0, e);
  double m = base::round_to(scaled, 2);
  if (std::fabs(m) >= 10) {
    m = m / 10;
    e = e + 1;
  }
  const long long exponent = static_cast<long long>(e);
  return base::format_f(m, 2) + (exponent < 0 ? "E" : "E+") + base::integer_text(exponent);
}

std::vector<double> thinned(std::span<const double> lengths) {
  const std::size_t n = lengths.size();
  if (n == 0) return {};
  const std::size_t step = std::max<std::size_t>(1, (n - 1 + 98) / 99);
  std::vector<double> kept;
  for (std::size_t i = 0; i < n; i += step) kept.push_back(lengths[i]);
  if ((n - 1) % step != 0) kept.push_back(lengths[n - 1]);
  return kept;
}

std::vector<Entry> entries(const base::Json& project, const UserValues& setup) {
  const base::Json& options = block(project, "options");
  if (model::spells(text(options, "mode", model::default_text("options.mode")),
                    model::AnalysisMode::settlement) ||
      !model::spells(text(options, "installation", model::default_text("options.installation")),
                     model::Installation::driven_pile))
    throw AnalysisError(
        "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.");
  for (double v : {setup.setup_clay, setup.setup_sand, setup.setup_time, setup.limit_distance,
                   setup.shape_factor})
    if (!(std::isfinite(v) && v >= 0))
      throw AnalysisError("GRLWEAP setup values must be finite and non-negative.");

  base::Json p = project;
  const std::string method(text(block(p, "capacity"), "reference"));
  const base::Json* methods = detail::member(block(p, "capacity"), "methods");
  const bool enabled = methods != nullptr && methods->is_array() &&
                       std::any_of(methods->begin(), methods->end(), [&](const base::Json& m) {
                         return m.is_string() && m.get_ref<const std::string&>() == method;
                       });
  if (!enabled) throw AnalysisError("Select a capacity method enabled in this project.");

  // A compression capacity run of the one method, for the checks and the rows alike.
  p["loading"]["direction"] = "Compression";
  p["options"]["mode"] = "capacity";
  p["capacity"]["methods"] = base::Json::array({method});

  const Findings findings = analysis_issues(p);
  if (!findings.empty()) {
    std::string message;
    for (const Finding& f : findings) {
      if (!message.empty()) message += '\n';
      message += f.message;
    }
    throw AnalysisError(message);
  }

  const Profile profile(p);
  CapacityRun run(profile);
  Transfer transfer(run);
  const Section& toe = profile.toe_section(profile.length);
  const bool closed = profile.options.tip == TipCondition::closed ||
                      profile.options.tip == TipCondition::open_plugged || !(toe.inner > 0);
  const double area = closed ? toe.base : toe.annulus;
  const bool non_round = toe.shape == Shape::rectangular || toe.shape == Shape::h_section ||
                         toe.shape == Shape::user_defined;
  const double diameter = non_round ? toe.perimeter / std::numbers::pi : toe.diameter;
  const double shaft_start = profile.options.capacity.shaft_start;
  const Method kind = method_of(method);
  const bool lambda = kind == Method::revised_lambda;

  std::vector<double> lengths;
  for (double x : capacity_lengths(run))
    if (x >= profile.free + SAME_PLACE) lengths.push_back(x);
  lengths = thinned(lengths);

  std::vector<Entry> kept;
  kept.reserve(lengths.size());
  for (double length : lengths) {
    const double along = length - profile.free;
    const double z = std::max(0.0, along * profile.cos);
    // The soil at the toe; below the soil profile, its base.
    const SoilState soil = profile.soil(std::min(z, profile.bottom));
    const bool clay = soil.family == SoilFamily::clay;
    const CapacityRow row = capacity_at(run, kind, length);
    Entry e;
    e.Depth = std::max(0.0, along);
    e.UnitShaftResist = lambda || z >= shaft_start + ROUND_OFF ? transfer.capacity_shaft(z) : 0.0;
    e.UnitToeResist = area > 0 ? row.tip / area : 0.0;
    e.ShaftQuake = SHAFT_QUAKE;
    e.ToeQuake = toe_quake(soil, diameter);
    e.ShaftDamp = clay ? 0.65 : 0.15;
    e.ToeDamp = TOE_DAMPING;
    e.SetupFac = clay ? setup.setup_clay : setup.setup_sand;
    e.LimitDist = setup.limit_distance;
    e.SetupTime = setup.setup_time;
    e.ShapeFactor = setup.shape_factor;
    e.ToeArea = area;
    kept.push_back(e);
  }

  // Every penetration between the first and the last ends one entry and starts the next.
  std::vector<Entry> out;
  out.reserve(kept.size() < 2 ? kept.size() : 2 * kept.size() - 2);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    out.push_back(kept[i]);
    if (i > 0 && i + 1 < kept.size()) out.push_back(kept[i]);
  }
  return out;
}

std::string file_text(std::span<const Entry> rows) {
  std::string out;
  const auto line = [&out](std::string_view s) {
    out += s;
    out += "\r\n";
  };
  line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  line("<SoilResistProfile>");
  for (const Entry& row : rows) {
    line("<SoilResistEntry>");
    const std::array<double, 12> v = values(row);
    for (std::size_t i = 0; i < KEYS.size(); ++i) {
      out += "    <";
      out += KEYS[i];
      out += "> ";
      out += file_number(v[i]);
      out += " </";
      out += KEYS[i];
      line(">");
    }
    line("  </SoilResistEntry>");
  }
  line("</SoilResistProfile>");
  return out;
}

void write(const std::filesystem::path& path, std::span<const Entry> rows) {
  // The whole text first: a value that cannot be written touches no file.
  const std::string bytes = file_text(rows);
  base::write_file_atomically(std::filesystem::absolute(path), bytes, ".tarvex-");
}

}  // namespace tarvex::engine::grlweap
