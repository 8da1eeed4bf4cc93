/*
 * Turns file bytes into checked project documents and back, and decodes imported data files to
 * UTF-8. Opening runs load_project, read_project_bytes, parse_project_text and checked_project in
 * turn; saving puts a copy through the same checked_project before anything is written, so both
 * directions keep one set of rules. Data files share only read_bytes and the size cap, then go to
 * decode_data_bytes. Content refusals are thrown as ContentError through fail, each with a full
 * sentence.
 */
#include "model/reader.h"

#include <cstdint>
#include <limits>

#include "base/json.h"
#include "base/textdecode.h"
#include "model/choices.h"
#include "model/structure.h"
#include "model/upgrade.h"

namespace tarvex::model {

namespace {

[[noreturn]] void fail(const std::string& sentence) { throw ContentError(sentence); }

std::string version_text() { return std::to_string(VERSION); }

// An integer above VERSION gets its own sentence: 3 is refused as newer, 0 as unsupported. A
// number stored as floating point skips that first test, so 2.0 passes and 3.0 is refused as
// unsupported.
void check_version(const Json& p) {
  auto it = p.find("version");
  if (it != p.end() && (it->is_number_integer() || it->is_number_unsigned())) {
    // Compare without converting: a saturated 64-bit value is still "newer".
    const bool newer = it->is_number_unsigned() ? it->get<std::uint64_t>() > std::uint64_t(VERSION)
                                                : it->get<std::int64_t>() > VERSION;
    if (newer) {
      // From 1000000 up the version is shown as "?". Below that, the conversion to a signed 64-bit
      // value cannot overflow, so 999999 prints as it is.
      const bool huge = it->is_number_unsigned() ? it->get<std::uint64_t>() >= 1000000u
                                                 : it->get<std::int64_t>() >= 1000000;
      const std::string v = huge ? "?" : std::to_string(it->get<std::int64_t>());
      fail("This project was saved by a newer Tarvex (file version " + v +
           "). This version opens file versions 1 to " + version_text() +
           "; update Tarvex to open it.");
    }
  }
  bool supported = false;
  if (it != p.end() && it->is_number()) {
    const double v = it->get<double>();
    supported = v == 1.0 || v == 2.0;
  }
  if (!supported)
    fail("This is not a supported Tarvex project (file versions 1 to " + version_text() + ").");
}

// Turns the upgrade's own exceptions into ContentError. A missing field is named with its place
// when missing_at_path finds one, else by its key alone.
void upgrade_within_gate(Json& p, const Json& tmpl) {
  try {
    upgrade(p);
  } catch (const UpgradeMissingField& e) {
    const std::string shown = shown_key(e.key(), 40);
    if (auto where = missing_at_path(p, tmpl, e.key()))
      fail("Unexpected fields in " + *where + ": missing " + shown + ".");
    fail("Invalid project structure: missing " + shown + ".");
  } catch (const UpgradeWrongKind& e) {
    fail(std::string("Invalid project structure: ") + e.what() + ".");
  }
}

Json parse_project_text(const std::string& text) {
  using Kind = base::JsonReadError::Kind;
  try {
    return base::read_json(text);
  } catch (const base::JsonReadError& e) {
    // fail does not return, so the cases cannot run into each other; only a syntax error leaves
    // the switch and gets the sentence with line and column.
    switch (e.error_kind()) {
      case Kind::invalid_constant:
        fail("The project file contains an invalid number (Invalid number " + e.reason() + ").");
      case Kind::integer_too_long:
        fail("The project file contains an invalid number (" + e.reason().substr(0, 60) + ").");
      case Kind::too_deep:
        fail("The project file is damaged: its data is nested too deeply for a Tarvex project.");
      case Kind::syntax:
        break;
    }
    fail("The project file is damaged or incomplete (line " + std::to_string(e.line()) +
         ", column " + std::to_string(e.column()) + ": " + e.reason() + ").");
  }
}

}  // namespace

Json& checked_project(Json& p) {
  if (!p.is_object()) fail("This is not a Tarvex project file.");
  auto format = p.find("format");
  if (format == p.end() || !format->is_string() || *format != FORMAT)
    fail("This is not a Tarvex project file.");
  // Judged before the structure, so a newer file is told to update Tarvex instead of being refused
  // for its unfamiliar fields.
  check_version(p);

  const Json& tmpl = structure_template();
  check_value_kinds(p, tmpl);
  upgrade_within_gate(p, tmpl);

  Json extras = Json::object();
  auto report = p.find("report");
  if (report != p.end() && report->is_object())
    extras = take_report_extras(*report, tmpl.at("report"));

  check_document_structure(p, tmpl);

  // When there is no report object, extras is still empty, the loop does not run and p["report"]
  // is not created here.
  for (auto it = extras.begin(); it != extras.end(); ++it) p["report"][it.key()] = it.value();

  // These lookups do not test that the keys exist, so they must stay after
  // check_document_structure.
  const Json& options = p["options"];
  const Json& units = options["units"];
  const Json& mode = options["mode"];
  bool known_mode = false;
  // Compared with the stored keys, not the labels: "capacity" passes, "Capacity" does not.
  for (const auto& m : MODES) known_mode = known_mode || mode == m.key;
  if (!(spells(units, UnitSystem::si) || spells(units, UnitSystem::us)) || !known_mode)
    fail("Unsupported units or analysis mode.");

  check_choices(p);
  // Stamped last: a version 1 document leaves as 2, and a version of 2.0 becomes the integer 2.
  p["version"] = VERSION;
  return p;
}

base::FileBytes read_bytes(const std::filesystem::path& path, const std::string& shown_as) {
  return base::read_file_capped(path, static_cast<std::uint64_t>(MAX_PROJECT_BYTES), shown_as);
}

Json load_project(const std::filesystem::path& path, const std::string& shown_as) {
  base::FileBytes file = read_bytes(path, shown_as);
  // Over the cap, bytes comes back empty; without this test an oversized file would be parsed as
  // empty text.
  if (file.size > static_cast<std::uint64_t>(MAX_PROJECT_BYTES))
    fail("Project file exceeds 20 MB.");
  return read_project_bytes(file.bytes);
}

Json read_project_bytes(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(MAX_PROJECT_BYTES))
    fail("Project file exceeds 20 MB.");
  // Only words the message. A UTF-16 mark contains the byte 0xFF, which valid UTF-8 never holds,
  // so such a file fails the check below anyway.
  const bool utf16 = base::has_utf16_bom(bytes);
  if (base::has_utf8_bom(bytes)) bytes.remove_prefix(3);
  if (auto bad = base::utf8_error_offset(bytes))
    fail(std::string("The project file is not UTF-8 text") + (utf16 ? " (it is UTF-16 text)" : "") +
         ": byte " + std::to_string(*bad + 1) +
         " cannot be read. Save it again with UTF-8 encoding.");

