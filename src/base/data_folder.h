#pragma once
// The per-user data folder: every per-user file of the program lives in it
// (the shared command history, the log folder, the window's settings).
#include <string>

namespace tarvex::base {

// <base>/Korvane/Tarvex, where base is $APPDATA, else $XDG_DATA_HOME, else
// ~/.local/share (an empty variable counts as unset). Worked out afresh on
// every call and not created here. On its way it moves the data left under
// the maker's former name, <base>/Morvello/Tarvex, into it
// (_pindah_data_lama). Never fails; without a former folder its cost is the
// environment look-up and one existence test.
std::string _folder_data();

// Moves the former data folder lama into baru, once: folder by folder from
// the top, each file goes to the same place under baru unless baru already
// has an entry of that name (the newer file wins and the older one is
// deleted with lama). Then lama is deleted and its parent too when empty. The
// move never follows a link: a lama that is a link is left alone, and a link
// inside it is moved as a link. The first failure ends the move quietly;
// what moved stays moved, and the next call carries on.
void _pindah_data_lama(const std::string& baru, const std::string& lama);

// The rename that moves one file: it must not replace an existing target
// (fails with EEXIST then). Tests replace it to make files that cannot be
// moved.
using DataMoveRename = int (*)(const char* from, const char* to);
DataMoveRename& data_move_rename();

}  // namespace tarvex::base
