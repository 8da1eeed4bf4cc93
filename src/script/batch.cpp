#include "script/batch.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "base/ascii.h"
#include "base/delimited.h"
#include "base/errors.h"
#include "base/failure_report.h"
#include "base/files.h"
#include "base/memory_budget.h"
#include "base/numtext.h"
#include "base/text_lines.h"
#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/result_size.h"
#include "engine/checks/checks.h"
#include "model/reader.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/capacity_part.h"
#include "script/failures.h"
#include "script/scanner.h"

namespace tarvex::script {

using base::Json;

namespace {

// The memory that files analysed side by side share: a file whose result
// does not fit beside those under way waits for them to finish, and only a
// file that does not fit alone is refused. What the files under way hold is
// counted twice while they grow (in what they claimed and in what the
// system has left): that costs waiting, never a refusal.
class MemoryShare {
 public:
  // What one file holds of the share until it is destroyed.
  class Claim {
   public:
    Claim(MemoryShare& share, std::uint64_t bytes) : share_(&share), bytes_(bytes) {}
    Claim(Claim&& other) noexcept
        : share_(std::exchange(other.share_, nullptr)), bytes_(other.bytes_) {}
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    Claim& operator=(Claim&&) = delete;
    ~Claim() {
      if (share_ != nullptr) share_->leave(bytes_);
    }

   private:
    MemoryShare* share_;
    std::uint64_t bytes_;
  };

  // Waits until a result of size, kept as rows, fits. Throws AnalysisError
  // with the refusal when it cannot fit even alone, AnalysisCancelled when
  // cancel answers true while it waits.
  Claim enter(const engine::ResultSize& size, const engine::CancelFn& cancel) {
    // How often a waiting file looks at cancel.
    constexpr std::chrono::milliseconds LOOK(50);
    const std::uint64_t needed = size.needed(engine::ResultUse::rows);
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      const base::MemoryRoom room = base::memory_room();
      const std::uint64_t available = room.bytes;
      if (files_ == 0 && needed > available)
        throw AnalysisError(engine::oversized_text(size, engine::ResultUse::rows, room));
      if (files_ == 0 || (claimed_ <= available && needed <= available - claimed_)) break;
      freed_.wait_for(hold, LOOK);
      if (cancel && cancel()) throw AnalysisCancelled();
    }
    claimed_ += needed;
    ++files_;
    return Claim(*this, needed);
  }

 private:
  void leave(std::uint64_t bytes) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      claimed_ -= bytes;
      --files_;
    }
    freed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t claimed_ = 0;
  std::size_t files_ = 0;
};

// A status is one line: a table row and a CSV cell hold it whole.
std::string first_line(std::string_view text) {
  const std::vector<std::string_view> lines = base::split_lines(text);
  return lines.empty() ? std::string() : std::string(lines.front());
}

Json optional_number(const std::optional<double>& x) { return x ? Json(*x) : Json(nullptr); }

// printf's %g with six digits; empty for none.
std::string number_cell(const Json& x) {
  return x.is_null() ? "" : base::format_g(x.get<double>(), 6);
}

// "{kind}: {message}" of a failure outside the ones run_one names itself.
std::string failure_status(const std::exception_ptr& failure) {
  std::string text;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    text = std::string("MemoryError: ") + NOT_ENOUGH_MEMORY;
  } catch (const Error& e) {
    text = std::string(e.kind()) + ": " + e.what();
  } catch (...) {
    try {
      text = family_text(failure);
    } catch (...) {
      const base::FailureText f = base::describe_failure(failure);
      text = f.kind + ": " + f.message;
    }
  }
  return first_line(text);
}

// The capacity profile the row summarises: the reference method when the
// result has it, else the first. Of a name seen twice the last profile counts,
// at the place of its first.
const Json* summarised_profile(const Json& profiles, const std::string& reference) {
  std::vector<std::pair<std::string, const Json*>> named;
  for (const Json& profile : profiles) {
    const std::string name = profile.at("method").get<std::string>();
    auto same =
        std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == name; });
    if (same != named.end()) same->second = &profile;
    else named.emplace_back(name, &profile);
  }
  if (named.empty()) return nullptr;
  for (const auto& [name, profile] : named)
    if (name == reference) return profile;
  return named.front().second;
}

// ".tvxp" in any letter case; the part from the name's last dot, where
// leading dots do not count as one.
bool project_suffix(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  if (name.find_first_not_of('.') >= dot) return false;
  return base::ascii_lower(name.substr(dot)) == ".tvxp";
}

