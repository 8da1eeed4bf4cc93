#include "script/value_tokens.h"

#include <cmath>
#include <cstdint>

#include "base/numtext.h"
#include "base/unicode_space.h"
#include "script/scanner.h"

namespace tarvex::script {

namespace {

using base::Json;

std::optional<std::string> list_token(const Json& list) {
  std::string joined;
  bool quoted = list.empty();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) return std::nullopt;
    const std::string& item = list[i].get_ref<const std::string&>();
    // The reader cuts at commas and trims the parts, dropping empty ones.
    if (item.empty() || item.find_first_of(",\"") != std::string::npos ||
        base::trim_space(item).size() != item.size())
      return std::nullopt;
    quoted = quoted || needs_quotes(item);
    if (i > 0) joined += ',';
    joined += item;
  }
  if (quoted) return '"' + joined + '"';
  return joined;
}

// The first material of the draft whose id equals id, or nullptr.
const Json* material_with_id(const Json& d, const Json& id) {
  const Json& materials = base::child(d, "materials");
  if (!materials.is_array()) return nullptr;
  for (const Json& material : materials) {
    if (base::value_equals(base::child(material, "id"), id)) return &material;
  }
  return nullptr;
}

}  // namespace

std::string text_token(std::string_view text) {
  const char quote = text.find('"') == std::string_view::npos ? '"' : '\'';
  if (quote == '"' || text.find('\'') == std::string_view::npos)
    return quote + std::string(text) + quote;
  // Both kinds: quoted runs without a gap, which the scanner joins into one
  // word, double quotes inside single ones and everything else inside double.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const bool doubles = text[i] == '"';
    std::size_t end = doubles ? text.find_first_not_of('"', i) : text.find('"', i);
    if (end == std::string_view::npos) end = text.size();
    const char around = doubles ? '\'' : '"';
    out += around;
    out.append(text.substr(i, end - i));
    out += around;
    i = end;
  }
  return out;
}

std::optional<std::string> token_of(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return base::integer_text(v.get<std::int64_t>());
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (!std::isfinite(x)) return std::nullopt;
    return base::shortest(x);
  }
  if (v.is_array()) return list_token(v);
  if (v.is_string()) return text_token(v.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<std::string> row_key(std::string_view table_name, const Json& row, const Json& d) {
  if (!row.is_object()) return std::nullopt;
  std::string arguments;
  for (const auto& [field, value] : row.items()) {
    if (field == "id" || field == "points" || value.is_object()) continue;
    std::string_view name = field;
    std::optional<std::string> token;
    if (table_name == "layers" && field == "material_id") {
      const Json* material = material_with_id(d, value);
      if (material == nullptr) return std::nullopt;
      name = "material";
      token = token_of(base::child(*material, "name"));
    } else {
      token = token_of(value);
    }
    if (!token) return std::nullopt;
    if (!arguments.empty()) arguments += ' ';
    arguments.append(name);
    arguments += '=';
    arguments += *token;
  }
  return arguments;
}

}  // namespace tarvex::script
