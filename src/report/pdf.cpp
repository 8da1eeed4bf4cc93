#include "report/pdf.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <iterator>
#include <condition_variable>
#include <map>
#include <mutex>

#include "base/errors.h"
#include "base/files.h"
#include "base/unicode_space.h"
#include "report/atomic_output.h"
#include "report/low_memory.h"
#include "report/page_compression.h"
#include "report/pdf_figure.h"
#include "report/pdf_navigation.h"
#include "report/pdf_table.h"
#include "report/plan.h"
#include "report/progress.h"
#include "report/qt_text.h"
#include "report/style.h"

namespace tarvex::report {

namespace {

// The box every figure is fitted into, in document units (1/150 inch).
constexpr double FIGURE_WIDTH_UNITS = 1000;
constexpr double FIGURE_HEIGHT_UNITS = 680;

// The picture in bytes, or a blank one of the figure box's proportions when
// Qt cannot decode it (damaged, not a picture, over Qt's allocation limit). A
// null image would do for a picture whose size the HTML states, but one
// stated by its width alone (no PNG header) is then given a height Qt works
// out from 0 / 0, which throws its caption and all that follows off the page.
QImage decoded_or_blank(const QByteArray& bytes, const char* format) {
  QImage image = QImage::fromData(bytes, format);
  if (!image.isNull()) return image;
  QImage blank(100, 68, QImage::Format_RGB32);
  blank.fill(Qt::white);
  return blank;
}

// Footer: its text size and its distance below the printable area.
constexpr double FOOTER_POINTS = 7.5;
constexpr double FOOTER_GAP_MM = 5.0;

constexpr double EPSILON = 1e-6;

// The layouts the measuring keeps for painting, up to a fixed budget:
// laying a piece out again costs as much as a third of an export of text. A
// kept layout costs about 5 kB for its document and 1.3 kB for each of its
// blocks (table cells, paragraphs, lines of preformatted text); a budget in
// blocks alone let the 100,000 headings of a long report keep 500 MB. This
// one holds some 250 pages of text, or 13,000 headings.
constexpr long long KEPT_BYTES = 64LL << 20;
constexpr long long KEPT_DOCUMENT_BYTES = 5 << 10;
constexpr long long KEPT_BLOCK_BYTES = 1300;
// Measuring a table's texts again cost about a sixth of an export; its
// geometry kept packed costs a few hundred bytes (a map node and a run per
// height of its rows), so this budget holds some 200,000 tables.
constexpr long long KEPT_TABLE_BYTES = 64LL << 20;
constexpr long long KEPT_NODE_BYTES = 64;

// The band of each row of a Qt-laid-out table: from the top of its cells'
// first blocks to the bottom of their last, widened to meet the rows beside
// it half-way, since cells have the same padding and border above and below
// their text. The first band starts at its text, the last ends at its text.
std::vector<std::pair<double, double>> row_bands(const QAbstractTextDocumentLayout& layout,
                                                 QTextTable& table) {
  std::vector<std::pair<double, double>> bands;
  for (int r = 0; r < table.rows(); ++r) {
    double top = 1e300, bottom = -1e300;
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      top = std::min(top, layout.blockBoundingRect(cell.firstCursorPosition().block()).top());
      bottom =
          std::max(bottom, layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    bands.emplace_back(top, bottom);
  }
  for (std::size_t r = 0; r + 1 < bands.size(); ++r) {
    const double middle = (bands[r].second + bands[r + 1].first) / 2;
    bands[r].second = middle;
    bands[r + 1].first = middle;
  }
  return bands;
}

// Where a page may end inside the rows of a Qt-laid-out table (the
// contents), and its header band.
void table_cuts(const QAbstractTextDocumentLayout& layout, QTextTable& table, PieceMeasure& m) {
  const int rows = table.rows();
  const int header_rows = std::max(0, table.format().headerRowCount());
  const std::vector<std::pair<double, double>> bands = row_bands(layout, table);
  const bool repeats = header_rows > 0 && rows > header_rows;
  if (repeats) {
    m.header_from = layout.frameBoundingRect(&table).top();
    m.header_to = bands[std::size_t(header_rows)].first;
  }
  for (int r = repeats ? header_rows + 1 : 1; r < rows; ++r)
    m.cuts.push_back(bands[std::size_t(r)].first);
}

// The slices of one page painted from doc.
void paint_slice(QPainter& painter, QTextDocument& doc, double width, double y, double from,
                 double to) {
  painter.save();
  painter.translate(0, y - from);
  painter.setClipRect(QRectF(0, from, width, to - from));
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(-width, from + CLIP_INSET, 3 * width, to - from - 2 * CLIP_INSET);
  doc.documentLayout()->draw(&painter, context);
  painter.restore();
}

QFont footer_font(const QPdfWriter& writer) {
  QFont font(qs(FONT));  // substituted as the body text's is
  font.setPointSizeF(FOOTER_POINTS);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return QFont(font, &writer);
}

// The footer of every page after the cover: its font, color and band made
// once for the thousands of pages of a long report.
class FooterPainter {
 public:
  FooterPainter(const QPdfWriter& writer, std::string_view title, std::string_view number)
      : font_(footer_font(writer)),
        metrics_(font_, &writer),
        ink_(QString::fromLatin1("#") + qs(MUTED)),
        width_(writer.width()),
        title_(title),
        number_(number) {
    const double units_per_mm = writer.resolution() / 25.4;
    band_ = QRectF(0, writer.height() + FOOTER_GAP_MM * units_per_mm, width_,
                   metrics_.height() * 1.5);
  }

  void paint(QPainter& painter, int page, int pages) const {
    painter.save();
    painter.setFont(font_);
    painter.setPen(ink_);
    const std::string rest = page_footer("", number_, page, pages);
    const QString text = footer_title(metrics_, title_, rest, width_) + qs(rest);
    painter.drawText(band_, Qt::AlignHCenter | Qt::AlignTop, text);
    painter.restore();
  }

 private:
  QFont font_;
  QFontMetricsF metrics_;
  QColor ink_;
  double width_;
  QRectF band_;
  std::string title_, number_;
};

bool is_heading(const HtmlPiece& piece) {
  return piece.kind == HtmlPiece::Kind::section || piece.kind == HtmlPiece::Kind::subsection;
}

// A heading of the body as the first pass placed it, for the outline and
// the contents: its level (1 a section, 2 a sub-section), label and number,
// and where its first slice stands, counting pages from the body's first.
struct PlacedHeading {
  std::size_t piece = 0;  // among the body's pieces
  int level = 0;
  std::string label;
  std::string key;
  int first_page = 0;
  int page = 0;
  double y = 0;
};

PlacedHeading heading_of(const HtmlPiece& piece, std::size_t number) {
  return {number, piece.kind == HtmlPiece::Kind::section ? 1 : 2, piece.label, piece.key};
}

// The heading each contents entry names (named_headings), in entry order.
std::optional<std::vector<std::size_t>> contents_headings(
    const std::vector<PlacedHeading>& headings, const std::vector<ContentsEntry>& entries) {
  std::vector<HeadingName> names;
  names.reserve(headings.size());
  for (const PlacedHeading& heading : headings)
    names.push_back({heading.level, base::collapse_space(heading.label)});
  return named_headings(names, entries);
}

// The contents' page numbers: the page of each entry's heading, the body
// starting on page body_start (from 0), else none.
std::vector<long long> contents_pages(const std::optional<std::vector<std::size_t>>& entries,
                                      const std::vector<PlacedHeading>& headings, int body_start) {
  std::vector<long long> pages;
  if (!entries) return pages;
  for (const std::size_t i : *entries) pages.push_back(body_start + headings[i].first_page + 1);
  return pages;
}

// The page the body starts on: the front ends its page.
int body_start(const std::vector<HtmlPiece>& front, const Pagination& front_pagination) {
  return front.empty() ? 0 : front_pagination.pages;
}

// Page units to points on the page, from its top-left corner.
struct PageFrame {
  double left = 0, top = 0, points_per_unit = 1;
  QPointF at(double x, double y) const {
    return {left + x * points_per_unit, top + y * points_per_unit};
  }
};

PageFrame page_frame(const QPdfWriter& writer) {
  const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
  return {paint.left(), paint.top(), 72.0 / writer.resolution()};
}

// The stretches of the contents piece that lead to each entry's heading:
// one band per row of its table, up to half-way to the rows beside it.
std::vector<std::pair<double, double>> contents_bands(const QTextDocument& doc,
                                                      std::size_t entries) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table && std::size_t(table->rows()) == entries)
      return row_bands(*doc.documentLayout(), *table);
  }
  return {};
}