// The reader's failure as the sentence the status shows.
std::string open_failure(const std::string& path) {
  const std::exception_ptr worded = base::read_error(path, std::current_exception());
  try {
    std::rethrow_exception(worded);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "?";
  }
}

// The analysis error's status and notes: its lines that are not blank.
void analysis_failure(SummaryRow& row, const std::string& message) {
  for (std::string_view line : base::split_lines(message))
    if (!base::trim_space(line).empty()) row.notes.emplace_back(line);
  row.status = "Analysis error: " + (row.notes.empty() ? std::string("?") : row.notes.front());
}

// Steps from the suffix test to the summary; failures leave for run_one.
void analyze_into(SummaryRow& row, const engine::CancelFn& cancel, MemoryShare* share) {
  if (!project_suffix(row.file)) {
    row.status = STATUS_UNSUPPORTED;
    return;
  }

  Json project;
  try {
    project = model::load_project(row.path);
  } catch (const SystemError&) {
    row.status = "Cannot open: " + first_line(open_failure(row.path));
    return;
  } catch (const InputError&) {
    row.status = "Cannot open: " + first_line(open_failure(row.path));
    return;
  } catch (const std::system_error&) {
    row.status = "Cannot open: " + first_line(open_failure(row.path));
    return;
  }

  const engine::Findings findings = engine::analysis_issues(project);
  if (!findings.empty()) {
    row.status = "Input error: " + first_line(findings.front().message);
    for (const engine::Finding& f : findings) row.notes.push_back(f.message);
    return;
  }

  // The summary reads no row array: the rows need not become a tree. The
  // claim outlives the result, whose memory it stands for.
  std::optional<MemoryShare::Claim> claim;
  const engine::AdmitFn alone = engine::memory_admission(engine::ResultUse::rows);
  bool admitted = false;
  const engine::AdmitFn admit = [&](const engine::ResultSize& size) {
    if (share != nullptr) claim.emplace(share->enter(size, cancel));
    else alone(size);
    admitted = true;
  };
  const auto analyze = [&](const Json& input) {
    return engine::analyze(input, cancel, {}, admit);
  };
  try {
    summarize_result(row, project, analyze(project).outline());
  } catch (const AnalysisError& e) {
    // A failed settlement part keeps the capacity, as a run does; the row
    // still fails.
    const std::optional<Json> capacity = admitted ? capacity_only(project) : std::nullopt;
    if (!capacity) throw;
    const std::string failure = e.what();
    claim.reset();
    try {
      summarize_result(row, project, analyze(*capacity).outline());
    } catch (const AnalysisError&) {
      throw AnalysisError(failure);
    }
    std::vector<std::string> warnings = std::move(row.notes);
    row.notes.clear();
    analysis_failure(row, failure);
    row.notes.emplace_back(KEPT_CAPACITY);
    row.notes.insert(row.notes.end(), warnings.begin(), warnings.end());
  }
}

}  // namespace

void summarize_result(SummaryRow& row, const Json& project, const Json& result) {
  const std::string system = model::display_system(project);
  const double force = model::factor(system, "force");
  const double movement = model::factor(system, "movement");
  row.force_unit = model::unit_label(system, "force");
  row.movement_unit = model::unit_label(system, "movement");
  row.mode = base::text_or(base::child(project, "options"), "mode");

  const std::string reference = base::text_or(base::child(project, "capacity"), "reference");
  if (const Json* profile = summarised_profile(base::child(result, "capacity"), reference)) {
    const Json& tip = profile->at("tip");
    row.method = profile->at("method").get<std::string>();
    row.nominal = model::detail::number_value(tip.at("nominal"), "nominal") * force;
    row.design = model::detail::number_value(tip.at("design"), "design") * force;
  }

  const Json& cases = base::child(result, "cases");
  if (cases.is_array() && !cases.empty()) {
    double largest = 0.0;
    for (const Json& c : cases)
      largest = std::max(
          largest, std::abs(model::detail::number_value(c.at("head_movement"), "head_movement")));
    row.cases = static_cast<long long>(cases.size());
    row.head_movement = largest * movement;
  }

  for (const Json& warning : base::child(result, "warnings"))
    row.notes.push_back(warning.get<std::string>());
  row.status = STATUS_OK;
}

Json row_record(const SummaryRow& row) {
  Json notes = Json::array();
  for (const std::string& n : row.notes) notes.push_back(n);
  return Json{{"file", row.file},
              {"path", row.path},
              {"status", row.status},
              {"method", row.method},
              {"nominal", optional_number(row.nominal)},
              {"design", optional_number(row.design)},
              {"force_unit", row.force_unit},
              {"head_movement", optional_number(row.head_movement)},
              {"movement_unit", row.movement_unit},
              {"cases", row.cases},
              {"seconds", row.seconds},
              {"notes", std::move(notes)}};
}

