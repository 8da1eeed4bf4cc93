#include "model/soil_use.h"

#include "base/ascii.h"
#include "base/tolerances.h"
#include "model/choices.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/validation_util.h"
#include "model/vocabulary.h"

namespace tarvex::model::field_use {
namespace {

using detail::member;
using detail::text_of;
using detail::text_or;
using detail::truthy;

constexpr std::string_view MOSHER = spelling(TzLaw::mosher);
constexpr std::string_view COYLE_REESE = spelling(TzLaw::coyle_reese);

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

}  // namespace

std::optional<std::string> toe_material(const Json& p) {
  const double depth = embedded_depth(p);
  double bottom = 0.0;
  for (const Json& layer : detail::table_or_empty(p, "layers")) {
    bottom += layer.at("thickness").get<double>();
    if (bottom + base::ON_BOUNDARY >= depth) return id_text(layer.at("material_id"));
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
  capacity = !spells(mode, AnalysisMode::settlement);
  response = !spells(mode, AnalysisMode::capacity);
  if (capacity) {
    for (const Json& name : p.at("capacity").at("methods")) {
      if (name.is_string()) methods.insert(name.get<std::string>());
    }
  }
  reference = text_or(p.at("capacity"), "reference", "");
  // Combined mode's load transfer takes its peaks from the reference method.
  if (capacity && response && !reference.empty()) methods.insert(reference);
  design = text_or(p.at("capacity"), "design", "");
  drilled = spells(options.at("installation"), Installation::drilled_shaft);
  transfer = &p.at("transfer");
  shaft_auto = response && spells(transfer->at("shaft_source"), CurveSource::automatic);
  tip_auto = response && spells(transfer->at("tip_source"), CurveSource::automatic);
  usace_transfer = spells(text_or(*transfer, "method", default_text("transfer.method")),
                          TransferMethod::usace) &&
                   !drilled;
  tip = p.at("pile").at("tip").get<std::string>();
  const Json& sections = detail::table_or_empty(p, "sections");
  open_pipe = !sections.empty() && spells(sections.back().at("shape"), Shape::pipe) &&
              !spells(tip, TipCondition::closed);
  cpt = has_cpt(p);
  lrfd = spells(design, DesignBasis::lrfd);
  toe = toe_material(p);
  const Json& layers = detail::table_or_empty(p, "layers");
  for (const Json& layer : layers) assigned.insert(id_text(layer.at("material_id")));
  if (!layers.empty()) reach = materials_in_reach(p);
}

std::string Context::kind(const Json& m) const {
  std::string own = text_or(m, "tz_law", default_text("materials.tz_law"));
  if (!spells(own, TzLaw::automatic)) return own;
  if (drilled) return "Reese & O\u2019Neill (1987)";
  const bool clay = spells(m.at("family"), SoilFamily::clay);
  if (usace_transfer) return std::string(clay ? COYLE_REESE : MOSHER);
  return transfer->at(clay ? "clay_model" : "sand_model").get<std::string>();
}

std::string Context::tip_kind(const Json& m) const {
  if (usace_transfer &&
      spells(text_or(m, "tz_law", default_text("materials.tz_law")), TzLaw::automatic))
    return "USACE";
  return kind(m);
}

bool Context::at_toe(const Json& m) const {
  const std::string id = id_text(m.at("id"));
  if (toe && *toe == id) return true;
  return !(assigned.count(id) > 0 && reach.count(id) > 0);
}

Why Context::uses(const MethodSet& set) const {
  if (!capacity) return settlement_only();
  std::vector<std::string_view> names;
  for (std::string_view name : METHODS) {
    if (holds(set, name)) names.push_back(name);
  }
  std::string joined, listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (i > 0) joined += last ? " or " : ", ";
    if (i > 0) listed += last ? " and " : ", ";
    joined += names[i];
    listed += names[i];
  }
  const std::string clause = names.size() == 1   ? "lists no " + listed
                             : names.size() == 2 ? "lists neither " + std::string(names[0]) +
                                                       " nor " + std::string(names[1])
                                                 : "lists none of " + listed;
  return {"Used by " + joined + "; tick it in Capacity Methods.",
          "while capacity.methods " + clause};
}

Why settlement_only() {
  return {std::string(SETTLEMENT_ONLY),
          "while options.mode is settlement and this soil's own limits set its curves"};
}

namespace {

Why same(const std::string& sentence, const std::string& clause) { return {sentence, clause}; }

// What the rules ask of one material in a project, worked out once.
struct Facts {
  Facts(const Json& m, const Context& ctx);

