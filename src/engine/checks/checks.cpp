#include "engine/checks/checks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "base/numtext.h"
#include "engine/checks/check_run.h"
#include "engine/checks/fields.h"
#include "model/choices.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

namespace detail {

CheckRun::CheckRun(const base::Json& project)
    : p(project), c(block(project, "capacity")), t(block(project, "transfer")) {
  const std::string_view mode = text(block(p, "options"), "mode");
  response = !model::spells(mode, model::AnalysisMode::capacity);
  if (!model::spells(mode, model::AnalysisMode::settlement)) {
    for (const base::Json& m : table(c, "methods"))
      methods.push_back(m.is_string() ? m.get<std::string>() : m.dump());
  }
}

std::string CheckRun::units() const { return std::string(text(block(p, "options"), "units")); }

bool CheckRun::has_method(std::string_view name) const {
  return std::find(methods.begin(), methods.end(), name) != methods.end();
}

bool CheckRun::has_any_method(std::initializer_list<std::string_view> names) const {
  for (std::string_view n : names)
    if (has_method(n)) return true;
  return false;
}

const Profile& CheckRun::profile() {
  if (!profile_) profile_ = std::make_unique<Profile>(p);
  return *profile_;
}

std::string id_text(const base::Json& id) {
  return id.is_string() ? id.get<std::string>() : id.dump();
}

}  // namespace detail

