#pragma once
// The scripting session: one project document in memory, the file it belongs
// to, the last analysis result and the undo and redo histories of whole
// documents. Every front end (console, command files, MCP tools, the window's
// Command Line and tool handler, history replay) drives a session of its own
// and reaches the project only through it.
//
// Every change takes one road: a handler takes a display draft (display_draft), edits
// it in display units and hands it to commit_draft, which checks it and makes it
// the project as one undo step. A refused or failed change leaves the session
// exactly as it was.
//
// The operations on the project as a whole (new_project, open, save, info,
// check, run), the result digests (summary, profile) and the exports
// (export_to) are the bodies of the commands of the same names; the handlers
// turn their values into replies. The path and row helpers (resolve, rows_of,
// index_of, unit_label, material_id, apply) work on a display draft and commit
// nothing.
//
// Every text command goes through command: the dispatch (_command) answers
// every failure a user can cause with a failed reply, and the line is then
// recorded in the shared command history under the session's source.
//
// A session takes no lock; each owner uses it from one thread at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "script/commands.h"
#include "script/location.h"
#include "script/reply.h"

namespace tarvex::script {

// One command line of a script with its reply.
struct ScriptStep {
  std::string line;  // trimmed
  Reply reply;
};

// What a change did to the project: a reply shows its label for changed
// and "No change." (change_reply) for unchanged.
enum class Outcome { changed, unchanged };

// The reply text of a change: label, or "No change." when nothing changed.
std::string change_reply(Outcome outcome, std::string label);

// Where an amended document goes: onto the undo stack as a step of its own,
// or in place of the project within the step it is in.
enum class Entry { new_step, same_step };

class Session {
 public:
  // project: the document to work on, taken over as it is (an empty document
  // too); none gives a new driven example. An empty path means none.
  explicit Session(std::optional<base::Json> project = std::nullopt,
                   std::filesystem::path path = {});
  virtual ~Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The display-unit system of the project, options.units ("SI" or "US"),
  // read afresh on every call ("SI" when the project names none).
  std::string system() const;

  // A deep copy of the project in the display units of system(), depths
  // shown as elevations when the project uses them. Changing it changes
  // nothing until it is committed.
  base::Json display_draft() const;

  // Commits an edited display draft as one undo step; Outcome::unchanged
  // when the draft comes back equal to the project (nothing else happens
  // then). CommandError with the refusal of the first changed field its
  // vocabulary record does not take (model::first_refused_change: a range,
  // a text's length, a choice or a list of them), the structure check's
  // sentence, or "Refused: " and every finding message the project does not
  // have yet, one a line; a failure of the conversion back passes through as
  // it is. Every failure leaves the session as it was. Findings the project
  // already has, under any step, never block a change. A draft that changed
  // the elevation switch or the surface elevation has its elevation rows
  // reconverted first (model::reconverted_draft), so every depth it did not
  // edit keeps its stored number.
  Outcome commit_draft(const base::Json& draft);

  // The commit of a stored document, which commit_draft ends in: the
  // refusal of a changed field by its vocabulary record, the structure
  // check, Outcome::unchanged for a document equal to the project, and with
  // refuse_new_findings the "Refused: " of new findings; then next is the
  // project as one undo step and the result is dropped (or, where the
  // session keeps its last result, left to current_result). Every refusal
  // is a CommandError and leaves the session as it was. A step dialog of
  // the window, which holds up its own step's findings itself (and leaves
  // the others for their steps), commits without refuse_new_findings.
  Outcome commit(base::Json next, bool refuse_new_findings = true);

  // Makes next the project unchecked, for edits whose values need no
  // record's judgement (the units switch, the Report Builder's choices):
  // with Entry::new_step as one undo step (the project goes on the undo
  // stack, which keeps its newest MAX_UNDO entries, and the redo stack is
  // emptied), with Entry::same_step in place of the project, the stacks
  // as they are, so a run of edits gathers into one entry. Outcome::unchanged,
  // and nothing happens, for a document equal to the project. The result
  // stays: callers that change what was analysed drop it themselves.
  Outcome amend(base::Json next, Entry entry);

  // Starts again on doc: file becomes the session's file (empty: none), no
  // result, no undo or redo. With saved doc is the saved state; without, a
  // blank project is, so doc counts as not saved (a new example).
  void replace(base::Json doc, std::filesystem::path file = {}, bool saved = true);

