#pragma once
// The shared command history: one file per user account,
// command_history.jsonl in the per-user data folder, that every process of
// the program appends the commands it runs to (the window, the console, the
// MCP server) and that the history panel and commands read back. One JSON
// object per line: t (local time), pid, src, cmd, ok, out, in that order.
//
// Recording is off until an entry point sets ENABLED. Writing never fails the
// command being recorded: every system error of writing is swallowed and the
// entry is lost.
//
// Writers in one process are serialised by a process lock; writers of
// different processes by flock on "command_history.jsonl.lock" beside the
// history (not the history itself, which a trim replaces), held over the
// append and the trim so that a trim never drops another process's entry.
// Readers take no lock and read only complete lines.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tarvex::script::history {

inline constexpr std::string_view FILE_NAME = "command_history.jsonl";
inline constexpr std::size_t MAX_OUTPUT = 4000;      // characters of `out` kept
inline constexpr std::uint64_t MAX_BYTES = 4000000;  // a larger file is trimmed after an append
inline constexpr std::size_t MAX_LINES = 5000;       // lines a trim keeps
// Bytes a trim keeps at most: with the file trimmed only above MAX_BYTES, an
// append rewrites the file once in about two megabytes of entries, however
// long the entries are.
inline constexpr std::uint64_t KEPT_BYTES = 2000000;
// Characters of `cmd` kept; a longer command is cut and marked (cut_marker),
// so that one huge command cannot fill the history.
inline constexpr std::size_t MAX_COMMAND_CHARS = 16000;

// What stands after the first MAX_COMMAND_CHARS characters of a command that
// was cut: " … (<n> more characters not recorded)" ("character" for one).
std::string cut_marker(std::size_t characters_cut);
// Whether a recorded command ends in a cut marker: it is not the command that
// ran, so a replay must not run it.
bool command_was_cut(std::string_view cmd);

// The recording switch: false at start; entry points that record set it once.
// It goes off again, for the rest of the process, when the history file is
// found to be something other than a regular file (below).
extern std::atomic<bool> ENABLED;

// The history is used only when it is a regular file: it is opened without
// following a link and without blocking, and a named pipe, socket, device,
// link or folder in its place is neither written nor read (reading it
// returns nothing). While recording is on, the first such find switches it
// off and writes one warning line to the error stream:
// "Warning: command history switched off: <path> is <a named pipe | a socket
// | a device | a link | a folder | not a regular file>, not a regular file."
// (the last kind without the repeated ending). The same line stays here for
// a log that shows it (the Command Line); empty while nothing was found and
// while recording is on.
std::string switched_off_warning();

// The history file: the per-user data folder joined with FILE_NAME,
// worked out afresh on every call.
std::string file_path();

// Appends one entry: the current local time, this process's id, source as
// given, command without white space at its ends (cut to MAX_COMMAND_CHARS
// characters and a cut marker), ok, and output cut to its first MAX_OUTPUT
// characters. Nothing happens (not even the data folder is
// made) while ENABLED is false or when the trimmed command is empty. A file
// larger than MAX_BYTES afterwards is trimmed. Never throws.
void record(std::string_view command, std::string_view source, bool ok = true,
            std::string_view output = {});

// The valid entries that begin at or after byte start_byte (from 0 when the
// file is now shorter: it was trimmed or replaced), oldest first; with
// n > 0 only the last n of them, looked for from the end of the file. end is
// the position just after the last complete line read; a polling caller
// passes it back as start_byte. A valid entry is a complete line holding a
// JSON object whose cmd is present and is not empty, false, null or zero. A
// missing file or size gives nothing and 0; a file that cannot be opened or
// read gives nothing and the start.
//
// Only the last read_limit() bytes of the file are read, from the first line
// that begins in them, so that time and memory do not grow with the file:
// every history this program writes is shorter (a trim follows each append
// that passes MAX_BYTES), and one that another program let grow is seen, and
// numbered by history and replay, from there.
//
// identity is the (device, inode) of the file read, taken from the open
// descriptor; none when nothing was opened. A trim swaps in a new file, so a
// caller that polls compares it with the last read and reads from 0 when it
// changed: the new file may be longer than the old position.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
struct Reading {
  std::vector<base::Json> entries;
  std::uint64_t end = 0;
  std::optional<FileIdentity> identity;
};
Reading read_entries(std::size_t n = 0, std::uint64_t start_byte = 0);

// Twice the trim's max_bytes (trim_limits).
std::uint64_t read_limit();

// One display line: "[SRC hh:mm:ss] cmd", with "  (failed)" appended when ok
// is present and false (or null, zero or empty). A missing member reads as
// empty text, a missing ok as true.
std::string label(const base::Json& rec);

// Trims the history file p to its last whole lines, at most MAX_LINES of
// them and at most KEPT_BYTES bytes, through a temporary file p.<pid>.tmp that
// is made exclusively, flushed and then renamed over p; a failure removes it.
// Only the kept tail of the file is read. Line ends become LF and bytes that
// are not UTF-8 become U+FFFD. A file whose kept tail holds no whole line
// (one line longer than KEPT_BYTES, or no line end at all) is left as it is.
// Throws SystemError; called by record with both locks held.
void trim(const std::string& p);

// Removes the trim temporaries "<history file name>.<pid>.tmp" beside the
// history file p that killed trims left: this user's, unchanged for
// base::STALE_TEMPORARY_AGE and not locked by a running trim. Runs at the
// first append of a process and at every trim. Never throws.
void remove_stale_trim_files(const std::string& p);

// The trim's limits; tests lower them to make trims frequent.
struct TrimLimits {
  std::uint64_t max_bytes = MAX_BYTES;
  std::size_t max_lines = MAX_LINES;
  std::uint64_t kept_bytes = KEPT_BYTES;
};
TrimLimits& trim_limits();

}  // namespace tarvex::script::history
