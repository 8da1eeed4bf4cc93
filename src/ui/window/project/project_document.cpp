/*
 * Holds the window's project by passing edits, undo, redo and saves to one session, and keeps
 * beside it a stamp of the file on disk. The session owns the document and its stacks; the stamp
 * is the only state kept here, and it is taken again whenever the project is replaced or saved.
 */
#include "ui/window/project/project_document.h"

#include <sys/stat.h>

#include "base/errors.h"
#include "model/project.h"

namespace tarvex::ui {

using base::Json;

namespace {

Json project_or_blank(const Json& project) {
  const bool empty = project.is_null() || (project.is_object() && project.empty());
  return empty ? model::new_project() : project;  // a Json copy is a deep copy
}

}  // namespace

std::optional<DiskStamp> disk_stamp(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  // c_str() ends at the first NUL for stat, so a path with one inside would yield the stamp of a
  // different, shorter path.
  if (path->find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return std::nullopt;
  // The seconds are widened to 64 bits before the multiplication so that it cannot overflow a
  // narrower type: 2 s and 5 ns give 2000000005.
  return DiskStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::int64_t>(st.st_size)};
}

ProjectDocument::ProjectDocument(const Json& project) : session_(project_or_blank(project)) {
  session_.keep_last_result(true);
}

std::optional<std::string> ProjectDocument::file() const {
  if (session_.file().empty()) return std::nullopt;
  return session_.file().string();
}

bool ProjectDocument::modified() const { return !base::value_equals(project(), saved_state()); }

bool ProjectDocument::apply(const Json& doc) {
  return session_.commit(doc, false) == script::Outcome::changed;
}

bool ProjectDocument::amend(const Json& doc, bool new_entry) {
  const script::Entry entry = new_entry ? script::Entry::new_step : script::Entry::same_step;
  return session_.amend(doc, entry) == script::Outcome::changed;
}

bool ProjectDocument::undo() {
  // The session's undo is called only with an entry to go back to, so the returned bool tells
  // whether a step was taken.
  if (session_.undo_stack().empty()) return false;
  session_.undo();
  return true;
}

bool ProjectDocument::redo() {
  if (session_.redo_stack().empty()) return false;
  session_.redo();
  return true;
}

void ProjectDocument::replace(const Json& doc, const std::optional<std::string>& path, bool saved) {
  session_.replace(doc, path ? std::filesystem::path(*path) : std::filesystem::path());
  replaced(saved);
}

void ProjectDocument::replaced(bool saved) {
  // file() asks the session, so the session must already hold its new path here; an untitled
  // project gets no stamp.
  stamp_ = disk_stamp(file());
  if (!saved) session_.mark_unsaved();
}

void ProjectDocument::mark_saved(const std::optional<std::string>& path) {
  session_.mark_saved(path ? std::filesystem::path(*path) : std::filesystem::path());
  stamp_ = disk_stamp(file());
}

}  // namespace tarvex::ui
