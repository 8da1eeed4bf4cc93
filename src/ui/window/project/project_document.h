#pragma once
// The window's open project, without widgets: the one scripting session of
// the window (script::Session), which holds the document, its file, the
// undo and redo stacks, the saved state and the last analysis result, and
// beside it the disk stamp of the file. The Command Line, the window bridge,
// the step dialogs, undo and redo and saving all act on this one session;
// the window draws from it. A change is committed through the session's own
// commit, so a dialog's OK and a typed `set` are judged by one rule and each
// is one undo step. GUI thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "script/commands.h"
#include "script/session.h"

namespace tarvex::ui {

// Modification time in nanoseconds and size in bytes of a file.
struct DiskStamp {
  std::int64_t mtime_ns = 0;
  std::int64_t size = 0;
  bool operator==(const DiskStamp&) const = default;
};

// The stamp of the file at path; none for no path, a path holding a NUL or
// a file whose status cannot be read.
std::optional<DiskStamp> disk_stamp(const std::optional<std::string>& path);

class ProjectDocument {
 public:
  // A null or empty document starts a new blank project. No file; the
  // project counts as saved. The session keeps its last result through
  // changes (current_result decides whether it belongs to the input).
  explicit ProjectDocument(const base::Json& project = base::Json());
  ProjectDocument(const ProjectDocument&) = delete;
  ProjectDocument& operator=(const ProjectDocument&) = delete;

  // The window's session: the doors that run commands use it as it is.
  script::Session& session() { return session_; }
  const script::Session& session() const { return session_; }

  const base::Json& project() const { return session_.project(); }
  // The file, none while the project is untitled.
  std::optional<std::string> file() const;
  const std::optional<DiskStamp>& stamp() const { return stamp_; }
  const base::Json& saved_state() const { return session_.saved_state(); }
  // Earlier states, oldest first; undone states, the newest last.
  const std::vector<base::Json>& undo_stack() const { return session_.undo_stack(); }
  const std::vector<base::Json>& redo_stack() const { return session_.redo_stack(); }

  // True while the project differs from the saved state as a whole
  // document (an integer equal to the same decimal counts as equal).
  bool modified() const;

  // Commits doc (stored units) through the session's commit as one undo
  // step, holding up no finding (a step dialog judges its own step's):
  // false when doc equals the project. CommandError with the session's
  // refusal (a field its record does not take, the structure check).
  bool apply(const base::Json& doc);
  // Edits that gather into one undo entry (the Report Builder's choices),
  // through the session's amend: with new_entry the project goes onto the
  // undo stack first, as apply does; without, doc replaces the project and
  // the stacks stay. False, and nothing changes, when doc equals the project.
  bool amend(const base::Json& doc, bool new_entry);
  // One entry back or forward; false, and nothing changes, on an empty
  // stack. Neither cuts a stack to the limit.
  bool undo();
  bool redo();

  // New and open: doc becomes the project with no undo or redo and no
  // result. An empty path means no file. saved false keeps the document
  // counted as modified (a new blank project is its saved state).
  void replace(const base::Json& doc, const std::optional<std::string>& path = std::nullopt,
               bool saved = true);
  // After the session itself replaced its project (a new or open command),
  // the stamp of its file, and with saved false a blank saved state.
  void replaced(bool saved);
  // After a save: the project is the saved state; with a path that path
  // becomes the file. The stamp is taken afresh either way.
  void mark_saved(const std::optional<std::string>& path = std::nullopt);

  // The last analysis result, whatever input it belongs to; null: none.
  const std::shared_ptr<const base::Json>& result() const { return session_.result(); }
  void set_result(std::shared_ptr<const base::Json> result) { session_.set_result(std::move(result)); }
  // The result while its input_hash matches the project's fingerprint
  // (worked out at each call), else null. A project without a fingerprint
  // (a number with no JSON form) has no current result.
  std::shared_ptr<const base::Json> current_result() const { return session_.current_result(); }

 private:
  script::Session session_;
  std::optional<DiskStamp> stamp_;
};

}  // namespace tarvex::ui
