#pragma once
// The window's open project, without widgets: the document, the file it came
// from or was last saved to with that file's disk stamp, the state as last
// opened or saved, the undo and redo stacks of whole documents and the last
// analysis result. The window draws from it; every change of the project in
// the window passes through it. Each document held here is a private deep
// copy. GUI thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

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
  // The undo entries kept: apply drops the oldest beyond this many.
  static constexpr std::size_t UNDO_LIMIT = 50;

  // A null or empty document starts a new blank project. No file; the
  // project counts as saved.
  explicit ProjectDocument(const base::Json& project = base::Json());

  const base::Json& project() const { return project_; }
  const std::optional<std::string>& file() const { return file_; }
  const std::optional<DiskStamp>& stamp() const { return stamp_; }
  const base::Json& saved_state() const { return saved_state_; }
  // Earlier states, oldest first; undone states, the newest last.
  const std::vector<base::Json>& undo_stack() const { return undo_stack_; }
  const std::vector<base::Json>& redo_stack() const { return redo_stack_; }

  // True while the project differs from the saved state as a whole
  // document (an integer equal to the same decimal counts as equal).
  bool modified() const;

  // Makes doc the project as one undo entry and empties the redo stack;
  // false, and nothing changes, when doc equals the project.
  bool apply(const base::Json& doc);
  // Edits that gather into one undo entry (the Report Builder's choices):
  // with new_entry the project goes onto the undo stack first, as apply
  // does; without, doc replaces the project and the stacks stay.
  void amend(const base::Json& doc, bool new_entry);
  // One entry back or forward; false, and nothing changes, on an empty
  // stack. Neither cuts a stack to the limit.
  bool undo();
  bool redo();

  // New and open: doc becomes the project with no undo or redo and no
  // result. An empty path means no file. saved false keeps the document
  // counted as modified (a new blank project is its saved state).
  void replace(const base::Json& doc, const std::optional<std::string>& path = std::nullopt,
               bool saved = true);
  // After a save: the project is the saved state; with a path that path
  // becomes the file. The stamp is taken afresh either way.
  void mark_saved(const std::optional<std::string>& path = std::nullopt);

  // The last analysis result, whatever input it belongs to; null: none.
  const std::shared_ptr<const base::Json>& result() const { return result_; }
  void set_result(std::shared_ptr<const base::Json> result) { result_ = std::move(result); }
  // The result while its input_hash matches the project's fingerprint
  // (worked out at each call), else null. A project without a fingerprint
  // (a number with no JSON form) has no current result.
  std::shared_ptr<const base::Json> current_result() const;

 private:
  friend struct DocumentTestHook;  // tests set a project up in place
  base::Json project_;
  std::optional<std::string> file_;
  std::optional<DiskStamp> stamp_;
  base::Json saved_state_;
  std::vector<base::Json> undo_stack_;
  std::vector<base::Json> redo_stack_;
  std::shared_ptr<const base::Json> result_;
};

}  // namespace tarvex::ui
