#include "model/soil_use.h"

#include "model/geometry.h"
#include "model/project.h"
#include "model/validation_util.h"

namespace tarvex::model::field_use {
namespace {

using detail::member;
using detail::text_of;
using detail::text_or;
using detail::truthy;

constexpr std::string_view MOSHER = "Mosher (1984)";
constexpr std::string_view COYLE_REESE = "Coyle & Reese (1966)";

bool holds(const MethodSet& set, std::string_view name) { return set.find(name) != set.end(); }

bool holds_any(const MethodSet& set, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (holds(set, n)) return true;
  }
  return false;
}

bool holds_any(const MethodSet& set, const MethodSet& names) {
  for (const std::string& n : names) {
    if (holds(set, n)) return true;
  }
  return false;
}

// A value counts as entered when the field is present, not null and not 0.
bool entered(const Json& m, std::string_view key) {
  const Json* v = member(m, key);
  if (v == nullptr || v->is_null()) return false;
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_boolean()) return v->get<bool>();
  return true;
}

std::string id_text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

std::optional<std::string> toe_material(const Json& p) {
  const double depth = embedded_depth(p);
  double bottom = 0.0;
  for (const Json& layer : detail::table_or_empty(p, "layers")) {
    bottom += layer.at("thickness").get<double>();
    if (bottom + 1e-10 >= depth) return id_text(layer.at("material_id"));
  }
  return std::nullopt;
}

bool has_cpt(const Json& p) {
  if (!truthy(p.at("options"), "cpt")) return false;
  for (const Json& reading : detail::table_or_empty(p, "cpt")) {
    if (detail::number_or(reading, "qc", 0.0) > 0) return true;
  }
  return false;
}

Context::Context(const Json& p) {
  const Json& options = p.at("options");
  const std::string mode = options.at("mode").get<std::string>();
  capacity = mode != "settlement";
  response = mode != "capacity";
  if (capacity) {
    for (const Json& name : p.at("capacity").at("methods")) {
      if (name.is_string()) methods.insert(name.get<std::string>());
    }
  }
  drilled = options.at("installation") == "Drilled shaft";
  transfer = &p.at("transfer");
  shaft_auto = response && transfer->at("shaft_source") == "Automatic";
  tip_auto = response && transfer->at("tip_source") == "Automatic";
  usace_transfer = text_or(*transfer, "method", "Soil models") == "USACE" && !drilled;
  tip = p.at("pile").at("tip").get<std::string>();
  const Json& sections = detail::table_or_empty(p, "sections");
  open_pipe = !sections.empty() && sections.back().at("shape") == "Pipe" && tip != "Closed end";
  cpt = has_cpt(p);
  lrfd = text_or(p.at("capacity"), "design", "") == "LRFD";
  toe = toe_material(p);
  const Json& layers = detail::table_or_empty(p, "layers");
  for (const Json& layer : layers) assigned.insert(id_text(layer.at("material_id")));
  if (!layers.empty()) reach = materials_in_reach(p);
}

std::string Context::kind(const Json& m) const {
  std::string own = text_or(m, "tz_law", "Automatic");
  if (own != "Automatic") return own;
  if (drilled) return "Reese & O\u2019Neill (1987)";
  const bool clay = m.at("family") == "Clay";
  if (usace_transfer) return std::string(clay ? COYLE_REESE : MOSHER);
  return transfer->at(clay ? "clay_model" : "sand_model").get<std::string>();
}

std::string Context::tip_kind(const Json& m) const {
  if (usace_transfer && text_or(m, "tz_law", "Automatic") == "Automatic") return "USACE";
  return kind(m);
}

bool Context::at_toe(const Json& m) const {
  const std::string id = id_text(m.at("id"));
  if (toe && *toe == id) return true;
  return !(assigned.count(id) > 0 && reach.count(id) > 0);
}

std::string Context::uses(const MethodSet& set) const {
  if (!capacity) return std::string(SETTLEMENT_ONLY);
  std::vector<std::string_view> names;
  for (std::string_view name : METHODS) {
    if (holds(set, name)) names.push_back(name);
  }
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += (i + 1 == names.size()) ? " or " : ", ";
    joined += names[i];
  }
  return "Used by " + joined + "; tick it in Capacity Methods.";
}