// What the measuring pass keeps of a data table for its paint, while the
// budget lasts: its geometry packed.
struct KeptTables {
  std::map<std::size_t, std::shared_ptr<const PackedGeometry>> tables;  // by body piece
  long long bytes = 0;

  void offer(std::size_t piece, TableGeometry geometry) {
    std::optional<PackedGeometry> p = packed(std::move(geometry));
    if (!p) return;
    const long long cost = KEPT_NODE_BYTES + (long long)p->bytes();
    if (bytes + cost > KEPT_TABLE_BYTES) return;
    bytes += cost;
    tables.emplace(piece, std::make_shared<const PackedGeometry>(std::move(*p)));
  }
  std::shared_ptr<const PackedGeometry> take(std::size_t piece) {
    const auto it = tables.find(piece);
    if (it == tables.end()) return nullptr;
    std::shared_ptr<const PackedGeometry> g = std::move(it->second);
    tables.erase(it);
    return g;
  }
};

// The title a table repeats on the pages it continues on: laid out when
// the table first does, painted on each.
struct ContinuedTitle {
  std::unique_ptr<QTextDocument> doc;
  double height = -1;  // once known
};

// A piece laid out: a data table's geometry and its continued title, or
// Qt's layout of the rest.
struct LaidOutPiece {
  std::unique_ptr<QTextDocument> doc;
  std::optional<TableGeometry> geometry;
  std::shared_ptr<ContinuedTitle> continued = std::make_shared<ContinuedTitle>();
};

// The measure of piece, laid out into laid_out.
PieceMeasure measured(const HtmlPiece& piece, const PdfLayouts& layouts, const TableSetter& tables,
                      LaidOutPiece& laid_out) {
  PieceMeasure m;
  if (piece.kind == HtmlPiece::Kind::table && piece.table) {
    if (!laid_out.geometry) laid_out.geometry = tables.lay_out(*piece.table);
    m = TableSetter::measure(*laid_out.geometry);
    if (!piece.continued.empty() && m.header_to > m.header_from) {
      m.continued_height = [&layouts, html = piece.continued, title = laid_out.continued] {
        if (title->height < 0) {
          title->doc = layouts.lay_out(html);
          title->height = title->doc->documentLayout()->documentSize().height();
        }
        return title->height;
      };
    }
  } else {
    if (!laid_out.doc) laid_out.doc = layouts.lay_out(piece);
    m = measure_piece(*laid_out.doc);
    m.blank =
        piece.kind == HtmlPiece::Kind::paragraph && laid_out.doc->toPlainText().trimmed().isEmpty();
  }
  m.heading = is_heading(piece);
  if (m.heading) m.cuts.clear();  // a heading is never split from its rule
  m.break_after = piece.break_after;
  return m;
}

constexpr unsigned PDF_THREAD_STACK = 2u << 20;

// A thread started by Qt: the documents and writers made on it start
// timers, which Qt allows only on its own threads. Raises the "not enough
// memory" failure when no thread can start.
std::unique_ptr<QThread> started_thread(std::function<void()> work) {
  std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
  // Address space counts under the worker's cap: laying out and painting
  // go a few calls deep, not a default stack's 8 MB.
  thread->setStackSize(PDF_THREAD_STACK);
  thread->start();
  if (!thread->isRunning() && !thread->isFinished()) fail_for_memory();
  return thread;
}

// Measures pieces ahead of their placing, on threads of their own, each
// with its own writer and layouts (Qt's text objects are not shared between
// threads); the measures come back in the order the pieces were added.
class MeasuringThreads {
 public:
  struct Measured {
    std::shared_ptr<const HtmlPiece> piece;
    PieceMeasure measure;
    std::optional<TableGeometry> geometry;
    // A table's geometry as the first pass kept it: measured, not laid out again.
    std::shared_ptr<const PackedGeometry> kept = nullptr;
  };

