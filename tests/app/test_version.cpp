#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string run(const std::string& args, int& status) {
  std::string cmd = std::string(TARVEX_CLI) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  status = pclose(pipe);
  return out;
}

TEST(CliVersion, PrintsProductAndVersion) {
  int status = -1;
  EXPECT_EQ(run("--version", status), "Tarvex 1.0.8\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
