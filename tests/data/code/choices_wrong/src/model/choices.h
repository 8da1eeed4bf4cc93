/* Stops the build unless the second entry of SHAPES equals "Pipe". */
static_assert(SHAPES[1] == "Pipe");
