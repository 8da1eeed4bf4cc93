#include "script/session.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/release_later.h"
#include "base/text_lines.h"
#include "base/unicode_space.h"
#include "engine/analysis/fingerprint.h"
#include "model/drafts.h"
#include "model/examples.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/reader.h"
#include "model/row_bounds.h"
#include "model/units.h"
#include "model/validation.h"
#include "model/vocabulary.h"
#include "script/arguments.h"
#include "script/command_history.h"
#include "script/failures.h"
#include "script/handlers.h"
#include "script/hints.h"
#include "script/scanner.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

// Puts the project on `keep` and the last document of `from` in its place.
void step_back(Json& project, std::vector<Json>& from, std::vector<Json>& keep, const char* none) {
  if (from.empty()) throw CommandError(none);
  keep.push_back(std::move(project));
  project = std::move(from.back());
  from.pop_back();
}

// The tables whose rows findings name by number, and the words they use.
struct RowWord {
  std::string_view word;
  std::string_view table;
};
constexpr RowWord ROW_WORDS[] = {{"Section ", "sections"},
                                 {"section ", "sections"},
                                 {"Layer ", "layers"},
                                 {"Load case ", "loads"}};

// A finding by the rows it names rather than their numbers: each "Layer 3"
// (and the like) becomes the word and that row's content, so a finding that
// only moved with its row, renumbered by a change above it, is the same.
std::string row_free(std::string_view message, const Json& project) {
  std::string out;
  std::size_t i = 0;
  while (i < message.size()) {
    bool replaced = false;
    for (const RowWord& w : ROW_WORDS) {
      if (message.substr(i, w.word.size()) != w.word) continue;
      std::size_t end = i + w.word.size();
      std::size_t number = 0;
      while (end < message.size() && message[end] >= '0' && message[end] <= '9' && number < 1000000)
        number = number * 10 + static_cast<std::size_t>(message[end++] - '0');
      const Json* rows = base::find_member(project, w.table);
      if (end == i + w.word.size() || !rows || !rows->is_array() || number < 1 ||
          number > rows->size())
        continue;
      out += w.word;
      out += "#" + (*rows)[number - 1].dump();
      i = end;
      replaced = true;
      break;
    }
    if (!replaced) out += message[i++];
  }
  return out;
}

}  // namespace

std::vector<std::string> introduced_findings(const Json& before, const Json& after) {
  std::vector<std::string> old_keys;
  std::unordered_set<std::string> old_messages;
  for (model::Finding& f : model::validate(before)) {
    old_keys.push_back(row_free(f.message, before));
    old_messages.insert(std::move(f.message));
  }
  // Each finding before stands for one finding after that names the same
  // row content: a new bad row like an old one is still new.
  std::unordered_multimap<std::string_view, std::size_t> by_key;
  for (std::size_t k = 0; k < old_keys.size(); ++k) by_key.emplace(old_keys[k], k);
  std::vector<bool> taken(old_keys.size(), false);
  const auto take = [&](const std::string& key) {
    auto [first, last] = by_key.equal_range(key);
    for (; first != last; ++first) {
      if (taken[first->second]) continue;
      taken[first->second] = true;
      return true;
    }
    return false;
  };
  // A finding is known when it stayed with its row (moved or not) or, as
  // before, when its sentence was there already (its row was edited without
  // curing it, or the same sentence comes from another step).
  std::vector<std::string> introduced;
  for (const model::Finding& f : model::validate(after)) {
    if (take(row_free(f.message, after)) || old_messages.count(f.message)) continue;
    introduced.push_back(f.message);
  }
  return introduced;
}

std::string_view first_word(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && base::space_at(line, end) == 0) ++end;
  return line.substr(0, end);
}

std::string dispatched_word(std::string_view line) {
  const std::vector<Token> tokens = tokens_of(line);
  if (tokens.empty()) return {};
  return std::string(command_word(base::ascii_lower(tokens.front().text)));
}

bool runs_history_command(std::string_view line) {
  const std::string word = dispatched_word(line);
  return std::find(NOT_RECORDED.begin(), NOT_RECORDED.end(), word) != NOT_RECORDED.end();
}

