#include "model/project.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <regex>

namespace tarvex::model {

namespace {

// Fills buf from the kernel's random source; std::random_device only if
// getrandom is unavailable (old kernels, seccomp sandboxes).
void random_bytes(unsigned char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = getrandom(buf + got, n - got, 0);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (got < n) {
    std::random_device device;
    for (; got < n; ++got) buf[got] = static_cast<unsigned char>(device() & 0xFF);
  }
}

constexpr std::array<std::string_view, 6> CLAY_UNUSED{"phi",      "k0",      "nq",
                                                      "usace_nq", "usace_k", "critical_depth"};
constexpr std::array<std::string_view, 1> SAND_UNUSED{"su_remolded"};
constexpr std::array<std::string_view, 8> ROCK_UNUSED{
    "phi", "k0", "nq", "z_peak", "su_remolded", "usace_nq", "usace_k", "critical_depth"};

Json empty_array() { return Json::array(); }

}  // namespace

const std::array<SoilLabel, 39> SOIL_LABELS{{
    {"name", "Name"},
    {"family", "Soil model"},
    {"gamma", "Total unit weight"},
    {"gamma_sat", "Saturated unit weight"},
    {"su_top", "Undrained strength at top"},
    {"su_bottom", "Undrained strength at bottom"},
    {"phi", "Friction angle"},
    {"n60", "SPT N60"},
    {"ocr", "OCR / yield stress ratio"},
    {"k0", "Lateral coefficient K\u2080"},
    {"delta", "Interface friction angle"},
    {"alpha", "Adhesion factor \u03b1"},
    {"shaft_limit", "Unit shaft resistance / limit"},
    {"tip_limit", "Unit tip resistance / limit"},
    {"nq", "API Nq"},
    {"pi", "Plasticity index"},
    {"su_remolded", "Remoulded strength for plug"},
    {"e50", "Clay strain \u03b550"},
    {"z_peak", "API peak movement"},
    {"t_res", "API clay residual ratio"},
    {"zc", "Critical toe movement"},
    {"sand_tip_model", "Toe law with Mosher t-z"},
    {"usace_nq", "USACE Nq"},
    {"usace_k", "USACE K"},
    {"fhwa_nq", "FHWA Nq\u2032"},
    {"critical_depth", "USACE critical depth"},
    {"long_pile", "USACE long-pile adhesion"},
    {"dilation", "Interface dilation"},
    {"nordlund_k", "FHWA Nordlund K\u03b4"},
    {"nordlund_cf", "FHWA correction Cf"},
    {"fhwa_alpha_tip", "FHWA tip coefficient \u03b1t"},
    {"fhwa_tip_limit", "FHWA limiting tip resistance"},
    {"tomlinson_graph", "Tomlinson graph"},
    {"gradient", "Vary parameters through each layer"},
    {"rf_shaft", "LRFD shaft factor of this layer"},
    {"rf_tip", "LRFD tip factor of this layer"},
    {"user_shaft", "User method unit shaft resistance"},
    {"user_tip", "User method unit tip resistance"},
    {"tz_law", "t-z law of this layer"},
}};

const std::array<SoilLabel, 10> GRADED_SENTINELS{{
    {"phi", "Friction Angle"},
    {"k0", "Lateral Coefficient K\u2080"},
    {"nq", "API Nq"},
    {"shaft_limit", "Unit Shaft Resistance"},
    {"tip_limit", "Unit Tip Resistance"},
    {"z_peak", "API peak movement"},
    {"su_remolded", "Remoulded strength for plug"},
    {"usace_nq", "USACE Nq"},
    {"usace_k", "USACE K"},
    {"critical_depth", "USACE critical depth"},
}};

bool is_cpt_method(std::string_view method) {
  return std::find(CPT_METHODS.begin(), CPT_METHODS.end(), method) != CPT_METHODS.end();
}

std::string_view step_of_key(std::string_view key) {
  for (const auto& [k, step] : STEP_OF_KEY)
    if (k == key) return step;
  return {};
}

bool is_geometry_path(std::string_view path) {
  static const std::regex pattern(std::string(GEOMETRY_PATH), std::regex::ECMAScript);
  return std::regex_match(path.begin(), path.end(), pattern);
}

std::string_view soil_label(std::string_view field) {
  for (const auto& entry : SOIL_LABELS)
    if (entry.field == field) return entry.label;
  return {};
}

std::span<const std::string_view> unused_sentinels(std::string_view family) {
  if (family == "Clay") return CLAY_UNUSED;
  if (family == "Sand") return SAND_UNUSED;
  if (family == "Rock" || family == "User defined") return ROCK_UNUSED;
  return {};
}

std::string identifier() {
  // 48 random bits, the same as the first 12 hex digits of a version-4 UUID.
  unsigned char bytes[6];
  random_bytes(bytes, sizeof bytes);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out(12, '0');
  for (std::size_t i = 0; i < 6; ++i) {
    out[2 * i] = HEX[bytes[i] >> 4];
    out[2 * i + 1] = HEX[bytes[i] & 0x0F];
  }
  return out;
}

Json section() {
  Json row = Json::object();
  row["id"] = identifier();
  row["name"] = "Section 1";
  row["length"] = 0.0;
  row["shape"] = "Circular";
  row["diameter"] = 0.0;
  row["width"] = 0.0;
  row["wall"] = 0.0;
  row["area"] = 0.0;
  row["perimeter"] = 0.0;
  row["base_area"] = 0.0;
  row["modulus"] = 0.0;
  row["modulus_bottom"] = 0.0;
  row["unit_weight"] = 0.0;
  row["material"] = "Concrete";
  row["diameter_bottom"] = 0.0;
  row["nordlund_type"] = "Automatic";
  return row;
}

Json engine_soil_defaults() {
  Json d = Json::object();
  d["nq"] = 0.0;
  d["pi"] = 0.0;
  d["su_remolded"] = 0.0;
  d["e50"] = 0.01;
  d["z_peak"] = 0.0;
  d["t_res"] = 0.9;
  d["zc"] = 0.0;
  d["sand_tip_model"] = "Vijayvergiya (1977)";
  d["usace_nq"] = 0.0;
  d["usace_k"] = 0.0;
  d["fhwa_nq"] = 0.0;
  d["critical_depth"] = 0.0;
  d["long_pile"] = false;
  d["dilation"] = 2e-05;
  d["nordlund_k"] = 0.0;
  d["nordlund_cf"] = 0.0;
  d["fhwa_alpha_tip"] = 0.0;
  d["fhwa_tip_limit"] = 0.0;
  d["tomlinson_graph"] = "Automatic";
  d["gradient"] = false;
  d["rf_shaft"] = 0.0;
  d["rf_tip"] = 0.0;
  d["user_shaft"] = 0.0;
  d["user_tip"] = 0.0;
  d["tz_law"] = "Automatic";
  Json bottom = Json::object();
  bottom["gamma"] = 0.0;
  bottom["gamma_sat"] = 0.0;
  bottom["phi"] = 0.0;
  bottom["shaft_limit"] = 0.0;
  bottom["tip_limit"] = 0.0;
  bottom["user_shaft"] = 0.0;
  bottom["user_tip"] = 0.0;
  bottom["e50"] = 0.01;
  bottom["z_peak"] = 0.0;
  bottom["t_res"] = 0.9;
  bottom["n60"] = 0.0;
  bottom["k0"] = 0.0;
  bottom["nq"] = 0.0;
  bottom["su_remolded"] = 0.0;
  d["bottom"] = std::move(bottom);
  return d;
}

Json material() {
  Json row = Json::object();
  row["id"] = identifier();
  row["name"] = "Soil 1";
  row["family"] = "Clay";
  row["gamma"] = 0.0;
  row["gamma_sat"] = 0.0;
  row["color"] = "#E7C66B";
  row["su_top"] = 0.0;
  row["su_bottom"] = 0.0;
  row["phi"] = 0.0;
  row["n60"] = 0.0;
  row["ocr"] = 1.0;
  row["dr"] = 0.0;
  row["k0"] = 0.0;
  row["delta"] = 0.0;
  row["alpha"] = 0.0;
  row["beta"] = 0.25;
  row["shaft_limit"] = 0.0;
  row["tip_limit"] = 0.0;
  Json defaults = engine_soil_defaults();
  for (auto it = defaults.begin(); it != defaults.end(); ++it)
    row[it.key()] = std::move(it.value());
  return row;
}

Json standard_tip_steps() {
  static constexpr double INCHES[] = {0.0001, 0.001, 0.01, 0.03, 0.07, 0.1, 0.2, 0.5, 5.0};
  Json rows = Json::array();
  for (double inches : INCHES) {
    Json row = Json::object();
    row["movement"] = inches * 0.0254;
    rows.push_back(std::move(row));
  }
  return rows;
}

Json new_project() {
  Json soil = material();
  const std::string soil_id = soil["id"].get<std::string>();

  Json p = Json::object();
  p["format"] = std::string(FORMAT);
  p["version"] = VERSION;
  p["_blank"] = true;

  Json info = Json::object();
  for (const char* key : {"name", "number", "engineer", "company", "notes", "date"}) info[key] = "";
  p["info"] = std::move(info);

  Json options = Json::object();
  options["units"] = "SI";
  options["mode"] = "combined";
  options["installation"] = "Driven pile";
  options["cpt"] = false;
  options["downdrag"] = false;
  options["modifiers"] = false;
  options["load_test"] = false;
  options["use_elevation"] = false;
  options["surface_elevation"] = 0.0;
  p["options"] = std::move(options);

  Json pile = Json::object();
  pile["free_length"] = 0.0;
  pile["batter"] = 0.0;
  pile["tip"] = "Closed end";
  p["pile"] = std::move(pile);

  p["sections"] = Json::array({section()});
  p["materials"] = Json::array({std::move(soil)});

  Json layer = Json::object();
  layer["thickness"] = 5.0;
  layer["material_id"] = soil_id;
  p["layers"] = Json::array({std::move(layer)});

  Json water = Json::object();
  water["enabled"] = false;
  water["depth"] = 0.0;
  p["water"] = std::move(water);

  Json solver = Json::object();
  solver["increments"] = 100;
  solver["max_iterations"] = 500;
  solver["tolerance"] = 1e-05;
  solver["align_boundaries"] = false;
  p["solver"] = std::move(solver);

  Json capacity = Json::object();
  capacity["methods"] = Json::array({"API"});
  capacity["reference"] = "API";
  capacity["design"] = "Nominal";
  capacity["safety_factor"] = 2.5;
  capacity["phi_shaft"] = 0.55;
  capacity["phi_tip"] = 0.5;
  capacity["uplift_factor"] = 0.8;
  capacity["tip_average"] = 0.0;
  capacity["shaft_start"] = 0.0;
  capacity["include_weight"] = false;
  capacity["increment"] = 0.0;
  capacity["print_every"] = 1;
  capacity["usace_dc"] = "Diameter";
  capacity["clay_toe"] = "Undrained";
  p["capacity"] = std::move(capacity);

  Json transfer = Json::object();
  transfer["shaft_source"] = "Automatic";
  transfer["tip_source"] = "Automatic";
  transfer["method"] = "Soil models";
  transfer["clay_model"] = "API";
  transfer["sand_model"] = "API";
  transfer["shaft_curves"] = empty_array();
  transfer["tip_points"] = empty_array();
  p["transfer"] = std::move(transfer);

  Json loading = Json::object();
  loading["control"] = "Head load";
  loading["direction"] = "Compression";
  p["loading"] = std::move(loading);

  Json load = Json::object();
  load["name"] = "LC 1";
  load["load"] = 0.0;
  load["tip_movement"] = 0.0;
  p["loads"] = Json::array({std::move(load)});

  p["settlement"] = empty_array();
  p["modifiers"] = empty_array();
  p["load_test"] = empty_array();
  p["output_depths"] = empty_array();
  p["output_movements"] = standard_tip_steps();
  p["output_curve_offset"] = 0.01;
  p["cpt"] = empty_array();

  Json cpt_options = Json::object();
  cpt_options["net_area_ratio"] = 0.78;
  cpt_options["nkt"] = 0.0;
  cpt_options["phi_method"] = std::string(PHI_METHODS[0]);
  p["cpt_options"] = std::move(cpt_options);

  Json report = Json::object();
  for (const char* key : {"inputs", "geometry", "capacity", "settlement", "profiles", "transfer"})
    report[key] = true;
  p["report"] = std::move(report);
  return p;
}

}  // namespace tarvex::model
