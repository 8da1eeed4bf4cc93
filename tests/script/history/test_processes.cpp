#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "history_fixture.h"

namespace {

using tarvex::base::Json;
using tarvex::testing::HistoryTest;
using tarvex::testing::read_bytes;
namespace history = tarvex::script::history;

std::string numbered(const char* word, int i) {
  std::string digits = std::to_string(i);
  return word + std::string(4 - digits.size(), '0') + digits;
}

// Four processes append 2,000 entries each while their trims replace the
// file under the others. The limits are lowered so that a trim runs about
// every 40 appends and keeps the last 1,600 lines, so the final file spans
// some 40 trims. Every line must be a whole entry, and each process's
// entries must be a gapless run up to its last: a trim may drop only the
// oldest lines, never an entry appended while it ran.
TEST_F(HistoryTest, FourProcessesAppendWhileTrimsRun) {
  constexpr int CHILDREN = 4;
  constexpr int EACH = 2000;
  constexpr std::size_t KEPT = 1600;
  history::record(numbered("entry ", 0), "child0", true, numbered("reply ", 0));
  const std::size_t line = read_bytes(history()).size() + 2;  // a child's id may be longer
  std::filesystem::remove(history());
  history::trim_limits() = {(KEPT + 40) * line, KEPT};
  std::vector<pid_t> children;
  for (int c = 0; c < CHILDREN; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < EACH; ++i)
        history::record(numbered("entry ", i), "child" + std::to_string(c), true,
                        numbered("reply ", i));
      ::_exit(0);  // no destructors: the scratch folder belongs to the parent
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string file = read_bytes(history());
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.back(), '\n');
  std::map<std::string, std::vector<int>> seen;  // source -> entry numbers in file order
  std::size_t lines = 0;
  std::size_t start = 0;
  for (std::size_t nl; (nl = file.find('\n', start)) != std::string::npos; start = nl + 1) {
    ++lines;
    const std::string line = file.substr(start, nl - start);
    Json rec;
    ASSERT_NO_THROW(rec = tarvex::base::read_json(line)) << line;
    ASSERT_EQ(rec.size(), 6u) << line;
    const std::string cmd = rec["cmd"].get<std::string>();
    ASSERT_EQ(cmd.rfind("entry ", 0), 0u) << line;
    const int number = std::stoi(cmd.substr(6));
    EXPECT_EQ(rec["out"], numbered("reply ", number)) << line;
    seen[rec["src"].get<std::string>()].push_back(number);
  }
  // The last append left the file within the limit, or trimmed it.
  EXPECT_TRUE(file.size() <= history::trim_limits().max_bytes || lines == KEPT)
      << file.size() << " bytes, " << lines;
  ASSERT_FALSE(seen.empty());
  for (const auto& [source, numbers] : seen) {
    EXPECT_EQ(numbers.back(), EACH - 1) << source;
    for (std::size_t k = 1; k < numbers.size(); ++k)
      ASSERT_EQ(numbers[k], numbers[k - 1] + 1)
          << source << " lost entries after " << numbers[k - 1];
  }
}

}  // namespace
