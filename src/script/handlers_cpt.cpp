#include "script/handlers_cpt.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/unicode_space.h"
#include "cpt/cpt_import.h"
#include "cpt/cpt_layers.h"
#include "model/drafts.h"
#include "model/reader.h"
#include "model/units.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/session.h"
#include "script/text_table.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::string_view CPT_USAGE =
    "Usage: cpt import <file> [options] | cpt table [every=n] | cpt fill";
constexpr std::string_view IMPORT_USAGE =
    "cpt import <file> [depth=1:m] [tip=2:MPa] [friction=3:kPa] [pore=4:kPa|none] ...";
constexpr std::string_view FILL_USAGE = "Usage: cpt fill";
constexpr std::string_view CPT_TABLE_USAGE = "cpt table [every=n]";

// Sorted, as the refusal of a foreign option lists them.
constexpr std::array<std::string_view, 8> IMPORT_OPTIONS{"decimal",  "delimiters", "depth", "first",
                                                         "friction", "last",       "pore",  "tip"};

// The thirteen fields of a row of cpt table, in order.
const std::vector<std::string> TABLE_KEYS{
    "depth", "qt",  "unit_weight", "total_stress", "effective_stress", "Qtn", "Fr", "Ic", "Icn",
    "N60",   "phi", "su",          "type"};

// The columns of cpt table that show a gap where a value does not apply
// to the reading, with the quantity the window's rule judges.
constexpr std::pair<std::string_view, std::string_view> SHOWN_IF_MEANT[] = {
    {"Qtn", "qtn"}, {"Fr", "normalized_friction_ratio"},
    {"Ic", "ic"},   {"Icn", "icn"},
    {"N60", "n60"}, {"phi", "phi"},
    {"su", "su"},   {"type", "ic_type"}};

// The whole number of an option, or InputError "<name> must be a whole
// number, not '<raw>'.".
long long option_number(std::string_view name, std::string_view raw) {
  const std::optional<long long> value = whole_number(raw);
  if (!value)
    throw InputError(std::string(name) + " must be a whole number, not '" + std::string(raw) +
                     "'.");
  return *value;
}

// The column and unit of option name (column): its value or the default
// text, cut at the first ":" into a column number and a unit; no unit takes
// the default's. None for pore=none in any letter case.
std::optional<cpt::FileColumn> column(const KeywordArgs& kv, std::string_view option_name,
                                  std::string_view fallback) {
  const std::string* given = kv.find(option_name);
  const std::string_view text = given != nullptr ? std::string_view(*given) : fallback;
  if (option_name == "pore" && base::ascii_lower(text) == "none") return std::nullopt;
  const std::size_t colon = text.find(':');
  const std::optional<long long> number = whole_number(text.substr(0, colon));
  if (!number)
    throw CommandError(std::string(option_name) + ": give column[:unit], e.g. " +
                       std::string(fallback) + ".");
  std::string_view unit = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  if (unit.empty()) unit = fallback.substr(fallback.find(':') + 1);
  return cpt::FileColumn{*number, std::string(unit)};
}

// Every "tab" of the value stands for one tab character.
std::string delimiters_of(const KeywordArgs& kv) {
  const std::string* given = kv.find("delimiters");
  if (given == nullptr) return cpt::ReadSettings{}.delimiters;
  std::string out;
  for (std::size_t i = 0; i < given->size();) {
    if (given->compare(i, 3, "tab") == 0) {
      out += '\t';
      i += 3;
    } else {
      out += (*given)[i++];
    }
  }
  return out;
}

// The delimiters besides commas that a line of numbers uses: blanks,
// semicolons and tabs, in that order.
std::string other_delimiters(std::string_view line) {
  std::string out;
  for (const char c : {' ', ';', '\t'})
    if (line.find(c) != std::string_view::npos) out += c;
  return out;
}

