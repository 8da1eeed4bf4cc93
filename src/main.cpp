/*
 * Hands the command line to run_main and returns its exit status.
 */
#include "app/entry.h"

int main(int argc, char** argv) { return tarvex::app::run_main(argc, argv); }