namespace {

using detail::below_zero;
using detail::block;
using detail::CheckRun;
using detail::number;
using detail::table;
using detail::text;

// How far a sounding reaches and how far the CPT methods need it to (m).
struct CptCoverage {
  double first;   // the shallowest reading
  double last;    // the deepest reading
  double needed;  // the pile tip and its averaging interval, or the soil's bottom above the tip
  bool to_soil_bottom;
};

// The smallest averaging the analysis offers, in toe diameters on each side
// of the tip: the gap allowed between readings where no averaging is asked.
constexpr double SMALLEST_AVERAGE = 1.5;

// The first two readings inside 0 .. needed that lie farther apart than
// spacing: the depths of both, or none.
std::optional<std::pair<double, double>> reading_gap(const base::Json& readings, double needed,
                                                     double spacing) {
  for (std::size_t i = 1; i < readings.size(); ++i) {
    const double above = number(readings[i - 1], "depth");
    if (above >= needed) break;
    const double below = number(readings[i], "depth");
    if (std::min(below, needed) - std::max(above, 0.0) > spacing + SAME_PLACE)
      return std::pair{above, below};
  }
  return std::nullopt;
}

// A depth in a sentence, in the project's display length ("20.9 m").
struct DisplayLength {
  explicit DisplayLength(const base::Json& p)
      : system(model::spells(text(block(p, "options"), "units"), model::UnitSystem::us) ? "US"
                                                                                        : "SI"),
        f(model::factor(system, "length")),
        unit(" " + model::unit_label(system, "length")) {}
  std::string operator()(double depth) const {
    return model::message_number(depth * f, ".6g") + unit;
  }
  std::string system;
  double f;  // display units per metre
  std::string unit;
};

// Which end of the sounding falls short, by how much, and what to do, in the
// project's display units. A sounding rarely starts at the surface, so the
// sentence names the command that adds the missing reading.
std::string coverage_message(const CptCoverage& c, const base::Json& p) {
  const DisplayLength length(p);
  const bool top = c.first > SAME_PLACE;
  const bool bottom = c.last < c.needed - SAME_PLACE;

  std::string out = "The CPT readings ";
  if (top && bottom) out += "run from " + length(c.first) + " to " + length(c.last);
  else if (top) out += "start at " + length(c.first);
  else out += "end at " + length(c.last);
  out += "; the CPT methods need readings from " + length(0.0) + " to " + length(c.needed) +
         (c.to_soil_bottom ? " (the bottom of the soil layers)."
                           : " (the pile tip and its averaging interval).");
  // The command takes the depth as the CPT table shows it: an elevation where
  // the project shows elevations.
  const model::ElevationSetting elevation = model::elevation(p);
  const std::string surface =
      base::format_g(elevation.use ? elevation.surface * length.f : 0.0, 12);
  const std::string add_top = "a reading at " +
                              (elevation.use ? std::string("the ground surface") : length(0.0)) +
                              " (add cpt depth=" + surface + " qc=\u2026)";
  if (top && bottom) {
    out +=
        " Add " + add_top + " and readings down to " + length(c.needed) + ", or shorten the pile.";
  } else if (top) {
    out += " Add " + add_top + ".";
  } else {
    out += " Add readings down to " + length(c.needed) + " or shorten the pile.";
  }
  return out;
}

// A gap between readings longer than the averaging interval, worded as
// coverage_message words the short ends.
std::string gap_message(const CptCoverage& c, std::pair<double, double> gap, double spacing,
                        const base::Json& p) {
  const DisplayLength length(p);
  return "The CPT readings skip from " + length(gap.first) + " to " + length(gap.second) +
         "; the CPT methods need readings at most " + length(spacing) + " apart from " +
         length(0.0) + " to " + length(c.needed) +
         (c.to_soil_bottom ? " (the bottom of the soil layers)."
                           : " (the pile tip and its averaging interval).") +
         " Add readings between " + length(gap.first) + " and " + length(gap.second) + ".";
}

// Where the field of pattern in block is out of its range: its refusal,
// worded in the project's display units. A missing field is refused unless
// missing_passes.
void judge_field(CheckRun& run, std::string_view step, const base::Json& block,
                 std::string_view pattern, bool missing_passes = false) {
  const model::FieldRecord& record = model::field(pattern);
  const base::Json* v = detail::member(block, record.key());
  if (v == nullptr) {
    if (!missing_passes) run.issue(step, *model::refusal(record, base::Json(), run.units()));
    return;
  }
  if (auto refused = model::refusal(record, *v, run.units())) run.issue(step, std::move(*refused));
}

// The same for a number read by the checks' own rule (fields.h).
void judge_number(CheckRun& run, std::string_view step, double x, std::string_view pattern) {
  if (auto refused = model::refusal(model::field(pattern), base::Json(x), run.units()))
    run.issue(step, std::move(*refused));
}

// m: bores worked out from the same diameters and walls agree to round-off.
constexpr double SAME_BORE = base::ON_BOUNDARY;

constexpr std::string_view CLOSED = model::spelling(model::TipCondition::closed);
constexpr std::string_view PLUGGED = model::spelling(model::TipCondition::open_plugged);
constexpr std::string_view UNPLUGGED = model::spelling(model::TipCondition::open_unplugged);
constexpr std::string_view AUTO_PLUG = model::spelling(model::TipCondition::open_automatic);

double bore(const base::Json& section) {
  return number(section, "diameter") - 2 * number(section, "wall");
}

void options_and_pile(CheckRun& run) {
  const base::Json& p = run.p;
  const base::Json& solver = block(p, "solver");
  const base::Json& options = block(p, "options");
  const base::Json& pile = block(p, "pile");
  const base::Json& loading = block(p, "loading");
  const base::Json& c = run.c;

  // The solver.
  judge_field(run, "options", solver, "solver.increments");
  judge_field(run, "options", solver, "solver.max_iterations");
  judge_field(run, "options", solver, "solver.tolerance");

  // The fixed choices.
  if (!model::is_choice("options.installation", text(options, "installation")))
    run.issue("options", "Unknown pile installation.");
  const std::string_view tip = text(pile, "tip");
  if (!model::is_choice("pile.tip", tip)) run.issue("sections", "Unknown pile tip condition.");
  if (!model::is_choice("loading.direction", text(loading, "direction")) ||
      !model::is_choice("loading.control", text(loading, "control")))
    run.issue("loads", "Unknown load direction or control.");
  if (!model::is_choice("capacity.design", text(c, "design")))
    run.issue("capacity", "Unknown design basis.");
  if (!model::is_choice("capacity.clay_toe",
                        text(c, "clay_toe", model::default_text("capacity.clay_toe"))))
    run.issue("capacity", "Clay toe condition must be Undrained or Drained.");
  if (!model::is_choice("capacity.usace_dc",
                        text(c, "usace_dc", model::default_text("capacity.usace_dc"))))
    run.issue("capacity", "Unknown USACE critical-depth option.");

  // Capacity steps and depths.
  judge_field(run, "capacity", c, "capacity.print_every", true);
  // A negative step would never reach the pile tip in the capacity searches.
  const double increment = number(c, "increment");
  judge_number(run, "capacity", increment, "capacity.increment");
  const base::Json& sections = table(p, "sections");
  double total = 0.0;
  for (const base::Json& s : sections) total += number(s, "length");
  if (!model::spells(text(options, "mode"), model::AnalysisMode::settlement) && increment > 0 &&
      total / increment > 10000)
    run.issue("capacity", "Capacity increment produces more than 10000 pile intervals.");
  judge_number(run, "capacity", number(c, "tip_average"), "capacity.tip_average");
  // Within the embedded pile: the range's sentence, with the pile's own end.
  const double shaft_start = number(c, "shaft_start");
  if (!(shaft_start >= 0 && shaft_start <= model::embedded_depth(p) + SAME_PLACE))
    run.issue("capacity", model::field("capacity.shaft_start").range.sentence);

  // The toe.
  const std::string_view last_shape = sections.empty() ? "" : text(sections.back(), "shape");
  if (tip != CLOSED && !model::spells(last_shape, model::Shape::pipe))
    run.issue("sections", "Open toe conditions require a pipe section at the toe.");
  if (tip == AUTO_PLUG && sections.size() > 1) {
    std::vector<double> bores;
    for (const base::Json& s : sections)
      bores.push_back(model::spells(text(s, "shape"), model::Shape::pipe) ? bore(s) : 0.0);
    const auto [lo, hi] = std::minmax_element(bores.begin(), bores.end());
    if (!(*hi - *lo <= SAME_BORE)) {
      const bool shoe = bores.back() <= *lo + SAME_BORE;
      bool other = false;
      for (const std::string& m : run.methods)
        if (!model::spells(m, model::Method::api) &&
            !model::spells(m, model::Method::revised_lambda))
          other = true;
      if (!shoe || other)
        run.issue("sections",
                  "Automatic plugging with a changing bore is available for a reinforced toe "
                  "(smallest bore at the tip) with API / Revised Lambda; use an explicit plug "
                  "condition otherwise.");
    }
  }

  // Each section.
  for (const base::Json& s : sections) {
    const std::string_view shape = text(s, "shape");
    const double base_area = number(s, "base_area");
    if (below_zero(number(s, "unit_weight")))
      run.issue("sections", "Pile unit weight cannot be negative.");
    if (below_zero(base_area) ||
        (!model::spells(shape, model::Shape::user_defined) && below_zero(number(s, "diameter"))))
      run.issue("sections", "Bearing area and diameter cannot be negative.");
    if (model::spells(shape, model::Shape::h_section) && !(base_area > 0))
      run.issue("sections",
                "H sections require an explicit bearing area; review block perimeter and "
                "plugging assumptions.");
  }
}

void transfer_settings(CheckRun& run) {
  if (!run.response) return;
  const base::Json& t = run.t;
  // The transfer curve sources and models.
  for (const char* key : {"transfer.shaft_source", "transfer.tip_source"}) {
    if (!model::is_choice(key, text(t, model::field(key).key())))
      run.issue("transfer", "Unknown transfer curve source.");
  }
  if (!model::is_choice("transfer.clay_model", text(t, "clay_model")) ||
      !model::is_choice("transfer.sand_model", text(t, "sand_model")))
    run.issue("transfer", "Unknown automatic transfer model.");
  const std::string_view method = text(t, "method", model::default_text("transfer.method"));
  if (!model::is_choice("transfer.method", method)) {
    run.issue("transfer", "Unknown load-transfer method.");
  } else {
    // USACE transfer on a driven pile.
    const base::Json& options = block(run.p, "options");
    if (model::spells(method, model::Method::usace) &&
        model::spells(text(options, "installation"), model::Installation::driven_pile) &&
        (!model::spells(text(options, "mode"), model::AnalysisMode::combined) ||
         !model::spells(text(run.c, "reference"), model::Method::usace)))
      run.issue("transfer",
                "The USACE load-transfer method needs Capacity + Settlement mode with USACE as "
                "the reference capacity method.");
  }
  // Only the first point of each manual list.
  std::vector<const base::Json*> lists;
  if (model::spells(text(t, "shaft_source"), model::CurveSource::manual))
    for (const base::Json& curve : table(t, "shaft_curves"))
      lists.push_back(&table(curve, "points"));
  if (model::spells(text(t, "tip_source"), model::CurveSource::manual))
    lists.push_back(&table(t, "tip_points"));
  for (const base::Json* points : lists) {
    if (points->empty()) continue;
    const base::Json& first = points->front();
    if (number(first, "movement") == 0 && number(first, "resistance") != 0)
      run.issue("transfer", "Transfer resistance must be zero at zero movement.");
  }
}

void capacity_combinations(CheckRun& run) {
  const base::Json& p = run.p;
  // The profile is only built for a project that passed everything so far.
  if (!run.methods.empty() && number(run.c, "tip_average") != 0 && run.issues.empty()) {
    if (run.profile().bottom + SAME_PLACE < model::reach_depth(p))
      run.issue("geometry", "Extend the soil profile through the full toe averaging interval.");
  }
  // Signed loading.
  if (!run.methods.empty() &&
      model::spells(text(block(p, "loading"), "direction"), model::LoadDirection::signed_))
    run.issue("capacity",
              "Signed loading is available in Settlement mode; choose Compression or Uplift for "
              "capacity (Capacity Methods, Design factors).");
  const std::set<std::string> distinct(run.methods.begin(), run.methods.end());
  if (distinct.size() != run.methods.size())
    run.issue("capacity", "Select each capacity method only once.");
}

void cpt_methods(CheckRun& run) {
  bool cpt = false;
  for (const std::string& m : run.methods)
    if (model::is_cpt_method(m)) cpt = true;
  if (!cpt) return;
  const base::Json& p = run.p;
  const base::Json& pile = block(p, "pile");
  const base::Json& sections = table(p, "sections");
  const std::string_view tip = text(pile, "tip");

  // The sections the CPT methods take.
  for (const base::Json& s : sections) {
    const std::string_view shape = text(s, "shape");
    if (!model::spells(shape, model::Shape::circular) &&
        !model::spells(shape, model::Shape::pipe)) {
      run.issue("sections", "CPT methods require circular/pipe sections.");
      break;
    }
  }
  if (number(pile, "batter") != 0)
    run.issue("sections",
              "CPT methods are formulated for vertical piles; battered CPT piles are not "
              "supported.");
  if (tip == PLUGGED || tip == UNPLUGGED)
    run.issue("sections",
              "CPT methods (NGI/ICP/UWA/Fugro) compute an open pipe with the automatic plug only. "
              "Choose Open \u00b7 automatic plug or a closed end, or use API / USACE / FHWA / "
              "Revised Lambda for an explicit plug condition.");
  if (tip != CLOSED) {
    std::set<double> bores;
    for (const base::Json& s : sections)
      if (model::spells(text(s, "shape"), model::Shape::pipe))
        bores.insert(base::round_to(bore(s), 10));
    if (bores.size() > 1)
      run.issue("sections",
                "CPT methods with an open toe require a uniform pipe bore; a reinforced toe "
                "(driving shoe) is not supported. Use a closed end or API / Revised Lambda.");
  }

  // The CPT readings, or the N60 group when there are no usable readings.
  const base::Json& readings = table(p, "cpt");
  bool present = detail::flag(block(p, "options"), "cpt");
  if (present) {
    present = false;
    for (const base::Json& row : readings)
      if (number(row, "qc") > 0) present = true;
  }
  if (present) {
    double soil = 0.0;
    for (const base::Json& layer : table(p, "layers")) soil += number(layer, "thickness");
    // The averaging interval reaches below the tip whether or not the soil
    // layers do yet (their own finding says so).
    const double tip = model::embedded_depth(p);
    const double average = number(run.c, "tip_average");
    const double diameter = model::toe_diameter(p);
    const double reach = tip + average * diameter;
    const CptCoverage coverage{number(readings.front(), "depth"), number(readings.back(), "depth"),
                               soil < tip ? soil : reach, soil < tip};
    if (coverage.first > SAME_PLACE || coverage.last < coverage.needed - SAME_PLACE)
      run.issue("options", coverage_message(coverage, p));
    const double spacing = 2 * (average > 0 ? average : SMALLEST_AVERAGE) * diameter;
    if (const auto gap = reading_gap(readings, coverage.needed, spacing))
      run.issue("options", gap_message(coverage, *gap, spacing, p));
  } else {
    detail::spt_in_place_of_cpt(run);
  }
}

}  // namespace

Findings detail::engine_checks(const base::Json& p) {
  CheckRun run(p);
  options_and_pile(run);
  transfer_settings(run);
  capacity_combinations(run);
  cpt_methods(run);
  detail::lrfd_below_toe(run);
  detail::materials_in_reach_checks(run);

  // Automatic plugging in settlement mode.
  if (model::spells(text(block(p, "options"), "mode"), model::AnalysisMode::settlement) &&
      text(block(p, "pile"), "tip") == AUTO_PLUG &&
      model::spells(text(run.t, "tip_source"), model::CurveSource::automatic))
    run.issue("transfer", "Automatic plugging requires Combined mode or a manual Q-w curve.");
  return std::move(run.issues);
}

Findings analysis_issues(const base::Json& p) {
  Findings found = model::validate(p);
  if (!found.empty()) return found;
  return detail::engine_checks(p);
}

std::string joined_messages(const Findings& findings) {
  std::string out;
  for (const Finding& f : findings) {
    if (!out.empty()) out += '\n';
    out += f.message;
  }
  return out;
}

}  // namespace tarvex::engine