// The decimal mark and delimiters of the file where the options leave them
// open: decimal commas between semicolons or tabs are read as such; a file
// that reads either way is refused, naming the options that settle it.
// Returns how the file was read when that was not as given, for the reply.
std::string settle_number_form(std::string_view text, const KeywordArgs& kv,
                               cpt::ReadSettings& settings) {
  const bool decimal_given = kv.find("decimal") != nullptr;
  if (kv.find("delimiters") != nullptr || (decimal_given && settings.decimal != ".")) return {};
  const cpt::NumberForm form = cpt::number_form(text, settings.first_row, settings.last_row);
  switch (form.kind) {
    case cpt::NumberForm::points:
      return {};
    case cpt::NumberForm::unclear: {
      const std::string others = other_delimiters(form.line.text);
      throw CommandError("The numbers of " + cpt::shown_line(form.line) +
                         " read one way with a decimal comma and another with commas between "
                         "columns." +
                         number_forms_hint(others, others).text);
    }
    case cpt::NumberForm::mixed:
      throw CommandError(
          "The file writes numbers with a decimal comma (" + cpt::shown_line(form.line) +
          ") and with a decimal point or commas between columns (" + cpt::shown_line(form.other) +
          ")." +
          number_forms_hint(other_delimiters(form.line.text), other_delimiters(form.other.text))
              .text);
    case cpt::NumberForm::commas:
      break;
  }
  if (decimal_given)
    throw CommandError("The numbers of " + cpt::shown_line(form.line) +
                       " have decimal commas, which decimal=. reads as columns." +
                       decimal_commas_hint(form.delimiters).text);
  settings.decimal = ",";
  settings.delimiters = form.delimiters;
  const std::string between = form.delimiters == "\t"  ? "tabs"
                              : form.delimiters == ";" ? "semicolons"
                                                       : "semicolons and tabs";
  return "Read with decimal commas and " + between + " between columns (decimal=, " +
         delimiters_option(form.delimiters) + ").";
}

// The file read as the options choose them, and how its numbers were read
// when the options left that open.
struct Sounding {
  cpt::ReadResult read;
  cpt::ReadSettings settings;
  std::string form;
};

// The readings of the file as the options choose them. The file reader's and
// the CPT reader's failures, and a first or last that is no whole number,
// become the whole reply text.
Sounding read_sounding(const std::string& file, const KeywordArgs& kv) {
  try {
    const std::string text = model::read_data_file(file, file);
    Sounding out;
    cpt::ReadSettings& settings = out.settings;
    settings.delimiters = delimiters_of(kv);
    settings.depth = *column(kv, "depth", "1:m");
    settings.tip = *column(kv, "tip", "2:MPa");
    settings.friction = *column(kv, "friction", "3:kPa");
    settings.pore = column(kv, "pore", "4:kPa");
    if (const std::string* first = kv.find("first"))
      settings.first_row = option_number("first", *first);
    if (const std::string* last = kv.find("last")) {
      const long long number = option_number("last", *last);
      if (number != 0) settings.last_row = number;
    }
    if (const std::string* decimal = kv.find("decimal")) settings.decimal = *decimal;
    // Bad row settings are the reader's to refuse, before anything is read.
    if (settings.first_row >= 1 && (!settings.last_row || *settings.last_row >= settings.first_row))
      out.form = settle_number_form(text, kv, settings);
    out.read = cpt::read(text, settings);
    return out;
  } catch (const InputError& e) {
    throw CommandError(e.what());
  } catch (const SystemError& e) {
    throw CommandError(e.what());
  } catch (const NotFoundError& e) {
    throw CommandError(e.what());
  } catch (const std::system_error& e) {
    throw CommandError(e.what());
  }
}

// The header and the lines the import did not read, each on a line of its
// own after the sentence they follow.
std::string unread_text(const cpt::ReadResult& read) {
  std::string out;
  for (const std::string& line : cpt::unread_lines(read)) out += "\n" + line;
  return out;
}

// The option that chose a column ("tip=2:MPa").
std::string column_option(std::string_view name, const cpt::FileColumn& c) {
  return std::string(name) + "=" + std::to_string(c.number) + ":" + c.unit;
}