  MeasuringThreads(const std::string& title, int threads) {
    try {
      for (int k = 0; k < threads; ++k)
        threads_.push_back(started_thread([this, title] {
          try {
            measure_pieces(title);
          } catch (...) {
            stop(std::current_exception());
          }
        }));
    } catch (...) {
      stop(nullptr);
      for (const auto& t : threads_) t->wait();
      throw;
    }
  }
  ~MeasuringThreads() {
    stop(nullptr);
    for (const auto& t : threads_) t->wait();
  }
  MeasuringThreads(const MeasuringThreads&) = delete;
  MeasuringThreads& operator=(const MeasuringThreads&) = delete;

  void add(std::shared_ptr<const HtmlPiece> piece,
           std::shared_ptr<const PackedGeometry> kept = nullptr) {
    std::lock_guard lock(mutex_);
    slots_.push_back({{std::move(piece), {}, {}, std::move(kept)}});
    work_.notify_one();
  }
  // Pieces added and not yet taken.
  std::size_t waiting() {
    std::lock_guard lock(mutex_);
    return slots_.size();
  }
  // The oldest piece's measure, once measured; raises a thread's failure.
  Measured take() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return failure_ || (!slots_.empty() && slots_.front().done); });
    if (failure_) std::rethrow_exception(failure_);
    Measured m = std::move(slots_.front().measured);
    slots_.pop_front();
    --started_;
    return m;
  }

 private:
  struct Slot {
    Measured measured;
    bool done = false;
  };

  void measure_pieces(const std::string& title) {
    QBuffer nowhere;
    std::unique_ptr<QPdfWriter> writer = pdf_writer(&nowhere);
    const PdfLayouts layouts(title, *writer);
    const TableSetter tables(layouts);
    std::unique_lock lock(mutex_);
    while (true) {
      work_.wait(lock, [&] { return stopped_ || started_ < slots_.size(); });
      if (stopped_) return;
      Slot& slot = slots_[started_++];  // stays put while it is measured
      lock.unlock();
      LaidOutPiece laid_out;
      if (slot.measured.kept) laid_out.geometry = unpacked(*slot.measured.kept);
      PieceMeasure m = measured(*slot.measured.piece, layouts, tables, laid_out);
      // A table's "(continued)" title is measured here whether or not the
      // table goes on to another page: most never do, but laid out on the
      // placing thread as they are asked for, the titles kept it busiest.
      if (m.continued_height) m.continued = m.continued_height();
      m.continued_height = nullptr;
      lock.lock();
      slot.measured.measure = std::move(m);
      slot.measured.geometry = std::move(laid_out.geometry);
      slot.done = true;
      done_.notify_all();
    }
  }
  void stop(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = failure;
    stopped_ = true;
    work_.notify_all();
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<Slot> slots_;
  std::size_t started_ = 0;  // slots_ handed to a thread, from the front
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::vector<std::unique_ptr<QThread>> threads_;
};

// A piece with a picture measured on this thread, Qt's GUI thread.
MeasuringThreads::Measured measured_here(HtmlPiece piece, const PdfLayouts& layouts,
                                         const TableSetter& tables) {
  MeasuringThreads::Measured m{std::make_shared<const HtmlPiece>(std::move(piece)), {}, {}};
  LaidOutPiece laid_out;
  m.measure = measured(*m.piece, layouts, tables, laid_out);
  return m;
}

// The pieces measured ahead of their placing: enough to keep every
// measuring thread busy, few enough to hold little.
constexpr std::size_t MEASURED_AHEAD = 64;

// A kept geometry is that of a table of these rows and columns.
bool fits(const TableGeometry& geometry, const Table& table) {
  if (table.headers.empty()) return geometry.columns() == 0;
  return geometry.columns() == table.headers.size() &&
         geometry.rows() == table.rows.size() + std::size_t(geometry.header_rows);
}

constexpr char CHANGED[] = "The report changed between the passes of its PDF writer.";
constexpr char NOT_WRITTEN[] =
    "The PDF could not be written. Check that the disk has free space and the folder is "
    "writable.";

// Writes what Qt writes to a descriptor, every write checked; the first
// failure is kept for the caller (Qt's PDF writer ignores write failures).
class DescriptorDevice : public QIODevice {
 public:
  explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
  // Raises the first write failure, if any.
  void check() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failure_) return -1;
    try {
      base::write_all(fd_, std::string_view(data, std::size_t(size)));
      return size;
    } catch (...) {
      failure_ = std::current_exception();
      return -1;
    }
  }

 private:
  int fd_;
  std::exception_ptr failure_;
};

// What one writer paints of a piece: the piece, shared by the writers that
// paint its slices, and its slices on that writer's pages (pages counted
// over the whole file).
struct PaintJob {
  std::shared_ptr<const HtmlPiece> piece;
  std::shared_ptr<const PackedGeometry> geometry;  // as the first pass kept it, or none
  std::vector<PieceSlice> slices;
};

// The jobs waiting for each writer, and the first failure of any thread,
// which stops them all. A full queue holds the reader back, so a slow
// writer never lets the pieces pile up; it holds enough for the reader to
// keep every writer busy while it reads the runs of the others.
class PaintQueues {
 public:
  explicit PaintQueues(int writers) : queues_(std::size_t(writers)) {}

