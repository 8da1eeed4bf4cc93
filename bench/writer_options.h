#pragma once
// The options of the small programs that write a benchmark's project file:
// --help (or -h) prints the usage and ends well; any other word that starts
// with "-" and is not one of the program's own options is refused with the
// usage, so that no file is ever written under an option's name.
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace tarvex::bench {

// The exit code when the arguments end the program here (0 after --help, 2
// for an unknown option), else -1. usage has one "%s" for the program's name.
inline int answer_options(int argc, char** argv, const char* usage,
                          std::initializer_list<std::string_view> own = {}) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      std::printf(usage, argv[0]);
      std::printf("\n");
      return 0;
    }
    bool known = false;
    for (const std::string_view o : own) known = known || word == o;
    if (word.size() > 1 && word.front() == '-' && !known) {
      std::fprintf(stderr, usage, argv[0]);
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  return -1;
}

}  // namespace tarvex::bench
