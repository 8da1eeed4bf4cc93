/*
 * Turns reports into JSON snapshots and back, in two forms: one JSON list held whole, and a stream
 * of lines that repeats the document once for each pass. Both forms share block_json for writing
 * and read_block for reading, so those two must change together. StreamWriter gathers its lines
 * and writes them out in chunks. open_snapshot chooses the reader by the kind of file and its
 * first bytes; a pass is then a rewind() followed by next() until it gives nothing. The parsers
 * carry a Place along, so that a fault deep inside a cell can say where it lies.
 */
#include "report/snapshot.h"

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/base64.h"
#include "base/files.h"
#include "base/textdecode.h"

namespace tarvex::report {

namespace {

using base::Json;

// Where a fault lies: 1-based positions, 0 where the fault is not inside one.
struct Place {
  std::size_t line = 0, section = 0, block = 0, row = 0, cell = 0;
};

// Builds the message from the outside in, leaving out positions that are 0: section 2 and block 5
// give "The report snapshot is damaged at section 2, block 5: ...", and a Place of zeros goes
// straight to the colon. It never returns, so callers need no value after it.
[[noreturn]] void fault(const Place& at, const std::string& what) {
  std::string where = "The report snapshot is damaged";
  const char* sep = " at ";
  auto add = [&](const char* name, std::size_t n) {
    if (n == 0) return;
    where += sep;
    where += name;
    where += " " + std::to_string(n);
    sep = ", ";
  };
  add("line", at.line);
  add("section", at.section);
  add("block", at.block);
  add("row", at.row);
  add("cell", at.cell);
  throw InputError(where + ": " + what);
}

// A JSON integer as a 64-bit integer, or nothing when it lies beyond: the
// reader saturates such integers at INT64_MIN and UINT64_MAX.
std::optional<std::int64_t> integer_of(const Json& value) {
  constexpr auto MIN = std::numeric_limits<std::int64_t>::min();
  constexpr auto MAX = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // UINT64_MAX, the saturated value, falls here with everything else above INT64_MAX:
    // 9223372036854775807 passes and 9223372036854775808 does not.
    if (u > MAX) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  const auto i = value.get<std::int64_t>();
  // INT64_MIN is given up as a value, since it cannot be told from a smaller integer that the
  // reader saturated.
  if (i == MIN) return std::nullopt;
  return i;
}

const char* const TOO_LARGE = "the number is beyond the 64-bit integer range.";

Cell read_cell(const Json& value, const Place& at) {
  switch (value.type()) {
    case Json::value_t::null:
      return std::monostate{};
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      const auto i = integer_of(value);
      if (!i) fault(at, TOO_LARGE);
      return *i;
    }
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::object: {
      std::variant<Num, Bytes, Json> decoded;
      try {
        decoded = decode(value);
      } catch (const InputError& e) {
        fault(at, e.what());
      }
      if (auto* num = std::get_if<Num>(&decoded)) return std::move(*num);
      if (std::holds_alternative<Bytes>(decoded))
        fault(at, "picture bytes cannot stand in a table cell.");
      // An object with neither "$number" nor "$png" comes back as plain JSON and ends in the fault
      // below, as a nested list does.
      break;
    }
    default:
      break;
  }
  fault(at, "a cell must be null, a text, a number, true, false or a numeric cell.");
}

// Returns a reference into value, so the JSON must outlive its use; the callers here copy the text
// at once. what names the text in the fault.
const std::string& text_at(const Json& value, const Place& at, const char* what) {
  if (!value.is_string()) fault(at, std::string(what) + " must be a text.");
  return value.get_ref<const std::string&>();
}

// kind: "table", or "kv" for named values, which have a table's form.
Table read_table(const Json& block, Place at, const std::string& kind = "table") {
  if (block.size() != 4)
    fault(at, "a \"" + kind + "\" block must have 4 elements (kind, title, headers and rows), not " +
                  std::to_string(block.size()) + ".");
  Table table;
  table.title = text_at(block[1], at, "the table title");
  if (!block[2].is_array()) fault(at, "the headers must be a list of texts.");
  for (const Json& header : block[2]) {
    if (!header.is_string()) fault(at, "the headers must be a list of texts.");
    table.headers.push_back(header.get<std::string>());
  }
  if (!block[3].is_array()) fault(at, "the rows must be a list of rows.");
  table.rows.reserve(block[3].size());
  for (const Json& row : block[3]) {
    // Counted before the row is checked, so a bad first row is reported as row 1. at is this
    // function's own copy, and the caller's place keeps its row.
    ++at.row;
    if (!row.is_array()) fault(at, "a row must be a list of cells.");
    Row cells;
    cells.reserve(row.size());
    at.cell = 0;
    for (const Json& cell : row) {
      ++at.cell;
      cells.push_back(read_cell(cell, at));
    }
    // Back to 0 so that a fault in the next row itself does not name the last cell of this one.
    at.cell = 0;
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Named values have a table's form, with two headers and rows of a label
// and a value.
KeyValues read_key_values(const Json& block, const Place& at) {
  Table table = read_table(block, at, "kv");
  if (table.headers.size() != 2) fault(at, "a \"kv\" block must have 2 headers.");
  KeyValues values{std::move(table.title), std::move(table.headers[0]),
                   std::move(table.headers[1]), {}};
  Place row_at = at;
  for (Row& row : table.rows) {
    ++row_at.row;
    if (row.size() != 2 || !std::holds_alternative<std::string>(row[0]))
      fault(row_at, "a row of named values must be a label (a text) and a value.");
    values.rows.emplace_back(std::move(std::get<std::string>(row[0])), std::move(row[1]));
  }
  return values;
}

// The picture's density and drawing, in a fourth element when there is more
// to it than its PNG: {"pixel_ratio": 1 to MAX_PIXEL_RATIO, "drawing":
// Base64 text}, either member optional. Further elements of other kinds are
// passed over, as they always were.
void read_image_forms(const Json& forms, const Place& at, Image& image) {
  if (!forms.is_object()) return;
  if (const Json* ratio = base::find_member(forms, "pixel_ratio")) {
    // The range is tested on the 64-bit value, before the narrowing to int. An unsigned number
    // above INT64_MAX turns negative in the conversion and so fails the first comparison.
    if (!ratio->is_number_integer() || ratio->get<std::int64_t>() < 1 ||
        ratio->get<std::int64_t>() > MAX_PIXEL_RATIO)
      fault(at, "the picture's \"pixel_ratio\" must be a whole number from 1 to " +
                    std::to_string(MAX_PIXEL_RATIO) + ".");
    image.pixel_ratio = int(ratio->get<std::int64_t>());
  }
  if (const Json* drawing = base::find_member(forms, "drawing")) {
    std::optional<std::string> bytes;
    if (drawing->is_string()) bytes = base::base64_decode(drawing->get_ref<const std::string&>());
    if (!bytes)
      fault(at, "the picture's \"drawing\" must be Base64 text (standard alphabet, padded).");
    image.drawing = std::move(*bytes);
  }
}

Image read_image(const Json& block, const Place& at) {
  if (block.size() < 3)
    fault(at, "an \"image\" block must have at least 3 elements (kind, caption and picture), not " +
                  std::to_string(block.size()) + ".");
  Image image;
  image.caption = text_at(block[1], at, "the caption");
  const Json& png = block[2];
  // A null picture is valid: the block keeps its caption, and a fourth element is not looked at.
  if (png.is_null()) return image;
  if (png.is_object()) {
    std::variant<Num, Bytes, Json> decoded;
    try {
      decoded = decode(png);
    } catch (const InputError& e) {
      fault(at, e.what());
    }
    if (auto* bytes = std::get_if<Bytes>(&decoded)) {
      image.png = std::move(bytes->data);
      if (block.size() >= 4) read_image_forms(block[3], at, image);
      return image;
    }
  }
  fault(at, "the picture must be {\"$png\": Base64 text} or null.");
}

Block read_block(const Json& block, const Place& at) {
  if (!block.is_array() || block.empty() || !block[0].is_string())
    fault(at, "a block must be a list that begins with its kind, a text.");
  const std::string& kind = block[0].get_ref<const std::string&>();
  if (kind == "p" || kind == "pre" || kind == "h") {
    if (block.size() != 2)
      fault(at, "a \"" + kind + "\" block must have 2 elements (kind and text), not " +
                    std::to_string(block.size()) + ".");
    std::string text = text_at(block[1], at, ("the text of a \"" + kind + "\" block").c_str());
    if (kind == "p") return Paragraph{std::move(text)};
    if (kind == "pre") return Preformatted{std::move(text)};
    return SubHeading{std::move(text)};
  }
  if (kind == "table") return read_table(block, at);
  if (kind == "kv") return read_key_values(block, at);
  if (kind == "image") return read_image(block, at);
  // An unknown kind is no fault: its elements after the kind are kept as raw JSON, and block_json
  // writes them back in the same order.
  OtherBlock other{kind, Json::array()};
  for (std::size_t i = 1; i < block.size(); ++i) other.fields.push_back(block[i]);
  return other;
}

Section read_section(const Json& section, Place at) {
  if (!section.is_array() || section.size() != 3)
    fault(at, "a section must be a list of three elements: key, title and blocks.");
  Section out;
  out.key = text_at(section[0], at, "the section key");
  out.title = text_at(section[1], at, "the section title");
  if (!section[2].is_array()) fault(at, "the blocks of a section must be a list.");
  out.blocks.reserve(section[2].size());
  for (const Json& block : section[2]) {
    ++at.block;
    out.blocks.push_back(read_block(block, at));
  }
  return out;
}

Json cell_json(const Cell& cell) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, Num>) {
          return encode(v);
        } else {
          return v;
        }
      },
      cell);
}