  // One step back or forward; drop the result (unless the session keeps its
  // last result). CommandError "Nothing to undo." / "Nothing to redo." when
  // there is no step.
  void undo();
  void redo();

  // The input named by text, a path of parts split at "." and "/" (empty parts
  // ignored). The first part may be a table name or alias in any letter case,
  // standing for the table's keys ("curves" is transfer.shaft_curves); every
  // other part is a key matched exactly or, inside a list, a row number
  // counted from 1. Keys beginning with "_" are found though never listed.
  // CommandError, where <where> is the location walked so far as
  // shown_location gives it ("the project" before the first step):
  //   "Name an input, for example options.mode or sections.1.length."
  //   "'<part>' is not a field of <where>; fields: <keys without _ ones>."
  //   "<where> is a single value."
  //   and the sentences of index_of, with <where> as the name.
  Resolved resolve(base::Json& d, std::string_view text) const;

  // The row list of the table name (a name of TABLES, never an alias) inside
  // d itself. NotFoundError for any other name.
  base::Json& rows_of(base::Json& d, std::string_view name) const;
  const base::Json& rows_of(const base::Json& d, std::string_view name) const;

  // The position (from 0) of row number n, ASCII digits with blanks around
  // and a leading sign. CommandError:
  //   "Row number of <name> must be a whole number, not '<n>'."
  //   "<name> has <count> row(s); row <n> does not exist." (any size of number)
  std::size_t index_of(const base::Json& rows, std::string_view n, std::string_view name) const;

  // The display-unit label, in system(), of the number at location in the
  // project, by its vocabulary record: "m"/"ft" for lengths and depths (also
  // where elevations are shown), "mm"/"in" for diameters and movements, "kN",
  // "kPa" ...; "" for true/false, texts, counts and angles. NotFoundError or
  // WrongTypeError when the location is not in the project.
  std::string unit_label(const Location& location) const;

  // The id of the soil material of d named value, else of the material with
  // that row number. CommandError "No material named '<value>'. Materials:
  // <names>." when neither fits.
  base::Json material_id(const base::Json& d, std::string_view value) const;

  // Applies field=value pairs in order to row (row number of table name in
  // d, from 1), each value read by parse in the kind of the field's value
  // and named "<name> row <number>: <field>" in its refusals. In layers,
  // material=<name or number> sets material_id; in sections, what follows
  // from the given fields follows (model::follow_section_inputs).
  // CommandError "'<field>' is not a field of <name>; fields: <row keys but id
  // and points>[, material]." for a field the row lacks, id and material_id.
  // Pairs before a failing one stay in the row.
  void apply(base::Json& d, std::string_view name, std::size_t number, base::Json& row,
             const KeywordArgs& kv) const;

  // Starts again on the example kind (lower-cased; empty is "driven") or on
  // the blank project: no file, no result, no undo or redo. Returns the kind.
  // CommandError "Start from blank or one of the examples: driven, drilled,
  // downdrag." leaves the session as it was.
  std::string new_project(std::string_view kind = {});

  // Reads a project file (the model's reader, with its sentences); only when
  // that succeeded the session takes it over: its file, no result, no undo or
  // redo.
  void open(const std::filesystem::path& file);

  // Saves the project atomically to file, or to the session's file when file
  // is empty, and makes the target the session's file; returns it. ".tvxp" is
  // appended to a name whose last suffix is not ".tvxp" in any letter case
  // ("out.json" is saved as "out.json.tvxp"); missing folders are made.
  // CommandError "Name the file: save <file.tvxp>." without a name.
  std::filesystem::path save(const std::filesystem::path& file = {});

  // Twelve facts, in this order: name, file, units, mode, installation,
  // pile_length ("<length> m" or "... ft"), the row counts of sections,
  // materials, layers and loads, methods ("API, FHWA") and results ("current"
  // or "none (run)").
  base::Json info() const;

  // The findings that stop the analysis, as a list of {step, message}.
  base::Json check() const;
  // What the analysis runs with but the user should look at, as a list of
  // texts ("Section 1: diameter 0.5 mm is smaller than any pile: ..."); the
  // run repeats them as its first warnings.
  base::Json input_warnings() const;

