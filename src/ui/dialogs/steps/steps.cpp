#include "ui/dialogs/steps/steps.h"

namespace tarvex::ui {

namespace {

constexpr std::array<TitleEntry, 15> make_titles() {
  std::array<TitleEntry, 15> titles{};
  for (std::size_t i = 0; i < STEPS.size(); ++i) titles[i] = {STEPS[i].key, STEPS[i].title};
  titles[STEPS.size()] = {"settlement", "Loading / Soil Movement"};
  return titles;
}

}  // namespace

const std::array<TitleEntry, 15> TITLES = make_titles();

std::string step_title(std::string_view key) {
  for (const auto& [k, title] : TITLES)
    if (k == key) return std::string(title);
  return std::string(key);
}

}  // namespace tarvex::ui