  // Waits for room; false, with job dropped, once something failed. The
  // jobs the writers are done with are let go here, on the thread that made
  // their pieces: freeing memory in another thread's malloc arena waits for
  // that arena's lock.
  bool push(int writer, PaintJob job) {
    std::vector<std::deque<PaintJob>> painted;
    std::unique_lock lock(mutex_);
    painted.swap(painted_);
    Queue& queue = queues_[std::size_t(writer)];
    const int page = job.slices.front().page;
    for (;;) {
      serve(lock);
      if (stopped_ || queue.jobs.empty() ||
          (queue.jobs.size() < QUEUED_JOBS && page - queue.painting < QUEUED_PAGES))
        break;
      room_.wait(lock);
    }
    if (stopped_) return false;
    queue.jobs.push_back(std::move(job));
    if (queue.jobs.size() == 1) queue.filled.notify_one();
    lock.unlock();
    return true;
  }
  // The writer has come to page.
  void reached(int writer, int page) {
    std::lock_guard lock(mutex_);
    queues_[std::size_t(writer)].painting = page;
    room_.notify_one();
  }
  // Hands back jobs a writer is done with.
  void painted(std::deque<PaintJob> jobs) {
    std::lock_guard lock(mutex_);
    painted_.push_back(std::move(jobs));
  }
  // The writer's waiting jobs, all at once; none once the queues are closed
  // and it has none, or something failed.
  std::deque<PaintJob> pop(int writer) {
    std::unique_lock lock(mutex_);
    Queue& queue = queues_[std::size_t(writer)];
    queue.filled.wait(lock, [&] { return stopped_ || closed_ || !queue.jobs.empty(); });
    if (stopped_) return {};
    std::deque<PaintJob> jobs;
    jobs.swap(queue.jobs);
    room_.notify_one();
    return jobs;
  }
  // No more jobs come.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Queue& queue : queues_) queue.filled.notify_one();
  }
  // Runs work on the reader's thread, Qt's GUI thread, and waits for it;
  // raises what it raised. False when the writers stopped first.
  bool on_gui_thread(const std::function<void()>& work) {
    std::unique_lock lock(mutex_);
    GuiWork request{&work, false, nullptr};
    requests_.push_back(&request);
    room_.notify_all();
    served_.wait(lock, [&] { return stopped_ || request.done; });
    if (request.failure) std::rethrow_exception(request.failure);
    return request.done;
  }
  // A writer is done with its pages.
  void finished() {
    std::lock_guard lock(mutex_);
    ++finished_;
    room_.notify_all();
  }
  // Serves the writers' requests until writers writers are done or stopped.
  void serve_until_finished(int writers) {
    std::unique_lock lock(mutex_);
    for (;;) {
      serve(lock);
      if (stopped_ || finished_ >= writers) return;
      room_.wait(lock);
    }
  }
  // Stops every thread; failure, when given, is kept unless one came first.
  void stop(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = failure;
    stopped_ = true;
    room_.notify_all();
    served_.notify_all();
    for (Queue& queue : queues_) queue.filled.notify_one();
  }
  bool stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  void rethrow() {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // A writer's jobs wait while they reach no further than some runs of
  // pages past the page it paints: the reader is then a run ahead of every
  // writer, and however dense the pages, what waits is a few runs' pieces.
  static constexpr std::size_t QUEUED_JOBS = 1024;
  static constexpr int QUEUED_PAGES = 2 * PDF_MOST_WRITERS * PDF_PAGE_RUN;
  struct GuiWork {
    const std::function<void()>* work;
    bool done = false;
    std::exception_ptr failure;
  };
  // Runs the waiting requests, the lock released meanwhile.
  void serve(std::unique_lock<std::mutex>& lock) {
    while (!requests_.empty() && !stopped_) {
      GuiWork* request = requests_.front();
      requests_.pop_front();
      lock.unlock();
      try {
        (*request->work)();
      } catch (...) {
        request->failure = std::current_exception();
      }
      lock.lock();
      request->done = true;
      served_.notify_all();
    }
  }
  struct Queue {
    std::deque<PaintJob> jobs;
    std::condition_variable filled;
    int painting = 0;  // the page the writer is at
  };
  std::mutex mutex_;
  std::condition_variable room_;  // the reader waits on it alone
  std::vector<Queue> queues_;
  std::vector<std::deque<PaintJob>> painted_;
  std::deque<GuiWork*> requests_;
  std::condition_variable served_;
  int finished_ = 0;
  bool closed_ = false, stopped_ = false;
  std::exception_ptr failure_;
};

// What every writer paints alike.
struct PaintSetup {
  std::string title, number;
  PageSplit split;
  // The reader's layouts, on Qt's GUI thread: Qt sizes and paints a
  // document's pictures otherwise on any other thread.
  const PdfLayouts* gui_layouts = nullptr;
};

// A piece with a picture (a figure, the cover's logo): laid out and
// painted on Qt's GUI thread alone.
bool shows_picture(const HtmlPiece& piece) {
  return piece.kind == HtmlPiece::Kind::figure || piece.kind == HtmlPiece::Kind::cover ||
         piece.html.find("<img") != std::string::npos;
}

// Writer number k of setup's: paints its jobs on a writer of its own into
// fd, footers on every page of its own after the cover (those no piece
// reaches too). Its own layouts: Qt's text objects are not shared between
// threads.
void paint_pages(PaintQueues& queues, int k, const PaintSetup& setup, int fd) {
  const FastPageCompression fast_pages;
  DescriptorDevice device(fd);
  std::unique_ptr<QPdfWriter> writer = pdf_writer(&device);
  writer->setTitle(qs(setup.title));
  writer->setCreator(qs(__app_name__));
  {
    const PdfLayouts layouts(setup.title, *writer);
    const TableSetter tables(layouts);
    const FooterPainter footer(*writer, setup.title, setup.number);
    QPainter painter;
    if (!painter.begin(writer.get())) throw FileError(NOT_WRITTEN);
    const double width = writer->width();
    const PageSplit& split = setup.split;
    int page = split.next_page(-1, k);
    queues.reached(k, page);
    auto turn_to = [&](int to) {
      while (page < to) {
        if (page > 0) footer.paint(painter, page + 1, split.pages);
        writer->newPage();
        page = split.next_page(page, k);
        queues.reached(k, page);
      }
    };
    for (std::deque<PaintJob> jobs = queues.pop(k); !jobs.empty(); jobs = queues.pop(k)) {
      for (const PaintJob& job : jobs) {
        const HtmlPiece& piece = *job.piece;
        if (shows_picture(piece)) {
          for (const PieceSlice& slice : job.slices) {
            turn_to(slice.page);
            const bool done = queues.on_gui_thread([&] {
              const FastPageCompression fast;  // pictures are compressed as they are painted
              const std::unique_ptr<QTextDocument> doc = setup.gui_layouts->lay_out(piece);
              paint_slice(painter, *doc, width, slice.y, slice.from, slice.to);
            });
            if (!done) return;
          }
          continue;
        }
        std::unique_ptr<QTextDocument> doc, title;
        std::optional<TableGeometry> geometry;
        if (piece.kind == HtmlPiece::Kind::table && piece.table) {
          geometry = job.geometry ? unpacked(*job.geometry) : tables.lay_out(*piece.table);
          if (!fits(*geometry, *piece.table)) throw InputError(CHANGED);
        } else {
          doc = layouts.lay_out(piece);
        }
        for (const PieceSlice& slice : job.slices) {
          turn_to(slice.page);
          if (slice.title) {
            if (!title) title = layouts.lay_out(piece.continued);
            paint_slice(painter, *title, width, slice.y, 0,
                        title->documentLayout()->documentSize().height());
          } else if (geometry) {
            tables.paint(painter, *piece.table, *geometry, slice.y, slice.from, slice.to);
          } else {
            paint_slice(painter, *doc, width, slice.y, slice.from, slice.to);
          }
        }
      }
      queues.painted(std::move(jobs));
    }
    if (queues.stopped()) return;
    int last = page;
    while (split.next_page(last, k) < split.pages) last = split.next_page(last, k);
    turn_to(last);
    if (page > 0) footer.paint(painter, page + 1, split.pages);
    painter.end();
    queues.finished();
  }
  writer.reset();  // finishes the file
  device.check();
}

