/*
 * Declares a session whose step count is readable through steps() but private to the class, and
 * which refuses copy assignment.
 */
#pragma once
#include <functional>
#include <string>

namespace tarvex::script {

class Session {
 public:
  static constexpr int MAX_STEPS = 3;
  using Names = std::vector<std::string>;
  explicit Session(std::string name = {}, int steps = 0);
  int steps() const { return steps_; }
  std::string label;
  bool busy{false};
  std::function<bool()> stop_asked;
  Session& operator=(const Session&) = delete;

 protected:
  int guarded = 0;

 private:
  // Private, so outside code reads it through steps().
  int steps_ = 0;

 public:
  int reopened = 1;
};

}  // namespace tarvex::script
