#pragma once
// Reading and saving project files, and reading imported data files. Every
// document opened or saved passes one gate, checked_project.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/files.h"
#include "model/project.h"

namespace tarvex::model {

// The file helpers shared with every other writer of user files.
using base::long_path_error;
using base::publish;
using base::read_error;
using base::temporary_beside;
using base::write_error;

// The gate: format tag, version, kinds, upgrade, report choices, structure,
// units and mode, fixed choices, version stamp. Changes p in place and
// returns it; throws ContentError. Callers that keep their document pass a copy.
Json& checked_project(Json& p);

// A project file as a checked, upgraded document. Throws ContentError for bad
// content and FileError when the system refuses the read, naming the file as
// base::read_error does with shown_as.
Json load_project(const std::filesystem::path& path, const std::string& shown_as = {});

// load_project after the read: a project file's bytes (at most
// MAX_PROJECT_BYTES) as a checked, upgraded document. Throws ContentError.
Json read_project_bytes(std::string_view bytes);

// The whole text (UTF-8) of an imported data table or CPT file: UTF-16 by its
// byte-order mark, else UTF-8, else Windows-1252. Line ends are kept.
// Refusals name the file as load_project's do.
std::string read_data_file(const std::filesystem::path& path, const std::string& shown_as = {});
// The same for bytes already read. Throws ContentError for damaged UTF-16.
std::string decode_data_bytes(std::string_view bytes);

// A whole file under the project size cap, with one open; bytes is empty when
// size is over MAX_PROJECT_BYTES. Refusals name it as load_project's do.
base::FileBytes read_bytes(const std::filesystem::path& path, const std::string& shown_as = {});

// Saves a checked copy of project atomically (the caller's document is not
// changed). Throws ContentError or FileError; the previous file is untouched
// on every failure.
void save_project(const std::filesystem::path& path, const Json& project);

}  // namespace tarvex::model
