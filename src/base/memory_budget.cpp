#include "base/memory_budget.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>

#include "base/numtext.h"

namespace tarvex::base {

namespace {

constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();
// A cgroup v1 group without a limit shows the largest page-aligned signed
// value; anything from 2^62 on is no limit a machine has.
constexpr std::uint64_t UNLIMITED_FROM = std::uint64_t{1} << 62;
constexpr std::uint64_t MB = std::uint64_t{1} << 20;
constexpr std::uint64_t GB = std::uint64_t{1} << 30;
// The system files read here are small; mountinfo grows with the mounts.
constexpr std::size_t MAX_SYSTEM_FILE = 4'000'000;

std::atomic<std::uint64_t> g_override{NO_LIMIT};
std::atomic<bool> g_overridden{false};

// A file of /proc or /sys, read whole (their sizes show as 0); none when it
// cannot be read.
std::optional<std::string> system_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > MAX_SYSTEM_FILE) {
      ::close(fd);
      if (n < 0) return std::nullopt;
      return text;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<std::uint64_t> whole_number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// The number of a file that holds one ("max" and anything else: none).
std::optional<std::uint64_t> number_file(const std::filesystem::path& path) {
  const std::optional<std::string> text = system_file(path);
  if (!text) return std::nullopt;
  return whole_number(*text);
}

// The value after "<key>" at the start of a line of text ("MemAvailable:",
// "inactive_file ").
std::optional<std::uint64_t> keyed_value(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with(key)) return whole_number(line.substr(key.size()));
    at = end + 1;
  }
  return std::nullopt;
}

std::vector<std::string_view> fields(std::string_view line, char separator) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = line.find(separator, at);
    if (end == std::string_view::npos) {
      out.push_back(line.substr(at));
      return out;
    }
    out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::string_view line : fields(text, '\n'))
    if (!line.empty()) out.push_back(line);
  return out;
}

// A path of mountinfo, whose blanks and backslashes stand as octal escapes
// ("\040").
std::string without_escapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string_view digits = text.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

struct Mount {
  std::string root;   // the folder of the hierarchy that is mounted
  std::string point;  // where
};

// The mount of the v1 memory hierarchy (v2: the cgroup2 hierarchy).
std::optional<Mount> hierarchy_mount(std::string_view mountinfo, bool v2) {
  for (std::string_view line : lines_of(mountinfo)) {
    const std::size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> before = fields(line.substr(0, dash), ' ');
    const std::vector<std::string_view> after = fields(line.substr(dash + 3), ' ');
    if (before.size() < 5 || after.size() < 3) continue;
    bool match = false;
    if (v2) {
      match = after[0] == "cgroup2";
    } else if (after[0] == "cgroup") {
      for (std::string_view option : fields(after[2], ',')) match = match || option == "memory";
    }
    if (match) return Mount{without_escapes(before[3]), without_escapes(before[4])};
  }
  return std::nullopt;
}

// The folder of group path under its mount, then each ancestor up to the
// mount point.
void add_folders(std::vector<std::filesystem::path>& out, const Mount& mount,
                 std::string_view group) {
  std::string relative(group);
  if (mount.root != "/" && relative.starts_with(mount.root) &&
      (relative.size() == mount.root.size() || relative[mount.root.size()] == '/'))
    relative.erase(0, mount.root.size());
  const std::filesystem::path point(mount.point);
  std::filesystem::path folder = point;
  for (std::string_view part : fields(relative, '/')) {
    if (part.empty() || part == "." || part == "..") continue;
    folder /= std::string(part);
  }
  for (;;) {
    out.push_back(folder);
    if (folder == point || !folder.has_relative_path() || folder.parent_path() == folder) return;
    folder = folder.parent_path();
  }
}

std::uint64_t address_space_headroom() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NO_LIMIT;
  const std::optional<std::string> statm = system_file("/proc/self/statm");
  const std::optional<std::uint64_t> pages = statm ? whole_number(*statm) : std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (!pages || page <= 0) return NO_LIMIT;
  const std::uint64_t used = *pages * static_cast<std::uint64_t>(page);
  const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
  return cap > used ? cap - used : 0;
}

}  // namespace

