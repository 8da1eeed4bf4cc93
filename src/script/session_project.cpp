// The session's operations on the project as a whole: start again, open,
// save, describe, check and analyse it.
#include <algorithm>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/release_later.h"
#include "base/summation.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/fingerprint.h"
#include "engine/checks/checks.h"
#include "model/choices.h"
#include "model/examples.h"
#include "model/reader.h"
#include "model/units.h"
#include "model/validation.h"
#include "results/transfer_laws.h"
#include "script/capacity_part.h"
#include "script/hints.h"
#include "script/session.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;
namespace fs = std::filesystem;

namespace {

constexpr char NAME_THE_FILE[] = "Name the file: save <file.tvxp>.";

// target with ".tvxp" after its whole name unless its last suffix is .tvxp
// in any letter case: "out" and "out.json" gain it, "OUT.TVXP" keeps its
// name, and ".tvxp" alone, a hidden name without a suffix, becomes
// ".tvxp.tvxp". A path that names no file (a folder such as "/" or "..") is
// refused like a missing name.
fs::path with_project_suffix(const fs::path& target) {
  std::string text = target.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const fs::path file(text);
  const fs::path name = file.filename();
  if (name.empty() || name == "." || name == "..") throw CommandError(NAME_THE_FILE);
  if (base::ascii_lower(file.extension().native()) == ".tvxp") return file;
  return fs::path(text + ".tvxp");
}

const Json& member(const Json& object, const char* key) {
  return value_at(object, {std::string(key)});
}

std::string mode_label(const std::string& mode) {
  for (const model::ModeEntry& m : model::MODES)
    if (m.key == mode) return std::string(m.label);
  throw NotFoundError("'" + mode + "'");
}

}  // namespace

std::string Session::new_project(std::string_view kind) {
  const std::string chosen = kind.empty() ? std::string("driven") : base::ascii_lower(kind);
  if (chosen != "blank" && std::find(EXAMPLES.begin(), EXAMPLES.end(), chosen) == EXAMPLES.end()) {
    std::string kinds;
    for (const std::string_view example : EXAMPLES)
      kinds += (kinds.empty() ? "" : ", ") + std::string(example);
    throw CommandError("Start from blank or one of the examples: " + kinds + ".");
  }
  replace(chosen == "blank" ? model::new_project() : model::example_project(chosen));
  return chosen;
}

void Session::open(const fs::path& file) {
  // Named as typed: "x.tvxp could not be read" does not say which folder.
  replace(model::load_project(file, file.native()), file);
}

fs::path Session::save(const fs::path& file) {
  const fs::path& named = file.empty() ? file_ : file;
  if (named.empty()) throw CommandError(NAME_THE_FILE);
  fs::path target = with_project_suffix(named);
  base::create_folders(target.parent_path());
  model::save_project(target, project_);
  mark_saved(target);
  return target;
}

Json Session::info() const {
  const Json& options = member(project_, "options");
  const std::string units = system();

  const Json draft = display_draft();
  base::NeumaierSum length;
  for (const Json& section : member(draft, "sections"))
    length.add(model::detail::number_value(member(section, "length"), "length"));

  const std::string mode = member(options, "mode").get<std::string>();
  std::string methods;
  if (!model::spells(mode, model::AnalysisMode::settlement))
    for (const Json& method : member(member(project_, "capacity"), "methods"))
      methods += (methods.empty() ? "" : ", ") + method.get<std::string>();
  // The load-transfer laws of the result, or those the project will use:
  // a drilled shaft's curves are Reese & O'Neill's whatever the capacity
  // methods say.
  const std::shared_ptr<const Json> current = current_result();
  if (const auto laws =
          results::transfer_laws(project_, current && !current->empty() ? current.get() : nullptr)) {
    const std::string text = results::transfer_laws_text(*laws);
    if (!text.empty()) methods += (methods.empty() ? "" : " \u00b7 ") + text;
  }

  Json facts = Json::object();
  facts["name"] = member(member(project_, "info"), "name");
  facts["file"] = file_.native();
  facts["units"] = units;
  facts["mode"] = mode_label(mode);
  facts["installation"] = member(options, "installation");
  facts["pile_length"] = num(length.value()) + " " + model::unit_label(units, "length");
  for (const char* table : {"sections", "materials", "layers", "loads"})
    facts[table] = member(project_, table).size();
  facts["methods"] = methods;
  facts["results"] = current && !current->empty() ? "current" : "none (run)";
  return facts;
}

Json Session::check() const {
  Json findings = Json::array();
  for (model::Finding& f : engine::analysis_issues(project_))
    findings.push_back(Json{{"step", std::move(f.step)}, {"message", std::move(f.message)}});
  return findings;
}

Json Session::input_warnings() const {
  Json texts = Json::array();
  for (model::Finding& w : model::input_warnings(project_)) texts.push_back(std::move(w.message));
  return texts;
}

std::shared_ptr<const Json> Session::run() {
  settlement_failure_.clear();
  // The session shares the engine's record rather than copying it.
  std::shared_ptr<const Json> record;
  // The session reads the record as a tree: both must fit. A result refused
  // for its size is no failure of the settlement part.
  bool admitted = false;
  const engine::AdmitFn admit = engine::memory_admission(engine::ResultUse::tree);
  try {
    const engine::Result analysis =
        engine::analyze(project_, stop_requested_, {}, [&](const engine::ResultSize& size) {
          admit(size);
          admitted = true;
        });
    record = engine::assembled(analysis, stop_requested_);
  } catch (const AnalysisError& e) {
    if (admitted) record = capacity_part(e.what());
    if (!record) throw CommandError(e.what());
    settlement_failure_ = e.what();
  }
  // A stop asked for after the last check keeps the earlier result too.
  if (stop_requested_ && stop_requested_()) {
    base::release_later(std::move(record));
    settlement_failure_.clear();
    throw AnalysisCancelled();
  }
  set_result(std::move(record));
  return result_;
}

std::shared_ptr<const Json> Session::capacity_part(const std::string& failure) const {
  const std::optional<Json> capacity = capacity_only(project_);
  if (!capacity) return nullptr;
  Json record;
  try {
    const engine::Result analysis = engine::analyze(
        *capacity, stop_requested_, {}, engine::memory_admission(engine::ResultUse::tree));
    record = *engine::assembled(analysis, stop_requested_);
  } catch (const AnalysisError&) {
    return nullptr;
  }
  // The record answers the project as it is: its fingerprint and its mode.
  record["input_hash"] = engine::fingerprint(project_);
  record["settings"]["mode"] = project_.at("options").at("mode");
  record["warnings"].push_back(settlement_failed_warning(failure));
  return std::make_shared<const Json>(std::move(record));
}

const Json& Session::require_result() const {
  const std::shared_ptr<const Json> current = current_result();
  if (!current || current->empty()) throw CommandError(run_first_hint().text);
  return *result_;
}

}  // namespace tarvex::script