// Each branch adds its elements in the order the reader takes them by index, so a table is kind,
// title, headers, rows. A change of order or count here breaks read_table, read_key_values or
// read_image.
Json block_json(const Block& block) {
  Json out = Json::array({std::string(kind_of(block))});
  if (const auto* p = std::get_if<Paragraph>(&block)) {
    out.push_back(p->text);
  } else if (const auto* pre = std::get_if<Preformatted>(&block)) {
    out.push_back(pre->text);
  } else if (const auto* h = std::get_if<SubHeading>(&block)) {
    out.push_back(h->text);
  } else if (const auto* table = std::get_if<Table>(&block)) {
    out.push_back(table->title);
    out.push_back(table->headers);
    Json rows = Json::array();
    for (const Row& row : table->rows) {
      Json cells = Json::array();
      for (const Cell& cell : row) cells.push_back(cell_json(cell));
      rows.push_back(std::move(cells));
    }
    out.push_back(std::move(rows));
  } else if (const auto* values = std::get_if<KeyValues>(&block)) {
    out.push_back(values->title);
    out.push_back(Json::array({values->label_header, values->value_header}));
    Json rows = Json::array();
    for (const auto& [label, value] : values->rows)
      rows.push_back(Json::array({label, cell_json(value)}));
    out.push_back(std::move(rows));
  } else if (const auto* image = std::get_if<Image>(&block)) {
    out.push_back(image->caption);
    out.push_back(image->png ? encode(Bytes{*image->png}) : Json(nullptr));
    // The fourth element is left out for a picture of ratio 1 without a drawing, which keeps three
    // elements. A drawing at ratio 1 is written with both members; ratio 2 without a drawing gives
    // {"pixel_ratio": 2}.
    if (image->png && (image->pixel_ratio != 1 || !image->drawing.empty())) {
      Json forms = Json::object();
      forms["pixel_ratio"] = image->pixel_ratio;
      if (!image->drawing.empty()) forms["drawing"] = base::base64_encode(image->drawing);
      out.push_back(std::move(forms));
    }
  } else if (const auto* other = std::get_if<OtherBlock>(&block)) {
    for (const Json& field : other->fields) out.push_back(field);
  }
  return out;
}

}  // namespace

