#pragma once
// The vocabulary of the project document: one record for every stored field
// and table column, holding its label, unit, kind, default, range and
// choices. The builders of new documents and rows, the upgrade, the
// structure and input checks, the engine's settings, the command language,
// the MCP tools, the window's forms and the report all read these records;
// none keeps its own list of choices or its own default.
//
// A record is found by its pattern: the keys from the top of the document
// with the row numbers left out ("capacity.safety_factor",
// "sections.diameter", "materials.bottom.gamma",
// "transfer.shaft_curves.points.movement"). Records come in document order.
//
// Ranges are in stored units (SI). A refusal words its limits in the
// display units of the system it is given ("Diameter must be at least
// 0.001 mm." for 1e-6 m), rounded towards the inside of the range so that
// a limit typed back as printed is accepted.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace tarvex::model {

using base::Json;

// The name of the load-settlement results wherever the program shows it: the
// report choice, the results page, the chart and its section, and the
// table's title before " curve".
inline constexpr char LOAD_SETTLEMENT[] = "Load\u2013settlement";

enum class FieldKind : unsigned char {
  flag,         // true or false
  integer,      // a whole number stored as an integer
  number,       // a floating-point number
  text,         // free text
  choice,       // one text of a fixed list
  choice_list,  // a list of texts of a fixed list, each at most once
  block,        // a block of fields
  table,        // a table of rows
};

// The values a number may take. A value outside is refused with sentence
// when the record gives one, else with a sentence worded from the label and
// the limits. In a sentence, {lo} and {hi} stand for the limits in display
// units with their unit.
struct Range {
  std::optional<double> lo;  // none: no lower limit
  bool lo_open = false;      // lo itself is outside
  std::optional<double> hi;  // none: no upper limit
  bool hi_open = false;
  bool whole = false;         // only whole numbers
  std::vector<double> only;   // the only values allowed (none: any)
  std::string sentence = {};  // the refusal, as the input checks word it
};

// The most characters (code points) a text typed into a text field may
// hold; a stored text that is longer is kept as it is.
inline constexpr std::size_t MAX_TEXT_LENGTH = 10000;

// A lower limit that asks for a positive value: what a form asks of a
// dimension, modulus or unit weight it shows, in stored units.
inline constexpr double MIN_POSITIVE = 1e-6;

struct FieldRecord {
  std::string pattern;
  std::string label;  // empty: a field no user names (id, format ...)
  // A quantity key of UNITS ("length", "diameter" ...), converted for
  // display; a sign shown as it is ("°", "%"); empty for none.
  std::string unit;
  FieldKind kind = FieldKind::number;
  Json fallback;  // the value of a new document or row (tables: empty)
  // What a new row gets where it differs from fallback, which stays what a
  // stored row without the field means (a new soil's unit weights); none
  // for none.
  std::optional<double> fresh;
  Range range;
  // The lower limit a form adds for a field it shows and the analysis
  // reads (MIN_POSITIVE), on top of range; none for none.
  std::optional<double> in_use_minimum;
  // The smallest value of any real pile (stored units): a positive value
  // below it is most likely typed in a larger unit than the field's, and is
  // kept with a warning (model/section_sizes.h); none for none.
  std::optional<double> pile_minimum;
  std::vector<std::string> choices;  // choice, choice_list: stored spellings in order
  std::size_t max_length = 0;        // text: MAX_TEXT_LENGTH for free text, 0 for none
  std::string report_label;          // the report's words where they differ from label
  bool engine_soil = false;          // materials: one of the engine soil defaults
  // choice: what choosing a choice brings to other fields of its row, in
  // stored units (a section's Steel its modulus and unit weight, a Pipe
  // shape the material Steel); a choice not named brings nothing.
  struct Brought {
    std::string choice;
    std::vector<std::pair<std::string, double>> values;           // field key, value
    std::vector<std::pair<std::string, std::string>> texts = {};  // field key, choice
  };
  std::vector<Brought> brings;
  // What the analysis takes for a blank (0) value, one entry per rule: the
  // rule's name as the engine gives it, the words a reader sees after
  // "blank: " ("API default") and, where the rule is a number of its own,
  // that number in stored units, or the multiple of the pile's diameter
  // where the words say "D" (API: 0.01 D). Empty: a blank is simply 0.
  struct BlankRule {
    std::string rule;
    std::string words;
    std::optional<double> value = {};
  };
  std::vector<BlankRule> blank;
  // How the analysis's checks of a soil material judge the field where the
  // analysis reads it. A value outside gives a finding, never a refusal, so
  // the range may be narrower than range (a graded layer's bottom unit
  // weight must be positive where a commit takes 0). Its sentence follows
  // "<material>: ", {label} standing for the labels of the fields that fail
  // it, joined by ", " in order; a graded layer's bottom values have none
  // (one finding names them all). None: the material checks leave the
  // field to others.
  struct Judged {
    Range range;
    std::size_t order = 0;  // the field's place among the judged fields, from 1
    // A finding of its own, after the material's choices and layer factors
    // are judged, even where other fields fail the same sentence.
    bool alone = false;
  };
  std::optional<Judged> judged;

  // The last key of the pattern ("diameter").
  std::string_view key() const;
  // The report's label: report_label, else label.
  const std::string& reported_label() const;
  // Whether unit names a quantity of the unit table (which the display converts).
  bool converts() const;
  // The words of a blank rule; NotFoundError for a rule the record lacks.
  const std::string& blank_words(std::string_view rule) const;
  // The number of a blank rule; NotFoundError for a rule the record lacks or
  // one that is no number of its own.
  double blank_value(std::string_view rule) const;
};

