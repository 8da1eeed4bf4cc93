/*
 * Turns the JSON record of one analysis result into titled tables, and its provenance into label
 * and value pairs. The overloads of result_tables end in the one taking a shared pointer, which
 * first looks up the top-level entries, then hands rows to a Builder in a fixed order, and last
 * marks the tables that need the lambda note. Except for the capacity summary, whose rows are
 * assembled here, tables point into the record instead of copying it, so the references passed
 * around must stay references into that record. Missing entries and wrong types end the call with
 * an exception, so no partial list is returned.
 */
#include "results/builder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/choices.h"
#include "model/vocabulary.h"
#include "results/display.h"

namespace tarvex::results {

namespace {

bool is_lambda(const Json& method) { return model::spells(method, model::Method::revised_lambda); }

// Returns a reference into record, not a copy, which is what lets Builder::add share the rows.
// Only absence is an error: an entry that is present but null comes back as null, and callers take
// that as "nothing to show".
const Json& entry(const Json& record, const char* name, std::string_view what) {
  if (!record.is_object()) {
    throw WrongTypeError("Incomplete analysis result: " + std::string(what) + " is not a record.");
  }
  const auto found = record.find(name);
  if (found == record.end()) {
    throw NotFoundError("Incomplete analysis result: " + std::string(what) + " has no \"" + name +
                      "\" entry.");
  }
  return *found;
}

// A missing entry and a null one look the same to the caller. The null is static so that the
// returned reference outlives the call.
const Json& optional_entry(const Json& result, const char* name) {
  static const Json none;
  const auto found = result.find(name);
  return found == result.end() ? none : *found;
}

const std::string& text_entry(const Json& record, const char* name, std::string_view what) {
  const Json& value = entry(record, name, what);
  if (!value.is_string()) {
    throw WrongTypeError("Incomplete analysis result: \"" + std::string(name) + "\" of " +
                    std::string(what) + " is not a text.");
  }
  return value.get_ref<const std::string&>();
}

// A list of records (or null for none).
const Json& record_list(const Json& value, std::string_view what) {
  // Null passes, so whoever loops over the list must test for it first.
  if (!value.is_null() && !value.is_array()) {
    throw WrongTypeError("Incomplete analysis result: " + std::string(what) + " is not a list.");
  }
  return value;
}

// Braces of a name doubled so that it can stand inside a title template.
std::string braced(const std::string& text) {
  // For example "a{b}" becomes "a{{b}}".
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '{' || c == '}') out += c;
  }
  return out;
}

const Columns METHOD_COLUMN{{keys::METHOD, "Method", ""}};
const Columns MEASURED{{keys::MOVEMENT, "Head movement", "movement"},
                       {keys::LOAD, "Head load", "force"}};
const Columns TZ_CURVE{{keys::MOVEMENT, "Movement", "movement"},
                       {keys::RESISTANCE, "Shaft stress", "stress"}};
const Columns QW_CURVE{{keys::MOVEMENT, "Movement", "movement"},
                       {keys::RESISTANCE, "Toe load", "force"}};

// Capacity values first, then the position columns, then the rest.
Columns summary_columns() {
  // The slices go by position in CAPACITY: 2 to 8 (Shaft to Design), then 0 and 1 (Distance,
  // Depth), then 9 to the end (Plug length, Internal resistance, Unit shaft resistance). With
  // Method in front that makes 13 columns. A column inserted into CAPACITY shifts these bounds, so
  // they must be changed with it.
  Columns columns = METHOD_COLUMN;
  columns.insert(columns.end(), CAPACITY.begin() + 2, CAPACITY.begin() + 9);
  columns.insert(columns.end(), CAPACITY.begin(), CAPACITY.begin() + 2);
  columns.insert(columns.end(), CAPACITY.begin() + 9, CAPACITY.end());
  return columns;
}

// The columns that at least one row holds, even with a null value.
Columns kept_columns(const Columns& columns, const Json& rows) {
  // Columns are the outer loop, so the kept ones stay in their given order, and the break adds
  // each at most once. Rows that are not records count as holding nothing.
  Columns kept;
  for (const ResultColumn& column : columns) {
    for (const Json& row : rows) {
      if (row.is_object() && row.contains(column.key)) {
        kept.push_back(column);
        break;
      }
    }
  }
  return kept;
}

// Adds the tables whose rows are parts of the shared record: each table
// shares the record, so the record lives as long as any of its tables.
class Builder {
 public:
  Builder(std::shared_ptr<const Json> record, std::optional<double> surface)
      : record_(std::move(record)), surface_(surface) {}