  const Context& ctx;
  std::string fam;
  bool clay, sand, silt, granular, rock_like;
  // Settlement mode takes this soil's peaks from the reference method where
  // its own limit is 0, and reads that method's inputs for them.
  bool via_reference;
  bool capacity;  // some capacity method reads this soil
  MethodSet meth;
  bool lam_other;  // a rock or user-defined layer under Revised Lambda
  Why other;       // "Not read for <family> soil."
  std::string kind, tip_kind;
  bool at_toe, mosher, quake;
  bool usace, fhwa, icp_uwa, cpt_clay;
  MethodSet phi_methods;  // the methods that read the friction angle of this soil
  bool phi_cpt;           // ICP or UWA read φ in place of a blank interface angle
  Why phi_reason;
  bool spt_qc, from_phi;
  Why no_shaft;
  bool shaft_api, toe;
  Why no_toe;
  bool plug;  // an open pipe's soil plug reads the soil

  // Reason given for an input that only the methods of `set` read.
  Why uses(const MethodSet& set) const;
  Why not_capacity() const { return uses({}); }

 private:
  void read_angles(const Json& m);
};

Facts::Facts(const Json& m, const Context& context)
    : ctx(context), fam(text_of(m, "family")), meth(context.methods) {
  clay = spells(fam, SoilFamily::clay);
  sand = spells(fam, SoilFamily::sand);
  silt = spells(fam, SoilFamily::silt);
  granular = sand || silt;
  rock_like = spells(fam, SoilFamily::rock) || spells(fam, SoilFamily::user_defined);
  other = same("Not read for " + base::ascii_lower(fam) + " soil.",
               "for " + base::ascii_lower(fam) + " soil");
  kind = ctx.kind(m);
  tip_kind = ctx.tip_kind(m);
  at_toe = ctx.at_toe(m);
  via_reference = !ctx.capacity && !ctx.reference.empty() &&
                  ((ctx.shaft_auto && !entered(m, "shaft_limit")) ||
                   (ctx.tip_auto && at_toe && !entered(m, "tip_limit")));
  if (via_reference) meth = {ctx.reference};
  capacity = ctx.capacity || via_reference;
  lam_other = rock_like && holds(meth, "Revised Lambda");
  mosher = (ctx.shaft_auto && kind == MOSHER) || (ctx.tip_auto && at_toe && tip_kind == MOSHER);
  quake = ctx.capacity && !ctx.drilled && at_toe;
  usace = holds(meth, "USACE");
  fhwa = holds(meth, "FHWA");
  icp_uwa = holds_any(meth, {"ICP", "UWA"});
  cpt_clay = holds_any(meth, CPT_CLAY);
  read_angles(m);
  no_shaft = !ctx.response ? same(std::string(NO_CURVES), "while options.mode is capacity")
                           : same("Manual t-z curves replace this law (Load Transfer).",
                                  "while transfer.shaft_source is Manual");
  shaft_api = ctx.shaft_auto && spells(kind, TzLaw::api);
  toe = ctx.tip_auto && at_toe;
  no_toe = !ctx.response ? same(std::string(NO_CURVES), "while options.mode is capacity")
           : ctx.tip_auto
               ? same("Read for the soil at the pile toe only.", "away from the pile toe")
               : same("A manual Q-w curve replaces this law (Load Transfer).",
                      "while transfer.tip_source is Manual");
  plug = ctx.open_pipe &&
         (holds_any(meth, {"API", "Revised Lambda", "NGI", "ICP", "UWA", "Fugro"}) ||
          (holds_any(meth, {"FHWA", "USACE"}) && spells(ctx.tip, TipCondition::open_automatic)));
}

Why Facts::uses(const MethodSet& set) const {
  if (!via_reference) return ctx.uses(set);
  return {"Settlement mode reads the reference method, " + ctx.reference + ", for this soil.",
          "while options.mode is settlement and capacity.reference is " + ctx.reference};
}

// Who reads the friction angle, and whether N60 stands in for it.
void Facts::read_angles(const Json& m) {
  if (sand) {
    for (const std::string& name : meth) {
      if (holds(STANDARD, name)) phi_methods.insert(name);
    }
  } else if (silt && usace) {
    phi_methods.insert("USACE");
  }
  phi_cpt = sand && icp_uwa && !entered(m, "delta");
  if (sand) {
    if (icp_uwa) {
      phi_reason = same("ICP and UWA read the interface friction angle instead.",
                        "while ICP and UWA read delta instead");
    } else {
      MethodSet wide = STANDARD;
      wide.insert("ICP");
      wide.insert("UWA");
      phi_reason = uses(wide);
    }
  } else if (silt) {
    phi_reason = uses({"USACE"});
  } else if (rock_like) {
    phi_reason = uses({"Revised Lambda"});
  } else {
    phi_reason = other;
  }
  spt_qc = holds_any(meth, {"NGI", "ICP", "UWA", "Fugro"}) && !ctx.cpt;
  from_phi = !entered(m, "phi") && ((sand && (!phi_methods.empty() || phi_cpt)) ||
                                    (granular && (mosher || quake)) || lam_other);
}

// Records a key the analysis does not read, with its reason.
class Unused {
 public:
  void need(std::string_view key, bool ok, const Why& reason) {
    if (!ok) out_.emplace_back(std::string(key), reason);
  }
  std::vector<std::pair<std::string, Why>> take() { return std::move(out_); }

