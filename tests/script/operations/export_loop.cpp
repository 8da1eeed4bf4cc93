// Test helper: exports the results of two examples over one target in turns
// until killed. Usage: export_loop <target> <first copy> <second copy> (the
// suffix of the target, .json or .csv, chooses the export);
// writes both copies through the same export first, then one byte to fd 3,
// so the parent knows the looping has begun.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "script/session.h"

namespace {

std::unique_ptr<tarvex::script::Session> analyzed(const char* name) {
  auto s = std::make_unique<tarvex::script::Session>(tarvex::model::example_project(name));
  s->set_result(std::make_shared<const tarvex::base::Json>(tarvex::engine::analyze(s->project())));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  // Never outlives a test that failed before killing it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 4;
  auto a = analyzed("driven");
  auto b = analyzed("drilled");
  a->export_to(argv[2]);
  b->export_to(argv[3]);
  const char ready = 'r';
  if (write(3, &ready, 1) != 1) return 3;
  close(3);
  for (;;) {
    a->export_to(argv[1]);
    b->export_to(argv[1]);
  }
}
