#pragma once
// What memory this process can still take. On Linux an allocation rarely
// fails: past what the machine, its control group or an address-space limit
// allows, the system ends a process instead. Work whose size is known in
// advance (an analysis, a report) is measured against available_memory()
// before it starts, so that it is refused with a sentence rather than
// killed with the user's session.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::base {

// Bytes this process can still take: the least of
// - MemAvailable plus SwapFree of /proc/meminfo (what the machine can give
//   before the out-of-memory killer runs);
// - for each memory control group of this process and each of its
//   ancestors, its limit less the memory it holds beyond its inactive file
//   cache (cgroup v2: memory.max, memory.current, memory.stat inactive_file;
//   v1: memory.limit_in_bytes, memory.usage_in_bytes, memory.stat
//   total_inactive_file);
// - the address-space limit (RLIMIT_AS) less the address space in use.
// A source that cannot be read counts as no limit; none at all gives
// UINT64_MAX. Any thread; reads the files afresh on every call.
std::uint64_t available_memory();

// What binds available_memory(): the machine's free memory, a memory control
// group's limit or the address-space limit.
enum class MemoryBound { machine, control_group, address_space };
struct MemoryRoom {
  std::uint64_t bytes = 0;  // as available_memory() answers
  MemoryBound bound = MemoryBound::machine;
};
// available_memory() with what binds it (the machine under an override).
MemoryRoom memory_room();
// How a refusal names the room: "the machine has 14 GB free", or for a limit
// of this session (a control group, an address-space cap) "this session may
// use 910 MB".
std::string room_text(const MemoryRoom& room);

// While one lives, available_memory() answers `bytes` instead, on every
// thread: tests give a process a small machine. They do not nest.
class AvailableMemoryOverride {
 public:
  explicit AvailableMemoryOverride(std::uint64_t bytes);
  ~AvailableMemoryOverride();
  AvailableMemoryOverride(const AvailableMemoryOverride&) = delete;
  AvailableMemoryOverride& operator=(const AvailableMemoryOverride&) = delete;
};

// A size as a sentence names it, in binary units: "850 MB" below 1 GB (at
// least "1 MB"), "1.5 GB" below 10 GB, "19 GB" from there on.
std::string memory_text(std::uint64_t bytes);

// The pieces of available_memory(), for its tests.

// MemAvailable plus SwapFree of a /proc/meminfo text, in bytes; none
// without MemAvailable.
std::optional<std::uint64_t> meminfo_available(std::string_view meminfo);

// The folders of this process's memory control groups, from the texts of
// /proc/self/cgroup and /proc/self/mountinfo: the group's own folder first,
// then each ancestor up to the mount point of its hierarchy (v1 "memory"
// controller lines and the v2 "0::" line, each where its hierarchy is
// mounted).
std::vector<std::filesystem::path> memory_cgroup_folders(std::string_view cgroup_text,
                                                         std::string_view mountinfo);

// What the control group of one folder can still give, in bytes: none when
// the folder sets no limit (or holds no limit file).
std::optional<std::uint64_t> cgroup_headroom(const std::filesystem::path& folder);

}  // namespace tarvex::base
