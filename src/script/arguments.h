#pragma once
// The two checks of how many positional words a handler was given. Named
// words never count: they neither make up for a missing word nor surplus.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"

namespace tarvex::script {

// CommandError "Usage: <usage>" when pos holds fewer than n words.
void require_words(const std::vector<std::string>& pos, std::size_t n, std::string_view usage);

// CommandError "Unexpected '<word>'; give fields as field=value. Usage:
// <usage>" when pos holds more than n words, <word> being the first surplus
// one (pos[n]). For commands whose further input comes as named words, so a
// stray word is refused instead of dropped: `delete loads 1 2` must not
// delete row 1 alone.
void refuse_surplus_words(const std::vector<std::string>& pos, std::size_t n,
                          std::string_view usage);

// CommandError "Unexpected '<word>'. Usage: <usage>" when pos holds more than
// n words, <word> being the first surplus one.
void refuse_words_after(const std::vector<std::string>& pos, std::size_t n, std::string_view usage);

// What the dispatch refuses before a handler runs, by the command's entry:
// - any name=value word of a command that reads none: "<word> takes no
//   words. Usage: <usage>" for a command without words, else "'<name>=<value>'
//   is not a word of <word>; quote a value that holds \"=\". Usage: <usage>";
// - more positional words than most_words: "<word> takes no words. Usage:
//   <usage>" ("info takes no words; did you mean `show foo`?" for info foo),
//   or refuse_words_after's sentence.
// Nothing is counted for CHECKED_BY_HANDLER.
void refuse_unread_words(const Command& command, const std::vector<std::string>& pos,
                         const KeywordArgs& kv);

// A count word (history n, every=n): ASCII digits with an optional "+" and
// blanks around; beyond 64 bits it saturates. CommandError "Usage: <usage>"
// for anything else, a negative count included.
long long count_word(std::string_view text, std::string_view usage);

// The file name at pos[index] of a command that takes one file, refusing
// surplus words: an unquoted name with a blank arrives as two words, and
// writing the first alone (`save my pile` → my.tvxp) loses the user's name.
// The refusal shows the command with the name quoted, a backslash that
// escaped the blank dropped ("with\\ blank" is quoted as "with blank").
const std::string& single_file_name(const std::vector<std::string>& pos, std::size_t index,
                                    std::string_view command);

// single_file_name, refusing an empty name (an empty quoted word, an MCP
// tool's empty path) with "<command> needs a file name.".
const std::string& named_file(const std::vector<std::string>& pos, std::size_t index,
                              std::string_view command);

// A whole-number word (first=, last=, every=, a column part): an optional
// sign and ASCII digits with blanks around; beyond 64 bits it saturates.
// None for any other text.
std::optional<long long> whole_number(std::string_view text);

}  // namespace tarvex::script
