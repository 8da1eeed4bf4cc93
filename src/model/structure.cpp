#include "model/structure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/errors.h"
#include "base/textdecode.h"
#include "model/examples.h"
#include "model/node_path.h"
#include "model/structure_unprintable.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

constexpr long long MAGNITUDE_LIMIT = 1000000000000LL;  // MAX_MAGNITUDE as an integer

// Decodes one code point of (W)UTF-8 at i. A byte that starts no sequence
// comes back as U+DC00 + byte, so it is shown escaped rather than lost.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    char32_t cp = (char32_t(b0 & 0x1F) << 6) | byte(1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (char32_t(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
    if (cp >= 0x800) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = (char32_t(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return 0xDC00 + b0;
}

bool printable(char32_t cp) {
  auto it = std::upper_bound(UNPRINTABLE_RANGES.begin(), UNPRINTABLE_RANGES.end(), cp,
                             [](char32_t c, const CodeRange& r) { return c < r.first; });
  if (it == UNPRINTABLE_RANGES.begin()) return true;
  --it;
  return cp > it->last;
}

std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
  return out;
}

void append_hex(std::string& out, char32_t v, int digits) {
  static constexpr char HEX[] = "0123456789abcdef";
  for (int k = digits - 1; k >= 0; --k) out += HEX[(v >> (4 * k)) & 0xF];
}

// The quote rule of the escaped form: single quotes, or double quotes when the
// text holds a single quote and no double quote.
char quote_for(const std::vector<char32_t>& cps) {
  const bool single = std::find(cps.begin(), cps.end(), U'\'') != cps.end();
  const bool dbl = std::find(cps.begin(), cps.end(), U'"') != cps.end();
  return single && !dbl ? '"' : '\'';
}

// Quotes a text, escaping only backslashes and the quote in use (the text is
// already printable).
std::string quoted_text(std::string_view text) {
  const char q = quote_for(code_points(text));
  std::string out(1, q);
  for (char c : text) {
    if (c == '\\' || c == q) out += '\\';
    out += c;
  }
  out += q;
  return out;
}

// The escaped, pure ASCII form of a text, in quotes.
std::string escaped(const std::vector<char32_t>& cps) {
  const char q = quote_for(cps);
  std::string out(1, q);
  for (char32_t c : cps) {
    if (c == U'\\' || c == static_cast<char32_t>(q)) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\t') {
      out += "\\t";
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0xFF)) {
      out += "\\x";
      append_hex(out, c, 2);
    } else if (c > 0xFF && c <= 0xFFFF) {
      out += "\\u";
      append_hex(out, c, 4);
    } else if (c > 0xFFFF) {
      out += "\\U";
      append_hex(out, c, 8);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += q;
  return out;
}

[[noreturn]] void refuse_structure(const std::string& sentence) { throw ContentError(sentence); }

bool has_key(const Json& object, const std::string& key) {
  return object.find(key) != object.end();
}

// The member key of the block value, or nullptr. Documents mostly keep the
// template's field order, so position i (the key's place in the template) is
// tried before the search.
const Json* member_like(const Json& value, std::size_t i, const std::string& key) {
  const auto& fields = value.get_ref<const Json::object_t&>();
  if (i < fields.size()) {
    const auto at = fields.begin() + static_cast<std::ptrdiff_t>(i);
    if (at->first == key) return &at->second;
  }
  const auto found = fields.find(key);
  return found == fields.end() ? nullptr : &found->second;
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string out;
  const std::size_t shown = std::min<std::size_t>(names.size(), 6);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    out += shown_key(names[i], 40);
  }
  if (names.size() > 6) out += " and " + std::to_string(names.size() - 6) + " more";
  return out;
}

