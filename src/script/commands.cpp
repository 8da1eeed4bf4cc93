#include "script/commands.h"

#include <atomic>

#include "base/errors.h"

namespace tarvex::script {

namespace {

// One slot per entry of COMMANDS, in its order. Atomic, so plugging a handler
// in never races with a dispatch on another thread.
std::array<std::atomic<Handler>, COMMANDS.size()> handlers{};

std::size_t index_of(const Command* command) {
  return static_cast<std::size_t>(command - COMMANDS.data());
}

}  // namespace

bool KeywordArgs::add(std::string name, std::string value, std::size_t words_before) {
  if (find(name) != nullptr) return false;
  items_.emplace_back(std::move(name), std::move(value));
  words_before_.push_back(words_before);
  return true;
}

const std::string* KeywordArgs::name_before(std::size_t word) const {
  for (std::size_t i = items_.size(); i-- > 0;)
    if (words_before_[i] == word) return &items_[i].first;
  return nullptr;
}

const std::string* KeywordArgs::find(std::string_view name) const {
  for (const auto& [key, value] : items_) {
    if (key == name) return &value;
  }
  return nullptr;
}

const Command* find_command(std::string_view word) {
  for (const Command& command : COMMANDS) {
    if (command.word == word) return &command;
  }
  return nullptr;
}

void set_handler(std::string_view word, Handler handler) {
  const Command* command = find_command(word);
  if (command == nullptr) {
    throw NotFoundError("No command '" + std::string(word) + "' to take a handler.");
  }
  handlers[index_of(command)].store(handler);
}

Handler handler_of(std::string_view word) {
  const Command* command = find_command(word);
  return command == nullptr ? nullptr : handlers[index_of(command)].load();
}

std::string_view command_word(std::string_view word) {
  for (const CommandAlias& entry : CMD_ALIAS) {
    if (entry.alias == word) return entry.word;
  }
  return word;
}

}  // namespace tarvex::script
