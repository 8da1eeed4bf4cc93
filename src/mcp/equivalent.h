#pragma once
// Every tool call written as the Command Line text that does the same, so the
// shared history shows an assistant's work in the user's own words.
#include <string>
#include <string_view>

#include "base/json.h"

namespace tarvex::mcp {

struct Tool;

// A value as it enters a command text: texts as they are, integers as digits,
// other numbers by base::shortest ("900.0", "1e-05"), true and false as the
// command language writes them, null as "null", and lists and records as
// one-line JSON ([1, "x"], {"k": 2.5}).
std::string text_form(const base::Json& value);

// The row argument as a command word: text_form, except that a whole number
// sent as a double is written in full ("100000000000000000000", not
// "1e+20"), as the client wrote it, so a row out of range is echoed as sent.
std::string row_text(const base::Json& row);

// One value as one command token: bare when it is not empty and holds no
// quote, "=", "#" (a note) or white space the scanner splits on; else quoted
// by script::text_token, so that a replay stores the same value.
std::string quote_token(const base::Json& value);

// The field=value assignments of a values object, joined by blanks; "" for
// null or an empty object. Each value is one token by quote_token, so the
// line gives the handler the JSON value itself: a text whole (quotes, "#"
// and blanks at its ends included), a list or record as one-line JSON. A
// name that is no key of the scanner (script::is_key_name: "load=900 name",
// " load ") makes its whole pair one quoted word, so no part of it is read
// as another field.
std::string assignments(const base::Json& values);

// The equivalent command of one call; args holds every parameter (given or
// default). The model tool's target is one word (quote_token), as the tool
// hands it to its handler.
std::string equivalent_command(std::string_view tool, const base::Json& args);

// Records one finished call in the shared history under the source "mcp":
// the equivalent command, the reply's ok and its text (or error, or the
// reply as JSON). A call whose arguments do not fit the tool, whose text
// begins with the word "history", or one holding a line end
// (holds_several_commands), is not recorded. Never throws.
void record_call(const Tool& tool, const base::Json& args, const base::Json& reply) noexcept;

}  // namespace tarvex::mcp
