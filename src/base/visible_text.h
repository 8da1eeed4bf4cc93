#pragma once
// Text for a terminal or an on-screen log: control characters shown as
// escapes instead of being sent, so that a value holding ESC, BEL, a C1
// control or a bidirectional control (a project file or history written
// elsewhere) can neither recolour nor rewrite the user's screen, nor show a
// name reversed. Files and stored values keep every byte;
// only what is shown passes through here.
#include <string>
#include <string_view>

namespace tarvex::base {

// The text with each control character other than tab and line feed (C0,
// DEL and the C1 range U+0080-U+009F) and each bidirectional control (the
// marks U+061C, U+200E, U+200F, the embeddings and overrides U+202A-U+202E,
// the isolates U+2066-U+2069) written as \uXXXX (lower-case hex), as is each
// surrogate code point of WTF-8 (a history line keeps a byte that was not
// UTF-8 as one of U+DC80-U+DCFF, shown so as "\udce9"), and each byte that
// is not part of a UTF-8 character as \xNN. Everything else is
// kept byte for byte.
std::string visible_controls(std::string_view text);

// A file or folder name as a message shows it: visible_controls, and a line
// feed and the line and paragraph separators U+2028 and U+2029 written as
// \u000a, \u2028 and \u2029 too, so that a name can never start a line of its
// own ("Cannot read x\u000aSaved a.tvxp."). For every name put into a
// sentence that a terminal, a reply or the error stream shows.
std::string shown_name(std::string_view name);


}  // namespace tarvex::base
