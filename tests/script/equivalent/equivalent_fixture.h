#pragma once
// Lines compared with what a case expects, where an expected line ending in
// " ..." gives only the beginning (the long add line of a soil material).
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarvex::testing {

inline void expect_lines(const std::vector<std::string>& got,
                         const std::vector<std::string>& want) {
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::string& w = want[i];
    if (w.size() > 4 && w.ends_with(" ...")) {
      EXPECT_TRUE(got[i].starts_with(w.substr(0, w.size() - 3))) << got[i];
    } else {
      EXPECT_EQ(got[i], w);
    }
  }
}

}  // namespace tarvex::testing
