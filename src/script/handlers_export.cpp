/*
 * Carries out the commands that turn the session's project into output: a file export, a listing
 * of report options and a GRLWEAP data file. The export and GRLWEAP handlers check their words
 * first and throw CommandError before a file is touched. The export then passes its path and
 * option lists to the session, while the GRLWEAP handler works on its own copy of the project and
 * calls the engine's writer itself. The handlers become reachable once install_export_commands has
 * run.
 */
#include "script/handlers_export.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "engine/analysis/grlweap.h"
#include "model/choices.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/report_service.h"
#include "script/session.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view EXPORT_USAGE = COMMANDS[16].usage;
constexpr std::string_view GRLWEAP_USAGE = COMMANDS[19].usage;
// The usages are picked by position, so a row inserted or moved in COMMANDS would pair a handler
// with another command's text; this stops the build instead.
static_assert(COMMANDS[16].word == "export" && COMMANDS[19].word == "grlweap");

// The numeric options of grlweap in the order they are read.
constexpr std::array<std::string_view, 5> SETUP_OPTIONS{"setup_clay", "setup_sand", "setup_time",
                                                        "limit_distance", "shape_factor"};

// The first named word, in sorted order, that is none of allowed; null when all are.
const std::string* first_unknown(const KeywordArgs& kv,
                                 std::initializer_list<std::string_view> allowed) {
  // Keeping the smallest name makes the refusal the same whatever order the words were typed in.
  const std::string* first = nullptr;
  for (const auto& [name, value] : kv) {
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
    if (first == nullptr || name < *first) first = &name;
  }
  return first;
}

// The names of a with= or without= list: cut at commas, trimmed, no empty ones.
std::vector<std::string> names_of(const std::string* list) {
  std::vector<std::string> names;
  if (list == nullptr) return names;
  std::string_view rest = *list;
  while (true) {
    const std::size_t comma = rest.find(',');
    // After the last comma the count is npos, which takes the rest of the text. "a, ,b" gives "a"
    // and "b".
    const std::string_view name = base::trim_space(rest.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

// The file name with ".srp" after it unless it ends so already.
fs::path srp_target(const std::string& word) {
  fs::path target(word);
  // Appended, not substituted: "pile.v2" becomes "pile.v2.srp", while "pile.SRP" stays as typed.
  if (base::ascii_lower(target.extension().native()) != ".srp") target += ".srp";
  return target;
}

}  // namespace

Reply c_export(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 1, EXPORT_USAGE);
  if (const std::string* name = first_unknown(kv, {"with", "without"})) {
    throw CommandError(export_option_hint(*name).text);
  }
  // A missing with= or without= arrives as null and becomes an empty list.
  const fs::path written = s.export_to(fs::path(named_file(pos, 0, "export")),
                                       names_of(kv.find("with")), names_of(kv.find("without")));
  const std::string shown = base::shown_name(base::shown_path(written).native());
  // A project export is a save-as: the session's file is now the copy.
  if (base::ascii_lower(written.extension().native()) == ".tvxp")
    return Reply{true, "Exported " + shown + "; save now writes to it."};
  std::string text = "Exported " + shown + ".";
  // Without a report service the answer is the plain "Exported" line.
  if (const auto service = report_service())
    for (const std::string& note : service->export_notes(written)) text += "\n" + note;
  return Reply{true, text};
}

std::string report_option_lines(const Json& options) {
  std::string text = "Report Builder options (export with=/without= turns them on/off):";
  for (const auto& [name, on] : options.items())
    text += std::string("\n") + (base::truthy(on) ? "on " : "off") + "  " + name;
  return text;
}

Reply c_report(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  Json options = s.report_options();
  // Built before options is moved into the reply, which carries the same values as data.
  std::string text = report_option_lines(options);
  return Reply{true, std::move(text), std::move(options)};
}

Reply c_grlweap(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 1, GRLWEAP_USAGE);
  const std::string& file_name = named_file(pos, 0, "grlweap");
  const Json& options = base::child(s.project(), "options");
  // Capacity figures for a driven pile are needed, so a settlement-only mode or another
  // installation is refused before the options are read.
  if (model::spells(model::text_field(options, "options.mode"), model::AnalysisMode::settlement) ||
      !model::spells(model::text_field(options, "options.installation"),
                     model::Installation::driven_pile)) {
    throw CommandError(
        "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.");
  }
  if (const std::string* name = first_unknown(
          kv,
          {"method", "setup_clay", "setup_sand", "setup_time", "limit_distance", "shape_factor"})) {
    throw CommandError("'" + *name +
                       "' is not a GRLWEAP option: method, setup_clay, setup_sand, setup_time, "
                       "limit_distance, shape_factor.");
  }

  engine::grlweap::UserValues setup;
  // Parallel to SETUP_OPTIONS: entry i receives the value of name i, so a change of order in one
  // needs the same change in the other.
  double* const fields[] = {&setup.setup_clay, &setup.setup_sand, &setup.setup_time,
                            &setup.limit_distance, &setup.shape_factor};
  for (std::size_t i = 0; i < SETUP_OPTIONS.size(); ++i) {
    const std::string* text = kv.find(SETUP_OPTIONS[i]);
    // An option left out keeps the value UserValues starts with.
    if (text == nullptr) continue;
    const double value = parse(*text, Json(0.0), SETUP_OPTIONS[i]).get<double>();
    if (value < 0) throw CommandError(std::string(SETUP_OPTIONS[i]) + " must be 0 or more.");
    *fields[i] = value;
  }
  // Typed in the display length; the writer takes metres.
  setup.limit_distance /= model::factor(s.system(), "length");

  // A copy, so the method chosen below reaches the written file without changing the session's
  // project or adding an undo step.
  Json project = s.project();
  const Json& capacity = base::child(project, "capacity");
  const std::string* typed = kv.find("method");
  std::vector<std::string> names;
  for (const Json& m : base::child(capacity, "methods"))
    if (m.is_string()) names.push_back(m.get<std::string>());
  // A typed name is matched as every typed choice is.
  const std::optional<std::string> method = model::matched_choice(
      names, typed != nullptr ? *typed : base::text_or(capacity, "reference"));
  if (!method) {
    std::string methods;
    for (const std::string& name : names) methods += (methods.empty() ? "" : ", ") + name;
    throw CommandError("method must be one of the project's methods: " + methods + ".");
  }
  project["capacity"]["reference"] = *method;

  // Made absolute so that the reply shows the full path; "." and ".." are resolved in the text
  // alone, without following links on disk.
  const fs::path target = fs::absolute(srp_target(file_name)).lexically_normal();
  try {
    base::prepare_target(target);
    // The entries are computed before write is entered, so a failure there leaves the writing
    // unstarted.
    engine::grlweap::write(target, engine::grlweap::entries(project, setup));
  } catch (const InputError& e) {
    // Input and system errors both become the command's refusal, with their text unchanged.
    throw CommandError(e.what());
  } catch (const SystemError& e) {
    throw CommandError(e.what());
  }
  return Reply{true, "GRLWEAP data written to " + base::shown_name(target.native()) +
                         ". Review the values before use."};
}

void install_export_commands() {
  set_handler("export", c_export);
  set_handler("report", c_report);
  set_handler("grlweap", c_grlweap);
}

}  // namespace tarvex::script