// The writers' threads, each writing into one of descriptors; stopped and joined
// however the reader leaves.
class PagePainters {
 public:
  PagePainters(const PaintSetup& setup, const std::vector<int>& descriptors)
      : setup_(setup), queues_(setup.split.writers) {
    try {
      for (int k = 0; k < setup.split.writers; ++k)
        threads_.push_back(started_thread([this, k, fd = descriptors[std::size_t(k)]] {
          try {
            paint_pages(queues_, k, setup_, fd);
          } catch (...) {
            queues_.stop(std::current_exception());
          }
        }));
    } catch (...) {
      queues_.stop(nullptr);
      join();
      throw;
    }
  }
  ~PagePainters() {
    queues_.stop(nullptr);
    join();
  }
  PagePainters(const PagePainters&) = delete;
  PagePainters& operator=(const PagePainters&) = delete;

  // Hands the slices [first, last) of piece, pages from the body's first,
  // to the writers of their pages; raises a writer's failure.
  void add(std::shared_ptr<const HtmlPiece> shared, std::shared_ptr<const PackedGeometry> geometry,
           const PieceSlice* first, const PieceSlice* last, int page_offset) {
    std::vector<PaintJob> jobs(std::size_t(setup_.split.writers));
    std::vector<int> order;
    for (const PieceSlice* s = first; s != last; ++s) {
      PieceSlice slice = *s;
      slice.page += page_offset;
      const int k = setup_.split.writer(slice.page);
      PaintJob& job = jobs[std::size_t(k)];
      if (job.slices.empty()) order.push_back(k);
      job.slices.push_back(slice);
    }
    for (const int k : order) {
      jobs[std::size_t(k)].piece = shared;
      jobs[std::size_t(k)].geometry = geometry;
      if (!queues_.push(k, std::move(jobs[std::size_t(k)]))) break;
    }
    queues_.rethrow();
  }
  // Waits for every writer to finish its file; raises the first failure.
  void finish() {
    queues_.close();
    queues_.serve_until_finished(setup_.split.writers);
    join();
    queues_.rethrow();
  }

 private:
  void join() {
    for (const auto& t : threads_) t->wait();
  }

  PaintSetup setup_;
  PaintQueues queues_;
  std::vector<std::unique_ptr<QThread>> threads_;
};

// A file for one writer's pages in folder, with no name: it goes when its
// descriptor closes, however the export ends.
base::FileDescriptor part_file(const std::string& folder) {
  int fd = base::system_calls().open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = folder + "/.tarvex-pdf-part-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) throw base::SystemCallError(errno);
  return base::FileDescriptor(fd);
}