void check_number(const Json& value, const NodePath& path) {
  if (value.is_number_float()) {
    if (!std::isfinite(value.get<double>()))
      refuse_structure("Invalid number in " + path.dotted() + ".");
    return;
  }
  bool too_large = false;
  if (value.is_number_unsigned()) {
    too_large = value.get<std::uint64_t>() > static_cast<std::uint64_t>(MAGNITUDE_LIMIT);
  } else if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    too_large = v > MAGNITUDE_LIMIT || v < -MAGNITUDE_LIMIT;
  } else {
    refuse_structure("Invalid number in " + path.dotted() + ".");
  }
  if (too_large) refuse_structure("Number too large in " + path.dotted() + " (limit 1e+12).");
}

void check_text(const Json& value, const NodePath& path) {
  if (!value.is_string()) refuse_structure("Expected text in " + path.dotted() + ".");
  if (auto code = first_unpaired_surrogate(value.get_ref<const std::string&>())) {
    std::string hex;
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int k = 3; k >= 0; --k) hex += HEX[(*code >> (4 * k)) & 0xF];
    refuse_structure("The text in " + path.dotted() +
                     " contains an invalid character (unpaired surrogate U+" + hex +
                     "). Correct that text in the file, or retype it.");
  }
}

Json row_of(std::initializer_list<const char*> number_fields) {
  Json row = Json::object();
  for (const char* f : number_fields) row[f] = 0.0;
  return row;
}

Json build_template() {
  Json t = example_project("downdrag");
  t["modifiers"] = Json::array({row_of({"depth", "shaft", "tip", "movement", "tip_movement"})});
  t["load_test"] = Json::array({row_of({"movement", "load"})});
  t["cpt"] = Json::array({row_of({"depth", "qc", "fs", "u2"})});
  t["output_movements"] = Json::array({row_of({"movement"})});
  Json curve = Json::object();
  curve["id"] = "";
  curve["name"] = "";
  curve["depth"] = 0.0;
  curve["points"] = Json::array({row_of({"movement", "resistance"})});
  t["transfer"]["shaft_curves"] = Json::array({std::move(curve)});
  t["transfer"]["tip_points"] = Json::array({row_of({"movement", "resistance"})});
  return t;
}

}  // namespace

std::optional<char32_t> first_unpaired_surrogate(std::string_view text) {
  // The reader keeps a lone surrogate escape as ED A0..BF xx; a valid pair
  // has already become one 4-byte character.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80)
      return 0xD000 | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
  }
  return std::nullopt;
}

std::string shown_key(std::string_view key, std::size_t limit) {
  std::vector<char32_t> cps = code_points(key);
  std::string shown;
  if (std::all_of(cps.begin(), cps.end(), printable)) {
    shown = std::string(key);
  } else {
    shown = escaped(cps);
    cps = code_points(shown);
  }
  if (cps.size() <= limit) return shown;
  std::string cut;
  for (std::size_t i = 0; i + 1 < limit; ++i) base::append_utf8(cut, cps[i]);
  // A cut inside a stray byte keeps its escaped form; everything shown is valid UTF-8.
  return cut + "\u2026";
}

std::string fields_message(const std::string& path, const Json& value, const Json& tmpl) {
  std::vector<std::string> missing, extra;
  for (auto it = tmpl.begin(); it != tmpl.end(); ++it)
    if (!has_key(value, it.key())) missing.push_back(it.key());
  for (auto it = value.begin(); it != value.end(); ++it)
    if (!has_key(tmpl, it.key())) extra.push_back(it.key());
  std::string parts;
  if (!missing.empty()) parts += "missing " + joined_names(missing);
  if (!extra.empty()) {
    if (!parts.empty()) parts += "; ";
    parts += "unknown " + joined_names(extra);
  }
  return "Unexpected fields in " + path + ": " + parts + ".";
}

