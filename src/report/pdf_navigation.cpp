#include "report/pdf_navigation.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "report/atomic_output.h"
#include "report/outline_module/pdf_outline_abi.h"

namespace tarvex::report {

namespace {

constexpr char MODULE_NAME[] = "libtarvex_pdf_outline.so";

// The folder the module is opened from: ../lib/tarvex from the running
// program's folder, written without the "..". Empty when the program's own
// path cannot be read.
std::filesystem::path module_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path() / ".." / "lib" / "tarvex").lexically_normal();
}

struct ModuleEntry {
  TarvexWriteWithOutline write = nullptr;
  TarvexJoinWithOutline join = nullptr;
  std::string missing;  // the sentence for the user when write is null
};

// The module's entry, opened once, from the one place fixed relative to the
// running program: ../lib/tarvex from its folder. The build puts the module
// there too (build/lib/tarvex beside build/src and build/tests), so the
// built programs and the test programs find it by the same rule. No other
// place is tried: a module is code, and a folder that someone else can write
// must never supply it.
const ModuleEntry& module_entry() {
  static const ModuleEntry entry = []() -> ModuleEntry {
    const std::filesystem::path folder = module_folder();
    std::string reason;
    if (!folder.empty()) {
      const std::string place = (folder / MODULE_NAME).native();
      std::error_code ec;
      if (std::filesystem::exists(place, ec)) {
        if (void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
          void* found = ::dlsym(module, TARVEX_WRITE_WITH_OUTLINE);
          void* join = ::dlsym(module, TARVEX_JOIN_WITH_OUTLINE);
          if (found && join)
            return {reinterpret_cast<TarvexWriteWithOutline>(found),
                    reinterpret_cast<TarvexJoinWithOutline>(join), {}};
        }
        const char* why = ::dlerror();
        reason = why ? why : "";
      }
    }
    std::string message = std::string("The PDF report is written without its outline and links: ") +
                          MODULE_NAME + " could not be opened";
    if (!folder.empty()) message += " from " + folder.native();
    message += reason.empty() ? "." : ": " + reason + ".";
    return {nullptr, nullptr, message};
  }();
  return entry;
}

TarvexWriteWithOutline outline_entry() {
  const ModuleEntry& entry = module_entry();
  if (!entry.write) {
    static const bool logged = [&] {
      qCWarning(report_log).noquote() << QString::fromStdString(entry.missing);
      return true;
    }();
    (void)logged;
  }
  return entry.write;
}

// Appends to a descriptor at its end, every write checked; the first
// failure is kept for the caller to raise (never thrown through the module).
struct Output {
  int fd;
  off_t end;
  std::exception_ptr failure;
};

int append_out(void* context, const unsigned char* data, size_t size) {
  auto& out = *static_cast<Output*>(context);
  try {
    while (size > 0) {
      const ssize_t put = ::pwrite(out.fd, data, size, out.end);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw base::SystemCallError(errno);
      if (put == 0) throw base::SystemCallError(EIO);
      data += put;
      size -= std::size_t(put);
      out.end += put;
    }
    return 0;
  } catch (...) {
    out.failure = std::current_exception();
    return 1;
  }
}

}  // namespace

std::optional<std::string> navigation_unavailable() {
  const ModuleEntry& entry = module_entry();
  if (entry.write) return std::nullopt;
  return entry.missing;
}

int PageSplit::writer(int page) const {
  if (writers == 1) return 0;
  if (front > 0) return page < front ? 0 : 1 + (page - front) / PDF_PAGE_RUN % (writers - 1);
  return page / PDF_PAGE_RUN % writers;
}

int PageSplit::next_page(int page, int k) const {
  // A writer's next page is at most a run of each other writer away.
  for (int p = std::max(page + 1, 0); p < pages; ++p)
    if (writer(p) == k) return p;
  return pages;
}

PageSplit pdf_page_split(int pages, int front) {
  PageSplit split{std::max(pages, 1), std::clamp(front, 0, std::max(pages, 1)), 1};
  if (split.pages <= PDF_PAGE_RUN) {
    split.front = 0;
    return split;
  }
  const int body = split.pages - split.front;
  const int body_writers = std::clamp((body + PDF_PAGE_RUN - 1) / PDF_PAGE_RUN, 1, PDF_MOST_WRITERS);
  split.writers = body == 0 ? 1 : body_writers + (split.front > 0 ? 1 : 0);
  if (body == 0) split.front = 0;
  return split;
}

bool pages_can_be_joined() { return module_entry().join != nullptr; }

namespace {

// The navigation as the module takes it; borrows navigation's texts.
struct ModuleNavigation {
  std::vector<TarvexOutlineEntry> entries;
  std::vector<TarvexOutlineLink> links;

  explicit ModuleNavigation(const Navigation& navigation) {
    entries.reserve(navigation.outline.size());
    for (const OutlineEntry& e : navigation.outline)
      entries.push_back({e.level, e.title.c_str(), e.name.c_str(), e.page, e.top});
    links.reserve(navigation.links.size());
    for (const ContentsLink& l : navigation.links)
      links.push_back(
          {l.page, l.area.left(), l.area.top(), l.area.right(), l.area.bottom(), l.entry});
  }
};

void raise_result(int result, const Output& out, const char* error) {
  if (out.failure) std::rethrow_exception(out.failure);
  if (result == TARVEX_OUTLINE_NO_MEMORY) throw std::bad_alloc();
  if (result != TARVEX_OUTLINE_DONE)
    throw InputError(std::string("The PDF could not be written: ") + error);
}

}  // namespace

void add_navigation(int pdf, const Navigation& navigation) {
  const TarvexWriteWithOutline entry = outline_entry();
  if (!entry) return;
  struct stat st {};
  if (::fstat(pdf, &st) != 0) throw base::SystemCallError(errno);
  Output out{pdf, st.st_size, nullptr};
  const ModuleNavigation nav(navigation);
  char error[512] = {};
  const int result = entry(pdf, nav.entries.data(), nav.entries.size(), nav.links.data(),
                           nav.links.size(), append_out, &out, error, sizeof error);
  raise_result(result, out, error);
}

void join_pages(const std::vector<int>& parts, int pdf, const Navigation& navigation) {
  const TarvexJoinWithOutline join = module_entry().join;
  if (!join) throw std::logic_error("join_pages without the outline module");
  const PageSplit& split = navigation.split;
  std::vector<int> page_parts;
  page_parts.reserve(std::size_t(split.pages));
  for (int page = 0; page < split.pages; ++page) page_parts.push_back(split.writer(page));
  Output out{pdf, 0, nullptr};
  const ModuleNavigation nav(navigation);
  char error[512] = {};
  const int result = join(parts.data(), parts.size(), page_parts.data(), page_parts.size(),
                          nav.entries.data(), nav.entries.size(), nav.links.data(),
                          nav.links.size(), append_out, &out, error, sizeof error);
  raise_result(result, out, error);
}

}  // namespace tarvex::report
