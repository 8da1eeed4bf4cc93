#include "ui/window/project/project_document.h"

#include <sys/stat.h>

#include "base/errors.h"
#include "engine/analysis/fingerprint.h"
#include "model/project.h"

namespace tarvex::ui {

using base::Json;

std::optional<DiskStamp> disk_stamp(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  if (path->find('\0') != std::string::npos) return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return std::nullopt;
  return DiskStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::int64_t>(st.st_size)};
}

ProjectDocument::ProjectDocument(const Json& project) {
  const bool empty = project.is_null() || (project.is_object() && project.empty());
  project_ = empty ? model::new_project() : project;  // a Json copy is a deep copy
  saved_state_ = project_;
}

bool ProjectDocument::modified() const { return !base::value_equals(project_, saved_state_); }

bool ProjectDocument::apply(const Json& doc) {
  if (base::value_equals(doc, project_)) return false;
  amend(doc, true);
  return true;
}

void ProjectDocument::amend(const Json& doc, bool new_entry) {
  if (new_entry) {
    undo_stack_.push_back(project_);
    if (undo_stack_.size() > UNDO_LIMIT)
      undo_stack_.erase(undo_stack_.begin(),
                        undo_stack_.end() - static_cast<std::ptrdiff_t>(UNDO_LIMIT));
    redo_stack_.clear();
  }
  project_ = doc;
}

bool ProjectDocument::undo() {
  if (undo_stack_.empty()) return false;
  redo_stack_.push_back(std::move(project_));
  project_ = std::move(undo_stack_.back());
  undo_stack_.pop_back();
  return true;
}

bool ProjectDocument::redo() {
  if (redo_stack_.empty()) return false;
  undo_stack_.push_back(std::move(project_));
  project_ = std::move(redo_stack_.back());
  redo_stack_.pop_back();
  return true;
}

void ProjectDocument::replace(const Json& doc, const std::optional<std::string>& path, bool saved) {
  result_.reset();
  project_ = doc;
  file_ = (path && !path->empty()) ? path : std::nullopt;
  stamp_ = disk_stamp(file_);
  saved_state_ = saved ? doc : model::new_project();
  undo_stack_.clear();
  redo_stack_.clear();
}

void ProjectDocument::mark_saved(const std::optional<std::string>& path) {
  if (path && !path->empty()) file_ = path;
  stamp_ = disk_stamp(file_);
  saved_state_ = project_;
}

std::shared_ptr<const Json> ProjectDocument::current_result() const {
  if (!result_) return nullptr;
  std::string hash;
  try {
    hash = engine::fingerprint(project_);
  } catch (const ValueError&) {
    return nullptr;
  }
  const Json& r = *result_;
  if (!r.is_object()) return nullptr;
  auto h = r.find("input_hash");
  if (h == r.end() || !h->is_string() || h->get<std::string>() != hash) return nullptr;
  return result_;
}

}  // namespace tarvex::ui
