/*
 * Steps the session's undo and redo stacks, lists the shared command history and runs parts of it
 * again. history and replay both call read_entries afresh and number an entry as its index plus 1,
 * which is what lets a listed number be used for a replay. A replay parses its range, checks it
 * against the entries, marks the session as replaying and sends the lines one by one through the
 * session's command. It stops at the first failed reply and reports how many commands ran.
 */
#include "script/history_commands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "script/arguments.h"
#include "script/command_history.h"
#include "script/session.h"

namespace tarvex::script {

namespace {

using base::Json;

constexpr std::string_view HISTORY_USAGE = "history [n]";
// A whole sentence thrown as it is, unlike HISTORY_USAGE, which is the bare form handed to
// count_word.
constexpr std::string_view REPLAY_USAGE = "Usage: replay <a>[-b]  (numbers from 'history').";
constexpr long long DEFAULT_COUNT = 30;
constexpr std::string_view NOT_REPLAYED =
    "Skipped: a replay does not run the history or replay commands.";
constexpr std::string_view CUT_NOT_REPLAYED =
    "Skipped: this command was too long to be recorded whole.";

// Whether a word as typed, in lower case, is one of the history commands.
bool is_history_word(std::string_view word) {
  // c_replay uses this to tell lines to drop silently from lines that deserve a notice.
  const std::string lower = base::ascii_lower(word);
  return std::find(NOT_RECORDED.begin(), NOT_RECORDED.end(), lower) != NOT_RECORDED.end();
}

// Reads "a", "a-b" (ASCII digits, white space around each part) of a replay.
class RangeReader {
 public:
  explicit RangeReader(std::string_view text) : text_(text) {}

  // Gives both ends inclusive: "5" is 5 to 5 and "3 - 7" is 3 to 7, while "5-" and "3-7x" give
  // none. Order and bounds are not checked here, so "7-3" comes back as it is and c_replay refuses
  // it.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> range() {
    blanks();
    const std::optional<std::uint64_t> a = number();
    if (!a) return std::nullopt;
    blanks();
    std::uint64_t b = *a;
    if (i_ < text_.size() && text_[i_] == '-') {
      ++i_;
      blanks();
      const std::optional<std::uint64_t> last = number();
      if (!last) return std::nullopt;
      b = *last;
      blanks();
    }
    if (i_ != text_.size()) return std::nullopt;
    return std::pair{*a, b};
  }

 private:
  void blanks() {
    while (i_ < text_.size()) {
      // Advances by the byte length of the space found, so white space of several bytes is skipped
      // whole.
      const std::size_t n = base::space_at(text_, i_);
      if (n == 0) return;
      i_ += n;
    }
  }

  // A run of digits; a number beyond 64 bits reads as the largest one, which
  // no history reaches.
  std::optional<std::uint64_t> number() {
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    const std::size_t start = i_;
    std::uint64_t value = 0;
    for (; i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9'; ++i_) {
      const auto digit = static_cast<std::uint64_t>(text_[i_] - '0');
      // The test is made before multiplying, so the value cannot wrap round to a small number that
      // would name a real entry. Once at MAX it stays there, however many digits follow.
      value = value > (MAX - digit) / 10 ? MAX : value * 10 + digit;
    }
    // Tells "no digits" apart from a typed 0, which is read as a number and refused later by the
    // range check.
    if (i_ == start) return std::nullopt;
    return value;
  }

  std::string_view text_;
  std::size_t i_ = 0;
};

// An entry's command as text: a text as it is, anything else its JSON.
std::string command_text(const Json& entry) {
  const Json* cmd = base::find_member(entry, "cmd");
  // An entry without a command yields empty text, which the replay passes over.
  if (cmd == nullptr || cmd->is_null()) return {};
  if (cmd->is_string()) return base::history_bytes(cmd->get_ref<const std::string&>());
  return base::write_history_line(*cmd);
}

}  // namespace

Reply c_undo(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  s.undo();
  return Reply{true, "Undone."};
}

Reply c_redo(Session& s, const std::vector<std::string>&, const KeywordArgs&) {
  s.redo();
  return Reply{true, "Redone."};
}