// Lays out, places and paints the report of source; fills navigation.
// Pieces are numbered in paint order: the front pieces (cover, contents)
// first, then the body's. The first pass measures and places each body
// piece as it comes, keeping its slices (a few numbers each), the places of
// the headings and the count of pages; the second makes the pieces again
// and hands each to the writers of the pages of its slices, which lay it
// out and paint it at the same time. The body starts on a page of its own,
// so its places do not depend on the front. One writer writes into fd;
// more (when parts can be joined, joinable) write into parts of their own,
// returned in writer order, pages split among them by pdf_page_split.
std::vector<base::FileDescriptor> write_pages(DocumentSource& source, int fd, bool joinable,
                                              const std::string& folder,
                                              Navigation& navigation) {
  const std::string& title = source.title();
  // Measures only; each painting writer has its own.
  QBuffer nowhere;
  std::unique_ptr<QPdfWriter> measuring = pdf_writer(&nowhere);
  const QPdfWriter& writer = *measuring;
  const PdfLayouts layouts(title, *measuring);
  const TableSetter tables(layouts);
  const double page_height = writer.height();

  // First pass: the body's pieces measured and placed from its first page.
  std::vector<PlacedHeading> headings;
  KeptTables kept;
  Plan plan;
  std::size_t body_count = 0;
  int body_pages = 0;
  {
    HtmlPieceMaker maker(layouts.options());
    std::size_t placed_headings = 0;
    PagePlacer placer(
        page_height, [&](std::size_t piece, int first_page, const std::vector<PieceSlice>& slices) {
          if (placed_headings == headings.size() || headings[placed_headings].piece != piece)
            return;
          PlacedHeading& heading = headings[placed_headings++];
          heading.first_page = first_page;
          heading.page = slices.front().page;
          heading.y = slices.front().y;
        });
    MeasuringThreads measuring_threads(title, PDF_MOST_WRITERS);
    std::size_t placed = 0;
    auto place = [&](MeasuringThreads::Measured m) {
      if (m.geometry) kept.offer(placed, std::move(*m.geometry));
      placer.add(std::move(m.measure));
      report_progress("parts", (long long)++placed);
    };
    auto place_oldest = [&] { place(measuring_threads.take()); };
    source.rewind();
    while (std::optional<DocumentPiece> piece = source.next()) {
      for (HtmlPiece& p : maker.take(std::move(*piece))) {
        if (is_heading(p)) headings.push_back(heading_of(p, body_count));
        ++body_count;
        if (shows_picture(p)) {
          while (measuring_threads.waiting() > 0) place_oldest();
          place(measured_here(std::move(p), layouts, tables));
          continue;
        }
        measuring_threads.add(std::make_shared<const HtmlPiece>(std::move(p)));
        while (measuring_threads.waiting() > MEASURED_AHEAD) place_oldest();
      }
    }
    while (measuring_threads.waiting() > 0) place_oldest();
    placer.finish();
    body_pages = placer.pages();
    plan = maker.plan();
  }

  // The cover and the contents, before the body.
  std::vector<HtmlPiece> front = front_pieces(plan, title, layouts.options());
  std::size_t contents = std::size_t(-1);
  std::vector<PieceMeasure> front_measures;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (front[i].kind == HtmlPiece::Kind::contents) contents = i;
    LaidOutPiece laid_out;
    front_measures.push_back(measured(front[i], layouts, tables, laid_out));
  }
  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  const std::optional<std::vector<std::size_t>> entry_headings =
      contents_headings(headings, entries);
  Pagination front_pagination = paginate_pieces(front_measures, page_height);
  // Numbers may lengthen the contents by a page, which moves every heading.
  // Laying a long contents out takes seconds: its last layout is kept for
  // its links.
  std::unique_ptr<QTextDocument> contents_doc;
  for (int round = 0; round < 3 && contents < front.size(); ++round) {
    front[contents].html = contents_html(
        entries, contents_pages(entry_headings, headings, body_start(front, front_pagination)),
        false);
    contents_doc = layouts.lay_out(front[contents].html);
    PieceMeasure m = measure_piece(*contents_doc);
    m.break_after = true;
    const bool same = std::abs(m.height - front_measures[contents].height) < EPSILON;
    front_measures[contents] = std::move(m);
    front_pagination = paginate_pieces(front_measures, page_height);
    if (same) break;
    front[contents].html = contents_html(
        entries, contents_pages(entry_headings, headings, body_start(front, front_pagination)),
        false);
    contents_doc.reset();
  }
  const int first_body_page = body_start(front, front_pagination);
  const int pages = body_count > 0 ? first_body_page + body_pages : front_pagination.pages;

  // The outline: every numbered heading where it was placed.
  const PageFrame frame = page_frame(writer);
  for (const PlacedHeading& heading : headings)
    navigation.outline.push_back({heading.level, heading.label, heading_anchor(heading.key),
                                  first_body_page + heading.page, frame.at(0, heading.y).y()});

  // The front as it is painted, and the links of its contents lines.
  if (contents < front.size() && !contents_doc) {
    LaidOutPiece laid_out;
    front_measures[contents] = measured(front[contents], layouts, tables, laid_out);
    contents_doc = std::move(laid_out.doc);
    front_pagination = paginate_pieces(front_measures, page_height);
    if (body_count > 0 && body_start(front, front_pagination) != first_body_page)
      throw InputError(CHANGED);
  }
  const double width = writer.width();
  const std::vector<std::pair<double, double>> bands =
      contents_doc && entry_headings ? contents_bands(*contents_doc, entries.size())
                                     : std::vector<std::pair<double, double>>{};
  for (const PieceSlice& slice : front_pagination.slices) {
    if (slice.piece != contents || slice.title) continue;
    // Each contents line links to its heading, on the page that shows it.
    for (std::size_t e = 0; e < bands.size(); ++e) {
      const double top = std::max(bands[e].first, slice.from);
      const double bottom = std::min(bands[e].second, slice.to);
      const std::size_t entry = (*entry_headings)[e];
      if (bottom - top < 1.0 || entry >= navigation.outline.size()) continue;
      const QPointF top_left = frame.at(0, slice.y + top - slice.from);
      const QPointF bottom_right = frame.at(width, slice.y + bottom - slice.from);
      navigation.links.push_back({slice.page, QRectF(top_left, bottom_right), entry});
    }
  }

  // Second pass: each piece made again and handed to the writers of its pages.
  // The contents' layout is not needed again: its writer lays it out itself.
  contents_doc.reset();
  navigation.split = joinable ? pdf_page_split(pages, first_body_page) : PageSplit{pages, 0, 1};
  PaintSetup setup{title, plan.number, navigation.split, &layouts};
  std::vector<base::FileDescriptor> parts;
  std::vector<int> descriptors{fd};
  if (setup.split.writers > 1) {
    descriptors.clear();
    for (int k = 0; k < setup.split.writers; ++k) {
      parts.push_back(part_file(folder));
      descriptors.push_back(parts.back().get());
    }
  }
  PagePainters painters(setup, descriptors);
  int handed = 0;  // pages handed to the writers
  auto add = [&](std::shared_ptr<const HtmlPiece> piece,
                 std::shared_ptr<const PackedGeometry> geometry, const PieceSlice* first,
                 const PieceSlice* last, int offset) {
    if (first == last) return;
    painters.add(std::move(piece), std::move(geometry), first, last, offset);
    const int reached = std::prev(last)->page + offset + 1;
    for (; handed < reached; ++handed) report_progress("pages", handed + 1);
  };
  {
    const std::vector<PieceSlice>& slices = front_pagination.slices;
    std::size_t at = 0;
    for (std::size_t i = 0; i < front.size(); ++i) {
      std::size_t end = at;
      while (end < slices.size() && slices[end].piece == i) ++end;
      add(std::make_shared<const HtmlPiece>(std::move(front[i])), nullptr, slices.data() + at,
          slices.data() + end, 0);
      at = end;
    }
  }
  front = {};
  // The body's pieces measured again (a kept table's geometry only
  // measured), placed again as the first pass placed them, and handed on.
  {
    HtmlPieceMaker maker(layouts.options());
    MeasuringThreads measuring_threads(title, PDF_MOST_WRITERS);
    std::deque<MeasuringThreads::Measured> placing;  // measured, waiting for their place
    PagePlacer placer(page_height, [&](std::size_t, int, const std::vector<PieceSlice>& slices) {
      MeasuringThreads::Measured m = std::move(placing.front());
      placing.pop_front();
      add(std::move(m.piece), std::move(m.kept), slices.data(), slices.data() + slices.size(),
          first_body_page);
    });
    auto place = [&](MeasuringThreads::Measured m) {
      PieceMeasure measure = std::move(m.measure);
      m.geometry.reset();
      placing.push_back(std::move(m));
      placer.add(std::move(measure));
    };
    auto place_oldest = [&] { place(measuring_threads.take()); };
    source.rewind();
    std::size_t count = 0;
    while (std::optional<DocumentPiece> piece = source.next()) {
      for (HtmlPiece& p : maker.take(std::move(*piece))) {
        if (count == body_count) throw InputError(CHANGED);
        std::shared_ptr<const PackedGeometry> geometry = kept.take(count++);
        if (geometry && !(p.kind == HtmlPiece::Kind::table && p.table)) throw InputError(CHANGED);
        if (shows_picture(p)) {
          while (measuring_threads.waiting() > 0) place_oldest();
          place(measured_here(std::move(p), layouts, tables));
          continue;
        }
        measuring_threads.add(std::make_shared<const HtmlPiece>(std::move(p)), std::move(geometry));
        while (measuring_threads.waiting() > MEASURED_AHEAD) place_oldest();
      }
    }
    while (measuring_threads.waiting() > 0) place_oldest();
    placer.finish();
    if (count != body_count || placer.pages() != body_pages) throw InputError(CHANGED);
  }
  painters.finish();
  for (; handed < pages; ++handed) report_progress("pages", handed + 1);
  return parts;
}

}  // namespace

