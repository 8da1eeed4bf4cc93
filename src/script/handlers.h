#pragma once
// Plugs the program's own command handlers into the command table.

namespace tarvex::script {

// Sets the handler of every command word that this version implements; the
// first call does it, later calls do nothing. Every Session calls it, so a
// handler plugged in afterwards (a test's) stays.
void install_handlers();

}  // namespace tarvex::script
