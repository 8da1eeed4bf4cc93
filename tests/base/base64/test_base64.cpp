#include <string>

#include <gtest/gtest.h>

#include "base/base64.h"

namespace tarvex::base {
namespace {

TEST(Base64, TheVectorsOfRfc4648) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64_encode(bytes), text);
    EXPECT_EQ(base64_decode(text), std::string(bytes)) << text;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (std::size_t cut = 0; cut < 4; ++cut) {  // each padding length
    const std::string bytes = all.substr(cut);
    const std::string text = base64_encode(bytes);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(base64_decode(text), bytes);
  }
  EXPECT_EQ(base64_encode(std::string("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64, OnlyCanonicalTextIsRead) {
  const char* const refused[] = {
      "Zg",              // padding left out
      "Zg=",             // length not a multiple of 4
      "Z===",            // three padding characters
      "Zg==Zg==",        // padding inside
      "=Zg=",            //
      "Zh==",            // padding hides set bits: only "Zg==" reads "f"
      "Zm9=",            // "Zm8=" reads "fo"
      "Zm9v\n",          // a line break
      "Zm 9v",           // a blank
      "Zm-_",            // the URL alphabet
      "Zm9v\xC3\xA9==",  // a non-ASCII character
  };
  for (const char* text : refused) EXPECT_EQ(base64_decode(text), std::nullopt) << text;
}

}  // namespace
}  // namespace tarvex::base
