#include "script/arguments.h"

#include <algorithm>
#include <limits>

#include "base/errors.h"
#include "base/unicode_space.h"

namespace tarvex::script {

void require_words(const std::vector<std::string>& pos, std::size_t n, std::string_view usage) {
  if (pos.size() < n) throw CommandError("Usage: " + std::string(usage));
}

void refuse_surplus_words(const std::vector<std::string>& pos, std::size_t n,
                          std::string_view usage) {
  if (pos.size() <= n) return;
  throw CommandError("Unexpected '" + pos[n] +
                     "'; give fields as field=value. Usage: " + std::string(usage));
}

const std::string& single_file_name(const std::vector<std::string>& pos, std::size_t index,
                                    std::string_view command) {
  if (pos.size() <= index + 1) return pos.at(index);
  std::string name = pos[index];
  for (std::size_t i = index + 1; i < pos.size(); ++i) name += " " + pos[i];
  std::string example(command);
  for (std::size_t i = 0; i < index; ++i) example += " " + pos[i];
  throw CommandError("A file name with blanks must be quoted: " + example + " \"" + name + "\".");
}

const std::string& named_file(const std::vector<std::string>& pos, std::size_t index,
                              std::string_view command) {
  const std::string& name = single_file_name(pos, index, command);
  if (name.empty()) throw CommandError(std::string(command) + " needs a file name.");
  return name;
}

std::optional<long long> whole_number(std::string_view text) {
  std::string_view digits = base::trim_space(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  constexpr long long top = std::numeric_limits<long long>::max();
  long long value = 0;
  for (const char c : digits) {
    const int d = c - '0';
    if (value > (top - d) / 10) return negative ? std::numeric_limits<long long>::min() : top;
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

}  // namespace tarvex::script
