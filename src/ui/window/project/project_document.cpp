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
  if (path->find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return std::nullopt;
  return DiskStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::int64_t>(st.st_size)};
}

ProjectDocument::ProjectDocument(const Json& project) : session_(project_or_blank(project)) {
  session_.keeps_last_result = true;
}

std::optional<std::string> ProjectDocument::file() const {
  if (session_.path.empty()) return std::nullopt;
  return session_.path.string();
}

bool ProjectDocument::modified() const { return !base::value_equals(project(), saved_state()); }

bool ProjectDocument::apply(const Json& doc) {
  return session_.commit(doc, "changed", false) != "No change.";
}

void ProjectDocument::amend(const Json& doc, bool new_entry) {
  if (new_entry) session_.step_to(doc);
  else session_.project = doc;
}

bool ProjectDocument::undo() {
  if (session_.undo_stack.empty()) return false;
  session_.undo();
  return true;
}

bool ProjectDocument::redo() {
  if (session_.redo_stack.empty()) return false;
  session_.redo();
  return true;
}

void ProjectDocument::replace(const Json& doc, const std::optional<std::string>& path, bool saved) {
  session_.result.reset();
  session_.project = doc;
  session_.path = (path && !path->empty()) ? std::filesystem::path(*path) : std::filesystem::path();
  session_.undo_stack.clear();
  session_.redo_stack.clear();
  replaced(saved);
}

void ProjectDocument::replaced(bool saved) {
  stamp_ = disk_stamp(file());
  session_.set_saved_state(saved ? session_.project : model::new_project());
}

void ProjectDocument::mark_saved(const std::optional<std::string>& path) {
  if (path && !path->empty()) session_.path = *path;
  stamp_ = disk_stamp(file());
  session_.set_saved_state(session_.project);
}

}  // namespace tarvex::ui
