#pragma once
// Completion of documents written before later fields existed (version 1,
// and any version-2 document that lacks them).
#include <string>

#include "base/errors.h"
#include "model/project.h"

namespace tarvex::model {

// The upgrade needs a field the document lacks; key() names it.
class UpgradeMissingField : public NotFoundError {
 public:
  explicit UpgradeMissingField(std::string key)
      : NotFoundError("missing " + key), key_(std::move(key)) {}
  const std::string& key() const noexcept { return key_; }

 private:
  std::string key_;
};

// The upgrade met a value of another kind than it needs; what() describes it.
class UpgradeWrongKind : public WrongTypeError {
 public:
  using WrongTypeError::WrongTypeError;
};

// Adds, in place, every field added after version 1 that p lacks, at the end
// of its object; never removes a field and changes no value except a
// version-1 material's user_tip. p must be an object.
void upgrade(Json& p);

}  // namespace tarvex::model
