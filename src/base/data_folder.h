#pragma once
// The per-user data folder: every per-user file of the program lives in it
// (the shared command history, the log folder, the window's settings).
#include <string>

namespace tarvex::base {

// <base>/Korvane/Tarvex, where base is $APPDATA, else $XDG_DATA_HOME, else
// ~/.local/share (an empty variable counts as unset). Worked out afresh on
// every call and not created here. On its way it moves the data left under
// the maker's former name, <base>/Morvello/Tarvex, into it
// (move_former_data). Never fails; without a former folder its cost is the
// environment look-up and one existence test.
std::string folder_data();

// Moves the former data folder old_folder into new_folder, once: folder by folder from
// the top, each file goes to the same place under new_folder unless new_folder already
// has an entry of that name (the newer file wins and the older one is
// deleted with old_folder). Then old_folder is deleted and its parent too when empty. The
// move never follows a link: a old_folder that is a link is left alone, and a link
// inside it is moved as a link. The first failure ends the move quietly;
// what moved stays moved, and the next call carries on.
void move_former_data(const std::string& new_folder, const std::string& old_folder);

// The rename that moves one file: it must not replace an existing target
// (fails with EEXIST then). Tests replace it to make files that cannot be
// moved.
using DataMoveRename = int (*)(const char* from, const char* to);
DataMoveRename& data_move_rename();

}  // namespace tarvex::base