bool recordable(std::string_view line) {
  if (line.empty() || line.front() == '#') return false;
  // By the word the dispatch runs: "replay" 1 or re""play 1 replays as well.
  return !runs_history_command(line);
}

std::string change_reply(Outcome outcome, std::string label) {
  return outcome == Outcome::changed ? label : std::string("No change.");
}

Session::Session(std::optional<Json> project, std::filesystem::path path)
    : project_(project ? std::move(*project) : model::example_project("driven")),
      file_(std::move(path)),
      saved_project_(project_) {
  install_handlers();
}

bool Session::has_unsaved_changes() const { return !base::value_equals(project_, saved_project_); }

std::string Session::system() const { return model::display_system(project_); }

Json Session::display_draft() const { return model::convert(project_, system()); }

Outcome Session::commit_draft(const Json& draft) {
  Json checked;
  try {
    // A draft that switched elevations or moved the surface still shows its
    // rows under the old setting; they follow the new one first, so no
    // stored depth moves.
    checked = model::canonical_draft(model::reconverted_draft(draft, system(), project_), system(),
                                     project_);
  } catch (const WrongTypeError& e) {
    // A value of the wrong shape given to a command: its sentence says what
    // to give instead.
    throw CommandError(e.what());
  }
  return commit(std::move(checked));
}

Outcome Session::commit(Json next, bool refuse_new_findings) {
  // Every changed field by its record: range, length, choices.
  if (std::optional<std::string> refused = model::first_refused_change(project_, next, system()))
    throw CommandError(*refused);
  try {
    model::checked_project(next);
  } catch (const InputError& e) {
    throw CommandError(e.what());
  }
  // A row's own bounds hold whether or not an option reads its table yet.
  if (std::optional<std::string> refused = model::first_refused_row(project_, next))
    throw CommandError(*refused);
  if (base::value_equals(next, project_)) return Outcome::unchanged;

  if (refuse_new_findings) {
    std::string refused;
    for (const std::string& message : introduced_findings(project_, next)) {
      refused += refused.empty() ? "Refused: " : "\n";
      refused += message;
      if (message == model::REFERENCE_NOT_SELECTED) refused += reference_hint(next).text;
      if (message == model::PROFILE_ABOVE_TIP)
        refused += profile_hint(project_, next, system()).text;
    }
    if (!refused.empty()) throw CommandError(refused);
  }

  step_to(std::move(next));
  if (!keeps_last_result_) set_result(nullptr);
  return Outcome::changed;
}

Outcome Session::amend(Json next, Entry entry) {
  if (base::value_equals(next, project_)) return Outcome::unchanged;
  if (entry == Entry::new_step) {
    step_to(std::move(next));
  } else {
    project_ = std::move(next);
    ++revision_;
  }
  return Outcome::changed;
}

void Session::replace(Json doc, std::filesystem::path file, bool saved) {
  undo_stack_.clear();
  redo_stack_.clear();
  project_ = std::move(doc);
  ++revision_;
  saved_project_ = saved ? project_ : model::new_project();
  file_ = std::move(file);
  set_result(nullptr);
}

void Session::mark_saved(std::filesystem::path file) {
  if (!file.empty()) file_ = std::move(file);
  saved_project_ = project_;
}

void Session::mark_unsaved() { saved_project_ = model::new_project(); }

void Session::step_to(Json next) {
  // The old project is not kept anywhere else, so moving it is the deep copy.
  undo_stack_.push_back(std::move(project_));
  if (undo_stack_.size() > MAX_UNDO)
    undo_stack_.erase(undo_stack_.begin(), undo_stack_.end() - MAX_UNDO);
  redo_stack_.clear();
  project_ = std::move(next);
  ++revision_;
}

void Session::undo() {
  step_back(project_, undo_stack_, redo_stack_, "Nothing to undo.");
  ++revision_;
  if (!keeps_last_result_) set_result(nullptr);
}

void Session::redo() {
  step_back(project_, redo_stack_, undo_stack_, "Nothing to redo.");  // redo does not trim undo
  ++revision_;
  if (!keeps_last_result_) set_result(nullptr);
}

void Session::set_result(std::shared_ptr<const Json> next) {
  std::shared_ptr<const Json> previous = std::exchange(result_, std::move(next));
  // A large record takes a while to free: the reply does not wait for it.
  base::release_later(std::move(previous));
}

