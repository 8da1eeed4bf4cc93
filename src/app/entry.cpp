#include "app/entry.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/version.h"

namespace tarvex::app {

int run_main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::string text = std::string(PRODUCT_NAME) + " " + std::string(VERSION_TEXT) + "\n";
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
  }
  std::fputs("usage: tarvex-cli [--version]\nOnly --version is available in this build.\n", stderr);
  return 2;
}

}  // namespace tarvex::app
