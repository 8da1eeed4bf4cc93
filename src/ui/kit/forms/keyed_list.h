#pragma once
// Values by text key in the order their keys were first stored, like the
// rows of a form. Storing a key again replaces its value in place. Lookups
// walk the list: a form holds tens of fields, not thousands.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::ui {

template <class V>
class KeyedList {
 public:
  using Entry = std::pair<std::string, V>;

  void store(std::string_view key, V value) {
    if (V* old = find(key)) {
      *old = std::move(value);
    } else {
      entries_.emplace_back(std::string(key), std::move(value));
    }
  }

  // The value under key, or nullptr.
  V* find(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key](const Entry& e) { return e.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
  }
  const V* find(std::string_view key) const { return const_cast<KeyedList*>(this)->find(key); }

  // The value under key, or fallback (nullptr for a list of pointers).
  V value(std::string_view key, V fallback = V()) const {
    const V* v = find(key);
    return v ? *v : fallback;
  }

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tarvex::ui
