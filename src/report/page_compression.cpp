#include "report/page_compression.h"

#include <zlib.h>

namespace tarvex::report {

namespace {

thread_local bool fast = false;

}  // namespace

FastPageCompression::FastPageCompression() : was_(fast) { fast = true; }
FastPageCompression::~FastPageCompression() { fast = was_; }
bool FastPageCompression::active() { return fast; }

}  // namespace tarvex::report

// zlib's deflateInit_ is deflateInit2_ with these window and memory levels
// and the default strategy.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int stream_size) {
  if (tarvex::report::FastPageCompression::active()) level = Z_BEST_SPEED;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                       stream_size);
}