UnusedMap soil_unused(const Json& m, const Json& p) {
  const Context ctx(p);
  const std::string fam = text_of(m, "family");
  const bool clay = fam == "Clay";
  const bool sand = fam == "Sand";
  const bool silt = fam == "Silt";
  const bool granular = sand || silt;
  const bool rock_like = fam == "Rock" || fam == "User defined";
  const MethodSet& meth = ctx.methods;
  const bool lam_other = rock_like && holds(meth, "Revised Lambda");
  const std::string other = "Not read for " + lower(fam) + " soil.";
  const std::string kind = ctx.kind(m);
  const std::string tip_kind = ctx.tip_kind(m);
  const bool at_toe = ctx.at_toe(m);
  const bool mosher =
      (ctx.shaft_auto && kind == MOSHER) || (ctx.tip_auto && at_toe && tip_kind == MOSHER);
  const bool quake = ctx.capacity && !ctx.drilled && at_toe;
  const bool usace = holds(meth, "USACE");
  const bool fhwa = holds(meth, "FHWA");
  const bool icp_uwa = holds_any(meth, {"ICP", "UWA"});
  const bool cpt_clay = holds_any(meth, CPT_CLAY);

  MethodSet phi_methods;
  if (sand) {
    for (const std::string& name : meth) {
      if (holds(STANDARD, name)) phi_methods.insert(name);
    }
  } else if (silt && usace) {
    phi_methods.insert("USACE");
  }
  const bool phi_cpt = sand && icp_uwa && !entered(m, "delta");
  std::string phi_reason;
  if (sand) {
    if (icp_uwa) {
      phi_reason = "ICP and UWA read the interface friction angle instead.";
    } else {
      MethodSet wide = STANDARD;
      wide.insert("ICP");
      wide.insert("UWA");
      phi_reason = ctx.uses(wide);
    }
  } else if (silt) {
    phi_reason = ctx.uses({"USACE"});
  } else if (rock_like) {
    phi_reason = ctx.uses({"Revised Lambda"});
  } else {
    phi_reason = other;
  }
  const bool spt_qc = holds_any(meth, {"NGI", "ICP", "UWA", "Fugro"}) && !ctx.cpt;
  const bool from_phi = !entered(m, "phi") && ((sand && (!phi_methods.empty() || phi_cpt)) ||
                                               (granular && (mosher || quake)) || lam_other);
  const std::string no_shaft =
      !ctx.response ? std::string(NO_CURVES)
                    : std::string("Manual t-z curves replace this law (Load Transfer).");
  const bool shaft_api = ctx.shaft_auto && kind == "API";
  const bool toe = ctx.tip_auto && at_toe;
  const std::string no_toe =
      !ctx.response  ? std::string(NO_CURVES)
      : ctx.tip_auto ? std::string("Read for the soil at the pile toe only.")
                     : std::string("A manual Q-w curve replaces this law (Load Transfer).");
  const bool plug =
      ctx.open_pipe &&
      (holds_any(meth, {"API", "Revised Lambda", "NGI", "ICP", "UWA", "Fugro"}) ||
       (holds_any(meth, {"FHWA", "USACE"}) && ctx.tip == "Open \u00b7 automatic plug"));

  UnusedMap out;
  auto need = [&out](std::string_view key, bool ok, const std::string& reason) {
    if (!ok) out.emplace_back(std::string(key), reason);
  };

  // 1
  {
    const bool ok = clay ? ctx.capacity : silt ? usace : false;
    const std::string reason = clay   ? std::string(SETTLEMENT_ONLY)
                               : silt ? ctx.uses({"USACE"})
                                      : other;
    need("su_top", ok, reason);
    need("su_bottom", ok, reason);
  }
  // 2
  need("ocr", clay && cpt_clay, clay ? ctx.uses(CPT_CLAY) : other);
  // 3
  need("alpha", clay && fhwa, clay ? ctx.uses({"FHWA"}) : other);
  // 4
  need("tomlinson_graph", clay && fhwa && !entered(m, "alpha"),
       !clay  ? other
       : fhwa ? std::string("Not read while the adhesion factor \u03b1 is entered.")
              : ctx.uses({"FHWA"}));
  // 5
  need("phi", lam_other || (granular && (!phi_methods.empty() || phi_cpt || mosher || quake)),
       phi_reason);
  // 6
  {
    std::string reason;
    if ((granular || lam_other) && entered(m, "phi")) {
      reason = "The friction angle is entered; N60 is not read.";
    } else if (granular) {
      reason = phi_reason;
    } else {
      reason = "Read for qc by NGI, ICP, UWA and Fugro when there are no CPT readings.";
    }
    need("n60", from_phi || spt_qc, reason);
  }
  // 7
  {
    bool ok = false;
    std::string reason = other;
    if (granular) {
      ok = holds_any(meth, {"API", "Revised Lambda"}) || (usace && !entered(m, "usace_k"));
      reason = usace  ? std::string("Not read while USACE K is entered.")
               : sand ? ctx.uses({"API", "USACE", "Revised Lambda"})
                      : ctx.uses({"USACE"});
    } else if (rock_like) {
      ok = lam_other;
      reason = ctx.uses({"Revised Lambda"});
    }
    need("k0", ok, reason);
  }
  // 8
  {
    bool ok = false;
    std::string reason = other;
    if (sand) {
      ok = holds_any(meth, {"FHWA", "ICP", "USACE", "UWA"});
      reason = ctx.uses({"USACE", "FHWA", "ICP", "UWA"});
    } else if (silt) {
      ok = usace;
      reason = ctx.uses({"USACE"});
    } else if (clay) {
      ok = cpt_clay;
      reason = ctx.uses(CPT_CLAY);
    }
    need("delta", ok, reason);
  }
  // 9
  need("shaft_limit", ctx.capacity || ctx.shaft_auto,
       "Manual t-z curves replace the shaft resistance (Load Transfer).");
  // 10
  need("tip_limit", ctx.capacity || (ctx.tip_auto && at_toe),
       ctx.tip_auto ? "Read for the soil at the pile toe only."
                    : "A manual Q-w curve replaces the tip resistance (Load Transfer).");
  // 11
  need("z_peak", shaft_api,
       ctx.shaft_auto ? std::string("Read by the API t-z law only.") : no_shaft);
  // 12
  need("t_res", shaft_api && clay,
       !ctx.shaft_auto ? no_shaft
       : clay          ? std::string("Read by the API t-z law in clay only.")
                       : other);
  // 13
  need("e50", toe && tip_kind == COYLE_REESE,
       toe ? std::string("Read by the Coyle & Reese toe law only (clay).") : no_toe);
  // 14
  need("sand_tip_model", toe && tip_kind == MOSHER,
       toe ? std::string("Read when the toe follows the Mosher law.") : no_toe);
  // 15
  need("zc", toe && (tip_kind == MOSHER || (tip_kind == "USACE" && sand)),
       toe ? std::string("Read by the Mosher toe law and the USACE sand toe law only.") : no_toe);
  // 16
  need("tz_law", ctx.shaft_auto || toe, no_shaft);
  // 17
  need("su_remolded", clay && (plug || cpt_clay),
       !clay ? other
       : ctx.capacity
           ? std::string("Read for an open pipe's soil plug, and by ICP, UWA and Fugro in clay.")
           : std::string(SETTLEMENT_ONLY));
  // 18
  need("nq", sand && holds_any(meth, {"API", "Revised Lambda"}),
       sand ? ctx.uses({"API", "Revised Lambda"}) : other);
  // 19
  for (std::string_view key : {"usace_nq", "usace_k", "critical_depth"}) {
    need(key, granular && usace, granular ? ctx.uses({"USACE"}) : other);
  }
  // 20
  for (std::string_view key :
       {"fhwa_nq", "nordlund_k", "nordlund_cf", "fhwa_alpha_tip", "fhwa_tip_limit"}) {
    need(key, sand && fhwa, sand ? ctx.uses({"FHWA"}) : other);
  }
  // 21
  need("long_pile", clay && usace, clay ? ctx.uses({"USACE"}) : other);
  // 22
  {
    const std::string reason =
        ctx.capacity
            ? std::string(
                  "Read with the LRFD design basis only (Capacity Methods \u2192 Design Factors).")
            : std::string(SETTLEMENT_ONLY);
    need("rf_shaft", ctx.capacity && ctx.lrfd, reason);
    need("rf_tip", ctx.capacity && ctx.lrfd, reason);
  }
  // 23
  {
    const std::string reason = ctx.uses({"User defined"});
    need("user_shaft", holds(meth, "User defined"), reason);
    need("user_tip", holds(meth, "User defined"), reason);
  }
  // 24
  need("pi", clay && (holds(meth, "NGI") || (cpt_clay && !entered(m, "delta"))),
       !clay      ? other
       : cpt_clay ? std::string("Not read while the interface friction angle is entered.")
                  : ctx.uses({"NGI", "ICP", "UWA", "Fugro"}));
  // 25
  need("dilation", sand && icp_uwa, sand ? ctx.uses({"ICP", "UWA"}) : other);
  return out;
}

}  // namespace tarvex::model::field_use
