/*
 * Checks the words given to a command and reads counts, whole numbers and file names from them.
 * Refusals leave as CommandError with a sentence for the user, while whole_number answers none and
 * leaves the wording to its caller. count_word builds on whole_number, and named_file on
 * single_file_name.
 */
#include "script/arguments.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/unicode_space.h"
#include "script/hints.h"
#include "script/value_tokens.h"

namespace tarvex::script {

namespace {

// The command and its words up to index, as a sentence names them ("cpt import").
std::string words_before(const std::vector<std::string>& pos, std::size_t index,
                         std::string_view command) {
  // pos is read unchecked, so index must not exceed its size.
  std::string words(command);
  for (std::size_t i = 0; i < index; ++i) words += " " + pos[i];
  return words;
}

}  // namespace

void require_words(const std::vector<std::string>& pos, std::size_t n, std::string_view usage) {
  if (pos.size() < n) throw CommandError("Usage: " + std::string(usage));
}

void refuse_surplus_words(const std::vector<std::string>& pos, std::size_t n,
                          std::string_view usage) {
  if (pos.size() <= n) return;
  throw CommandError("Unexpected '" + pos[n] +
                     "'; give fields as field=value. Usage: " + std::string(usage));
}

void refuse_words_after(const std::vector<std::string>& pos, std::size_t n,
                        std::string_view usage) {
  if (pos.size() <= n) return;
  throw CommandError("Unexpected '" + pos[n] + "'. Usage: " + std::string(usage));
}

void refuse_unread_words(const Command& command, const std::vector<std::string>& pos,
                         const KeywordArgs& kv) {
  const std::string word(command.word);
  const std::string usage = "Usage: " + std::string(command.usage);
  // CHECKED_BY_HANDLER is a marker, not a limit, so each test of most_words depends on this flag.
  const bool counted = command.most_words != CHECKED_BY_HANDLER;
  // Must come before the general refusal below, which would also catch this case but without the
  // hint.
  if (counted && command.most_words == 0 && !pos.empty() && word == "info")
    throw CommandError(show_instead_hint(pos[0]).text);
  if (counted && command.most_words == 0 && (!pos.empty() || !kv.empty()))
    throw CommandError(word + " takes no words. " + usage);
  // Applies to commands that count their own words too; only the first named word is reported.
  if (!command.named_words && !kv.empty()) {
    const auto& [name, value] = *kv.begin();
    throw CommandError("'" + name + "=" + value + "' is not a word of " + word +
                       "; quote a value that holds \"=\". " + usage);
  }
  if (counted) refuse_words_after(pos, command.most_words, command.usage);
}

long long count_word(std::string_view text, std::string_view usage) {
  std::string_view digits = base::trim_space(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // whole_number accepts a sign itself, so one still in front is refused here: "-5" and "+-5"
  // would otherwise give -5, and "++5" would give 5.
  const bool signed_again = !digits.empty() && (digits.front() == '+' || digits.front() == '-');
  const std::optional<long long> n = signed_again ? std::nullopt : whole_number(digits);
  if (!n) throw CommandError("Usage: " + std::string(usage));
  return *n;
}

const std::string& single_file_name(const std::vector<std::string>& pos, std::size_t index,
                                    std::string_view command) {
  // at() throws std::out_of_range when there is no word at index, so a missing word has to be
  // refused beforehand. The reference returned points into pos and lives only as long as it does.
  if (pos.size() <= index + 1) return pos.at(index);
  // A word that ends in a backslash had its blank escaped, as a shell writes
  // it; inside quotes the backslash would be part of the name.
  std::string name;
  for (std::size_t i = index; i < pos.size(); ++i) {
    std::string_view part = pos[i];
    if (i + 1 < pos.size() && part.ends_with('\\')) part.remove_suffix(1);
    name += part;
    if (i + 1 < pos.size()) name += ' ';
  }
  throw CommandError("A file name with blanks must be quoted: " +
                     words_before(pos, index, command) + " " + *token_of(base::Json(name)) + ".");
}

const std::string& named_file(const std::vector<std::string>& pos, std::size_t index,
                              std::string_view command) {
  const std::string& name = single_file_name(pos, index, command);
  if (name.empty()) throw CommandError(words_before(pos, index, command) + " needs a file name.");
  return name;
}

std::optional<long long> whole_number(std::string_view text) {
  std::string_view digits = base::trim_space(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // The empty test is needed because all_of holds for no digits at all, and a lone "+" would then
  // read as 0.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), base::is_ascii_digit))
    return std::nullopt;
  constexpr long long top = std::numeric_limits<long long>::max();
  long long value = 0;
  for (const char c : digits) {
    const int d = c - '0';
    // Tested before multiplying, because signed overflow is undefined. With value
    // 922337203685477580 a next digit 7 still fits and gives exactly top, while 8 saturates.
    if (value > (top - d) / 10) return negative ? std::numeric_limits<long long>::min() : top;
    value = value * 10 + d;
  }
  // value is at most top here, so negating it cannot overflow.
  return negative ? -value : value;
}

}  // namespace tarvex::script
