// What the process can still take: the machine's free memory, its control
// groups and its address-space limit, each read from the system's own text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "support/address_space.h"
#include "support/files.h"

using namespace tarvex::base;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
constexpr std::uint64_t GB = std::uint64_t{1} << 30;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace

TEST(MemoryBudget, MeminfoGivesWhatIsAvailableWithTheFreeSwap) {
  const std::string head = "MemTotal:       24000000 kB\nMemFree:          500000 kB\n";
  EXPECT_EQ(meminfo_available(head + "MemAvailable:   16000000 kB\nSwapTotal: 0 kB\n"),
            16000000ull * 1024);
  EXPECT_EQ(meminfo_available(head + "MemAvailable: 1000 kB\nSwapFree:  2000 kB\n"),
            3000ull * 1024);
  // A kernel too old to tell: nothing is known.
  EXPECT_EQ(meminfo_available(head), std::nullopt);
  EXPECT_EQ(meminfo_available(""), std::nullopt);
}

TEST(MemoryBudget, ControlGroupFoldersRunFromTheGroupUpToItsMount) {
  struct Case {
    const char* what;
    std::string cgroup;
    std::string mountinfo;
    std::vector<fs::path> folders;
  };
  const std::string v1_mount =
      "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
      "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
      "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  const Case cases[] = {
      {"v1 memory beside a v2 hierarchy without limits",
       "8:pids:/\n4:memory:/jobs/abc\n1:cpu:/\n0::/\n",
       v1_mount,
       {"/sys/fs/cgroup/memory/jobs/abc", "/sys/fs/cgroup/memory/jobs", "/sys/fs/cgroup/memory",
        "/sys/fs/cgroup/unified"}},
      {"v2 only, nested",
       "0::/user.slice/session-2.scope\n",
       "29 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n",
       {"/sys/fs/cgroup/user.slice/session-2.scope", "/sys/fs/cgroup/user.slice",
        "/sys/fs/cgroup"}},
      {"a container that mounts its own group as the root",
       "5:memory,hugetlb:/docker/77\n",
       "40 30 0:35 /docker/77 /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory,hugetlb\n",
       {"/sys/fs/cgroup/memory"}},
      {"a mount point with a blank, escaped",
       "0::/a\n",
       "29 23 0:26 / /mnt/cg\\040two rw - cgroup2 cgroup2 rw\n",
       {"/mnt/cg two/a", "/mnt/cg two"}},
      {"no memory hierarchy mounted",
       "4:memory:/x\n",
       "33 32 0:30 / /proc rw - proc proc rw\n",
       {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(memory_cgroup_folders(c.cgroup, c.mountinfo), c.folders) << c.what;
}

TEST(MemoryBudget, ControlGroupHeadroomIsTheLimitLessWhatCannotBeDropped) {
  tarvex::testing::ScratchFolder scratch;
  const fs::path root = scratch.path();
  // v2 with a limit: 1 GB less (300 MB held, 100 MB of it droppable cache).
  write(root / "v2/memory.max", std::to_string(GB) + "\n");
  write(root / "v2/memory.current", std::to_string(300 * MB) + "\n");
  write(root / "v2/memory.stat", "anon 1\nfile 2\ninactive_anon 3\ninactive_file " +
                                     std::to_string(100 * MB) + "\nactive_file 4\n");
  EXPECT_EQ(cgroup_headroom(root / "v2"), GB - 200 * MB);
  // v2 without one.
  write(root / "v2max/memory.max", "max\n");
  write(root / "v2max/memory.current", "12345\n");
  EXPECT_EQ(cgroup_headroom(root / "v2max"), std::nullopt);
  // v1 unlimited shows the largest page-aligned value.
  write(root / "v1free/memory.limit_in_bytes", "9223372036854771712\n");
  write(root / "v1free/memory.usage_in_bytes", "22666076160\n");
  EXPECT_EQ(cgroup_headroom(root / "v1free"), std::nullopt);
  // v1 with a limit counts the hierarchy's inactive file cache.
  write(root / "v1/memory.limit_in_bytes", std::to_string(2 * GB) + "\n");
  write(root / "v1/memory.usage_in_bytes", std::to_string(GB) + "\n");
  write(root / "v1/memory.stat",
        "inactive_file 1\ntotal_inactive_file " + std::to_string(512 * MB) + "\n");
  EXPECT_EQ(cgroup_headroom(root / "v1"), GB + 512 * MB);
  // A group over its limit has nothing left, never a wrapped-around lot.
  write(root / "full/memory.max", std::to_string(100 * MB));
  write(root / "full/memory.current", std::to_string(150 * MB));
  EXPECT_EQ(cgroup_headroom(root / "full"), 0u);
  // A folder of no memory controller.
  EXPECT_EQ(cgroup_headroom(root / "missing"), std::nullopt);
}

TEST(MemoryBudget, AnAddressSpaceLimitBoundsWhatIsAvailable) {
  const std::uint64_t free = available_memory();
  ASSERT_GT(free, 64 * MB);
  tarvex::testing::cap_address_space(64 * MB);
  const std::uint64_t capped = available_memory();
  tarvex::testing::lift_address_space_cap();
  // The cap counts the address space in kB, this reading in pages.
  EXPECT_LE(capped, 64 * MB + MB);
  EXPECT_GT(capped, 32 * MB);
  EXPECT_GE(available_memory(), capped);
}

TEST(MemoryBudget, AnOverrideAnswersOnEveryCallWhileItLives) {
  {
    const AvailableMemoryOverride small(5 * MB);
    EXPECT_EQ(available_memory(), 5 * MB);
    EXPECT_EQ(available_memory(), 5 * MB);
  }
  EXPECT_GT(available_memory(), 5 * MB);
}

TEST(MemoryBudget, SizesReadAsASentenceNamesThem) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "1 MB"},  // never "0 MB" for work that needs something
      {850 * MB, "850 MB"},
      {GB - 1, "1.0 GB"},  // 1024 MB once rounded
      {GB, "1.0 GB"},
      {3 * GB / 2, "1.5 GB"},
      {GB * 994 / 100, "9.9 GB"},
      {GB * 997 / 100, "10 GB"},  // not "10.0 GB"
      {19 * GB + GB / 3, "19 GB"},
      {87 * GB + GB * 7 / 10, "88 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(memory_text(c.bytes), c.text) << c.bytes;
}
