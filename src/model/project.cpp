/*
 * Looks up fixed soil, method and step tables and builds the Json rows and blocks of a new
 * document. The lookups are linear searches or comparisons that answer an unknown text with false
 * or an empty result rather than an error. The builders start from the field defaults and then
 * overwrite what must differ: a fresh random id, the first layer's thickness and the tip
 * movements. new_project ties them together, and its layer refers to its material by id, so the
 * material has to exist first.
 */
#include "model/project.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <random>
#include <regex>

#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

// Fills buf from the kernel's random source; std::random_device only if
// getrandom is unavailable (old kernels, seccomp sandboxes).
void random_bytes(unsigned char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    // getrandom may deliver fewer bytes than asked, so each pass requests only the remainder,
    // starting after the bytes already written.
    ssize_t r = getrandom(buf + got, n - got, 0);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      // A signal interrupted the call before it wrote anything; asking again is enough. Any other
      // failure leaves the loop for the fallback.
      continue;
    } else {
      break;
    }
  }
  if (got < n) {
    std::random_device device;
    // Continues at got, so bytes the kernel did deliver are kept; each draw supplies one byte from
    // its low eight bits.
    for (; got < n; ++got) buf[got] = static_cast<unsigned char>(device() & 0xFF);
  }
}

constexpr std::array<std::string_view, 6> CLAY_UNUSED{"phi",      "k0",      "nq",
                                                      "usace_nq", "usace_k", "critical_depth"};
constexpr std::array<std::string_view, 1> SAND_UNUSED{"su_remolded"};
constexpr std::array<std::string_view, 8> ROCK_UNUSED{
    "phi", "k0", "nq", "z_peak", "su_remolded", "usace_nq", "usace_k", "critical_depth"};

}  // namespace

// The array size is part of the type: adding or removing an entry means changing 39 here and in
// the declaration.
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

// Labels here can differ from those in SOIL_LABELS for the same field ("Friction Angle" against
// "Friction angle"), and soil_label does not search this table.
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
  // Compiled once, on the first call, and reused afterwards. regex_match needs the pattern to
  // cover the whole path, so a matching part inside a longer path is not enough.
  static const std::regex pattern(std::string(GEOMETRY_PATH), std::regex::ECMAScript);
  return std::regex_match(path.begin(), path.end(), pattern);
}

std::string_view soil_label(std::string_view field) {
  for (const auto& entry : SOIL_LABELS)
    if (entry.field == field) return entry.label;
  return {};
}

// The span points into constants that live as long as the program, so callers may keep it. A
// user-defined soil shares the rock list; an unrecognised family gets an empty span.
std::span<const std::string_view> unused_sentinels(std::string_view family) {
  if (spells(family, SoilFamily::clay)) return CLAY_UNUSED;
  if (spells(family, SoilFamily::sand)) return SAND_UNUSED;
  if (spells(family, SoilFamily::rock) || spells(family, SoilFamily::user_defined))
    return ROCK_UNUSED;
  return {};
}

std::string identifier() {
  // 48 random bits, the same as the first 12 hex digits of a version-4 UUID.
  unsigned char bytes[6];
  random_bytes(bytes, sizeof bytes);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out(12, '0');
  for (std::size_t i = 0; i < 6; ++i) {
    // High half of the byte first: 0x3F as the first byte gives '3' at position 0 and 'f' at
    // position 1, so six bytes fill all 12 characters.
    out[2 * i] = HEX[bytes[i] >> 4];
    out[2 * i + 1] = HEX[bytes[i] & 0x0F];
  }
  return out;
}

Json section() {
  Json row = new_row_fields("sections");
  row["id"] = identifier();
  return row;
}

Json engine_soil_defaults() {
  Json d = Json::object();
  for (const FieldRecord* r : fields_of("materials"))
    if (r->engine_soil) d[std::string(r->key())] = default_value(*r);
  return d;
}

Json material() {
  Json row = new_row_fields("materials");
  row["id"] = identifier();
  return row;
}

namespace {

constexpr double TIP_STEP_INCHES[] = {0.0001, 0.001, 0.01, 0.03, 0.07, 0.1, 0.2, 0.5, 5.0};

Json tip_steps(double meters_per_inch) {
  Json rows = Json::array();
  for (double inches : TIP_STEP_INCHES) {
    Json row = Json::object();
    row["movement"] = inches * meters_per_inch;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

Json standard_tip_steps() { return tip_steps(0.0254); }

Json round_tip_steps() {
  // Rounded in millimetres, so that 0.75 mm is stored as 0.00075 m and not
  // as the product 0.03 x 0.025.
  Json rows = tip_steps(0.025);
  // Rounds to multiples of 1e-7 m. The smallest step, 0.0001 x 0.025 = 2.5e-6 m, becomes 25 units
  // and survives; a factor of 1e6 would lose its half unit. The 0.0254 steps would not survive
  // this (2.54e-6 m is 25.4 units), so they stay unrounded.
  for (Json& row : rows) row["movement"] = std::round(row["movement"].get<double>() * 1e7) / 1e7;
  return rows;
}

Json new_project() {
  // Every block and field its default; the tables as a new document holds them.
  Json p = default_fields("");
  Json soil = material();
  Json layer = default_fields("layers");
  layer["thickness"] = 5.0;
  // Must be read before soil is moved into the materials table below; afterwards the id would no
  // longer be there to copy.
  layer["material_id"] = soil["id"];
  p["sections"] = Json::array({section()});
  p["materials"] = Json::array({std::move(soil)});
  p["layers"] = Json::array({std::move(layer)});
  p["loads"] = Json::array({default_fields("loads")});
  p["output_movements"] = round_tip_steps();
  return p;
}

}  // namespace tarvex::model