namespace {

void check_kinds(const Json& value, const Json& tmpl, const NodePath& path) {
  if (tmpl.is_object()) {
    if (!value.is_object())
      refuse_structure("Expected a block of fields in " + path.dotted() + ".");
    std::size_t i = 0;
    for (auto it = tmpl.begin(); it != tmpl.end(); ++it, ++i) {
      if (const Json* found = member_like(value, i, it.key()))
        check_kinds(*found, it.value(), NodePath(path, it.key()));
    }
  } else if (tmpl.is_array()) {
    if (!value.is_array()) refuse_structure("Invalid table in " + path.dotted() + ".");
    if (!tmpl.empty() && (tmpl[0].is_object() || tmpl[0].is_array())) {
      const std::size_t n = std::min<std::size_t>(value.size(), MAX_TABLE_ROWS);
      for (std::size_t i = 0; i < n; ++i) check_kinds(value[i], tmpl[0], NodePath(path, i));
    }
  }
}

void check_structure(const Json& value, const Json& tmpl, const NodePath& path) {
  if (tmpl.is_object()) {
    if (!value.is_object())
      refuse_structure("Expected a block of fields in " + path.dotted() + ".");
    // Field names differ unless every template field is there and no other.
    std::vector<const Json*> members;
    members.reserve(tmpl.size());
    bool same = value.size() == tmpl.size();
    for (auto it = tmpl.begin(); same && it != tmpl.end(); ++it) {
      members.push_back(member_like(value, members.size(), it.key()));
      same = members.back() != nullptr;
    }
    if (!same) refuse_structure(fields_message(path.dotted(), value, tmpl));
    std::size_t i = 0;
    for (auto it = tmpl.begin(); it != tmpl.end(); ++it, ++i)
      check_structure(*members[i], it.value(), NodePath(path, it.key()));
  } else if (tmpl.is_boolean()) {
    if (!value.is_boolean()) refuse_structure("Expected a boolean in " + path.dotted() + ".");
  } else if (tmpl.is_number()) {
    check_number(value, path);
  } else if (tmpl.is_string()) {
    check_text(value, path);
  } else if (tmpl.is_array()) {
    if (!value.is_array()) refuse_structure("Invalid table in " + path.dotted() + ".");
    if (value.size() > static_cast<std::size_t>(MAX_TABLE_ROWS))
      refuse_structure(path.dotted() + " exceeds the " + std::to_string(MAX_TABLE_ROWS) +
                       "-row table limit.");
    if (!tmpl.empty())
      for (std::size_t i = 0; i < value.size(); ++i)
        check_structure(value[i], tmpl[0], NodePath(path, i));
  }
}

std::optional<std::string> missing_at(const Json& value, const Json& tmpl, std::string_view key,
                                      const NodePath& path) {
  if (tmpl.is_object() && value.is_object()) {
    const std::string k(key);
    if (has_key(tmpl, k) && !has_key(value, k)) return path.dotted();
    for (auto it = tmpl.begin(); it != tmpl.end(); ++it) {
      auto found = value.find(it.key());
      if (found == value.end()) continue;
      if (auto hit = missing_at(*found, it.value(), key, NodePath(path, it.key()))) return hit;
    }
  } else if (tmpl.is_array() && value.is_array() && !tmpl.empty()) {
    const std::size_t n = std::min<std::size_t>(value.size(), MAX_TABLE_ROWS);
    for (std::size_t i = 0; i < n; ++i)
      if (auto hit = missing_at(value[i], tmpl[0], key, NodePath(path, i))) return hit;
  }
  return std::nullopt;
}

}  // namespace

void check_value_kinds(const Json& value, const Json& tmpl, const std::string& path) {
  check_kinds(value, tmpl, NodePath(path));
}

void check_document_structure(const Json& value, const Json& tmpl, const std::string& path) {
  check_structure(value, tmpl, NodePath(path));
}

std::optional<std::string> missing_at_path(const Json& value, const Json& tmpl,
                                           std::string_view key, const std::string& path) {
  return missing_at(value, tmpl, key, NodePath(path));
}

const Json& structure_template() {
  static const Json tmpl = build_template();
  return tmpl;
}