  Json p = parse_project_text(std::string(bytes));
  checked_project(p);
  return p;
}

std::string read_data_file(const std::filesystem::path& path, const std::string& shown_as) {
  base::FileBytes file = read_bytes(path, shown_as);
  if (file.size > static_cast<std::uint64_t>(MAX_PROJECT_BYTES))
    fail("The file exceeds " + std::to_string(MAX_PROJECT_BYTES / 1000000) +
         " MB; a data table holds at most " + std::to_string(MAX_TABLE_ROWS) + " rows.");
  return decode_data_bytes(file.bytes);
}

std::string decode_data_bytes(std::string_view bytes) {
  if (base::has_utf16_bom(bytes)) {
    if (auto text = base::decode_utf16(bytes)) return std::move(*text);
    // Damaged UTF-16 stops here; falling through to Windows-1252 would return wrong characters as
    // if they were the text.
    fail("The file is damaged UTF-16 text. Save it again as UTF-8 or CSV.");
  }
  std::string_view body = base::has_utf8_bom(bytes) ? bytes.substr(3) : bytes;
  // UTF-8 is tried first because it can be ruled out: a lone byte 0xE9 before a comma, é in
  // Windows-1252, is not valid UTF-8.
  if (!base::utf8_error_offset(body)) return std::string(body);
  return base::decode_windows1252(bytes);
}

void save_project(const std::filesystem::path& path, const Json& project) {
  Json data = project;  // the check changes what it is given
  checked_project(data);
  const std::string text = base::write_project_text(data);
  // Measured on the text to be written, so a file that load_project would refuse for its size is
  // not saved.
  if (text.size() > static_cast<std::size_t>(MAX_PROJECT_BYTES))
    fail("Project file exceeds 20 MB.");
  base::write_file_atomically(path, text, ".tarvex-");
}

}  // namespace tarvex::model