  // Analyses the project and keeps the result; returns it. An analysis
  // failure becomes a CommandError with its text, and the previous result
  // stays; so does a stop (AnalysisCancelled, see stop_requested), which is
  // asked for until the record is built, and a result that could not be
  // held as a tree in the memory available, refused before the work starts
  // with a sentence that names its size. The window's tool handler runs it
  // through the window instead. A combined analysis whose settlement part
  // fails keeps the capacity results instead (settlement_failure says why).
  virtual std::shared_ptr<const base::Json> run();

  // The kept result. CommandError "No results: run the analysis first (run)."
  // when there is none (or it is an empty record, or no current one).
  const base::Json& require_result() const;

  // The result that belongs to the project: the kept one; where the session
  // keeps its last result, only while its input_hash matches the project's
  // fingerprint (worked out at each call). Null when none.
  std::shared_ptr<const base::Json> current_result() const;

  // {capacity: [{method, depth, shaft, tip, weight, nominal, design} at the
  // toe, per method], cases: [{name, head_load, head_movement, tip_load,
  // tip_movement, max_force}], load_settlement_points, warnings, units: {force,
  // length, movement}}.
  base::Json summary() const;

  // The capacity profile of method (exact name, else the first equal in any
  // letter case; empty: the project's reference method) as rows {depth,
  // shaft, tip, nominal, design}. CommandError "This analysis mode computes no
  // capacity profile." or "Methods with results: <names>.".
  base::Json profile(std::string_view method = {}) const;

  // Writes one file, its kind chosen by the suffix in any letter case:
  // ".tvxp" the project (through save, so it becomes the session's file),
  // ".json" the whole result on one line (stored units), ".csv" the
  // load-settlement points and the capacity at the toe (display units).
  // Missing folders are made once a result is there; the JSON and CSV are
  // written directly: a result holding NaN or an infinity is refused
  // (InputError) before the file is opened, and a failed write leaves no
  // file. Returns path.
  // ".pdf", ".docx", ".xlsx" and ".html" a report through the process's
  // report service (report_service.h), to the absolute form of path, which
  // is returned; with and without choose report contents, which only
  // reports take. CommandError for a suffix outside the list, report choices
  // for a non-report, a report without a service, no result, and every
  // failure of the report service.
  std::filesystem::path export_to(const std::filesystem::path& path,
                                  const std::vector<std::string>& with = {},
                                  const std::vector<std::string>& without = {});

  // The report choices and their states, in the Report Builder's order,
  // from the report service; CommandError without one.
  base::Json report_options() const;

  // Counts the times the session made another document its project (a
  // commit, amend, undo, redo, new, open, replace): a door that ran a command tells by it
  // whether to show the project again.
  std::uint64_t revision() const { return revision_; }

  // Whether the project differs from what the session last started, opened
  // or saved (the project it was made with, at first).
  bool has_unsaved_changes() const;
  // That project, the saved state.
  const base::Json& saved_state() const { return saved_project_; }
  // After a save of the window's own: the project is the saved state, and a
  // file given becomes the session's file.
  void mark_saved(std::filesystem::path file = {});
  // The project counts as not saved: the saved state becomes a blank
  // project (a new example the window started).
  void mark_unsaved();

  // Runs one command line through _command and records it in the shared
  // history (history::record) when history_source is set and the trimmed line
  // is recordable (see below). Never throws for a user's error; memory running
  // out fails the command with NOT_ENOUGH_MEMORY_FOR_COMMAND; any other
  // failure propagates, unrecorded.
  Reply command(std::string_view text);

  // The dispatch alone: the trimmed line's first word, lower case and with its
  // alias resolved, picks the handler; the other tokens become positional
  // words and named words (in the line's order). Notes and blank lines
  // succeed with no text. Failed replies: the scanner's unclosed quote
  // sentence, "Unknown command '<word>'. Type 'help'." (the word as typed),
  // "The same name is given more than once.", refuse_unread_words' sentences,
  // "The command '<word>' is not available in this version of Tarvex." for a
  // word whose handler is not plugged in, a CommandError's sentence, and
  // "<family>: <message>" for the families of failed_reply.
  Reply run_line(std::string_view text);

  // Runs the lines in order through command and stops after the first that
  // fails. One step per line that holds a command (blank lines and notes run
  // but leave none). A text is split at its line ends (LF, CR LF, CR).
  std::vector<ScriptStep> script(std::string_view text);
  std::vector<ScriptStep> script(const std::vector<std::string>& lines);