// Every record, in document order.
const std::vector<FieldRecord>& vocabulary();

// The record of pattern, or nullptr.
const FieldRecord* find_field(std::string_view pattern);
// The record of pattern; NotFoundError when there is none.
const FieldRecord& field(std::string_view pattern);
// The records of the fields right inside the block or row at prefix ("" for
// the top of the document), in document order.
std::vector<const FieldRecord*> fields_of(std::string_view prefix);

// The records right inside prefix that the material checks judge, in
// their order ("materials", "materials.bottom").
std::vector<const FieldRecord*> judged_fields(std::string_view prefix);
// Whether x lies in range as the analysis judges a stored value: exactly,
// without the allowance a typed limit gets; NaN and infinities lie outside.
bool in_range(const Range& range, double x);
// A judged range's sentence for the fields that fail it, {label} given as
// labels ("Clay strain \u03b550, OCR / yield stress ratio must be positive.").
std::string judged_sentence(const FieldRecord::Judged& judged, const std::string& labels);

// A new row of the table at prefix: default_fields, then what the default
// of each choice brings (a Concrete section its modulus and unit weight)
// and each field's fresh value, so a new row is usable as it comes; a
// stored row keeps reading missing fields as their fallback.
Json new_row_fields(std::string_view prefix);

// What a change from before to after is about, as users name it: the label
// of the first table whose rows differ ("Load cases"), else of the first
// field that differs ("Unit system"), in document order; empty when what
// differs has no label (identifiers, the report's choices) or nothing does.
std::string change_name(const Json& before, const Json& after);

// The pattern of a document path: its keys joined by ".", row numbers left out.
std::string pattern_of(const std::vector<std::string>& keys);

// A fresh default: a block built from its fields' defaults, a table empty,
// any other field its fallback.
Json default_value(const FieldRecord& record);
Json default_of(std::string_view pattern);
// A block or row of defaults: every field right inside prefix in order.
// Row identifiers come back as the empty text.
Json default_fields(std::string_view prefix);

// A stored number or text of a block read by the project-field rule of
// base/json.h, with the field's default as the fallback: the one default a
// reader falls back on.
double number_field(const Json& block, std::string_view pattern);
std::string text_field(const Json& block, std::string_view pattern);
// The default text of a text or choice field (lives as long as the program).
const std::string& default_text(std::string_view pattern);
// The display system of a project: its options.units by that rule ("SI"
// where it has none).
std::string display_system(const Json& project);

// Choices.
//
// The stored spelling of the choice that typed names: the same letters in
// any letter case, blanks around ignored; a middle dot "·" of a choice
// also matches "-" or a blank in its place ("open - plugged", "Open
// plugged" name "Open · plugged"), and a dot or hyphen with or without
// blanks beside it ("open·plugged"). None when typed names no choice.
std::optional<std::string> matched_choice(const std::vector<std::string>& choices,
                                          std::string_view typed);
// Whether value is one of the field's choices, exactly as stored.
bool is_choice(std::string_view pattern, const Json& value);
bool is_choice(std::string_view pattern, std::string_view value);
// The choices joined by ", ".
std::string joined_choices(const FieldRecord& record);

// Judging one value.
//
// Where the value sits, for the words of a refusal.
struct FieldPlace {
  std::string where;    // the location as users read it ("sections.2.shape")
  bool in_use = false;  // a form's shown field: in_use_minimum applies
  // The name a dialog shows for the field where it words it its own way (a
  // rectangle's "Section Depth" for sections.diameter); empty: the label.
  std::string label = {};
};
// The refusal of value for record in system's display units, or none when
// record takes it: the kind; a number's range; a text's length; a choice
// outside the list (exact spelling); a list with an empty name, a name
// outside the list or a name twice. Sentences, for where "capacity.methods":
//   "<label> must be at least 0.001 mm." and the like, or the range's sentence
//   "<label> takes at most 10,000 characters; this text has 12,345."
//   "<where> must be one of: <choices>."
//   "Each of <where> must be one of: <choices>."
//   "<where> has an empty name; give the names separated by single commas (API,FHWA)."
//   "<where> names <name> twice."
std::optional<std::string> refusal(const FieldRecord& record, const Json& value,
                                   std::string_view system, const FieldPlace& place = {});

// The first refusal of a change: every field of after that differs from
// before at the same place is judged, in document order. A table row that
// equals a row of before (moved by an added or deleted row) is not judged,
// so a value kept from a file is never refused for being kept.
std::optional<std::string> first_refused_change(const Json& before, const Json& after,
                                                std::string_view system);

// The limits of record's range in system's display units, as a refusal asks
// for them: "at least 0 m", "between 0 and 1", "greater than 1", "below
// 90°", "one of 0, 1.5, 3"; empty for a range without limits.
std::string range_words(const FieldRecord& record, std::string_view system);

// A limit as a person writes it: at most six significant digits, rounded up
// for a lower limit and down for an upper one, in plain decimals with the
// display decimal point ("0.001", "328.083", "100000"), then the unit of
// record in system ("0.001 mm", "90°") unless without unit; stored is in
// stored units.
std::string limit_text(const FieldRecord& record, double stored, bool lower,
                       std::string_view system, bool with_unit = true);

}  // namespace tarvex::model
