#pragma once
// Values written back as command-line tokens that the scanner and parse read
// back the same: how a change made in a window is recorded as replayable
// commands, and how file names are spelled in history lines. Pure; any thread.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::script {

// The token of one display value, or nullopt when it cannot be spelled:
// - true / false: "true", "false";
// - an integer: its decimal digits ("-3");
// - a floating value: base::shortest ("2.0", "1e-05", "-0.0"); none when not finite;
// - a list of texts: the items joined by "," (API,USACE); none when an item
//   is empty, holds a comma or a double quote, or has white space at an end
//   (the reader would drop or trim it). When an item holds white space, a
//   single quote, "=" or "#", the whole token is double-quoted ("API,Revised
//   Lambda"), and the empty list is "", so the scanner keeps the list as one
//   positional word;
// - a text: text_token;
// - null, a record: none.
std::optional<std::string> token_of(const base::Json& v);

// Any text as one quoted word that the scanner reads back exactly, blanks at
// its ends, "#", "=", line breaks and control characters included: in double
// quotes unless it holds one ("\"a b\""), else in single quotes; a text
// holding both kinds is written as quoted runs without a gap: a's "b" is
// "a's "'"'"b"'"'.
std::string text_token(std::string_view text);

// The field=value arguments of an add or edit command for row (a row of the
// table name, in display units), joined by single blanks in the row's order;
// "" when nothing is left. Leaves out id, points and nested records. In
// layers, material_id becomes material=<token of that material's name>, the
// material found by id among the draft d's materials. nullopt when any value
// has no token, or a layer's material is not in d.
std::optional<std::string> row_key(std::string_view name, const base::Json& row,
                                   const base::Json& d);

}  // namespace tarvex::script