  // rows: a part of the record.
  void add(std::string key, const char* category, std::string title, const Columns& columns,
           const Json& rows, std::optional<double> place = std::nullopt) {
    // The aliasing constructor makes a pointer to rows that shares ownership of the whole record.
    // It keeps alive only what record_ owns, so rows must lie inside that record; anything else
    // goes through add_own. If record_ itself owns nothing, as from detail::within_call, neither
    // do the tables.
    add_shared(std::move(key), category, std::move(title), columns,
               std::shared_ptr<const Json>(record_, &rows), place);
  }
  // rows of the table's own.
  void add_own(std::string key, const char* category, std::string title, const Columns& columns,
               Json rows) {
    add_shared(std::move(key), category, std::move(title), columns,
               std::make_shared<const Json>(std::move(rows)), std::nullopt);
  }

  // Moves the tables out, so it is meant to be called once, after the last add.
  std::vector<ResultTable> take() { return std::move(tables_); }

 private:
  void add_shared(std::string key, const char* category, std::string title, const Columns& columns,
                  std::shared_ptr<const Json> rows, std::optional<double> place) {
    // Moving the pointer into the table below does not move the Json it points to, so view stays
    // good throughout.
    const Json& view = *rows;
    // Null and an empty list mean no table. Anything else that is not a list is an error, even an
    // empty record, for which empty() is true as well. The static null of optional_entry stops
    // here too and is never stored in a table.
    if (!view.is_array() || view.empty()) {
      if (!view.is_null() && !view.is_array()) {
        throw WrongTypeError("Incomplete analysis result: the rows of table " + key +
                        " are not a list.");
      }
      return;
    }
    Columns kept = kept_columns(columns, view);
    tables_.emplace_back(std::move(key), category, std::move(title), std::move(kept),
                         std::move(rows), surface_, place);
  }

  std::shared_ptr<const Json> record_;
  std::optional<double> surface_;
  std::vector<ResultTable> tables_;
};

// Revised Lambda's unit shaft value is a capacity increment spread over
// the new shaft surface; a table that shows it for that method says so.
void mark_lambda_unit_shaft(ResultTable& table, const Json& capacity) {
  // The table holds only the columns kept for it, so finding the unit shaft column means that at
  // least one of its rows has that entry.
  const bool shown = std::any_of(table.columns.begin(), table.columns.end(),
                                 [](const ResultColumn& c) { return c.key == keys::UNIT_SHAFT; });
  if (!shown || capacity.is_null()) return;
  bool lambda = false;
  // The summary must be tested first: its key starts with "capacity-" too, and std::stoul would
  // throw on "summary".
  if (table.key == "capacity-summary") {
    // Method and value must meet in the same row. A lambda row without a unit shaft value brings
    // no note, even if another method's row shows one.
    for (const Json& row : table.rows())
      lambda = lambda || (is_lambda(row.value(keys::METHOD, Json())) && row.contains(keys::UNIT_SHAFT));
  } else if (table.key.starts_with("capacity-")) {
    // The key "capacity-2" gives 2, the position in the capacity list. The table's own position
    // would not do, since tables without rows are left out.
    const std::size_t i = std::stoul(table.key.substr(std::string_view("capacity-").size()));
    lambda = i < capacity.size() && is_lambda(capacity[i].value(keys::METHOD, Json()));
  }
  if (lambda) table.note = LAMBDA_UNIT_SHAFT;
}

// The number in a key is the record's position, so "nodes-1" and "elements-1" belong to the same
// record, and the numbers do not close up when a record's rows are empty.
void add_profiles(Builder& builder, const Json& records, const char* nodes_prefix,
                  const char* elements_prefix, const char* category, std::string_view what) {
  if (records.is_null()) return;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& record = records[i];
    const std::string& name = text_entry(record, keys::NAME, what);
    const Json& nodes = entry(record, keys::NODES, what);
    const Json& elements = entry(record, keys::ELEMENTS, what);
    const std::string index = std::to_string(i);
    builder.add(nodes_prefix + index, category, name + " pile profile", NODES, nodes);
    builder.add(elements_prefix + index, category, "Shaft elements \u00b7 " + name, ELEMENTS,
                elements);
  }
}

