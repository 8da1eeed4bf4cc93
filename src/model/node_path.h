#pragma once
// Where a node of a walk through a document sits, kept as a chain of links on
// the walk's stack and written out only when a message names it, so a walk
// over 10,000 rows builds no texts. Every link refers to its parent and to
// the field name of the document; neither may go before the link does.
#include <cstddef>
#include <string>

namespace tarvex::model {

class NodePath {
 public:
  // The top of the walk, written as root.
  explicit NodePath(const std::string& root) : root_(&root) {}
  // A field of a block, and a row of a table (counted from 0).
  NodePath(const NodePath& parent, const std::string& field) : parent_(&parent), field_(&field) {}
  NodePath(const NodePath& parent, std::size_t row) : parent_(&parent), row_(row) {}

  // "project.sections[0].length": the root, ".field" and "[row]".
  std::string dotted() const {
    if (parent_ == nullptr) return *root_;
    if (field_ != nullptr) return parent_->dotted() + "." + *field_;
    return parent_->dotted() + "[" + std::to_string(row_) + "]";
  }

  // "/sections/0/length": the root, then "/field" and "/row".
  std::string pointer() const {
    if (parent_ == nullptr) return *root_;
    return parent_->pointer() + "/" + (field_ != nullptr ? *field_ : std::to_string(row_));
  }

 private:
  const NodePath* parent_ = nullptr;
  const std::string* root_ = nullptr;
  const std::string* field_ = nullptr;
  std::size_t row_ = 0;
};

}  // namespace tarvex::model
