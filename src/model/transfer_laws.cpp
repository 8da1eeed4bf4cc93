#include "model/transfer_laws.h"

#include <algorithm>
#include <string_view>

#include "model/choices.h"
#include "model/geometry.h"
#include "model/soil_use.h"
#include "model/validation_util.h"

namespace tarvex::model {

namespace {

constexpr std::string_view USER_DEFINED = "User defined";

const base::Json* material_of(const base::Json& p, const base::Json& id) {
  for (const base::Json& m : detail::table_or_empty(p, "materials"))
    if (m.contains("id") && m.at("id") == id) return &m;
  return nullptr;
}

// The name of the tip curve that a Q-w law choice gives at soil m: the clay
// law of Coyle & Reese is Skempton's curve, Mosher's is the soil's own sand
// toe model.
std::string tip_curve_name(const std::string& kind, const base::Json& m) {
  if (spells(kind, TransferMethod::usace)) return "USACE Q-w";
  if (spells(kind, TzLaw::coyle_reese)) return "Skempton";
  // A soil without its toe law names the law that was chosen.
  if (spells(kind, TzLaw::mosher)) return detail::text_or(m, "sand_tip_model", kind);
  return kind;
}

}  // namespace

std::optional<TransferLaws> transfer_laws_planned(const base::Json& p) {
  const field_use::Context use(p);
  if (!use.response) return std::nullopt;
  TransferLaws laws;
  auto add = [&](std::string law) {
    if (std::find(laws.shaft.begin(), laws.shaft.end(), law) == laws.shaft.end())
      laws.shaft.push_back(std::move(law));
  };
  if (!use.shaft_auto) {
    add(std::string(USER_DEFINED));
  } else {
    const double depth = embedded_depth(p);
    double top = 0.0;
    for (const base::Json& layer : detail::table_or_empty(p, "layers")) {
      if (!(top < depth)) break;
      top += layer.at("thickness").get<double>();
      if (const base::Json* m = material_of(p, layer.at("material_id"))) add(use.kind(*m));
    }
  }
  if (!use.tip_auto) {
    laws.tip = std::string(USER_DEFINED);
  } else if (use.toe) {
    for (const base::Json& m : detail::table_or_empty(p, "materials")) {
      const base::Json& id = m.at("id");
      if ((id.is_string() ? id.get<std::string>() : id.dump()) != *use.toe) continue;
      laws.tip = tip_curve_name(use.tip_kind(m), m);
      break;
    }
  }
  return laws;
}

}  // namespace tarvex::model
