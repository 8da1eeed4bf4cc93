#pragma once
// The four words that give a session its memory: undo and redo step the
// session's own stacks; history lists the shared command history with
// numbers, and replay runs a numbered range of it again on the session.
//
// history and replay number the valid entries of the shared history from 1,
// oldest first, and read it afresh on every call, so a number that history
// shows names the same entry for replay while the file only grows. They read
// what history::read_entries reads: the whole of every history this program
// writes, and only the last part of one that another program let grow past
// that (numbered from there). A history file that is missing or cannot be
// read counts as empty.
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "undo": the session's undo, then "Undone.".
Reply c_undo(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);
// "redo": the session's redo, then "Redone.".
Reply c_redo(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "history [n]": the last n entries (30 without n; n a count_word, beyond the
// entries meaning all), one a line: the number right-aligned in five
// characters (more when longer), two blanks and the entry's display line;
// "The command history is empty." when there is none, "No entries listed:
// history <n> lists the last n commands." for n of 0 or below. Data: the
// listed entries, oldest first, each with its number n first.
Reply c_history(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "replay <a>[-b]": runs entries a to b, in order, through the session's
// command, skipping the lines the history never records (notes, history,
// replay). Each run adds "i> cmd" (cmd as base::shown_name shows it) and the
// reply's text, if any, to the reply; the first failure stops the replay
// with "Stopped at entry i." and a failed reply. Data: {"ran": commands
// run}. The entries are read once, so entries appended meanwhile (the
// replay's own) are not replayed.
Reply c_replay(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the four handlers into the command table.
void install_history_commands();

}  // namespace tarvex::script