Json encode(const Num& cell) {
  Json out = Json::object();
  std::visit([&](auto raw) { out["$number"] = raw; }, cell.raw);
  out["text"] = cell.text;
  return out;
}

Json encode(const Bytes& bytes) { return Json{{"$png", base::base64_encode(bytes.data)}}; }

// Tells the objects apart by their member: "$number" is tried first, then "$png", and an object
// with neither is handed back unchanged. A marked object of the wrong form throws rather than
// passing as plain JSON. The error has no position; read_cell and read_image catch it and add
// theirs.
std::variant<Num, Bytes, Json> decode(const Json& object) {
  if (const Json* raw = base::find_member(object, "$number")) {
    const Json* text = base::find_member(object, "text");
    const char* const shape =
        "a numeric cell must be {\"$number\": a finite number, \"text\": a text}.";
    if (!raw->is_number() || !text || !text->is_string()) throw InputError(shape);
    if (raw->is_number_float()) {
      const double x = raw->get<double>();
      if (!std::isfinite(x)) throw InputError(shape);
      return Num{x, text->get<std::string>()};
    }
    const auto i = integer_of(*raw);
    if (!i) throw InputError(TOO_LARGE);
    return Num{*i, text->get<std::string>()};
  }
  if (const Json* png = base::find_member(object, "$png")) {
    std::optional<std::string> bytes;
    if (png->is_string()) bytes = base::base64_decode(png->get_ref<const std::string&>());
    if (!bytes)
      throw InputError("the picture's \"$png\" must be Base64 text (standard alphabet, padded).");
    return Bytes{std::move(*bytes)};
  }
  return object;
}

