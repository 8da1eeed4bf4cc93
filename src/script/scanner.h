#pragma once
// The command-line scanner: one line of the command language into tokens.
//
// A token is the longest run, without a gap, of pieces that are each a run of
// characters other than white space and quotes, a double-quoted run ("..."
// holding anything but a double quote) or a single-quoted run ('...').
// White space is base/unicode_space's. A quote with no second quote of its
// kind after it in the line starts no run: it is dropped and splits the text
// around it. The quotes of quoted runs are removed; nothing else changes (a
// backslash is an ordinary character, so Windows paths are typed plainly).
//
// A token that begins, as typed, with an unquoted name [A-Za-z_][A-Za-z0-9_]*,
// or such names joined by single dots ("bottom.gamma"), followed by "=" has
// that name as its key ("x=1=2" has the key x); a quoted
// name never is one ("\"name\"=x" has none). Any bytes are accepted; bytes
// that are not UTF-8 are ordinary characters. Pure; any thread.
//
// The dispatch refuses a line with a lone quote (unclosed_quote_message):
// read as the rule above, "set info.name it's" would store "its".
//
// A "#" at the start of the line or right after white space, outside quotes,
// starts a note that runs to the end of the line and gives no tokens
// ("edit loads 1 load=900 # check"); elsewhere it is an ordinary character
// ("color=#E7C66B", "a#b", "\"# 1\"").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::script {

struct Token {
  std::string text;                // quotes removed; a keyword keeps its "name=" prefix
  std::optional<std::string> key;  // the name of a name=value token, else none
};

struct ScannedLine {
  std::vector<Token> tokens;
  // Where the first quote stands that no quote of its kind closes, outside
  // quoted runs and before a note; none when every quote is paired.
  std::optional<std::size_t> unclosed_quote;
  // Where a note begins (its "#"); none without one.
  std::optional<std::size_t> note;
};

// Whether name is read as a key when "=" follows it: [A-Za-z_][A-Za-z0-9_]*,
// or such names joined by single dots. A field that writers of command text
// cannot spell so has no name=value word.
bool is_key_name(std::string_view name);

// The tokens of text, in the order of the line (none for a blank line), and
// its first unclosed quote.
ScannedLine scan(std::string_view text);

// scan(text).tokens.
std::vector<Token> tokens_of(std::string_view text);

// The refusal of a line whose quote at byte `at` is not closed, naming the
// next word after it: "The quote that opens at 'both' is not closed."; for a
// quote with no word after it, the word before: "The quote after 'it' is not
// closed."; else "A quote in this line is not closed.". A word ends at a
// blank or a quote; one longer than 24 bytes is cut and ends in "…".
std::string unclosed_quote_message(std::string_view line, std::size_t at);

// True when text, written as it is, might not come back as the same one
// plain value: it holds white space (split), a quote (paired with another),
// "=" (read as a keyword) or "#" (a note after a blank). Writers of command
// text quote such a value.
bool needs_quotes(std::string_view text);

}  // namespace tarvex::script