// Here too the number in the key is the position in the list. The depth is required even when the
// curve has no points and so gets no table.
void add_curves(Builder& builder, const Json& records, const char* prefix, const char* category,
                const char* title_start) {
  if (records.is_null()) return;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& record = records[i];
    const Json& depth = entry(record, keys::DEPTH, "a transfer curve");
    const std::string& model = text_entry(record, keys::MODEL, "a transfer curve");
    const Json& points = entry(record, keys::POINTS, "a transfer curve");
    // Checked here so that a bad depth raises this module's error and not the JSON library's own
    // from get<double>. Whole numbers pass as well.
    if (!depth.is_number()) {
      throw WrongTypeError("Incomplete analysis result: the depth of a transfer curve is not a number.");
    }
    // The title leaves {where} unfilled and the depth travels beside it as the table's place, so
    // the position is not fixed in the text here. The model name goes through braced so that its
    // own braces are not taken for a placeholder.
    builder.add(prefix + std::to_string(i), category,
                std::string(title_start) + " \u00b7 {where} \u00b7 " + braced(model), TZ_CURVE,
                points, depth.get<double>());
  }
}

}  // namespace

std::vector<ResultTable> result_tables(const engine::Result& result,
                                       std::optional<double> surface) {
  return result_tables(result.shared(), surface);
}

std::vector<ResultTable> result_tables(const Json& result, std::optional<double> surface) {
  // A deep copy of the whole record, so the caller's object may change or go afterwards. Where
  // that cost matters, pass a shared record.
  return result_tables(std::make_shared<const Json>(result), surface);
}

std::vector<ResultTable> result_tables(std::shared_ptr<const Json> record,
                                       std::optional<double> surface) {
  // This tests the pointer held, not ownership, so a record from detail::within_call passes.
  if (!record) throw WrongTypeError("An analysis result must be a record.");
  const Json& result = *record;
  if (!result.is_object()) throw WrongTypeError("An analysis result must be a record.");
  // The entry must exist but may be null. Lists that are looped over below are checked here,
  // before the first table is made.
  const Json& capacity = record_list(entry(result, keys::CAPACITY, "the result"), keys::CAPACITY);
  const Json& cases = record_list(entry(result, keys::CASES, "the result"), keys::CASES);
  // Not checked as a list here, because its rows go straight to Builder::add, which does that
  // check. The tip curve and the load test are treated the same way.
  const Json& load_settlement = entry(result, keys::LOAD_SETTLEMENT, "the result");
  const Json& shaft_curves =
      record_list(entry(result, keys::SHAFT_CURVES, "the result"), keys::SHAFT_CURVES);
  const Json& tip_curve = entry(result, keys::TIP_CURVE, "the result");
  const Json& load_test = optional_entry(result, keys::LOAD_TEST);
  const Json& sweep =
      record_list(optional_entry(result, keys::SWEEP_PROFILES), keys::SWEEP_PROFILES);
  const Json& generated = record_list(optional_entry(result, keys::GENERATED_SHAFT_CURVES),
                                      keys::GENERATED_SHAFT_CURVES);
  const Json& tip_model = optional_entry(result, keys::TIP_MODEL);

  Builder builder(record, surface);

  // Capacity at the tip, one row per method.
  Json summary = Json::array();
  if (!capacity.is_null()) {
    for (const Json& record : capacity) {
      const std::string& method = text_entry(record, keys::METHOD, "a capacity record");
      // Called only for its check: the loop below reads the rows with a const operator[], which
      // must not be given a missing key.
      entry(record, keys::ROWS, "a capacity record");
      const Json& tip = entry(record, keys::TIP, "a capacity record");
      if (!tip.is_object()) {
        throw WrongTypeError("Incomplete analysis result: the tip row of " + method +
                        " is not a record.");
      }
      // The copying loop below would otherwise overwrite the method name just set in the row.
      if (tip.contains(keys::METHOD)) {
        throw InputError("The tip row of " + method + " holds a method entry of its own.");
      }
      Json row = Json::object();
      // Method "A" with a tip row of depth 20 and shaft 900 gives one row holding method "A",
      // depth 20 and shaft 900.
      row[keys::METHOD] = method;
      for (const auto& [k, v] : tip.items()) row[k] = v;
      summary.push_back(std::move(row));
    }
  }
  // With no capacity records the summary is still an empty list, and no table is added.
  builder.add_own("capacity-summary", "capacity", "Capacity at pile tip", summary_columns(),
                  std::move(summary));
  if (!capacity.is_null()) {
    for (std::size_t i = 0; i < capacity.size(); ++i) {
      const Json& record = capacity[i];
      // Both entries were checked for every record in the loop above, so that loop must stay ahead
      // of this one.
      builder.add("capacity-" + std::to_string(i), "capacity",
                  record[keys::METHOD].get_ref<const std::string&>() + " capacity profile",
                  CAPACITY, record[keys::ROWS]);
    }
  }

  // Titled as the input table of the same cases is.
  builder.add("cases", "settlement", model::field("loads").label, CASES, cases);
  builder.add("settlement", "settlement", std::string(model::LOAD_SETTLEMENT) + " curve", SETTLEMENT,
              load_settlement);
  builder.add("measured", "settlement", "Measured load test", MEASURED, load_test);
  add_profiles(builder, cases, "nodes-", "elements-", "profiles", "a load case");
  builder.add("sweep-cases", "sweep_profiles", "Tip-movement steps", CASES, sweep);
  // The prefixes differ from those of the load cases because both lists count from 0 and table
  // keys must not clash.
  add_profiles(builder, sweep, "sweep-nodes-", "sweep-elements-", "sweep_profiles",
               "a tip-movement step");
  add_curves(builder, shaft_curves, "tz-", "transfer", "t-z");
  std::string qw_title = "Q-w \u00b7 ";
  if (tip_model.is_string()) {
    qw_title += tip_model.get_ref<const std::string&>();
  } else if (!tip_model.is_null()) {
    // Raised even when the tip curve is empty and no table would carry this title.
    throw WrongTypeError("Incomplete analysis result: tip_model is not a text.");
  }
  builder.add("qw", "transfer", std::move(qw_title), QW_CURVE, tip_curve);
  add_curves(builder, generated, "auto-tz-", "generated_transfer", "Layer t-z");
  std::vector<ResultTable> tables = builder.take();
  // Done last because the note depends on the columns each table ended up with.
  for (ResultTable& t : tables) mark_lambda_unit_shaft(t, capacity);
  return tables;
}

