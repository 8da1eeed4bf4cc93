#pragma once
// The JSON value model and our own reader and writers.
//
// In memory every document is an nlohmann::ordered_json: objects keep their
// key order, and integers and floats stay distinct kinds (2 and 2.0 differ).
// Texts are UTF-8; a lone UTF-16 surrogate escape read from a file is kept as
// its 3-byte WTF-8 form (ED A0 80 for U+D800) so the structure check can name it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace tarvex::base {

using Json = nlohmann::ordered_json;

// Why a text could not be read as JSON. line and column count from 1; the
// column counts characters (code points) since the last line feed.
class JsonReadError : public InputError {
 public:
  enum class Kind {
    syntax,            // reason: a short description, e.g. "Expecting value"
    invalid_constant,  // NaN, Infinity or -Infinity; reason: the name as written
    too_deep,          // nesting deeper than the reader's cap
    integer_too_long,  // an integer literal too long to convert; reason: the reader's own
                       // description
  };
  JsonReadError(Kind kind, int line, int column, std::string reason);
  Kind error_kind() const noexcept { return kind_; }
  int line() const noexcept { return line_; }
  int column() const noexcept { return column_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  Kind kind_;
  int line_;
  int column_;
  std::string reason_;
};

inline constexpr int JSON_MAX_DEPTH = 512;

// Strict reader of one JSON value from UTF-8 text (already decoded and checked;
// no byte-order mark). Rules:
// - integers (no fraction, no exponent) become number_integer / number_unsigned;
//   an integer beyond 64 bits saturates to INT64_MIN or UINT64_MAX, so a later
//   magnitude check calls it too large; a literal of more than 4300 digits is
//   refused (integer_too_long);
// - other numbers become number_float; beyond the double range they read as
//   +/- infinity (refused later by the structure check);
// - NaN, Infinity and -Infinity are refused (invalid_constant), unless
//   accept_non_finite (the window bridge's lines carry them as bare words);
// - a duplicate key's last value wins, kept at the first key's position;
// - a lone surrogate escape is kept as WTF-8; a valid pair becomes one character;
// - control characters inside strings are refused; nesting is capped at max_depth.
Json read_json(std::string_view text, int max_depth = JSON_MAX_DEPTH,
               bool accept_non_finite = false);

// A protocol peer's message: as read_json, except that an integer beyond 64
// bits reads as the nearest double, which is what a peer that sent it from
// a double meant (1e20 arrives as 100000000000000000000), so the value can
// be echoed as sent instead of as a saturated 18446744073709551615.
Json read_message_json(std::string_view text);

// Project file: indent 2, keys in document order, non-ASCII as UTF-8, LF line
// ends, no final line end. Throws InputError on NaN or infinity.
std::string write_project_text(const Json& value);

// Fingerprint: compact ("," and ":"), keys sorted by code point at every level,
// non-ASCII as \uXXXX (lower-case hex, astral characters as surrogate pairs).
// Throws InputError on NaN or infinity.
std::string write_fingerprint_text(const Json& value);

// One-line result / export JSON: ", " and ": " separators, document order,
// non-ASCII as \uXXXX (lower-case hex). NaN and infinities are written as
// NaN, Infinity and -Infinity.
std::string write_export_line(const Json& value);

// Takes the pieces of a text written piece by piece, in order.
using TextSink = std::function<void(std::string_view)>;

// The same line handed to sink in pieces of some tens of kilobytes, so that a
// large record is written out without its whole text in memory.
void write_export_line(const Json& value, const TextSink& sink);

// An array kept out of a record until the record is written: the record holds
// a placeholder (a binary value: no text reads as one), and the writer asks for
// the array's items one at a time, so the whole array never exists as a tree.
class DeferredItems {
 public:
  virtual ~DeferredItems() = default;
  virtual std::size_t size() const = 0;
  // Item i as the array holds it.
  virtual Json item(std::size_t i) const = 0;
};

// The items that stand for a placeholder of the record being written.
using DeferredLookup = std::function<const DeferredItems&(const Json& placeholder)>;

// The one-line export text in pieces, each placeholder written as the array of
// its items: the same text as the record with its arrays in place.
void write_export_line(const Json& value, const TextSink& sink, const DeferredLookup& deferred);

// History line: ", " and ": " separators, document order, non-ASCII as UTF-8.
// NaN and infinities are written as NaN, Infinity and -Infinity. Each byte of
// a text that is not UTF-8 (a file name in another encoding, a lone
// surrogate's WTF-8) is written as the escape \udc80 to \udcff of its value,
// so a history file is always UTF-8 and history_bytes gives the text back.
std::string write_history_line(const Json& value);

// A text of a history line read back (read_json keeps the escapes of
// write_history_line as WTF-8) with each U+DC80 to U+DCFF turned back into
// the byte 0x80 to 0xFF it stands for.
std::string history_bytes(std::string_view text);

// Structural equality as users expect it: objects equal with the same keys in
// any order, numbers compare by value across kinds (20 == 20.0), true/false
// only equal themselves, NaN equals nothing.
bool value_equals(const Json& a, const Json& b);

// The member `key` of an object, or nullptr when the object lacks it or is
// not an object (for readers that tell a missing field from a null one).
const Json* find_member(const Json& object, std::string_view key);

// The member `key` of an object; a null value when the object lacks it or is
// not an object (a missing field reads like a null one).
const Json& child(const Json& object, std::string_view key);

// ---- Reading a stored project field ----
// Every reader of a project's stored values follows one rule, so the same
// field never reads two ways:
// - a missing field (or an object that is no object) and null read as the
//   fallback;
// - where a number is wanted, a number reads as itself and true and false
//   as 1 and 0; a text, a table or a block reads as the fallback (a stored
//   text is never parsed);
// - where a text is wanted, a text reads as itself and any other kind as
//   the fallback;
// - a flag is off when missing, null, false, any zero (not NaN), an empty
//   text, an empty table or an empty block, and on otherwise (truthy).
double number_or(const Json& object, std::string_view key, double fallback);
// The same rule for a value already found (a table cell, say).
double number_or(const Json& value, double fallback);
std::string text_or(const Json& object, std::string_view key, std::string_view fallback = {});
bool flag(const Json& object, std::string_view key);

// The truth of a stored value as users write flags: null, false, any zero
// (not NaN), an empty text, an empty table and an empty block are false.
bool truthy(const Json& value);

}  // namespace tarvex::base
