#pragma once
// Typed values of the command language: a typed text read in the kind of the
// field it replaces, and the short number text of replies and listings. Pure
// functions; any thread.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/vocabulary.h"

namespace tarvex::script {

// raw read in the kind of old (only its kind counts):
// - true/false: "1", "true", "yes", "on" or "0", "false", "no", "off" in any
//   letter case, blanks around allowed;
// - a number (blanks around allowed): read_decimal, where one comma between
//   digits is the decimal point ("2,5" is 2.5, "-1,2345" is -1.2345) and a
//   point is always the decimal point. Any other comma is refused: "5,",
//   ",5", "1,0e1" and "1,000.5" are no numbers, and a text grouped in
//   thousands with commas ("3,000", "-12,345,678", "0,001") is refused with
//   what to type instead, for it is 3000 to one reader and 3 to another. An
//   integer field gets an integer when the value is whole and fits 64 bits
//   (12.0 and "-0" give 12 and 0; 2.5 and 1e300 stay floating values for the
//   input checks);
// - a list of texts (the empty list too): the parts between commas, trimmed;
//   an empty or blank text is the empty list, and an empty part between
//   commas stays, for the field's check to refuse ("API,,FHWA");
// - a text: raw exactly, blanks at its ends included. A command line's words
//   never hold blanks at their ends unless they were quoted, so what a quoted
//   value says is what is stored, and a recorded line replays it.
// Refuses with CommandError, where <where> and <raw> are as passed:
//   "<where>: enter true or false, not '<raw>'."
//   "<where>: Ambiguous number: '<text>' is written with a thousands
//     separator. Type <digits>[ or <decimal>]; the point is the decimal point."
//   "<where> must be a number, not '<raw>'."
//   "<where> must be a finite number."
//   "<where>: <raw> is too small to store (it would be 0)." (1e-400; "-0" is 0)
//   "<where> is a table; change its rows with add / edit / delete." (any other kind of old)
base::Json parse(std::string_view raw, const base::Json& old, std::string_view where);

// parse, then a choice (or each name of a list of choices) of record, typed
// in another letter case or with "-" or a blank for its "·", in the
// spelling the record stores (model::matched_choice). A text that names no
// choice stays as typed, for the commit to refuse with the choices. record
// may be null (no record: parse alone).
base::Json typed_value(std::string_view raw, const base::Json& old, std::string_view where,
                       const model::FieldRecord* record);

// Whether text holds white space between two words.
bool holds_blank(std::string_view text);

// The refusal of a number, true/false or list value given more than one
// word, where value is the field's value now, path names it ("sections.1.
// length") and unit is its display unit: "22 ft" would otherwise store 22
// in the project's own unit whatever the word after it says. A number or
// true/false never holds a blank, also when it was quoted or came as one MCP
// value; a list item may ("API,Revised Lambda" in quotes). None for a text,
// which takes every word.
std::optional<std::string> one_value_refusal(const base::Json& value, const std::string& path,
                                             const std::string& unit);

// The short text of a value in replies: numbers as "0" for a zero of either
// sign, six significant digits in general form for 0.0001 <= |v| < 1e7
// ("22", "0.000123457", "1.23457e+06", "1e+06" for 999999.5), otherwise four
// decimals in exponent form ("1.0000e+07", "1.0000e-04" for 0.0000999999,
// "1.0000e+300"); "nan", "inf", "-inf". true and false give "true" and
// "false" (as set reads them back), null an empty text, a text itself, a
// list or record its one-line JSON.
std::string num(const base::Json& v);

}  // namespace tarvex::script
