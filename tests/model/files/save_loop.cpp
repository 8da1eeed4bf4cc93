// Test helper: saves two projects over one target in turns until killed.
// Usage: save_loop <a.tvxp> <b.tvxp> <target>; writes one byte to fd 3 once
// both projects are loaded, so the parent knows the saving has begun.
#include <unistd.h>

#include <cstdio>

#include "model/reader.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  using namespace tarvex::model;
  const Json a = load_project(argv[1]);
  const Json b = load_project(argv[2]);
  const char ready = 'r';
  if (write(3, &ready, 1) != 1) return 3;
  close(3);
  for (;;) {
    save_project(argv[3], b);
    save_project(argv[3], a);
  }
}