std::vector<std::pair<std::string, Json>> metadata_rows(const Json& result) {
  if (!result.is_object()) throw WrongTypeError("An analysis result must be a record.");
  std::vector<std::pair<std::string, Json>> rows;
  rows.emplace_back("Engine version", entry(result, keys::ENGINE_VERSION, "the result"));
  rows.emplace_back("Created UTC", entry(result, keys::CREATED_UTC, "the result"));
  rows.emplace_back("Input SHA256", entry(result, keys::INPUT_HASH, "the result"));
  rows.emplace_back("Canonical units", entry(result, keys::UNITS, "the result"));
  // Looked up with find instead of optional_entry, so a count that is present but null still gets
  // its row.
  if (const auto count = result.find(keys::ELEMENT_COUNT); count != result.end()) {
    rows.emplace_back("Elements", *count);
  }
  const Json& settings = optional_entry(result, keys::SETTINGS);
  if (settings.is_null()) return rows;
  if (!settings.is_object())
    throw WrongTypeError("Incomplete analysis result: settings is not a record.");

  // Settings whose label cannot be derived from the key: the rule below would make "cpt" into
  // "Cpt" and would leave the unit off "surface_elevation".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> FIXED{{
      {"units", "Display units at run"},
      {"surface_elevation", "Surface elevation at run (m)"},
      {"cpt", "CPT data"},
      {"use_elevation", "Elevations at run"},
  }};
  for (const auto& [key, value] : settings.items()) {
    std::string label;
    for (const auto& [fixed_key, fixed_label] : FIXED) {
      if (fixed_key == key) label = fixed_label;
    }
    // An empty label means that no fixed key matched.
    if (label.empty()) {
      // "tip_condition" reads "Tip condition". Keys are ASCII names; no locale.
      label = key;
      // Only a letter in first place is raised and later capitals are lowered, so "use_CPT" reads
      // "Use cpt".
      for (std::size_t i = 0; i < label.size(); ++i) {
        char& c = label[i];
        if (c == '_') {
          c = ' ';
        } else if (i == 0 && c >= 'a' && c <= 'z') {
          c = static_cast<char>(c - 'a' + 'A');
        } else if (i > 0 && c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
        }
      }
    }
    rows.emplace_back(std::move(label), value);
  }
  return rows;
}

std::string metadata_text(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "Yes" : "No";
  if (value.is_number_float())
    return detail::with_point(base::format_g(value.get<double>(), 12), decimal_point());
  if (value.is_string()) return value.get_ref<const std::string&>();
  // Must come before the signed test, which is true for unsigned values as well:
  // 18446744073709551615 read as a long long would come out as -1.
  if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
  if (value.is_number_integer()) return base::integer_text(value.get<long long>());
  if (value.is_null()) return "";
  // Lists and records are what is left at this point.
  return base::write_export_line(value);
}

}  // namespace tarvex::results