std::optional<std::uint64_t> meminfo_available(std::string_view meminfo) {
  const std::optional<std::uint64_t> available = keyed_value(meminfo, "MemAvailable:");
  if (!available) return std::nullopt;
  // Both in kB.
  return (*available + keyed_value(meminfo, "SwapFree:").value_or(0)) * 1024;
}

std::vector<std::filesystem::path> memory_cgroup_folders(std::string_view cgroup_text,
                                                         std::string_view mountinfo) {
  std::vector<std::filesystem::path> out;
  for (std::string_view line : lines_of(cgroup_text)) {
    // "<id>:<controllers>:<path>"; the path may hold ':' itself.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view group = line.substr(second + 1);
    bool memory = false;
    for (std::string_view c : fields(controllers, ',')) memory = memory || c == "memory";
    const bool v2 = id == "0" && controllers.empty();
    if (!memory && !v2) continue;
    if (const std::optional<Mount> mount = hierarchy_mount(mountinfo, v2))
      add_folders(out, *mount, group);
  }
  return out;
}

std::optional<std::uint64_t> cgroup_headroom(const std::filesystem::path& folder) {
  const bool v2 = std::filesystem::exists(folder / "memory.max");
  // v2 writes "max" for no limit, v1 a value no machine has.
  const std::uint64_t limit =
      number_file(folder / (v2 ? "memory.max" : "memory.limit_in_bytes")).value_or(NO_LIMIT);
  if (limit >= UNLIMITED_FROM) return std::nullopt;
  const std::uint64_t usage =
      number_file(folder / (v2 ? "memory.current" : "memory.usage_in_bytes")).value_or(0);
  std::uint64_t cache = 0;
  if (const std::optional<std::string> stat = system_file(folder / "memory.stat"))
    cache = keyed_value(*stat, v2 ? "inactive_file " : "total_inactive_file ").value_or(0);
  const std::uint64_t held = usage > cache ? usage - cache : 0;
  return limit > held ? limit - held : 0;
}

std::uint64_t available_memory() { return memory_room().bytes; }

MemoryRoom memory_room() {
  if (g_overridden.load()) return {g_override.load(), MemoryBound::machine};
  MemoryRoom room{NO_LIMIT, MemoryBound::machine};
  const auto least = [&room](std::uint64_t bytes, MemoryBound bound) {
    if (bytes < room.bytes) room = {bytes, bound};
  };
  if (const std::optional<std::string> meminfo = system_file("/proc/meminfo"))
    least(meminfo_available(*meminfo).value_or(NO_LIMIT), MemoryBound::machine);
  const std::optional<std::string> groups = system_file("/proc/self/cgroup");
  const std::optional<std::string> mounts = system_file("/proc/self/mountinfo");
  if (groups && mounts)
    for (const std::filesystem::path& folder : memory_cgroup_folders(*groups, *mounts))
      least(cgroup_headroom(folder).value_or(NO_LIMIT), MemoryBound::control_group);
  least(address_space_headroom(), MemoryBound::address_space);
  return room;
}

std::string room_text(const MemoryRoom& room) {
  if (room.bound == MemoryBound::machine)
    return "the machine has " + memory_text(room.bytes) + " free";
  return "this session may use " + memory_text(room.bytes);
}

AvailableMemoryOverride::AvailableMemoryOverride(std::uint64_t bytes) {
  g_override.store(bytes);
  g_overridden.store(true);
}

AvailableMemoryOverride::~AvailableMemoryOverride() {
  g_overridden.store(false);
  g_override.store(NO_LIMIT);
}

std::string memory_text(std::uint64_t bytes) {
  const std::uint64_t megabytes = std::max<std::uint64_t>(1, (bytes + MB / 2) / MB);
  if (megabytes < 1024) return integer_text(static_cast<long long>(megabytes)) + " MB";
  const double gigabytes = static_cast<double>(bytes) / static_cast<double>(GB);
  return format_f(gigabytes, gigabytes < 9.95 ? 1 : 0) + " GB";
}

}  // namespace tarvex::base
