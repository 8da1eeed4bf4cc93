#include "script/handlers_analysis.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/visible_text.h"
#include "model/units.h"
#include "results/display.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/session.h"
#include "script/text_table.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::string_view RESULTS_USAGE = "results [summary|capacity|cases|profile [method]]";

// The load cases a run's reply names.
constexpr std::size_t RUN_CASES = 10;

// Lines joined by "\n", none after the last.
class Lines {
 public:
  void add(const std::string& line) {
    if (!empty_) text_ += '\n';
    text_ += line;
    empty_ = false;
  }
  bool empty() const { return empty_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  bool empty_ = true;
};

// The text of one field of a record.
std::string field(const Json& record, std::string_view key) {
  const Json* value = base::find_member(record, key);
  return value != nullptr ? num(*value) : std::string();
}

// The "Note: " line of every warning of the session's result (but the last,
// the settlement part's failure, of a partial run's reply), its
// quantities in the project's display units (as the window's results show
// them: "0.8 ksf" for a US project, not the stored kPa).
void add_notes(Lines& lines, const Session& s, bool partial = false) {
  const model::ElevationSetting elevation = model::elevation(s.project());
  const std::optional<double> surface =
      elevation.use ? std::optional<double>(elevation.surface) : std::nullopt;
  const std::vector<std::string> notes =
      results::shown_warnings(s.require_result(), s.system(), surface);
  // The run's reply names a failed settlement part in its first line already.
  const std::size_t shown = partial && !notes.empty() ? notes.size() - 1 : notes.size();
  for (std::size_t i = 0; i < shown; ++i) lines.add("Note: " + notes[i]);
}

}  // namespace

Reply c_check(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  Json findings = s.check();
  Lines lines;
  if (findings.empty()) lines.add("The input is complete: no findings.");
  for (const Json& f : findings) lines.add("[" + field(f, "step") + "] " + field(f, "message"));
  // Warnings as the run gives them.
  for (const Json& w : s.input_warnings()) lines.add("Note: " + w.get<std::string>());
  return Reply{true, lines.take(), std::move(findings)};
}

Reply c_run(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  s.run();
  Json summary = s.summary();
  const Json& units = summary.at("units");
  const std::string force = field(units, "force");

  Lines lines;
  // A failed settlement part keeps the capacity; the reply still fails.
  const bool partial = !s.settlement_failure().empty();
  lines.add(partial ? s.settlement_failure() : "Analysis complete.");
  if (partial) {
    lines.add("The capacity results are kept (results capacity); the load cases are not "
              "computed.");
  }
  if (!summary.at("capacity").empty()) {
    std::string items;
    for (const Json& c : summary.at("capacity")) {
      if (!items.empty()) items += "; ";
      items +=
          field(c, "method") + " nominal " + field(c, "nominal") + ", design " + field(c, "design");
    }
    lines.add("capacity at the toe (" + force + "): " + items);
  }
  Json& cases = summary.at("cases");
  if (!cases.empty()) {
    // A run of thousands of cases names the first ones; its listings show all.
    const std::size_t more = cases.size() > RUN_CASES ? cases.size() - RUN_CASES : 0;
    if (more > 0) {
      cases.erase(cases.begin() + RUN_CASES, cases.end());
      summary["more_cases"] = more;
    }
    std::string items;
    for (const Json& c : cases) {
      if (!items.empty()) items += "; ";
      items += base::shown_name(field(c, "name")) + " " + field(c, "head_load") + " -> " +
               field(c, "head_movement");
    }
    if (more > 0) items += all_cases_hint(static_cast<long long>(more)).text;
    lines.add("load cases (" + force + ", " + field(units, "movement") + "): " + items);
  }
  add_notes(lines, s, partial);
  return Reply{!partial, lines.take(), std::move(summary)};
}

Reply c_results(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  const std::string what = pos.empty() ? std::string("summary") : base::ascii_lower(pos[0]);

  const bool profile = what == "profile" || what == "capacity_profile";
  // Only a profile takes a method.
  if (!profile) refuse_words_after(pos, 1, RESULTS_USAGE);
  if (profile) {
    Json rows = s.profile(pos.size() > 1 ? std::string_view(pos[1]) : std::string_view());
    const std::string system = s.system();
    std::string text = fmt_rows(rows, {"depth", "shaft", "tip", "nominal", "design"});
    text += "\nunits: depth [" + model::unit_label(system, "length") + "], forces [" +
            model::unit_label(system, "force") + "]";
    return Reply{true, std::move(text), std::move(rows)};
  }

  Json summary = s.summary();
  const bool capacity = what == "summary" || what == "capacity";
  const bool cases = what == "summary" || what == "cases" || what == "settlement";
  if (!capacity && !cases) throw CommandError(std::string(RESULTS_USAGE));

  const Json& units = summary.at("units");
  const std::string force = field(units, "force");
  Lines lines;
  if (capacity && !summary.at("capacity").empty()) {
    lines.add("Capacity at the toe [" + force + "]");
    lines.add(fmt_rows(summary.at("capacity"),
                       {"method", "depth", "shaft", "tip", "weight", "nominal", "design"}));
  }
  if (cases && !summary.at("cases").empty()) {
    lines.add("Load cases [" + force + ", " + field(units, "movement") + "]");
    lines.add(fmt_rows(summary.at("cases"), {"name", "head_load", "head_movement", "tip_load",
                                             "tip_movement", "max_force"}));
  }
  add_notes(lines, s);
  std::string text = lines.empty() ? "This analysis mode has no such results." : lines.take();
  return Reply{true, std::move(text), std::move(summary)};
}

void install_analysis_commands() {
  set_handler("check", c_check);
  set_handler("run", c_run);
  set_handler("results", c_results);
}

}  // namespace tarvex::script