// Refuses readings that cannot be what the file means: most lines that
// begin with a number gave none, or a column is 0 in every reading (decimal
// commas cut at commas, the wrong column).
void refuse_misread(const Sounding& s) {
  const cpt::ReadResult& r = s.read;
  const auto zero = [&](std::string_view quantity, std::string_view option, const cpt::FileColumn& c,
                        std::string_view instead) {
    return CommandError("Every " + std::string(quantity) + " read is 0 (" +
                        column_option(option, c) + "). Check " + std::string(option) +
                        "=, decimal= and delimiters=" + std::string(instead) + ".");
  };
  switch (cpt::misread(r, s.settings.pore.has_value())) {
    case cpt::Misread::none:
      return;
    case cpt::Misread::skipped_lines:
      throw CommandError(std::to_string(r.skipped_data) + " of the " +
                         std::to_string(r.data_lines) +
                         " lines that begin with a number give no reading, the first " +
                         cpt::shown_line(*r.first_skipped_data) +
                         ". Check the columns (depth=, tip=, friction=, pore=), decimal= and "
                         "delimiters=." +
                         unread_text(r));
    case cpt::Misread::zero_tip:
      throw zero("tip resistance", "tip", s.settings.tip, "");
    case cpt::Misread::zero_friction:
      throw zero("sleeve friction", "friction", s.settings.friction, "");
    case cpt::Misread::zero_pore:
      throw zero("pore pressure", "pore", *s.settings.pore, no_pore_hint().text);
  }
}

Reply cpt_import(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 2, IMPORT_USAGE);
  std::vector<std::string> foreign;
  for (const auto& [name, value] : kv)
    if (std::find(IMPORT_OPTIONS.begin(), IMPORT_OPTIONS.end(), name) == IMPORT_OPTIONS.end())
      foreign.push_back(name);
  if (!foreign.empty()) {
    std::sort(foreign.begin(), foreign.end());
    std::string options;
    for (const std::string_view o : IMPORT_OPTIONS)
      options += (options.empty() ? "" : ", ") + std::string(o);
    throw CommandError("'" + foreign.front() + "' is not an option of cpt import: " + options +
                       ".");
  }

  const Sounding sounding = read_sounding(named_file(pos, 1, "cpt"), kv);
  const cpt::ReadResult& read = sounding.read;
  if (read.rows.empty())
    throw CommandError("No CPT records were read; check the columns, rows and delimiters." +
                       unread_text(read));
  refuse_misread(sounding);

  const std::string system = s.system();
  const double length = model::factor(system, "length");
  const double modulus = model::factor(system, "modulus");
  const double stress = model::factor(system, "stress");
  const model::ElevationSetting elevation = model::elevation(s.project());
  Json table = Json::array();
  for (const cpt::Reading& r : read.rows) {
    Json row = Json::object();
    row["depth"] = elevation.use ? elevation.surface * length - r.depth * length : r.depth * length;
    row["qc"] = r.qc * modulus;
    row["fs"] = r.fs * stress;
    row["u2"] = r.u2 * stress;
    table.push_back(std::move(row));
  }
  Json draft = s.display_draft();
  draft["cpt"] = std::move(table);
  std::string label = "Imported " + std::to_string(read.rows.size()) + " CPT record(s), " +
                      std::to_string(read.skipped) + " line(s) skipped.";
  label += unread_text(read);
  if (!sounding.form.empty()) label += "\n" + sounding.form;
  std::string text = change_reply(s.commit_draft(draft), label);
  if (!base::flag(base::child(s.project(), "options"), "cpt"))
    text += cpt_off_hint().text;
  return Reply{true, std::move(text)};
}

// The project's readings interpreted; a bad option or row is the whole reply text.
std::vector<cpt::Interpreted> interpreted(const Session& s) {
  try {
    return cpt::interpreted_rows(s.project());
  } catch (const InputError& e) {
    throw CommandError(e.what());
  } catch (const NumericError& e) {
    throw CommandError(e.what());
  }
}