std::string snapshot_text(const Document& report, std::string_view title) {
  Json sections = Json::array();
  for (const Section& section : report) {
    Json blocks = Json::array();
    for (const Block& block : section.blocks) blocks.push_back(block_json(block));
    sections.push_back(Json::array({section.key, section.title, std::move(blocks)}));
  }
  return base::write_export_line(Json::array({std::move(sections), std::string(title)}));
}

Snapshot parse_snapshot(std::string_view text) {
  const Json document = base::read_json(text);
  const Place top;
  if (!document.is_array() || document.size() != 2)
    fault(top, "it must be a list of two elements, the report and its title.");
  if (!document[0].is_array()) fault(top, "the report must be a list of sections.");
  Snapshot snapshot;
  snapshot.title = text_at(document[1], top, "the title");
  snapshot.report.reserve(document[0].size());
  Place at;
  for (const Json& section : document[0]) {
    ++at.section;
    snapshot.report.push_back(read_section(section, at));
  }
  return snapshot;
}

Snapshot read_snapshot(const std::filesystem::path& path) {
  base::FileBytes file = base::read_file_capped(path, SNAPSHOT_CAP);
  const std::string name = base::file_name_of(path);
  if (file.size > SNAPSHOT_CAP)
    throw InputError(name + " is larger than 1 GiB, too large for a report snapshot.");
  if (const auto bad = base::utf8_error_offset(file.bytes))
    throw InputError(name + " is not UTF-8 text (byte " + std::to_string(*bad + 1) + ").");
  return parse_snapshot(file.bytes);
}

// A pass is begin_pass, then each section followed by its blocks, then end_pass. SnapshotStream
// refuses a block before the first section, and a later pass whose title differs from the first
// one's.
void StreamWriter::begin_pass(std::string_view title) {
  line(Json::array({"document", std::string(title)}));
}

