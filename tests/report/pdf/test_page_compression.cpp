// The PDF's pages compressed at zlib's fastest level, and nothing else in
// the program made to change its level: zlib streams begun outside the
// writer, or on another thread while it writes, keep the level they ask for.
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "report/page_compression.h"
#include "report/pdf.h"
#include "support/files.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

// zlib's header of what deflateInit starts at level: its second byte
// carries the level's class (fastest 0x01, default 0x9C, best 0xDA).
std::string header_of(int level) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, level), Z_OK);
  unsigned char in[] = "some text, some text, some text";
  unsigned char out[256];
  z.next_in = in;
  z.avail_in = sizeof(in);
  z.next_out = out;
  z.avail_out = sizeof(out);
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  deflateEnd(&z);
  return std::string(reinterpret_cast<char*>(out), 2);
}

const std::string FASTEST("\x78\x01", 2);
const std::string DEFAULT("\x78\x9c", 2);
const std::string BEST("\x78\xda", 2);

TEST(PageCompression, OnlyTheWritersThreadInsideItsScopeIsFastest) {
  EXPECT_EQ(header_of(Z_DEFAULT_COMPRESSION), DEFAULT);
  EXPECT_EQ(header_of(Z_BEST_COMPRESSION), BEST);
  {
    const FastPageCompression fast;
    EXPECT_EQ(header_of(Z_DEFAULT_COMPRESSION), FASTEST);
    EXPECT_EQ(header_of(Z_BEST_COMPRESSION), FASTEST);
    std::string elsewhere;
    std::thread([&] { elsewhere = header_of(Z_BEST_COMPRESSION); }).join();
    EXPECT_EQ(elsewhere, BEST);
    {
      const FastPageCompression nested;
    }
    EXPECT_TRUE(FastPageCompression::active());
  }
  EXPECT_FALSE(FastPageCompression::active());
  EXPECT_EQ(header_of(Z_DEFAULT_COMPRESSION), DEFAULT);
}

TEST(PageCompression, ThePdfsStreamsAreWrittenAtTheFastestLevel) {
  tarvex::testing::qt_app();
  tarvex::testing::ScratchFolder dir;
  Table table{"Values", {"Depth (m)", "Force (kN)"}, {}};
  for (int r = 0; r < 200; ++r)
    table.rows.push_back({Num{double(r), std::to_string(r)}, Num{2.0 * r, std::to_string(2 * r)}});
  const Document report = {{"section-1", "Results", {Paragraph{"Values."}, table}}};
  const auto pdf = dir / "r.pdf";
  export_pdf(report, pdf, "T");
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, int> headers;  // zlib headers of the streams
  for (std::size_t at = bytes.find("stream\n"); at != std::string::npos;
       at = bytes.find("stream\n", at + 1)) {
    if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) continue;
    const std::string head = bytes.substr(at + 7, 2);
    if (head[0] == '\x78') ++headers[head];
  }
  EXPECT_GE(headers[FASTEST], 4);  // pages, fonts and their maps
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_FALSE(FastPageCompression::active());
}

}  // namespace
}  // namespace tarvex::report