// A value of a reading or none (null).
Json number_or_none(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Reply cpt_table(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  refuse_words_after(pos, 1, CPT_TABLE_USAGE);
  for (const auto& [name, value] : kv)
    if (name != "every") throw CommandError("Usage: " + std::string(CPT_TABLE_USAGE));
  long long step = 1;
  if (const std::string* every = kv.find("every"))
    step = std::max(1LL, count_word(*every, CPT_TABLE_USAGE));
  const std::vector<cpt::Interpreted> rows = interpreted(s);

  const std::string system = s.system();
  Json records = Json::array();
  Json shown = Json::array();  // the text's rows: a gap where a value does not apply
  long long kept = 0;
  for (const cpt::Interpreted& r : rows) {
    if (!r.valid) continue;
    if (kept++ % step != 0) continue;
    const auto stress = [&](double v) { return model::shown(v, system, "stress"); };
    Json record = Json::object();
    record["depth"] = model::shown(r.depth, system, "length");
    record["qt"] = stress(r.qt);
    record["unit_weight"] = model::shown(r.unit_weight, system, "unit_weight");
    record["total_stress"] = stress(r.total_stress);
    record["effective_stress"] = stress(r.effective_stress);
    record["Qtn"] = r.qtn;
    record["Fr"] = r.normalized_friction_ratio;
    record["Ic"] = r.ic;
    record["Icn"] = r.icn;
    record["N60"] = r.n60;
    record["phi"] = number_or_none(r.phi);
    const std::optional<double> su = cpt::quantity(r, "su");
    record["su"] = number_or_none(su ? std::optional<double>(stress(*su)) : std::nullopt);
    record["type"] = r.ic_type;
    // The window's rule of what applies to the reading (a friction angle of
    // a clay, an undrained strength of a sand): the data keeps the numbers.
    Json row = record;
    for (const auto& [key, quantity] : SHOWN_IF_MEANT)
      if (!cpt::meaningful_quantity(r, quantity)) row[std::string(key)] = nullptr;
    shown.push_back(std::move(row));
    records.push_back(std::move(record));
  }
  std::string text = fmt_rows(shown, TABLE_KEYS);
  text += "\nunits: depth [" + model::unit_label(system, "length") + "], stresses [" +
          model::unit_label(system, "stress") + "], unit weight [" + model::unit_label(system, "unit_weight") + "]";
  return Reply{true, std::move(text), std::move(records)};
}

Reply cpt_fill(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  if (pos.size() > 1 || !kv.empty()) throw CommandError(std::string(FILL_USAGE));
  const std::vector<cpt::Interpreted> rows = interpreted(s);
  if (rows.empty()) throw CommandError("No CPT readings: import or add CPT data first.");

  const std::string system = s.system();
  cpt::LayerFill fill = cpt::fill_layers(s.project(), rows, system);
  std::string notes;
  for (const std::string& note : fill.notes) notes += "\n" + note;
  if (fill.changes.empty()) throw CommandError("No layer values to apply." + notes);

  std::string label;
  Json changes = Json::array();
  for (const cpt::LayerChange& c : fill.changes) {
    if (!label.empty()) label += '\n';
    // From the layer's top to its bottom, said so: "a -> b" alone reads as old -> new.
    label += "Layer " + c.layer + " (" + c.family + ") " + c.field +
             ", top -> bottom: " + num(c.top) + " -> " + num(c.bottom) + " " + c.unit;
    changes.push_back(Json::array({c.layer, c.family, c.field, c.top, c.bottom, c.unit}));
  }
  label += notes;
  for (const std::string& line :
       {cpt::graded_materials_line(fill.graded), cpt::removed_materials_line(fill.removed)})
    if (!line.empty()) label += "\n" + line;
  const std::string text =
      change_reply(s.commit_draft(model::convert(fill.proposal, system)), label);
  Json data = Json::object();
  data["changes"] = std::move(changes);
  data["notes"] = fill.notes;
  return Reply{true, text, std::move(data)};
}

}  // namespace

Reply c_cpt(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  const std::string sub = pos.empty() ? std::string() : base::ascii_lower(pos[0]);
  if (sub == "import") return cpt_import(s, pos, kv);
  if (sub == "table") return cpt_table(s, pos, kv);
  if (sub == "fill") return cpt_fill(s, pos, kv);
  throw CommandError(std::string(CPT_USAGE));
}

void install_cpt_command() { set_handler("cpt", c_cpt); }

}  // namespace tarvex::script
