// Fuzzing harness: a project file's bytes through the reader and its gate.
// Every input is either a checked document or a ContentError with a
// sentence; anything else (another exception, a crash, a leak) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/json.h"
#include "model/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tarvex::base::Json project;
  try {
    project = tarvex::model::read_project_bytes(bytes);
  } catch (const tarvex::ContentError& e) {
    if (*e.what() == '\0') std::abort();  // a refusal always says why
    return 0;
  }
  // A document the gate let through reads back from the text a save writes.
  if (!project.is_object()) std::abort();
  const std::string text = tarvex::base::write_project_text(project);
  if (text.size() <= static_cast<std::size_t>(tarvex::model::MAX_PROJECT_BYTES))
    tarvex::model::read_project_bytes(text);
  return 0;
}