void StreamWriter::section(std::string key, std::string title) {
  line(Json::array({"section", std::move(key), std::move(title)}));
}

void StreamWriter::block(Block block) {
  // Comes before the conversion because JSON has no number for infinity or NaN.
  require_finite(block);
  line(Json::array({"block", block_json(block)}));
}

void StreamWriter::end_pass() {
  line(Json::array({"end"}));
  // Without this the last lines of a pass could stay in pending_, below STREAM_CHUNK, while a
  // reader at the other end of a pipe waits for them.
  flush();
}

void StreamWriter::line(const Json& value) {
  pending_ += base::write_export_line(value);
  pending_ += '\n';
  if (pending_.size() >= STREAM_CHUNK) flush();
}

void StreamWriter::flush() {
  base::write_all(fd_, pending_);
  pending_.clear();
}

namespace {

// A snapshot in the streamed form, read as it comes.
class SnapshotStream : public DocumentSource {
 public:
  // fd: open on the stream, which begins with buffered (already read).
  SnapshotStream(base::FileDescriptor fd, std::string buffered)
      : fd_(std::move(fd)), buffer_(std::move(buffered)) {
    // The first line is read here so that title() has its answer before any rewind().
    start_pass();
    // Tells the first rewind() that its pass has already begun, so that it does not skip to the
    // next one.
    fresh_ = true;
  }

  const std::string& title() const override { return title_; }

  // The stream cannot go back, so a rewind moves on to the next pass written in it. Right after
  // construction that pass has already begun and just fresh_ is cleared. Otherwise the rest of the
  // current pass is read and dropped, its faults still reported, before the next one starts.
  void rewind() override {
    if (fresh_) {
      fresh_ = false;
      return;
    }
    while (in_pass_) next();  // the rest of a pass left unread
    if (passes_ >= WRITER_PASSES) fault(here(), "a writer asked for more passes than it holds.");
    start_pass();
  }

  std::optional<DocumentPiece> next() override {
    fresh_ = false;
    if (!in_pass_) return std::nullopt;
    const Json value = next_line();
    const std::string kind = value.is_array() && !value.empty() && value[0].is_string()
                                 ? value[0].get<std::string>()
                                 : std::string();
    if (kind == "section") {
      if (value.size() != 3 || !value[1].is_string() || !value[2].is_string())
        fault(here(), "a section line must be [\"section\", key, title].");
      ++section_;
      block_ = 0;
      return SectionStart{value[1].get<std::string>(), value[2].get<std::string>()};
    }
    if (kind == "block") {
      if (value.size() != 2) fault(here(), "a block line must be [\"block\", block].");
      if (section_ == 0) fault(here(), "a block came before any section.");
      Place at = here();
      at.block = ++block_;
      return read_block(value[1], at);
    }
    if (kind == "end" && value.size() == 1) {
      in_pass_ = false;
      ++passes_;
      return std::nullopt;
    }
    fault(here(), "a line must be a \"section\", a \"block\" or the \"end\" of a pass.");
  }

 private:
  Place here() const {
    Place at;
    at.line = line_;
    return at;
  }

  void start_pass() {
    const Json value = next_line();
    if (!value.is_array() || value.size() != 2 || value[0] != "document" || !value[1].is_string())
      fault(here(), "a pass must begin [\"document\", title].");
    if (passes_ > 0 && value[1].get<std::string>() != title_)
      fault(here(), "every pass must be of the same document.");
    title_ = value[1].get<std::string>();
    in_pass_ = true;
    // Makes a block before the first section a fault in each pass, not just the first. line_ is
    // not reset: it counts through the whole stream.
    section_ = 0;
  }

