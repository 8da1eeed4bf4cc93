#pragma once
// The two checks of how many positional words a handler was given. Named
// words never count: they neither make up for a missing word nor surplus.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The file name at pos[index] of a command that takes one file, refusing
// surplus words: an unquoted name with a blank arrives as two words, and
// writing the first alone (`save my pile` → my.tvxp) loses the user's name.
// The refusal shows the command with the name quoted.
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