std::vector<ChoiceField> choice_fields() {
  // The order in which the reader judges them.
  static constexpr std::string_view CHECKED[] = {
      "options.installation",     "pile.tip",
      "sections.shape",           "sections.material",
      "sections.nordlund_type",   "materials.family",
      "materials.sand_tip_model", "materials.tomlinson_graph",
      "materials.tz_law",         "loading.direction",
      "loading.control",          "capacity.methods",
      "capacity.reference",       "capacity.design",
      "capacity.usace_dc",        "capacity.clay_toe",
      "transfer.shaft_source",    "transfer.tip_source",
      "transfer.method",          "transfer.clay_model",
      "transfer.sand_model",      "cpt_options.phi_method",
  };
  std::vector<ChoiceField> out;
  for (std::string_view pattern : CHECKED) {
    const FieldRecord& r = field(pattern);
    const std::size_t dot = pattern.find('.');
    out.push_back({std::string(pattern.substr(0, dot)), std::string(r.key()), r.choices});
  }
  return out;
}

namespace {

bool allowed_choice(const ChoiceField& choice, const Json& value) {
  return value.is_string() && std::find(choice.allowed.begin(), choice.allowed.end(),
                                        value.get<std::string>()) != choice.allowed.end();
}

// The first value of choice's field in row that is not allowed.
std::optional<UnknownChoice> unknown_in(const ChoiceField& choice, const Json& row,
                                        std::optional<std::size_t> index) {
  const Json* field = base::find_member(row, choice.field);
  if (field == nullptr) return std::nullopt;
  if (!field->is_array()) {
    if (allowed_choice(choice, *field)) return std::nullopt;
    return UnknownChoice{&choice, index, false, field};
  }
  for (const Json& item : *field)
    if (!allowed_choice(choice, item)) return UnknownChoice{&choice, index, true, &item};
  return std::nullopt;
}

}  // namespace

std::optional<UnknownChoice> first_unknown_choice(const Json& doc,
                                                  const std::vector<ChoiceField>& choices) {
  for (const ChoiceField& choice : choices) {
    const Json* block = base::find_member(doc, choice.block);
    if (block == nullptr) continue;
    if (block->is_object()) {
      if (auto found = unknown_in(choice, *block, std::nullopt)) return found;
    } else if (block->is_array()) {
      for (std::size_t i = 0; i < block->size(); ++i)
        if ((*block)[i].is_object())
          if (auto found = unknown_in(choice, (*block)[i], i)) return found;
    }
  }
  return std::nullopt;
}

void check_choices(const Json& p) {
  const std::vector<ChoiceField> choices = choice_fields();
  const std::optional<UnknownChoice> found = first_unknown_choice(p, choices);
  if (!found) return;
  const ChoiceField& choice = *found->choice;
  const std::string text =
      found->value->is_string() ? found->value->get<std::string>() : found->value->dump();
  std::string where = "project." + choice.block;
  if (found->row) where += "[" + std::to_string(*found->row) + "]";
  where += "." + choice.field;
  std::string allowed;
  for (std::size_t a = 0; a < choice.allowed.size(); ++a)
    allowed += (a ? ", " : "") + choice.allowed[a];
  refuse_structure("Unsupported value " + quoted_text(shown_key(text, 40)) + " in " + where +
                   "; choose one of: " + allowed + ".");
}

bool is_report_choice(std::string_view key) {
  return std::find(REPORT_CHOICES.begin(), REPORT_CHOICES.end(), key) != REPORT_CHOICES.end() ||
         key.starts_with("chart:") || key.starts_with("table:");
}

Json take_report_extras(Json& report, const Json& template_report) {
  Json extras = Json::object();
  for (auto it = report.begin(); it != report.end(); ++it)
    if (!has_key(template_report, it.key())) extras[it.key()] = it.value();
  for (auto it = extras.begin(); it != extras.end(); ++it) report.erase(it.key());
  for (auto it = extras.begin(); it != extras.end(); ++it) {
    const char* reason = nullptr;
    if (!is_report_choice(it.key())) reason = "is unknown";
    else if (!it.value().is_boolean()) reason = "must be true or false";
    if (reason)
      refuse_structure("Unexpected fields in project.report: " + shown_key(it.key(), 40) + " " +
                       reason + ".");
  }
  return extras;
}

}  // namespace tarvex::model
