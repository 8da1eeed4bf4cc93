#pragma once
// The console command runner: a command file (--script) or the interactive
// shell (--shell) over one scripting session, without a window. Every
// command goes through Session::command and is recorded in the shared
// command history under the source "cli"; every reply is printed, a failed
// one marked "! " and red on a terminal. The runner sets up no log, no
// exception hook and no Qt application. Memory running out fails the one
// command ("Not enough memory to run this command.") and the run goes on;
// any other failure the dispatch lets through ends the process. A command
// file holds at most 20 MB and a shell line at most 20 MB: a longer line is
// refused and the shell goes on.
//
// In the shell, Ctrl+C while a command runs stops that command ("Stopped.";
// run, batch and report exports stop, the others finish) and the shell goes
// on with its session; Ctrl+C at the prompt drops the line being typed and
// prompts again, and the end of input (Ctrl+D on an empty line) ends the
// shell. At an interactive terminal (standard input and output both terminals), new,
// open, a quit word or the end of input that would drop unsaved changes is
// answered once with UNSAVED_QUESTION instead of being carried out. What the
// error stream shows of a file name or an option follows the terminal rule of
// the replies.
//
// Exit codes: 0 when every command succeeded (the shell: always, once it has
// started); 1 when the project did not open or a command of the file failed,
// or the command file is not UTF-8 text; 2 when the command file cannot be
// read or is larger than 20 MB.
#include <unistd.h>

#include <cstdio>

#include "app/options.h"
#include "script/reply.h"

namespace tarvex::app {

// Where the runner reads and writes.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  int in = STDIN_FILENO;      // the shell's input, read as bytes
  bool terminal = false;      // out is a terminal: warning and error lines show red
  bool err_terminal = false;  // err is a terminal: control characters are shown, not sent
};

// The shell's answer, at an interactive terminal, to the first new, open,
// quit word or end of input that would drop unsaved changes.
inline constexpr char UNSAVED_QUESTION[] =
    "The project has unsaved changes. Repeat the command to go on without saving, or save "
    "first.";

// The process's own streams, terminal when standard output is one.
Console standard_console();

// Runs the command file of args.script when it is not empty, else the shell;
// first opens args.project when it is given and not empty (a failure there
// returns 1 before the file is read or the shell starts). Returns the exit
// code. Output that cannot be written throws SystemError.
int commands(const Options& args);
int commands(const Options& args, const Console& console);

// Prints a reply and a line end: its text, or "! " and the text when it
// failed, through script::ansi. An empty text prints an empty line.
void say(const script::Reply& r);
void say(const script::Reply& r, const Console& console);

}  // namespace tarvex::app
