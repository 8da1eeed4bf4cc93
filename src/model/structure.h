#pragma once
// Structure and choice checks of a parsed project document: the readable
// structure of the current file version, and every fixed choice.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project.h"

namespace tarvex::model {

// A field name or value as shown in a message: itself when every character is
// printable, else its escaped ASCII form in quotes; at most limit characters
// (a longer form is cut and ends with "…").
std::string shown_key(std::string_view key, std::size_t limit = 40);

// "Unexpected fields in {path}: missing ...; unknown ...." for a block whose
// field names differ from the template's.
std::string fields_message(const std::string& path, const Json& value, const Json& tmpl);

// Blocks are blocks and tables are tables wherever both sides have them
// (field names are not compared). Throws ContentError.
void check_value_kinds(const Json& value, const Json& tmpl, const std::string& path = "project");

// The full structure check; the first fault throws ContentError.
void check_document_structure(const Json& value, const Json& tmpl,
                              const std::string& path = "project");

// The path of the first block of value that lacks key where the matching
// block of tmpl has it.
std::optional<std::string> missing_at_path(const Json& value, const Json& tmpl,
                                           std::string_view key,
                                           const std::string& path = "project");

// The structure template of the current version: the "downdrag" example with
// a one-row template in every table it leaves empty. Only kinds matter.
const Json& structure_template();

// One fixed choice: the field of a block (or of every row of a table).
struct ChoiceField {
  std::string block;
  std::string field;
  std::vector<std::string> allowed;
};
// The 22 fixed choices, in order; a new list on every call.
std::vector<ChoiceField> choice_fields();

// The first value of choices in doc, in their order, that is not allowed: a
// text outside the list, or any other kind of value. A block or field doc
// lacks is passed over, as is a row of a table that is not an object.
struct UnknownChoice {
  const ChoiceField* choice = nullptr;
  std::optional<std::size_t> row;  // from 0, for a table's field
  bool in_list = false;            // one item of a list of choices
  const Json* value = nullptr;
};
std::optional<UnknownChoice> first_unknown_choice(const Json& doc,
                                                  const std::vector<ChoiceField>& choices);

// Every fixed choice of a structurally checked document holds an allowed
// value. Throws ContentError.
void check_choices(const Json& p);

// A further report switch the reader accepts: a REPORT_CHOICES name, or a
// name beginning "chart:" or "table:".
bool is_report_choice(std::string_view key);

// Takes out of report the keys that the template's report lacks (in order)
// and judges them: the first that is not a known report choice, or whose
// value is not true or false, throws ContentError.
Json take_report_extras(Json& report, const Json& template_report);

// The first unpaired surrogate (kept as its 3-byte WTF-8 form) of a text.
std::optional<char32_t> first_unpaired_surrogate(std::string_view text);

}  // namespace tarvex::model
