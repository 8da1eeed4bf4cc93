#pragma once
// Folders of this account alone: per-user folders are made with mode 0700,
// and files that must not sit in the shared temporary folder (logs, markers,
// sockets) go to the private runtime folder, which is checked before use.
#include <optional>
#include <string>

namespace tarvex::base {

// Makes path and every missing parent, each new folder with mode 0700. True
// when path is a folder afterwards (an existing one counts, as does a link
// to one that the user made).
bool make_private_folders(const std::string& path);

// The system's temporary folder: TMPDIR when set and not empty, else /tmp.
std::string temporary_folder();

// The folder that holds the per-user runtime folders <root>/<uid>; starts as
// "/run/user". Tests point it elsewhere.
std::string& system_runtime_root();

// The private runtime folder: the first usable of $XDG_RUNTIME_DIR,
// <system_runtime_root>/<uid>, <temporary folder>/tarvex-<uid> (made 0700
// when missing) and, last, "run" in the per-user data folder (made 0700 with
// its parents when missing). Usable means a real folder (not a link) owned by
// this user with no access for anyone else. The last place lies in the
// user's own home, where no other account can put a folder first: a
// tarvex-<uid> that another account planted in a shared temporary folder
// cannot keep the user's processes (the window, the MCP server) apart, as
// they all meet there instead. When none is usable, path is the last
// candidate and usable is false: nothing may be written there.
struct PassedOver {
  std::string path;
  bool other_owner = false;  // else ours, but a link, no folder, or open to others
};
struct RuntimeFolder {
  std::string path;
  bool usable = false;
  // The first candidate that exists but is not a private folder of this
  // user, when one was passed over for path.
  std::optional<PassedOver> passed_over;
};
RuntimeFolder private_runtime_folder();

// Sets XDG_RUNTIME_DIR to the private runtime folder when it is unset and the
// folder is usable, before a Qt application starts in a console process: Qt
// would otherwise warn on standard error and fall back to a folder of its
// own under /tmp. Not thread-safe (it changes the environment).
void give_runtime_folder_to_qt();

}  // namespace tarvex::base
