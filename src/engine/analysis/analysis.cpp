// The analysis entry: checks, then the capacity part and the settlement part
// as the mode asks, with their warnings, into one result record.
#include "engine/analysis/analysis.h"
#include "engine/profile/record_keys.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/json_dismantle.h"
#include "engine/analysis/fingerprint.h"
#include "engine/analysis/notes.h"
#include "engine/analysis/result_size.h"
#include "engine/capacity/results.h"
#include "engine/capacity/run.h"
#include "engine/checks/checks.h"
#include "engine/checks/fields.h"
#include "engine/profile/profile.h"
#include "engine/settlement/solver.h"
#include "engine/settlement/transfer.h"
#include "model/validation.h"

namespace tarvex::engine {

namespace {

using detail::block;
using detail::table;

// Every key of the options in their stored order, then the four settings of
// other blocks that the result tables show beside them.
Json settings_of(const Json& p) {
  Json out = Json::object();
  for (const auto& [key, value] : block(p, "options").items()) out[key] = value;
  // A setting that its block lacks is still written, as null, so these four keys are present in
  // every result. They are written after the options and would replace an option stored under the
  // same key.
  auto copy = [&](const char* from, const char* key, const char* as) {
    const Json* v = detail::member(block(p, from), key);
    out[as] = v != nullptr ? *v : Json();
  };
  copy("loading", "direction", keys::DIRECTION);
  copy("loading", "control", keys::CONTROL);
  copy("capacity", "design", keys::DESIGN);
  copy("pile", "tip", keys::TIP_CONDITION);
  return out;
}

Json curve_record(double depth, const Curve& curve) {
  Json out = Json::object();
  const base::DismantleOnUnwind guard_out(out);
  // Room for the three members up front, so that adding the points does not make the object grow
  // and copy what it already holds.
  out.get_ref<Json::object_t&>().reserve(3);
  out[keys::DEPTH] = depth;
  out[keys::MODEL] = curve.label();
  out[keys::POINTS] = curve.rows();
  return out;
}

std::vector<LayerSpan> layer_spans(const Profile& profile) {
  std::vector<LayerSpan> out;
  out.reserve(profile.layers.size());
  for (const Layer& layer : profile.layers) out.push_back({layer.top, layer.bottom});
  return out;
}

// Relies on analyze having put empty arrays under the cases, load-settlement and shaft-curve keys:
// get_ref throws on a value of another type. The sweep and the generated curves get their arrays
// here, so those keys exist only when this part runs.
void settlement_part(Json& result, base::RowArrays& kept, const Json& p, CapacityRun& run,
                     const ProgressFn& progress) {
  const Profile& profile = run.profile;
  const CancelFn& cancel = run.cancel;
  add_settlement_warnings(result, p);
  if (progress) progress("Generating transfer curves");
  Transfer transfer(run);
  // The solver is given a function that refers to transfer, so transfer is declared first and
  // thereby outlives it.
  const AxialSolver solver(
      profile, [&transfer](double depth) { return transfer.shaft(depth); }, transfer.tip(), cancel);

  auto [cases, load_settlement] = solver.solve_cases(progress);
  // Every array is made in place with room for all its records, so that no
  // push can fail while a record is a temporary (see base/json_dismantle.h).
  Json& case_list = result[keys::CASES];
  case_list.get_ref<Json::array_t&>().reserve(cases.size());
  for (CaseRecord& c : cases) case_list.push_back(c.take_json(kept));
  Json& curve = result[keys::LOAD_SETTLEMENT];
  curve.get_ref<Json::array_t&>().reserve(load_settlement.size());
  for (const Solution& s : load_settlement) curve.push_back(s.json());

  // Tip-movement sweep: uplift turns every step upward.
  const double sign = profile.options.loading.direction == LoadDirection::uplift ? -1.0 : 1.0;
  // The steps carry no direction of their own: under uplift a listed step of 5 is solved and
  // reported as -5.
  const std::vector<double>& steps = profile.output_movements;
  Json& sweep = result[keys::SWEEP_PROFILES] = Json::array();
  sweep.get_ref<Json::array_t&>().reserve(steps.size());
  const std::string count = std::to_string(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    check_cancel(cancel);
    const std::string number_text = std::to_string(i + 1);
    if (progress) progress("Tip-movement step " + number_text + "/" + count);
    const double value = sign * steps[i];
    Json step = solver.at_tip(value, true).take_json(kept);
    const base::DismantleOnUnwind guard_step(step);
    // The target is the very movement handed to at_tip, so the control error and the iteration
    // count are recorded as zero, which gives a sweep step the same control fields without a
    // search.
    step[keys::NAME] = "Tip step " + number_text;
    step[keys::CONTROL] = "Tip movement";
    step[keys::TARGET] = value;
    step[keys::CONTROL_ERROR] = 0.0;
    step[keys::ITERATIONS] = 0;
    sweep.push_back(std::move(step));
  }
  result[keys::ELEMENT_COUNT] = solver.elements().size();
  add_mesh_warning(result, solver.refined());

  // t-z curves at the requested depths (table order, repeats kept), else at
  // ground level, the layer bottoms and the tip.
  const std::vector<LayerSpan> layers = layer_spans(profile);
  std::vector<double> depths = profile.output_depths;
  if (depths.empty()) depths = default_output_depths(layers, profile.depth);
  Json& shaft_curves = result[keys::SHAFT_CURVES];
  shaft_curves.get_ref<Json::array_t&>().reserve(depths.size());
  for (double z : depths) {
    check_cancel(cancel);
    shaft_curves.push_back(curve_record(z, transfer.shaft(z)));
  }

  const double offset = profile.output_curve_offset;
  // depths now holds either the requested depths or the defaults that replaced them, so a depth
  // that already has a curve in the list above does not get a second one here.
  const std::vector<double> generated_at = generated_depths(layers, profile.depth, offset, depths);
  Json& generated = result[keys::GENERATED_SHAFT_CURVES] = Json::array();
  generated.get_ref<Json::array_t&>().reserve(generated_at.size());
  for (double z : generated_at) {
    check_cancel(cancel);
    generated.push_back(curve_record(z, transfer.shaft(z)));
  }
  result[keys::TIP_CURVE] = solver.tip_curve().rows();
  result[keys::TIP_MODEL] = solver.tip_curve().label();
}

}  // namespace

namespace {

// JSON can write neither infinity nor NaN, so a single such number, in the record or in the row
// arrays kept beside it, rejects the whole result. The cancel check is passed on only when there
// is one.
void refuse_non_finite(const Json& record, const base::RowArrays& kept,
                       const CancelFn& cancel = {}) {
  const std::function<void()> between = [&cancel] { check_cancel(cancel); };
  if (const char* bad = base::first_non_finite(record, kept, cancel ? between : nullptr))
    throw InputError(std::string("Out of range float values are not JSON compliant: ") + bad);
}

}  // namespace

// The call with two arguments selects the overload above, so this does not call itself. It suits a
// record whose rows are all in the JSON already.
void refuse_non_finite(const Json& record) { refuse_non_finite(record, base::RowArrays{}); }

std::string utc_stamp(long long microseconds_since_epoch) {
  long long seconds = microseconds_since_epoch / 1000000;
  long long micros = microseconds_since_epoch % 1000000;
  // Integer division rounds toward zero, so a time before 1970 leaves a negative remainder. For -1
  // this gives 999999 microseconds and second -1, hence 1969-12-31T23:59:59.999999+00:00.
  if (micros < 0) {
    micros += 1000000;
    seconds -= 1;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[64];
  std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out(buffer, n);
  if (micros != 0) {
    char digits[8];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, micros);
    (void)ec;
    out += '.';
    // to_chars writes no leading zeros: 4200 microseconds give four digits, so two zeros go first
    // and the fraction reads .004200. A whole second has no fraction at all.
    out.append(6 - static_cast<std::size_t>(end - digits), '0');
    out.append(digits, end);
  }
  out += "+00:00";
  return out;
}

// Layer bottoms below the tip are pulled up to it and then merge with it. Layers 0 to 5 and 5 to
// 20 with the tip at 12 give 0, 12, 5, 12, which become 0, 5, 12.
std::vector<double> default_output_depths(std::span<const LayerSpan> layers, double tip) {
  std::vector<double> out{0.0, tip};
  for (const LayerSpan& layer : layers) out.push_back(std::min(layer.bottom, tip));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Three places per layer: offset below its top, mid-depth and offset above its bottom. With layers
// 0 to 4, 4 to 4.5 and 4.5 to 20, tip 10 and offset 0.5, the result is 0.5, 2, 3.5, 4.25 and 5; a
// requested depth of 2 would be taken out.
std::vector<double> generated_depths(std::span<const LayerSpan> layers, double tip, double offset,
                                     std::span<const double> requested) {
  std::vector<double> out;
  auto keep = [&](double z) {
    if (z >= 0.0 && z <= tip) out.push_back(z);
  };
  for (const LayerSpan& layer : layers) {
    const double a = layer.top, b = layer.bottom;
    if (!(a < tip)) continue;
    // Half of the full layer, even where the tip ends inside it. Places below the tip are dropped
    // by keep, not moved up, so such a layer may give fewer than three.
    const double half = (b - a) / 2;
    const double mid = (a + b) / 2;
    if (!(offset < half)) {
      // A layer thinner than two offsets: its three places coincide, and
      // a + half may differ from the mid-depth in the last bit.
      keep(mid);
      continue;
    }
    keep(a + offset);
    keep(mid);
    keep(b - offset);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  // Compares exactly, so a depth that differs from a requested one in the last bit stays. The
  // requested depths may be in any order.
  std::erase_if(out, [&](double z) {
    return std::find(requested.begin(), requested.end(), z) != requested.end();
  });
  return out;
}

// Works on its own copy and runs in a fixed order: findings stop it before a Profile is built, and
// admit sees the expected result size before any capacity or settlement work, so an exception from
// it costs little.
Result analyze(const Json& project, const CancelFn& cancel, const ProgressFn& progress,
               const AdmitFn& admit) {
  Json copy = project;
  // Memory may run out anywhere below; the copy of a large project must then
  // go without allocating.
  const base::DismantleOnUnwind guard_copy(copy);
  const Findings findings = analysis_issues(copy);
  if (!findings.empty()) throw AnalysisError(joined_messages(findings));

  const Json& p = copy;
  const Profile profile(p);
  if (admit) admit(result_size(profile));
  CapacityRun run(profile, cancel);
  const Json& options = block(p, "options");

  Json result = Json::object();
  const base::DismantleOnUnwind guard_result(result);  // memory may run out while it grows
  // The large row arrays stay rows until the record is read or written.
  base::RowArrays kept;
  // Room for all 17 keys: growing an ordered object copies its members, the
  // large arrays with them.
  result.get_ref<Json::object_t&>().reserve(17);
  result[keys::ENGINE_VERSION] = std::string(ENGINE_VERSION);
  result[keys::INPUT_HASH] = fingerprint(p);
  // Cut to microseconds because the system clock may tick finer, while utc_stamp counts in
  // microseconds.
  const auto now =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  result[keys::CREATED_UTC] = utc_stamp(now.time_since_epoch().count());
  result[keys::UNITS] = RESULT_UNITS;
  // These exist in every mode, so a capacity-only result still has empty cases and curves, and the
  // later parts can append without testing for the key.
  for (const char* key : {keys::CAPACITY, keys::CASES, keys::LOAD_SETTLEMENT, keys::SHAFT_CURVES,
                          keys::TIP_CURVE, keys::WARNINGS})
    result[key] = Json::array();
  // The input's own warnings come first, worded in its display units.
  for (model::Finding& w : model::input_warnings(p))
    result[keys::WARNINGS].push_back(std::move(w.message));
  result[keys::SETTINGS] = settings_of(p);
  // The stored load test is passed on only when its option is on; otherwise the list is empty even
  // if the project has rows. options is const, so the key must be known to exist before it is
  // indexed.
  result[keys::LOAD_TEST] =
      base::truthy(options.contains("load_test") ? options["load_test"] : Json())
          ? table(p, "load_test")
          : Json::array();

  const AnalysisMode mode = profile.options.mode;
  // Two separate tests rather than a choice: a mode that is neither settlement nor capacity alone
  // runs both parts, capacity first, and their warnings follow in that order.
  if (mode != AnalysisMode::settlement) {
    if (progress) progress("Computing capacity profiles");
    std::vector<CapacityProfile> profiles =
        capacity_results(run, profile.options.capacity.methods, cancel, progress);
    Json& capacity = result[keys::CAPACITY];
    capacity.get_ref<Json::array_t&>().reserve(profiles.size());
    for (CapacityProfile& c : profiles) capacity.push_back(c.take_json(kept));
    add_capacity_warnings(result, p, run);
  }
  if (mode != AnalysisMode::capacity) settlement_part(result, kept, p, run, progress);

  // Must come before the moves below, while result and kept still hold the numbers.
  refuse_non_finite(result, kept, cancel);
  return Result(std::move(result), std::move(kept));
}

// Without callbacks the shared record is asked for directly. Otherwise cancelling is tested at
// each call from the assembly, but progress is told only when the whole percentage changes: with
// 1000 arrays, 11 to 19 built all count as 1 percent and send one message. As shown starts at 0,
// 0/100 is not sent.
std::shared_ptr<const Json> assembled(const Result& result, const CancelFn& cancel,
                                      const ProgressFn& progress) {
  if (!cancel && !progress) return result.shared();
  if (progress) progress("Assembling the results");
  int shown = 0;  // percent
  return result.shared([&](std::size_t built, std::size_t arrays) {
    check_cancel(cancel);
    const int percent = static_cast<int>(built * 100 / arrays);
    if (!progress || percent == shown) return;
    shown = percent;
    progress("Assembling the results " + std::to_string(percent) + "/100");
  });
}

}  // namespace tarvex::engine