  // The project document, in stored units.
  const base::Json& project() const { return project_; }
  // The project file, empty when there is none.
  const std::filesystem::path& file() const { return file_; }
  // The last analysis result; null when there is none.
  const std::shared_ptr<const base::Json>& result() const { return result_; }
  // Makes next the result; the one it replaces is let go of on a thread of
  // its own, its memory handed back to the system.
  void set_result(std::shared_ptr<const base::Json> next);
  // Earlier projects, oldest first (at most MAX_UNDO after a commit), and
  // undone ones, the most recently undone last.
  const std::vector<base::Json>& undo_stack() const { return undo_stack_; }
  const std::vector<base::Json>& redo_stack() const { return redo_stack_; }

  // Whether a change keeps the last result, whose currency current_result
  // then decides by the input fingerprint: the window's session, where undo
  // back to the analysed input makes the result current again. A session of
  // its own drops the result at every change.
  bool keeps_last_result() const { return keeps_last_result_; }
  void keep_last_result(bool keep) { keeps_last_result_ = keep; }
  // The source under which command records lines in the shared history
  // ("cli", "typed", "mcp"); empty records nothing.
  const std::string& history_source() const { return history_source_; }
  void set_history_source(std::string source) { history_source_ = std::move(source); }
  // Command words (lower case) that a replay on this session stops at
  // instead of running: the window's Command Line carries new, open, save,
  // undo and redo out on the window, not on its session. Empty elsewhere.
  const std::vector<std::string>& replay_refused() const { return replay_refused_; }
  void set_replay_refused(std::vector<std::string> words) { replay_refused_ = std::move(words); }
  // True while a replay runs on this session: a replay never runs another.
  bool replaying() const { return replaying_; }
  void set_replaying(bool on) { replaying_ = on; }
  // After run: the failure of the settlement part of a combined analysis
  // when the result kept is its capacity part alone (the record's warnings
  // name it too); empty otherwise.
  const std::string& settlement_failure() const { return settlement_failure_; }
  // Asked by the commands that take long (run, batch) while they work, from
  // any of their threads: true stops them with AnalysisCancelled, which the
  // dispatch answers with STOPPED, the session as it was. The console shell
  // sets it to its Ctrl+C query; empty (never) elsewhere.
  const std::function<bool()>& stop_requested() const { return stop_requested_; }
  void set_stop_requested(std::function<bool()> query) { stop_requested_ = std::move(query); }

 private:
  // The capacity part alone of a combined analysis whose settlement part
  // failed with failure, the failure named in its warnings; null when the
  // project is not combined, has findings, or its capacity part fails too.
  std::shared_ptr<const base::Json> capacity_part(const std::string& failure) const;

  // Makes next the project as one undo step: the project goes on the undo
  // stack, which keeps its newest MAX_UNDO entries, and the redo stack is
  // emptied. The result stays.
  void step_to(base::Json next);

  base::Json project_;
  std::filesystem::path file_;
  std::shared_ptr<const base::Json> result_;
  std::vector<base::Json> undo_stack_;
  std::vector<base::Json> redo_stack_;
  // The project as last started, opened or saved.
  base::Json saved_project_;
  std::uint64_t revision_ = 0;
  bool keeps_last_result_ = false;
  std::string history_source_;
  std::vector<std::string> replay_refused_;
  bool replaying_ = false;
  std::string settlement_failure_;
  std::function<bool()> stop_requested_;
};

// The messages of the findings of after that a change from before introduced,
// in after's order: findings before already had are not, also when they moved
// with their row (renumbered by an add, delete or move above it) or their row
// was edited without curing them.
std::vector<std::string> introduced_findings(const base::Json& before, const base::Json& after);

// The first word of a line, split at white space, as typed.
std::string_view first_word(std::string_view line);

// The command word a line runs: its first token with the quotes removed, in
// lower case, an alias resolved; empty for a line without a token.
std::string dispatched_word(std::string_view line);

// What the dispatch answers a line with before any handler runs: its
// unclosed quote, or the words its command does not read; none otherwise
// (an unknown word included). For front ends that carry some words out
// themselves (the window's undo, redo and run), so those refuse alike.
std::optional<std::string> refusal_before_dispatch(std::string_view line);

// Whether a line runs one of NOT_RECORDED, however its word is quoted.
bool runs_history_command(std::string_view line);

// Whether a trimmed command line belongs in the shared history: it is not
// empty, is no note ("#") and does not run one of NOT_RECORDED.
bool recordable(std::string_view line);

}  // namespace tarvex::script
