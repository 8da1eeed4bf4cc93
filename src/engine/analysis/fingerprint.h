#pragma once
// The input fingerprint: identifies the analysed input of a project, so a
// result stays current while only presentation settings change.
#include <string>

#include "base/json.h"

namespace tarvex::engine {

// 64 lower-case hexadecimal characters: SHA-256 of the project's canonical
// fingerprint text, leaving out the top-level keys _blank, info and report
// and the options units, use_elevation and surface_elevation.
// Throws InputError for a NaN or an infinity in the kept part, NotFoundError
// when the document has no options (WrongTypeError when they are not a map).
// The project is not changed.
std::string fingerprint(const base::Json& project);

// The canonical text that fingerprint() hashes.
std::string fingerprint_text(const base::Json& project);

// Whether result was computed from project's input: its input_hash is
// project's fingerprint. False for a project with a NaN or an infinity in
// the kept part, which has no fingerprint to match; NotFoundError and
// WrongTypeError as for fingerprint().
bool computed_from(const base::Json& result, const base::Json& project);

}  // namespace tarvex::engine
