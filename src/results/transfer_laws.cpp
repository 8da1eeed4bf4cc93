/*
 * Gathers the names of load-transfer laws from a result's curve records and words them as one line
 * of text. transfer_laws asks for the project's plan first and then prefers what
 * transfer_laws_used finds in the result. That function pairs each shaft law with its depth, sorts
 * the pairs and drops repeats before it adds the tip law.
 */
#include "results/transfer_laws.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/profile/record_keys.h"

namespace tarvex::results {

namespace {

namespace keys = engine::keys;

constexpr std::string_view FREE_LENGTH = "Free length";
constexpr std::string_view BLENDED = "User defined, depth interpolation";
constexpr std::string_view USER_DEFINED = "User defined";

const base::Json* list_of(const base::Json& record, const char* key) {
  const base::Json* list = base::find_member(record, key);
  return list != nullptr && list->is_array() ? list : nullptr;
}

}  // namespace

std::optional<model::TransferLaws> transfer_laws_used(const base::Json& result) {
  std::vector<std::pair<double, std::string>> models;
  for (const char* key : {keys::SHAFT_CURVES, keys::GENERATED_SHAFT_CURVES}) {
    const base::Json* curves = list_of(result, key);
    if (curves == nullptr) continue;
    for (const base::Json& curve : *curves) {
      const base::Json* model = base::find_member(curve, keys::MODEL);
      const base::Json* depth = base::find_member(curve, keys::DEPTH);
      if (model == nullptr || !model->is_string()) continue;
      std::string name = model->get<std::string>();
      if (name == FREE_LENGTH) continue;
      // Renamed before repeats are dropped, so a blended curve and a plain user-defined one give a
      // single entry.
      if (name == BLENDED) name = std::string(USER_DEFINED);
      // A curve without a numeric depth sorts as if it were at 0.
      models.emplace_back(depth != nullptr && depth->is_number() ? depth->get<double>() : 0.0,
                          std::move(name));
    }
  }
  const base::Json* tip = base::find_member(result, keys::TIP_MODEL);
  const bool has_tip = tip != nullptr && tip->is_string() && !tip->get<std::string>().empty();
  // Also reached when the only curves are free length; transfer_laws then falls back to the plan.
  if (models.empty() && !has_tip) return std::nullopt;

  // Stable, so at equal depths the curves of the first list stay ahead of the generated ones.
  std::stable_sort(models.begin(), models.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  model::TransferLaws laws;
  // The shallowest mention of a law keeps its place: A at 1, B at 3 and A at 5 give A, B.
  for (auto& [depth, name] : models)
    if (std::find(laws.shaft.begin(), laws.shaft.end(), name) == laws.shaft.end())
      laws.shaft.push_back(std::move(name));
  if (has_tip) laws.tip = tip->get<std::string>();
  return laws;
}

std::optional<model::TransferLaws> transfer_laws(const base::Json& project,
                                                 const base::Json* result) {
  std::optional<model::TransferLaws> planned = model::transfer_laws_planned(project);
  if (!planned) return std::nullopt;  // no load transfer, whatever a result holds
  if (result != nullptr)
    if (std::optional<model::TransferLaws> used = transfer_laws_used(*result)) return used;
  return planned;
}

std::string transfer_laws_text(const model::TransferLaws& laws) {
  std::string out;
  for (std::size_t i = 0; i < laws.shaft.size(); ++i)
    out += (i == 0 ? "t-z " : ", ") + laws.shaft[i];
  // The dot appears only between two parts; with neither law the text is empty.
  if (!laws.tip.empty()) out += (out.empty() ? "Q-w " : " \u00b7 Q-w ") + laws.tip;
  return out;
}

}  // namespace tarvex::results