  // The next line as JSON; "cut short" at the end of the stream.
  Json next_line() {
    for (;;) {
      const std::size_t end = buffer_.find('\n', at_);
      if (end != std::string::npos) {
        ++line_;
        // Points into buffer_, so it must be parsed before the buffer is erased or resized.
        const std::string_view text(buffer_.data() + at_, end - at_);
        at_ = end + 1;
        if (base::utf8_error_offset(text)) fault(here(), "the line is not UTF-8 text.");
        Json value;
        try {
          value = base::read_json(text);
        } catch (const InputError& e) {
          fault(here(), e.what());
        }
        return value;
      }
      // Drops the lines already read, so that buffer_ holds just the start of an unfinished line.
      // The cap below then measures that line alone, and the next search begins at 0.
      if (at_ > 0) {
        buffer_.erase(0, at_);
        at_ = 0;
      }
      if (buffer_.size() > SNAPSHOT_CAP) fault(here(), "a line is larger than 1 GiB.");
      const std::size_t had = buffer_.size();
      // Grows the buffer, reads into the new part and cuts it back to what came: with 100 bytes
      // held and 40 read, it ends at 140.
      buffer_.resize(had + STREAM_CHUNK);
      ssize_t got;
      do {
        got = ::read(fd_.get(), buffer_.data() + had, STREAM_CHUNK);
      } while (got < 0 && errno == EINTR);
      if (got < 0) throw base::SystemCallError(errno);
      buffer_.resize(had + std::size_t(got));
      // next_line runs when a line is still due, so the end of the stream here means that the
      // "end" line or a whole pass is missing. A last line without its line break counts as cut
      // short too.
      if (got == 0) throw InputError("The report snapshot was cut short.");
    }
  }

  base::FileDescriptor fd_;
  std::string buffer_;
  std::size_t at_ = 0;      // where the next line starts in buffer_
  std::size_t line_ = 0;    // lines read, from 1
  std::size_t section_ = 0, block_ = 0;
  int passes_ = 0;          // passes read to their end
  bool in_pass_ = false;
  bool fresh_ = false;      // the first pass begun and nothing read of it
  std::string title_;
};

// A whole snapshot, held.
class HeldSnapshot : public DocumentSource {
 public:
  explicit HeldSnapshot(Snapshot snapshot)
      : snapshot_(std::move(snapshot)), held_(snapshot_.report, snapshot_.title) {}
  const std::string& title() const override { return held_.title(); }
  void rewind() override { held_.rewind(); }
  std::optional<DocumentPiece> next() override { return held_.next(); }

 private:
  // Must be declared before held_, which is built from its report and title: members are
  // initialised in the order of their declaration.
  Snapshot snapshot_;
  HeldDocument held_;
};

}  // namespace

std::unique_ptr<DocumentSource> open_snapshot(const std::filesystem::path& path) {
  auto fail = [&](int err) {
    std::rethrow_exception(
        base::read_error(path, std::make_exception_ptr(base::SystemCallError(err))));
  };
  // A pipe opens once its writer has opened it too.
  base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!file) fail(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) fail(errno);
  // What is read from a pipe cannot be read again, so its first bytes are not tested here: a pipe
  // must carry the streamed form, and start_pass checks its first line.
  if (S_ISFIFO(st.st_mode)) return std::make_unique<SnapshotStream>(std::move(file), std::string());
  if (!S_ISREG(st.st_mode)) return std::make_unique<HeldSnapshot>(read_snapshot(path));  // refused there
  std::string start(STREAM_START.size(), '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    const ssize_t n = ::read(file.get(), start.data() + got, start.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    got += std::size_t(n);
  }
  // Cut to what was read, so a file shorter than STREAM_START cannot equal it and is read as a
  // whole snapshot.
  start.resize(got);
  // The descriptor already stands past these bytes, so they go along as the beginning of the
  // stream's buffer.
  if (start == STREAM_START) return std::make_unique<SnapshotStream>(std::move(file), start);
  // read_snapshot is given the path and reads the file anew, so this descriptor is done with.
  file.reset();
  return std::make_unique<HeldSnapshot>(read_snapshot(path));
}

}  // namespace tarvex::report
