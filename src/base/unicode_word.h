#pragma once
// Word characters as Unicode defines them for whole-word matching: letters
// (general categories L*), numbers (digits and every character with a
// numeric value, such as "²" and "Ⅻ") and the underscore. Combining marks
// are not word characters. Table: Unicode 14.0 (scripts/gen-word-table).
namespace tarvex::base {

bool is_word_char(char32_t c);

}  // namespace tarvex::base
