#pragma once
// The escape sequences terminals send for editing keys, read into what the
// console's line editor does with them. Terminals differ: Home is ESC [ H in
// xterm, ESC [ 1 ~ on a VT220 or the Linux console, ESC [ 7 ~ in rxvt;
// Ctrl+Left is ESC [ 1 ; 5 D in xterm, ESC [ 5 D in older ones and ESC O d in
// rxvt. Every sequence is read to its end, so one the table does not know
// does nothing instead of leaving its last bytes in the line.
#include <functional>
#include <optional>

namespace tarvex::app {

enum class KeyAction {
  nothing,  // a key without a use here (Insert, F1, Page Up ...)
  left,     // one character
  right,
  word_left,        // to the start of this or the previous word
  word_right,       // to the end of this or the next word
  home,             // the start of the line
  end,              // the end of the line
  delete_next,      // the character under the cursor
  history_back,     // the earlier line
  history_forward,  // the later line
  type,             // insert KeyRead::typed (a key of the keypad)
  enter,            // the keypad's Enter
  interrupted,      // the input ended or Ctrl+C came inside the sequence
};

struct KeyRead {
  KeyAction action = KeyAction::nothing;
  wchar_t typed = 0;
};

// The key whose ESC was just read; next gives the characters after it, none
// when the input ends or Ctrl+C interrupts. Reads as far as the sequence goes
// (CSI: ESC [, parameters and intermediates, one final character; SS3: ESC O
// and one character; ESC ESC and a sequence: the same key with Alt) and no
// further. ESC b and ESC f (Alt+B, Alt+F) move by words; ESC and any other
// character does nothing.
KeyRead read_escape_sequence(const std::function<std::optional<wchar_t>()>& next);

}  // namespace tarvex::app