PdfLayouts::PdfLayouts(std::string_view title, QPdfWriter& writer) : title_(title), writer_(writer) {
  const double scale = units_per_pixel(&writer);
  options_.image_width = int(std::lround(FIGURE_WIDTH_UNITS / scale));
  options_.image_height = int(std::lround(FIGURE_HEIGHT_UNITS / scale));
  options_.embed_images = false;
  options_.contents_links = false;
  options_.table_markup = false;
  std::error_code ec;
  if (std::filesystem::exists(LOGO_PATH(), ec)) {
    QFile file(QString::fromStdString(LOGO_PATH()));
    logo_ =
        decoded_or_blank(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), nullptr);
  }
}

std::unique_ptr<QTextDocument> PdfLayouts::new_doc() const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  doc->setDocumentMargin(0);
  // Every format the HTML gives resolves against this font, so no text of
  // the report is shaped.
  QFont font = doc->defaultFont();
  font.setStyleStrategy(QFont::PreferNoShaping);
  doc->setDefaultFont(font);
  doc->documentLayout()->setPaintDevice(&writer_);
  if (logo_) doc->addResource(QTextDocument::ImageResource, QUrl("report-logo:0"), *logo_);
  doc->setTextWidth(writer_.width());
  return doc;
}

std::unique_ptr<QTextDocument> PdfLayouts::lay_out(const HtmlPiece& piece) const {
  if (piece.kind != HtmlPiece::Kind::figure) return lay_out(piece.html);
  std::unique_ptr<QTextDocument> doc = new_doc();
  const QUrl name(QString::fromStdString("report-image:" + piece.key.substr(4)));
  if (!paint_drawing_for(*doc, name, piece.drawing)) {
    const QByteArray png =
        QByteArray::fromRawData(piece.picture.data(), qsizetype(piece.picture.size()));
    doc->addResource(QTextDocument::ImageResource, name, decoded_or_blank(png, "PNG"));
  }
  std::string html = html_head(title_);
  html += "<body>";
  html += piece.html;
  html += "</body></html>";
  doc->setHtml(QString::fromStdString(html));
  doc->documentLayout()->documentSize();  // lays it out
  return doc;
}

std::unique_ptr<QTextDocument> PdfLayouts::lay_out(std::string_view piece_html) const {
  std::unique_ptr<QTextDocument> doc = new_doc();
  std::string html = html_head(title_);
  html += "<body>";
  html += piece_html;
  html += "</body></html>";
  doc->setHtml(QString::fromStdString(html));
  doc->documentLayout()->documentSize();  // lays it out
  return doc;
}

PieceMeasure measure_piece(const QTextDocument& doc) {
  PieceMeasure m;
  const QAbstractTextDocumentLayout& layout = *doc.documentLayout();
  m.height = layout.documentSize().height();
  // A page may end before a block or table only when something shows above
  // it; the empty blocks the HTML reader puts around tables count for nothing.
  bool shown = false;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (shown) m.cuts.push_back(layout.frameBoundingRect(frame).top());
      if (auto* table = qobject_cast<QTextTable*>(frame)) table_cuts(layout, *table, m);
      shown = true;
    } else {
      const QTextBlock block = it.currentBlock();
      const QTextLayout* lines = block.layout();
      if (block.text().isEmpty() || !lines) continue;
      const double top = layout.blockBoundingRect(block).top();
      for (int i = 0; i < lines->lineCount(); ++i)
        if (i > 0 || shown) m.cuts.push_back(top + lines->lineAt(i).y());
      shown = true;
    }
  }
  std::sort(m.cuts.begin(), m.cuts.end());
  std::erase_if(m.cuts, [&](double y) { return !(y > EPSILON && y < m.height - EPSILON); });
  m.cuts.erase(std::unique(m.cuts.begin(), m.cuts.end()), m.cuts.end());
  return m;
}

PagePlacer::PagePlacer(double page_height, Placed placed)
    : height_(page_height), placed_(std::move(placed)) {}

void PagePlacer::add(PieceMeasure piece) {
  waiting_.push_back(std::move(piece));
  while (settled()) place_first();
}

void PagePlacer::finish() {
  finishing_ = true;
  while (!waiting_.empty()) place_first();
}

bool PagePlacer::settled() const {
  if (waiting_.empty()) return false;
  if (finishing_ || !waiting_.front().heading) return true;
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [](const PieceMeasure& m) { return !m.heading && !m.blank; });
}

