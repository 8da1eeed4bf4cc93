#include "app/terminal_keys.h"

#include <utility>
#include <vector>

namespace tarvex::app {

namespace {

constexpr wchar_t ESCAPE = 0x1B;
// No terminal sends a longer CSI sequence for a key; more is no key.
constexpr std::size_t MOST_SEQUENCE_CHARS = 32;

KeyRead with(KeyAction action) { return KeyRead{action, 0}; }

// The signs of the keypad in application mode, by the character after ESC O.
constexpr std::pair<wchar_t, wchar_t> KEYPAD_SIGNS[] = {{L'j', L'*'}, {L'k', L'+'}, {L'l', L','},
                                                        {L'm', L'-'}, {L'n', L'.'}, {L'o', L'/'},
                                                        {L'X', L'='}};

// A key with modifiers (Shift, Alt, Ctrl): Alt or Ctrl turn a move by one
// character into a move by one word, as in other shells.
KeyRead arrow(wchar_t final, bool by_word) {
  switch (final) {
    case L'A':
      return with(KeyAction::history_back);
    case L'B':
      return with(KeyAction::history_forward);
    case L'C':
      return with(by_word ? KeyAction::word_right : KeyAction::right);
    case L'D':
      return with(by_word ? KeyAction::word_left : KeyAction::left);
    case L'H':
      return with(KeyAction::home);
    case L'F':
      return with(KeyAction::end);
    default:
      return with(KeyAction::nothing);
  }
}

// The xterm modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
bool alt_or_ctrl(unsigned modifier) { return modifier > 1 && ((modifier - 1) & 0xE) != 0; }

// ESC [ <parameters> ~ (and rxvt's ^ $ @ for Ctrl, Shift, both): the VT keys.
KeyRead vt_key(unsigned code) {
  switch (code) {
    case 1:  // VT220 and the Linux console
    case 7:  // rxvt
      return with(KeyAction::home);
    case 4:
    case 8:
      return with(KeyAction::end);
    case 3:
      return with(KeyAction::delete_next);
    default:  // 2 Insert, 5 and 6 Page Up and Down, the function keys
      return with(KeyAction::nothing);
  }
}

KeyRead control_sequence(const std::function<std::optional<wchar_t>()>& next, bool alt) {
  std::vector<unsigned> numbers{0};
  bool private_mode = false;
  std::size_t read = 0;
  for (;;) {
    const std::optional<wchar_t> c = next();
    if (!c) return with(KeyAction::interrupted);
    if (++read > MOST_SEQUENCE_CHARS) return with(KeyAction::nothing);
    if (read == 1 && *c == L'[') {
      // The Linux console's F1 to F5: ESC [ [ A to E.
      return next() ? with(KeyAction::nothing) : with(KeyAction::interrupted);
    }
    if (*c >= L'0' && *c <= L'9') {
      numbers.back() = numbers.back() * 10 + static_cast<unsigned>(*c - L'0');
      if (numbers.back() > 100000) return with(KeyAction::nothing);
      continue;
    }
    if (*c == L';' || *c == L':') {
      numbers.push_back(0);
      continue;
    }
    if (*c >= 0x3C && *c <= 0x3F) {  // < = > ? : a private sequence
      private_mode = true;
      continue;
    }
    // rxvt ends Shift+Home (ESC [ 7 $) with a character that is otherwise an
    // intermediate one.
    const bool rxvt_final = *c == L'$' && read > 1;
    if (*c >= 0x20 && *c <= 0x2F && !rxvt_final) continue;
    if (!(rxvt_final || (*c >= 0x40 && *c <= 0x7E))) return with(KeyAction::nothing);
    if (private_mode) return with(KeyAction::nothing);
    const wchar_t final = *c;
    if (final == L'~' || final == L'^' || final == L'@' || final == L'$')
      return vt_key(numbers.front());
    // ESC [ 1 ; 5 D in xterm, ESC [ 5 D in older terminals.
    const unsigned modifier = numbers.size() > 1 ? numbers[1] : numbers.front();
    if (final == L'c') return with(KeyAction::right);  // rxvt's Shift+Right and Left
    if (final == L'd') return with(KeyAction::left);
    return arrow(final, alt || alt_or_ctrl(modifier));
  }
}

KeyRead single_shift(const std::function<std::optional<wchar_t>()>& next, bool alt) {
  std::optional<wchar_t> c = next();
  if (!c) return with(KeyAction::interrupted);
  unsigned modifier = 1;
  if (*c >= L'1' && *c <= L'9') {  // ESC O 5 D of some terminals
    modifier = static_cast<unsigned>(*c - L'0');
    c = next();
    if (!c) return with(KeyAction::interrupted);
  }
  // The keypad in application mode types what is printed on its keys.
  if (*c >= L'p' && *c <= L'y')
    return KeyRead{KeyAction::type, static_cast<wchar_t>(L'0' + (*c - L'p'))};
  for (const auto& [sent, typed] : KEYPAD_SIGNS)
    if (*c == sent) return KeyRead{KeyAction::type, typed};
  switch (*c) {
    case L'c':  // rxvt's Ctrl+Right and Ctrl+Left
      return with(KeyAction::word_right);
    case L'd':
      return with(KeyAction::word_left);
    case L'M':
      return with(KeyAction::enter);
    default:
      return arrow(*c, alt || alt_or_ctrl(modifier));
  }
}

}  // namespace

KeyRead read_escape_sequence(const std::function<std::optional<wchar_t>()>& next) {
  std::optional<wchar_t> c = next();
  if (!c) return with(KeyAction::interrupted);
  bool alt = false;
  if (*c == ESCAPE) {  // Alt with a key, as some terminals send it
    alt = true;
    c = next();
    if (!c) return with(KeyAction::interrupted);
    if (*c != L'[' && *c != L'O') return with(KeyAction::nothing);
  }
  if (*c == L'[') return control_sequence(next, alt);
  if (*c == L'O') return single_shift(next, alt);
  if (*c == L'b' || *c == L'B') return with(KeyAction::word_left);
  if (*c == L'f' || *c == L'F') return with(KeyAction::word_right);
  return with(KeyAction::nothing);
}

}  // namespace tarvex::app