std::shared_ptr<const Json> Session::current_result() const {
  if (!result_ || !keeps_last_result_) return result_;
  return engine::computed_from(*result_, project_) ? result_ : nullptr;
}

Reply Session::command(std::string_view text) {
  Reply reply;
  try {
    reply = run_line(text);
  } catch (const std::bad_alloc&) {
    // Out of memory before the handler ran (a huge line): this command fails.
    reply = Reply{false, NOT_ENOUGH_MEMORY_FOR_COMMAND};
  }
  const std::string_view line = base::trim_space(text);
  if (!history_source_.empty() && recordable(line)) {
    history::record(line, history_source_, reply.ok, reply.text);
  }
  return reply;
}

namespace {

// A command line split for its handler.
struct DispatchedLine {
  std::string typed;  // the first token as typed, quotes removed
  const Command* entry = nullptr;
  std::vector<std::string> pos;
  KeywordArgs kv;
  bool repeated = false;  // a name given twice
};

DispatchedLine dispatched(const std::vector<Token>& tokens) {
  DispatchedLine out;
  // A line of unpaired quotes alone has no word at all.
  if (!tokens.empty()) out.typed = tokens.front().text;
  out.entry = find_command(command_word(base::ascii_lower(out.typed)));
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.key) {
      out.pos.push_back(token.text);
    } else if (!out.kv.add(*token.key, token.text.substr(token.key->size() + 1), out.pos.size())) {
      out.repeated = true;
    }
  }
  return out;
}

// The refusal of a quote left open at byte at, with the usage of the
// command the words before it name.
std::string unclosed_quote_refusal(std::string_view line, std::size_t at) {
  std::string text = unclosed_quote_message(line, at);
  const ScannedLine before = scan(line.substr(0, at));
  if (before.unclosed_quote || before.tokens.empty()) return text;
  if (const Command* entry = dispatched(before.tokens).entry)
    text += " Usage: " + std::string(entry->usage);
  return text;
}

}  // namespace

std::optional<std::string> refusal_before_dispatch(std::string_view line) {
  line = base::trim_space(line);
  const ScannedLine scanned = scan(line);
  if (scanned.unclosed_quote) return unclosed_quote_refusal(line, *scanned.unclosed_quote);
  const DispatchedLine d = dispatched(scanned.tokens);
  if (d.entry == nullptr) return std::nullopt;
  try {
    refuse_unread_words(*d.entry, d.pos, d.kv);
  } catch (const CommandError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

Reply Session::run_line(std::string_view text) {
  const std::string_view line = base::trim_space(text);
  if (line.empty() || line.front() == '#') return Reply{};

  const ScannedLine scanned = scan(line);
  if (scanned.unclosed_quote)
    return Reply{false, unclosed_quote_refusal(line, *scanned.unclosed_quote)};
  const DispatchedLine d = dispatched(scanned.tokens);
  if (d.entry == nullptr) return Reply{false, unknown_command_hint(d.typed).text};
  if (d.repeated) return Reply{false, "The same name is given more than once."};

  const Handler handler = handler_of(d.entry->word);
  if (handler == nullptr) {
    return Reply{false, "The command '" + std::string(d.entry->word) +
                            "' is not available in this version of Tarvex."};
  }
  try {
    refuse_unread_words(*d.entry, d.pos, d.kv);
    return handler(*this, d.pos, d.kv);
  } catch (const CommandError& e) {
    return Reply{false, e.what()};  // the common refusal, without a second throw
  } catch (...) {
    return failed_reply(std::current_exception());
  }
}

std::vector<ScriptStep> Session::script(std::string_view text) {
  const std::vector<std::string_view> lines = base::split_lines(text);
  return script(std::vector<std::string>(lines.begin(), lines.end()));
}

std::vector<ScriptStep> Session::script(const std::vector<std::string>& lines) {
  std::vector<ScriptStep> steps;
  for (const std::string& raw : lines) {
    Reply reply = command(raw);
    const std::string_view line = base::trim_space(raw);
    if (!line.empty() && line.front() != '#') steps.push_back({std::string(line), reply});
    if (!reply.ok) break;
  }
  return steps;
}

}  // namespace tarvex::script