std::vector<std::string> read_list(std::string_view raw) {
  std::string text;
  if (base::has_utf16_bom(raw)) {
    text = base::decode_utf16_lossy(raw);
  } else {
    const std::string_view body = base::has_utf8_bom(raw) ? raw.substr(3) : raw;
    text = base::utf8_error_offset(body) ? base::decode_windows1252(raw) : std::string(body);
  }
  // Binary files, and UTF-16 without a mark (its zero bytes), end here.
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && c != '\t' && c != '\r' && c != '\n') throw InputError(std::string(BAD_LIST));
  }
  std::vector<std::string> paths;
  for (std::string_view line : base::split_unicode_lines(text)) {
    // A note as in a command file: "# ..." or " # ..." after the path.
    if (const std::optional<std::size_t> note = scan(line).note) line = line.substr(0, *note);
    line = base::trim_space(line);
    if (line.empty()) continue;
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      line = base::trim_space(line.substr(1, line.size() - 2));
    if (line.empty()) continue;
    if (paths.size() == MAX_BATCH_FILES) throw InputError(std::string(TOO_MANY_FILES));
    paths.emplace_back(line);
  }
  return paths;
}

namespace {

SummaryRow run_one_sharing(const std::string& path, const engine::CancelFn& cancel,
                           MemoryShare* share) {
  const auto start = std::chrono::steady_clock::now();
  SummaryRow row;
  try {
    row.path = path;
    row.file = base::file_name_of(path);
    try {
      analyze_into(row, cancel, share);
    } catch (const AnalysisCancelled&) {
      row.status = STATUS_CANCELLED;
    } catch (const AnalysisError& e) {
      analysis_failure(row, e.what());
    } catch (...) {
      row.status = failure_status(std::current_exception());
    }
  } catch (...) {
    // Only memory running out while a status was written lands here.
    row.status = failure_status(std::current_exception());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  row.seconds = base::round_to(elapsed.count(), 2);
  return row;
}

}  // namespace

SummaryRow run_one(const std::string& path, const engine::CancelFn& cancel) {
  return run_one_sharing(path, cancel, nullptr);
}

Json csv_rows(const std::vector<SummaryRow>& rows) {
  Json out = Json::array();
  Json header = Json::array();
  for (std::string_view name : CSV_HEADER) header.push_back(std::string(name));
  out.push_back(std::move(header));
  for (const SummaryRow& row : rows) {
    out.push_back(Json::array(
        {row.file, row.status, row.method, number_cell(optional_number(row.nominal)),
         number_cell(optional_number(row.design)), row.force_unit,
         number_cell(optional_number(row.head_movement)), row.movement_unit,
         row.cases == 0 ? Json("") : Json(row.cases), base::format_f(row.seconds, 2), row.path}));
  }
  return out;
}

std::string csv_text(const Json& rows) {
  std::string out;
  for (const Json& row : rows) {
    bool first = true;
    for (const Json& cell : row) {
      if (!first) out += ',';
      first = false;
      // Names, statuses and paths come from users' files: never a formula.
      const std::string text = cell.is_string() ? base::spreadsheet_text(cell.get<std::string>())
                                                : base::integer_text(cell.get<long long>());
      if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        continue;
      }
      out += '"';
      for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

std::vector<SummaryRow> run_many(const std::vector<std::string>& paths, unsigned workers,
                                 const engine::CancelFn& cancel) {
  std::vector<SummaryRow> rows(paths.size());
  MemoryShare share;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  // Every thread takes the next file not yet taken and fills that file's own
  // slot, so the rows come in path order whatever finishes first.
  auto work = [&]() noexcept {
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      try {
        if (stopped || (cancel && cancel())) {
          stopped = true;
          break;
        }
        rows[i] = run_one_sharing(paths[i], cancel, &share);
      } catch (...) {
        // run_one catches everything; this is memory running out while the
        // row was handed over. No failure may leave a thread.
        try {
          rows[i].path = paths[i];
          rows[i].file = base::file_name_of(paths[i]);
          rows[i].status = std::string("MemoryError: ") + NOT_ENOUGH_MEMORY;
        } catch (...) {
        }
      }
    }
  };
  const std::size_t helpers =
      std::min<std::size_t>(std::max(1u, workers), std::max<std::size_t>(1, paths.size())) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already started and this one share the files
    }
  }
  work();
  for (std::thread& t : threads) t.join();
  return rows;
}

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tarvex::script