void PagePlacer::place_first() {
  const PieceMeasure& m = waiting_.front();
  const double height = height_;
  int& page = page_;
  double& y = y_;
  auto first_part = [](const PieceMeasure& p) {
    return p.cuts.empty() ? p.height : p.cuts.front();
  };
  // What must stand under a run of headings of height above it on the same
  // page: a table that then fits whole, else its first rows (its first
  // part); the first two lines of anything else.
  auto kept_with = [&](const PieceMeasure& p, double above) {
    if (p.whole) return above + p.height <= height + EPSILON ? p.height : first_part(p);
    return p.cuts.size() >= 2 ? p.cuts[1] : p.height;
  };
  if (break_pending_ && y > 0) {
    ++page;
    y = 0;
  }
  break_pending_ = m.break_after;
  const bool under_heading = last_heading_ && last_page_ == page;
  if (m.heading && y > 0) {
    double need = 0;
    auto j = waiting_.begin();
    for (; j != waiting_.end() && (j->heading || j->blank); ++j) need += j->height;
    if (j != waiting_.end()) need += kept_with(*j, need);
    if (y + need > height + EPSILON && need <= height) {
      ++page;
      y = 0;
    }
  } else if (m.whole && y > 0 && !under_heading && y + m.height > height + EPSILON &&
             m.height <= height + EPSILON) {
    ++page;  // a table that fits on a page is not split
    y = 0;
  }
  if (y > 0 && y + first_part(m) > height + EPSILON) {
    ++page;
    y = 0;
  }
  const std::size_t i = next_;
  const int first_page = page;
  slices_.clear();
  double from = 0;
  const double header = std::max(0.0, m.header_to - m.header_from);
  double continued = m.continued;
  auto next_page = [&] {
    ++page;
    y = 0;
    if (header > 0 && m.continued_height) continued = m.continued_height();
    if (header > 0 && continued + header < height / 2) {
      if (continued > 0) {
        slices_.push_back({i, page, 0, 0, 0, true});
        y = continued;
      }
      slices_.push_back({i, page, y, m.header_from, m.header_to});
      y += header;
    }
  };
  while (true) {
    if (y + (m.height - from) <= height + EPSILON) {
      slices_.push_back({i, page, y, from, m.height});
      y += m.height - from;
      break;
    }
    const double room = height - y;
    auto it = std::upper_bound(m.cuts.begin(), m.cuts.end(), from + room + EPSILON);
    double cut;
    if (it != m.cuts.begin() && *std::prev(it) > from + EPSILON) {
      cut = *std::prev(it);
    } else if (y > 0 && from == 0) {
      next_page();  // nothing fits here; the next page has more room
      continue;
    } else {
      // Taller than a page: cut between lines where it can, else where the
      // page ends.
      cut = from + std::max(room, 1.0);
      auto line = std::upper_bound(m.line_cuts.begin(), m.line_cuts.end(), from + room + EPSILON);
      if (line != m.line_cuts.begin() && *std::prev(line) > from + EPSILON) cut = *std::prev(line);
    }
    slices_.push_back({i, page, y, from, cut});
    from = cut;
    next_page();
  }
  if (!m.blank) {
    last_heading_ = m.heading;
    last_page_ = first_page;
  }
  waiting_.pop_front();
  ++next_;
  placed_(i, first_page, slices_);
}

Pagination paginate_pieces(const std::vector<PieceMeasure>& pieces, double page_height) {
  Pagination out;
  PagePlacer placer(page_height,
                    [&](std::size_t, int first_page, const std::vector<PieceSlice>& slices) {
                      out.first_page.push_back(first_page);
                      out.slices.insert(out.slices.end(), slices.begin(), slices.end());
                    });
  for (const PieceMeasure& m : pieces) placer.add(m);
  placer.finish();
  out.pages = placer.pages();
  return out;
}

QString footer_title(const QFontMetricsF& metrics, std::string_view title, std::string_view rest,
                     double width) {
  const double room = width - metrics.horizontalAdvance(qs(rest));
  const QString whole = qs(title);
  if (metrics.horizontalAdvance(whole) <= room) return whole;
  // Its first words that fit before "…", no separator ("·", "—") left at
  // the cut; a first word too long alone is cut inside.
  const QString ellipsis = QString::fromUtf8("\u2026");
  QStringList words = whole.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  auto is_separator = [](const QString& word) {
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
  };
  while (!words.isEmpty()) {
    words.removeLast();
    while (!words.isEmpty() && is_separator(words.last())) words.removeLast();
    const QString cut = words.join(QLatin1Char(' ')) + ellipsis;
    if (!words.isEmpty() && metrics.horizontalAdvance(cut) <= room) return cut;
  }
  return metrics.elidedText(whole, Qt::ElideRight, std::max(0.0, room));
}

void write_pdf(DocumentSource& source, const std::string& path) {
  write_pdf(source, path, pages_can_be_joined());
}

void write_pdf(DocumentSource& source, const std::string& path, bool join) {
  if (auto error = base::long_path_error(path)) throw *error;
  const std::string folder = base::folder_of(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw FileError("Output folder does not exist:\n" + folder,
                    FileError::Reason::folder_not_found);

  substitute_report_fonts();
  const int fd = base::system_calls().open(
      path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) throw base::SystemCallError(errno);
  try {
    Navigation navigation;
    const std::vector<base::FileDescriptor> parts =
        write_pages(source, fd, join && pages_can_be_joined(), folder, navigation);
    // The outline and links take a while on a long report, with nothing to count.
    report_progress("outline", 1);
    if (parts.empty()) {
      add_navigation(fd, navigation);
    } else {
      std::vector<int> descriptors;
      for (const base::FileDescriptor& part : parts) descriptors.push_back(part.get());
      join_pages(descriptors, fd, navigation);
    }
  } catch (...) {
    base::system_calls().close(fd);
    throw;
  }
  base::flush_and_close(fd);
  struct stat st {};
  if (base::system_calls().stat(path.c_str(), &st) != 0 || st.st_size <= 0)
    throw FileError(NOT_WRITTEN);
}

void write_pdf(const Document& report, const std::string& path, std::string_view title) {
  HeldDocument source(report, std::string(title));
  write_pdf(source, path);
}

void export_pdf(DocumentSource& source, const std::filesystem::path& target) {
  atomic_output(target, [&](const std::string& path) { write_pdf(source, path); });
}

void export_pdf(const Document& report, const std::filesystem::path& target, std::string_view title) {
  HeldDocument source(report, std::string(title));
  export_pdf(source, target);
}

}  // namespace tarvex::report
