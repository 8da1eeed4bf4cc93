#include "engine/analysis/fingerprint.h"

#include <array>
#include <string_view>

#include <openssl/evp.h>

#include "base/errors.h"

namespace tarvex::engine {

namespace {

// Presentation only: changing these keeps a result current.
constexpr std::array<std::string_view, 3> SKIPPED_TOP{"_blank", "info", "report"};
constexpr std::array<std::string_view, 3> SKIPPED_OPTIONS{"units", "use_elevation",
                                                          "surface_elevation"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::string_view k : keys)
    if (k == key) return true;
  return false;
}

}  // namespace

std::string fingerprint_text(const base::Json& project) {
  if (!project.is_object()) throw WrongTypeError("A project document must be a JSON object.");
  const auto options = project.find("options");
  if (options == project.end()) throw NotFoundError("The project document has no options.");
  if (!options->is_object()) throw WrongTypeError("The project options must be a JSON object.");

  // The writer sorts keys itself, so the copy may keep the document's order.
  base::Json kept = base::Json::object();
  for (const auto& [key, value] : project.items()) {
    if (listed(SKIPPED_TOP, key)) continue;
    if (key == "options") {
      base::Json opts = base::Json::object();
      for (const auto& [okey, ovalue] : value.items())
        if (!listed(SKIPPED_OPTIONS, okey)) opts[okey] = ovalue;
      kept[key] = std::move(opts);
    } else {
      kept[key] = value;
    }
  }
  return base::write_fingerprint_text(kept);
}

std::string fingerprint(const base::Json& project) {
  const std::string text = fingerprint_text(project);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size != 32)
    throw NumericError("The SHA-256 digest of the project could not be computed.");
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(HEX[digest[i] >> 4]);
    out.push_back(HEX[digest[i] & 0xF]);
  }
  return out;
}

bool computed_from(const base::Json& result, const base::Json& project) {
  std::string hash;
  try {
    hash = fingerprint(project);
  } catch (const InputError&) {
    return false;  // a number with no JSON form: no input to match
  }
  const base::Json* kept = base::find_member(result, "input_hash");
  return kept != nullptr && kept->is_string() && kept->get_ref<const std::string&>() == hash;
}

}  // namespace tarvex::engine
