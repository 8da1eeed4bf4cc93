// Fuzzing harness: a CPT file's bytes, decoded as an imported data file is,
// then read with settings taken from the input's first bytes. Every input
// gives readings in ascending depth or a InputError with a sentence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "cpt/cpt_import.h"
#include "model/reader.h"

namespace {

// The settings of one import from six bytes (fewer: the dialog's defaults).
tarvex::cpt::ReadSettings settings_of(std::string_view& bytes) {
  using namespace tarvex::cpt;
  ReadSettings s;
  if (bytes.size() < 6) return s;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  s.depth = {1 + b(0) % 6, std::string(LENGTH[b(0) / 6 % LENGTH.size()].name)};
  s.tip = {1 + b(1) % 6, std::string(STRESS[b(1) / 6 % STRESS.size()].name)};
  s.friction = {1 + b(2) % 6, std::string(STRESS[b(2) / 6 % STRESS.size()].name)};
  if (b(3) % 5 == 0) s.pore = std::nullopt;
  else s.pore = FileColumn{1 + b(3) % 6, std::string(STRESS[b(3) / 6 % STRESS.size()].name)};
  s.first_row = 1 + b(4) % 8;
  if (b(4) & 0x80) s.last_row = s.first_row + b(5) % 64;
  s.decimal = (b(5) & 1) ? "," : ".";
  if (b(5) & 2) s.delimiters = ";";
  bytes.remove_prefix(6);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tarvex::cpt::ReadSettings settings = settings_of(bytes);
  std::string text;
  try {
    text = tarvex::model::decode_data_bytes(bytes);
  } catch (const tarvex::ContentError&) {
    return 0;
  }
  tarvex::cpt::ReadResult result;
  try {
    result = tarvex::cpt::read(text, settings);
  } catch (const tarvex::InputError& e) {
    if (*e.what() == '\0') std::abort();
    return 0;
  }
  if (result.skipped < 0 || result.skipped > tarvex::cpt::line_count(text)) std::abort();
  if (result.unread.size() > tarvex::cpt::NAMED_LINES) std::abort();
  for (const std::string& line : tarvex::cpt::unread_lines(result))
    if (line.empty()) std::abort();
  for (std::size_t i = 1; i < result.rows.size(); ++i)
    if (!(result.rows[i - 1].depth < result.rows[i].depth)) std::abort();
  return 0;
}
