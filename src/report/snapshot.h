#pragma once
// The report snapshot: the document that the report worker renders, with its
// title, as JSON text: whole, or streamed as it is made. A snapshot is data,
// never an object dump: it is read back only through the checks below,
// whatever its file is called.
//
// Whole form: a JSON array [report, title]. Sections, blocks, header lists, row
// lists and rows are arrays; texts are strings; plain numbers are numbers; an
// absent cell is null. A numeric cell is {"$number": raw, "text": text} and
// PNG bytes are {"$png": Base64 text} (RFC 4648, padded). An image with a
// denser PNG or a drawing (Image) has a fourth element {"pixel_ratio": n,
// "drawing": Base64 text}.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"
#include "report/document.h"
#include "report/document_output.h"
#include "report/document_source.h"

namespace tarvex::report {

// The densest PNG an image may say it has: pixels per pixel of its size.
inline constexpr int MAX_PIXEL_RATIO = 16;

struct Snapshot {
  Document report;
  std::string title;
};

// Picture bytes, as decode() gives them.
struct Bytes {
  std::string data;
};

// The object form of a numeric cell: {"$number": raw, "text": text}.
base::Json encode(const Num& cell);
// The object form of picture bytes: {"$png": Base64 text}.
base::Json encode(const Bytes& bytes);

// What one JSON object just read stands for: an object with "$number" is a
// numeric cell (from "$number", a finite number, and "text", a text; other
// members ignored), else one with "$png" is bytes (from strict Base64 text),
// else the object itself. InputError for a "$number" or "$png" object whose
// members do not hold that.
std::variant<Num, Bytes, base::Json> decode(const base::Json& object);

// The snapshot as JSON text: ", " and ": " separators, non-ASCII escaped.
std::string snapshot_text(const Document& report, std::string_view title);

// Reads a snapshot's text: the JSON reader's rules (depth capped), then the
// whole shape: a pair of a list and a text; sections of exactly three fields;
// blocks that begin with their kind, with two fields for "p", "pre" and "h",
// four for "table" (text title, text headers, rows of cells) and for "kv"
// (the same, with two headers and rows of a text label and a cell), at least
// three for "image" (text caption, bytes or null); cells null, text, number,
// true, false or numeric. Blocks of other kinds are kept unchecked. Integers
// beyond 64 bits are refused. A fault is a InputError naming its section,
// block, row and cell, counted from 1.
Snapshot parse_snapshot(std::string_view text);

// A snapshot file is read whole, at most SNAPSHOT_CAP bytes, as UTF-8 JSON.
inline constexpr std::uint64_t SNAPSHOT_CAP = std::uint64_t(1) << 30;

// Reads a snapshot file. The file's name does not choose the form: a name
// ending in ".pkl" is read as JSON too. File failures are the sentences of
// base::read_file_capped; a file over the cap, text that is not UTF-8 and
// every fault of parse_snapshot are ValueErrors.
Snapshot read_snapshot(const std::filesystem::path& path);

// The streamed form, in which an export hands its document to the report
// worker while it builds it (through a pipe): the document WRITER_PASSES
// times, each pass a run of lines of one JSON text each (", " and ": ",
// non-ASCII escaped, so no line end inside), every line ended by "\n":
//   ["document", title]       a pass begins
//   ["section", key, title]   a section begins
//   ["block", block]          a block of that section, in the whole form's
//                             form
//   ["end"]                   the pass is complete
// A stream that stops before its last "end" was cut short (its maker failed
// or stopped): nothing may be made of it.
inline constexpr std::string_view STREAM_START = "[\"document\"";

// Writes the streamed form to a file descriptor it borrows, in pieces of
// about STREAM_CHUNK bytes. A block holding a non-finite number is refused
// (require_finite) before anything of it is written. Write failures are
// base::SystemCallError (EPIPE when the reader is gone).
class StreamWriter : public DocumentSink {
 public:
  explicit StreamWriter(int fd) : fd_(fd) {}
  void begin_pass(std::string_view title);
  void section(std::string key, std::string title) override;
  void block(Block block) override;
  // Ends the pass and writes out what waits.
  void end_pass();

 private:
  void line(const base::Json& value);
  void flush();

  int fd_;
  std::string pending_;
};

inline constexpr std::size_t STREAM_CHUNK = std::size_t(1) << 16;

// The snapshot file at path, in whichever form it holds: a stream (a pipe,
// or a file that begins with STREAM_START) is read as it comes, pass by
// pass, each line checked as the whole form is, with InputError "The report
// snapshot is damaged at line N: ..." for a fault and "The report snapshot
// was cut short." when it ends inside a pass or before its last pass; a
// whole snapshot is read whole (read_snapshot). The title is known once it
// returns. File failures are the sentences of base::read_file_capped.
std::unique_ptr<DocumentSource> open_snapshot(const std::filesystem::path& path);

}  // namespace tarvex::report