 private:
  std::vector<std::pair<std::string, Why>> out_;
};

// Rules 1-4: the strength of clay and what reads it.
void strength_rules(const Facts& f, const Json& m, Unused& out) {
  {
    const bool ok = f.clay ? f.capacity : f.silt ? f.usace : false;
    const Why reason = f.clay ? f.not_capacity() : f.silt ? f.uses({"USACE"}) : f.other;
    out.need("su_top", ok, reason);
    out.need("su_bottom", ok, reason);
  }
  out.need("ocr", f.clay && f.cpt_clay, f.clay ? f.uses(CPT_CLAY) : f.other);
  out.need("alpha", f.clay && f.fhwa, f.clay ? f.uses({"FHWA"}) : f.other);
  out.need("tomlinson_graph", f.clay && f.fhwa && !entered(m, "alpha"),
           !f.clay  ? f.other
           : f.fhwa ? same("Not read while the adhesion factor \u03b1 is entered.",
                           "while alpha is entered")
                    : f.uses({"FHWA"}));
}

// Rules 5-6: the friction angle and the N60 that can stand in for it.
void angle_rules(const Facts& f, const Json& m, Unused& out) {
  out.need(
      "phi",
      f.lam_other || (f.granular && (!f.phi_methods.empty() || f.phi_cpt || f.mosher || f.quake)),
      f.phi_reason);
  {
    Why reason;
    if ((f.granular || f.lam_other) && entered(m, "phi")) {
      reason = same("The friction angle is entered; N60 is not read.", "while phi is entered");
    } else if (f.granular) {
      reason = f.phi_reason;
    } else {
      reason = same("Read for qc by NGI, ICP, UWA and Fugro when there are no CPT readings.",
                    f.ctx.cpt ? std::string("while the CPT readings give qc")
                              : f.uses({"NGI", "ICP", "UWA", "Fugro"}).clause);
    }
    out.need("n60", f.from_phi || f.spt_qc, reason);
  }
}

// Rules 7-8: the earth-pressure coefficient and the interface angle.
void coefficient_rules(const Facts& f, const Json& m, Unused& out) {
  {
    bool ok = false;
    Why reason = f.other;
    if (f.granular) {
      ok = holds_any(f.meth, {"API", "Revised Lambda"}) || (f.usace && !entered(m, "usace_k"));
      reason = f.usace  ? same("Not read while USACE K is entered.", "while usace_k is entered")
               : f.sand ? f.uses({"API", "USACE", "Revised Lambda"})
                        : f.uses({"USACE"});
    } else if (f.rock_like) {
      ok = f.lam_other;
      reason = f.uses({"Revised Lambda"});
    }
    out.need("k0", ok, reason);
  }
  {
    bool ok = false;
    Why reason = f.other;
    if (f.sand) {
      ok = holds_any(f.meth, {"FHWA", "ICP", "USACE", "UWA"});
      reason = f.uses({"USACE", "FHWA", "ICP", "UWA"});
    } else if (f.silt) {
      ok = f.usace;
      reason = f.uses({"USACE"});
    } else if (f.clay) {
      ok = f.cpt_clay;
      reason = f.uses(CPT_CLAY);
    }
    out.need("delta", ok, reason);
  }
}

// Rules 9-16: the limits and the inputs of the load-transfer laws.
void transfer_rules(const Facts& f, Unused& out) {
  const Context& ctx = f.ctx;
  out.need("shaft_limit", ctx.capacity || ctx.shaft_auto,
           same("Manual t-z curves replace the shaft resistance (Load Transfer).",
                "while transfer.shaft_source is Manual"));
  out.need("tip_limit", ctx.capacity || (ctx.tip_auto && f.at_toe),
           ctx.tip_auto ? same("Read for the soil at the pile toe only.", "away from the pile toe")
                        : same("A manual Q-w curve replaces the tip resistance (Load Transfer).",
                               "while transfer.tip_source is Manual"));
  const std::string law = "while this soil's t-z law is " + f.kind;
  const std::string toe_law = "while this soil's toe law is " + f.tip_kind;
  out.need("z_peak", f.shaft_api,
           ctx.shaft_auto ? same("Read by the API t-z law only.", law) : f.no_shaft);
  out.need("t_res", f.shaft_api && f.clay,
           !ctx.shaft_auto ? f.no_shaft
           : f.clay        ? same("Read by the API t-z law in clay only.", law)
                           : f.other);
  out.need("e50", f.toe && f.tip_kind == COYLE_REESE,
           f.toe ? same("Read by the Coyle & Reese toe law only (clay).", toe_law) : f.no_toe);
  out.need("sand_tip_model", f.toe && f.tip_kind == MOSHER,
           f.toe ? same("Read when the toe follows the Mosher law.", toe_law) : f.no_toe);
  out.need("zc",
           f.toe && (f.tip_kind == MOSHER || (spells(f.tip_kind, TransferMethod::usace) && f.sand)),
           f.toe ? same("Read by the Mosher toe law and the USACE sand toe law only.", toe_law)
                 : f.no_toe);
  out.need("tz_law", ctx.shaft_auto || f.toe, f.no_shaft);
}

// Rules 17-25: the inputs of single capacity methods.
void method_rules(const Facts& f, const Json& m, Unused& out) {
  out.need("su_remolded", f.clay && (f.plug || f.cpt_clay),
           !f.clay       ? f.other
           : !f.capacity ? f.not_capacity()
                         : same("Read for an open pipe's soil plug, and by ICP, UWA and Fugro "
                                "in clay.",
                                "without an open pipe's soil plug " + f.uses(CPT_CLAY).clause));
  out.need("nq", f.sand && holds_any(f.meth, {"API", "Revised Lambda"}),
           f.sand ? f.uses({"API", "Revised Lambda"}) : f.other);
  for (std::string_view key : {"usace_nq", "usace_k", "critical_depth"}) {
    out.need(key, f.granular && f.usace, f.granular ? f.uses({"USACE"}) : f.other);
  }
  for (std::string_view key :
       {"fhwa_nq", "nordlund_k", "nordlund_cf", "fhwa_alpha_tip", "fhwa_tip_limit"}) {
    out.need(key, f.sand && f.fhwa, f.sand ? f.uses({"FHWA"}) : f.other);
  }
  out.need("long_pile", f.clay && f.usace, f.clay ? f.uses({"USACE"}) : f.other);
  {
    const Why reason =
        f.capacity
            ? same("Read with the LRFD design basis only (Capacity Methods \u2192 Design Factors).",
                   "while capacity.design is " + f.ctx.design)
            : f.not_capacity();
    out.need("rf_shaft", f.capacity && f.ctx.lrfd, reason);
    out.need("rf_tip", f.capacity && f.ctx.lrfd, reason);
  }
  {
    const Why reason = f.uses({"User defined"});
    out.need("user_shaft", holds(f.meth, "User defined"), reason);
    out.need("user_tip", holds(f.meth, "User defined"), reason);
  }
  out.need("pi", f.clay && (holds(f.meth, "NGI") || (f.cpt_clay && !entered(m, "delta"))),
           !f.clay      ? f.other
           : f.cpt_clay ? same("Not read while the interface friction angle is entered.",
                               "while delta is entered")
                        : f.uses({"NGI", "ICP", "UWA", "Fugro"}));
  out.need("dilation", f.sand && f.icp_uwa, f.sand ? f.uses({"ICP", "UWA"}) : f.other);
}

std::vector<std::pair<std::string, Why>> soil_reasons(const Json& m, const Json& p) {
  const Context ctx(p);
  const Facts facts(m, ctx);
  Unused out;
  strength_rules(facts, m, out);
  angle_rules(facts, m, out);
  coefficient_rules(facts, m, out);
  transfer_rules(facts, out);
  method_rules(facts, m, out);
  return out.take();
}

}  // namespace

UnusedMap soil_unused(const Json& m, const Json& p) {
  UnusedMap out;
  for (auto& [key, why] : soil_reasons(m, p)) out.emplace_back(key, std::move(why.sentence));
  return out;
}

UnusedMap soil_unused_clauses(const Json& m, const Json& p) {
  UnusedMap out;
  for (auto& [key, why] : soil_reasons(m, p)) out.emplace_back(key, std::move(why.clause));
  return out;
}

}  // namespace tarvex::model::field_use