Reply c_history(Session&, const std::vector<std::string>& pos, const KeywordArgs&) {
  // The word is read before the history, so a malformed count is refused even when there are no
  // entries.
  const long long count = pos.empty() ? DEFAULT_COUNT : count_word(pos[0], HISTORY_USAGE);
  std::vector<Json> entries = history::read_entries().entries;
  if (entries.empty()) return Reply{true, "The command history is empty.", Json::array()};
  // "history 0" asks for no entry; listing one anyway reads as a count of 1.
  if (count <= 0) {
    return Reply{true, "No entries listed: history <n> lists the last n commands.",
                 Json::array()};
  }

  // At most every entry.
  const auto keep = static_cast<std::size_t>(count);
  // Comparing first keeps the unsigned subtraction from wrapping. With 40 entries and a count of
  // 30, first is 10 and entries 11 to 40 are listed.
  const std::size_t first = keep >= entries.size() ? 0 : entries.size() - keep;
  std::string text;
  Json data = Json::array();
  for (std::size_t i = first; i < entries.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    if (!text.empty()) text += '\n';
    if (number.size() < 5) text.append(5 - number.size(), ' ');
    text += number + "  " + history::label(entries[i]);

    Json numbered = Json::object();
    numbered["n"] = static_cast<std::uint64_t>(i + 1);
    // Moves the members out of the entry, so the label above has to be made before this loop.
    for (auto it = entries[i].begin(); it != entries[i].end(); ++it)
      numbered[it.key()] = std::move(*it);
    data.push_back(std::move(numbered));
  }
  return Reply{true, std::move(text), std::move(data)};
}

Reply c_replay(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  if (s.replaying()) throw CommandError("A replay cannot run another replay.");
  if (pos.size() != 1 || !kv.empty()) throw CommandError(std::string(REPLAY_USAGE));
  const auto range = RangeReader(pos[0]).range();
  if (!range) throw CommandError(std::string(REPLAY_USAGE));
  const auto [a, b] = *range;

  const std::vector<Json> entries = history::read_entries().entries;
  const std::uint64_t n = entries.size();
  // Besides refusing 0 and reversed ranges, this keeps entries[i - 1] in bounds and lets the loop
  // below end: with b at the 64-bit maximum, i <= b would hold for every i. An empty history
  // refuses any range.
  if (!(1 <= a && a <= b && b <= n)) {
    throw CommandError("History entries are numbered 1.." + std::to_string(n) + ".");
  }
  s.set_replaying(true);
  // Clears the mark on every way out, including an exception from a command; otherwise the session
  // would refuse all later replays. It is set only after the refusals above.
  const struct Done {
    Session& s;
    ~Done() { s.set_replaying(false); }
  } done{s};

  // One item an entry run or passed over with a word, "i> cmd" and the
  // reply's text or the reason; items one a line.
  std::string transcript;
  auto item = [&](std::uint64_t i, const std::string& line, const std::string& text) {
    if (!transcript.empty()) transcript += '\n';
    transcript += std::to_string(i) + "> " + base::shown_name(line);
    if (!text.empty()) transcript += "\n" + text;
  };
  // Counts commands handed to the session, the failing one included, but not skipped lines. If
  // entry 5 fails in 4-6, ran is 2.
  std::uint64_t ran = 0;
  for (std::uint64_t i = a; i <= b; ++i) {
    const std::string line(base::trim_space(command_text(entries[i - 1])));
    if (line.empty() || line.front() == '#') continue;
    // A line typed as one of the history words is dropped without trace; one that runs such a
    // command under a different first word leaves a notice in the transcript.
    if (runs_history_command(line)) {
      // Never recorded by this program; one written as "replay" 1 by an
      // older version would replay itself without end.
      if (!is_history_word(first_word(line))) item(i, line, std::string(NOT_REPLAYED));
      continue;
    }
    // Checked before dispatch, since the remaining part of a cut line could run as a different
    // command.
    if (history::command_was_cut(line)) {
      item(i, line, std::string(CUT_NOT_REPLAYED));
      continue;
    }
    // A refused word ends the replay rather than being skipped, so later entries do not run
    // without its effect. It has not run, so ran leaves it out.
    const std::string word = dispatched_word(line);
    if (std::find(s.replay_refused().begin(), s.replay_refused().end(), word) !=
        s.replay_refused().end()) {
      if (!transcript.empty()) transcript += '\n';
      transcript += "'" + word + "' cannot be replayed in the Command Line; type it instead.";
      return Reply{false, transcript + "\nStopped at entry " + std::to_string(i) + ".",
                   Json{{"ran", ran}}};
    }
    const Reply reply = s.command(line);
    ++ran;
    // Added before the check of ok, so the failing command's own message stands above the
    // "Stopped" line.
    item(i, line, reply.text);
    if (!reply.ok) {
      return Reply{false, transcript + "\nStopped at entry " + std::to_string(i) + ".",
                   Json{{"ran", ran}}};
    }
  }
  // Reached with nothing run when the range held only skipped lines; the reply still counts as a
  // success, and any notices stay above the sentence.
  if (ran == 0) transcript += transcript.empty() ? "Nothing to replay." : "\nNothing to replay.";
  return Reply{true, std::move(transcript), Json{{"ran", ran}}};
}

void install_history_commands() {
  set_handler("history", c_history);
  set_handler("replay", c_replay);
  set_handler("undo", c_undo);
  set_handler("redo", c_redo);
}

}  // namespace tarvex::script
