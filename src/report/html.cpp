/*
 * Turns a report into HTML, either as a list of separate pieces or as one page handed on bit by
 * bit. The source is read twice: plan_of goes through it for the cover, notes and numbered
 * headings, then, after a rewind, HtmlPieceMaker turns each document piece into the markup that
 * follows. Cover and contents come from the plan alone, so they can be written before the body.
 * Contents links, heading ids and piece keys are all built from the same section numbers, which is
 * what makes them meet.
 */
#include "report/html.h"

#include <cmath>
#include <filesystem>

#include "base/base64.h"
#include "base/files.h"
#include "report/cells.h"
#include "report/progress.h"
#include "report/style.h"
#include "results/html.h"

namespace tarvex::report {

namespace {

using results::html_escape;

// The logo is a small picture; anything larger is not one.
constexpr std::uint64_t LOGO_CAP = 20'000'000;

// Under the default rounding mode nearbyint takes a half to the even neighbour: 100.5 gives 100
// and 101.5 gives 102.
int round_even_pixels(double x) { return static_cast<int>(std::nearbyint(x)); }

// The logo's bytes, or nothing when the file does not exist.
std::optional<std::string> logo_bytes() {
  const std::string& path = LOGO_PATH();
  std::error_code ec;
  // With ec given, a lookup that fails counts as a missing file instead of throwing, and the cover
  // is then written without a logo.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  base::FileBytes file = base::read_file_capped(path, LOGO_CAP);
  if (file.size > LOGO_CAP)
    throw InputError(base::file_name_of(path) + " is too large to be the report logo.");
  // A member of a local is not moved on return by itself; without std::move the bytes would be
  // copied.
  return std::move(file.bytes);
}

// Base64 writes 4 characters for every 3 bytes, so an embedded picture of 30,000 bytes adds 40,000
// characters to the page.
std::string data_uri(std::string_view png) {
  return "data:image/png;base64," + base::base64_encode(png);
}

void write_cover(std::string& out, const Plan& plan, std::string_view title, bool embed_images,
                 bool logo, double logo_w, double logo_h) {
  out += "<div class='cover'>";
  out += "<p class='cover-pad'>&nbsp;<br/>&nbsp;<br/>&nbsp;</p>";
  if (logo) {
    // The bytes are needed even when the picture is not embedded, because img_tag works out the
    // size from them. The tag then carries only the name report-logo:0, which the reader of the
    // html has to resolve.
    if (auto bytes = logo_bytes())
      out += img_tag(embed_images ? data_uri(*bytes) : "report-logo:0", *bytes, logo_w, logo_h);
  }
  out += "<hr width='55%'/>";
  out += "<div class='cover-kicker'>AXIALLY LOADED PILE ANALYSIS</div>";
  out += "<div class='cover-title'>" + html_escape(title) + "</div>";
  out += "<div class='cover-sub'>ANALYSIS REPORT</div>";
  const auto meta = cover_meta(plan.cover, title);
  if (!meta.empty()) {
    out += "<p class='cover-pad'>&nbsp;</p>";
    out += "<table class='meta' align='center' cellspacing='0' cellpadding='0'>";
    for (const auto& [label, value] : meta) {
      out += "<tr><td class='meta-k'>" + html_escape(label) + "</td><td class='meta-v'>" +
             html_escape(value) + "</td></tr>";
    }
    out += "</table>";
  }
  if (!plan.notes.empty())
    out += "<p class='cover-note'><b>Notes.</b> " + html_escape(plan.notes) + "</p>";
  out += "</div>";
}

// page_numbers runs parallel to entries by position. A missing or zero number leaves the cell
// blank: five entries with {3, 0, 7} show 3, blank, 7, blank, blank. An empty list therefore gives
// contents without page numbers.
void write_contents(std::string& out, const std::vector<ContentsEntry>& entries,
                    const std::vector<long long>& page_numbers, bool links) {
  out += "<div class='toc-title'>Table of Contents</div>";
  out += "<hr/>";
  out += "<table class='toc' width='100%' cellspacing='0' cellpadding='0'>";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string page =
        i < page_numbers.size() && page_numbers[i] != 0 ? std::to_string(page_numbers[i]) : "";
    // The label is escaped before the link is put round it; escaping afterwards would turn the
    // link's own tag into text.
    std::string label = html_escape(entries[i].label);
    if (links)
      label = "<a href='#" + html_escape(heading_anchor(entries[i].key)) + "'>" + label + "</a>";
    // The sub-entries' indent is also written on the cell: Qt's rich text,
    // which lays out the PDF's contents, takes a cell's padding only so.
    const std::string indent = entries[i].level >= 2 ? " style='padding-left:18px'" : "";
    out += "<tr><td class='toc-" + std::to_string(entries[i].level) + "'" + indent + ">" + label +
           "</td><td class='toc-p'>" + page + "</td></tr>";
  }
  out += "</table>";
}

// The column count is looked at first: a table of 8 columns gets 6.8pt however few its rows. Below
// that, 30 rows still get 8.2pt and 31 get 7.6pt.
std::string_view table_font_size(const Table& table) {
  if (table.headers.size() >= 8) return "6.8pt";
  return table.rows.size() > 30 ? "7.6pt" : "8.2pt";
}

void write_html_table(std::string& out, const Table& table) {
  // Alignment is settled once per column from the whole table, so all rows must be present before
  // the first is written.
  const auto align = alignment_of(table.headers, table.rows);
  out += "<table class='data' cellspacing='0' cellpadding='4' style='font-size:";
  out += table_font_size(table);
  out += "' width='100%'><thead><tr>";
  for (const std::string& header : table.headers) out += "<th>" + html_escape(header) + "</th>";
  out += "</tr></thead><tbody>";
  const std::string stripe = "#" + std::string(STRIPE);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    out += "<tr style='background:";
    out += r % 2 == 0 ? "#FFFFFF" : stripe;
    out += "'>";
    const Row& row = table.rows[r];
    // Extra values are dropped; a short row gets fewer cells, none added.
    const std::size_t cells = std::min(row.size(), table.headers.size());
    for (std::size_t c = 0; c < cells; ++c) {
      out += "<td align='";
      out += align[c];
      out += "'>" + html_escape(cell_text(row[c])) + "</td>";
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
}

}  // namespace

// Rows are compared by value, not by label, and keep their order. With the title "Pile P1", a row
// whose value is "Pile P1" is left out, since the cover already shows it in large type.
std::vector<std::pair<std::string, std::string>> cover_meta(
    const std::vector<std::pair<std::string, std::string>>& cover, std::string_view title) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& row : cover)
    if (row.second != title) out.push_back(row);
  return out;
}

// Each section is followed directly by its sub-sections, e.g. "1", "1.1", "1.2", "2". Page numbers
// passed to contents_html must be in this same order.
std::vector<ContentsEntry> toc_entries(const std::vector<PlannedSection>& plan) {
  std::vector<ContentsEntry> entries;
  for (const PlannedSection& section : plan) {
    entries.push_back({1, section.number + ". " + section.title, section.number});
    // Every sub-section, however many: the profiles of each load case are
    // found from the contents, not from the bookmarks alone.
    for (const auto& [position, sub] : section.subs)
      entries.push_back({2, sub.number + " " + sub.title, sub.number});
  }
  return entries;
}

namespace {

// A height of 0 leaves the attribute out, so the picture's height follows from its width. The
// source is written unescaped between single quotes and so must not contain one; base64 data and
// the report-image names do not.
std::string sized_img_tag(std::string_view source, std::pair<long long, long long> size) {
  const auto [w, h] = size;
  std::string tag = "<img width='" + std::to_string(w) + "'";
  if (h != 0) tag += " height='" + std::to_string(h) + "'";
  tag += " src='";
  tag += source;
  tag += "'/>";
  return tag;
}

}  // namespace

std::string img_tag(std::string_view source, std::string_view png, double max_w, double max_h) {
  return sized_img_tag(source, fit(png, max_w, max_h));
}

std::string img_tag(std::string_view source, const Image& image, double max_w, double max_h) {
  return sized_img_tag(source, fit(image, max_w, max_h));
}

std::string table_html(const Table& table) {
  std::string out;
  write_html_table(out, table);
  return out;
}

// Key "2.1" gives "section-2.1". Headings and contents links both go through here, so a change to
// the form keeps them matched.
std::string heading_anchor(std::string_view key) { return "section-" + std::string(key); }

std::string contents_html(const std::vector<ContentsEntry>& entries,
                          const std::vector<long long>& page_numbers, bool links) {
  std::string out;
  write_contents(out, entries, page_numbers, links);
  return out;
}

// Leaves the html element open: the caller adds the body and both closing tags.
std::string html_head(std::string_view title) {
  return "<html><head><meta charset=\"utf-8\"><title>" + html_escape(title) + "</title><style>" +
         CSS() + "</style></head>";
}

namespace {

// An image_height of 0 means none was set, and the height limit is then 0.68 of the width: 408 for
// a width of 600.
int figure_height(const HtmlOptions& options) {
  return options.image_height != 0 ? options.image_height
                                   : round_even_pixels(options.image_width * 0.68);
}

// The piece is filled by position, so reordering the members of HtmlPiece means reordering this
// list too.
HtmlPiece piece_of(HtmlPiece::Kind kind, std::string html, std::string key = {},
                   std::string label = {}) {
  return {kind, std::move(html), std::move(key), std::move(label), nullptr, {}, false};
}

}  // namespace

HtmlPieceMaker::HtmlPieceMaker(const HtmlOptions& options) : options_(options) {}

// One call gives no piece, one, or two: two when a table opens a sub-section, its heading coming
// first. Figure numbers and the planner's state carry over between calls, so one maker must be
// given the whole document in order.
std::vector<HtmlPiece> HtmlPieceMaker::take(DocumentPiece piece) {
  using Kind = HtmlPiece::Kind;
  // The planner goes first, because section() and opened() below must already describe this piece,
  // and because a table is moved out of the piece further down.
  planner_.take(piece);
  std::vector<HtmlPiece> out;
  const PlannedSection* section = planner_.section();
  if (!section) return out;  // before the first section, or on the cover
  if (std::holds_alternative<SectionStart>(piece)) {
    out.push_back(piece_of(Kind::section,
                           "<h2 id='" + html_escape(heading_anchor(section->number)) + "'>" +
                               html_escape(section->number) + ". " + html_escape(section->title) +
                               "</h2><hr/>",
                           section->number, section->number + ". " + section->title));
    return out;
  }
  // Section starts have returned by now; std::get throws std::bad_variant_access if the piece
  // holds anything but a Block.
  Block& block = std::get<Block>(piece);
  const SubSection* sub = planner_.opened();
  // Reads sub without a check, so it may run only when the planner has opened a sub-section for
  // this block.
  auto sub_heading = [&] {
    out.push_back(piece_of(Kind::subsection,
                           "<h3 id='" + html_escape(heading_anchor(sub->number)) + "'>" +
                               html_escape(sub->number) + " " + html_escape(sub->title) + "</h3>",
                           sub->number, sub->number + " " + sub->title));
  };
  if (const auto* p = std::get_if<Paragraph>(&block)) {
    out.push_back(piece_of(Kind::paragraph, "<p class='lead'>" + html_escape(p->text) + "</p>"));
  } else if (const auto* pre = std::get_if<Preformatted>(&block)) {
    std::string html =
        "<pre style=\"font-family:Consolas,'Courier New',monospace;font-size:7pt;"
        "line-height:1.2;color:#";
    html += INK;
    html += ";margin:2px 0 8px 0;white-space:pre-wrap\">" + html_escape(pre->text) + "</pre>";
    out.push_back(piece_of(Kind::preformatted, std::move(html)));
  } else if (std::holds_alternative<SubHeading>(block)) {
    sub_heading();
  } else if (std::holds_alternative<Table>(block) || std::holds_alternative<KeyValues>(block)) {
    // A table without a sub-section has no heading of its own: its title is
    // empty or the section's, which the h2 already shows.
    if (sub) sub_heading();
    // Key-value blocks become ordinary tables here, so both kinds share the markup and the
    // continuation heading. A real table is moved, not copied, which leaves the block empty.
    std::shared_ptr<const Table> table;
    if (const auto* values = std::get_if<KeyValues>(&block))
      table = std::make_shared<const Table>(as_table(*values));
    else table = std::make_shared<const Table>(std::move(std::get<Table>(block)));
    // With table_markup off the html stays empty, and the table attached below is the piece's only
    // content.
    out.push_back(
        piece_of(Kind::table, options_.table_markup ? table_html(*table) : std::string()));
    out.back().table = std::move(table);
    // The heading a continued part of the table would carry, prepared for every table whether or
    // not it is later split.
    const std::string heading =
        sub ? sub->number + " " + sub->title : section->number + ". " + section->title;
    out.back().continued = "<p style=\"font-size:8.5pt;color:#" + std::string(MUTED) +
                           ";margin:0 0 3px 0\">" + html_escape(continued_title(heading)) + "</p>";
  } else if (const auto* image = std::get_if<Image>(&block)) {
    if (!image->png || image->png->empty()) return out;  // no picture, no number
    // Counted up only after the empty-picture check, so the numbers have no gaps. The third figure
    // has the key "fig:3" and, when not embedded, the source "report-image:3".
    const std::string n = std::to_string(++figure_);
    const std::string source =
        options_.embed_images ? data_uri(*image->png) : "report-image:" + n;
    out.push_back(piece_of(
        Kind::figure,
        "<table class='figure' cellspacing='0' cellpadding='0' width='100%'><tr>"
        "<td align='center' style='line-height:1'>" +
            img_tag(source, *image, options_.image_width, figure_height(options_)) +
            "<div class='figcap'>Figure " + n + ". " + html_escape(image->caption) +
            "</div></td></tr></table>",
        "fig:" + n));
    // The picture travels with the piece in either mode; without embedding, the html holds nothing
    // but its name.
    out.back().picture = *image->png;
    out.back().drawing = image->drawing;
  }
  // Blocks of other kinds write nothing.
  return out;
}

std::vector<HtmlPiece> front_pieces(const Plan& plan, std::string_view title,
                                    const HtmlOptions& options) {
  std::vector<HtmlPiece> pieces;
  // Without a cover there is no contents page either.
  if (!options.cover) return pieces;
  // The logo's box is a share of the figure width: at 600 it is 252 by 156.
  const int logo_w = round_even_pixels(options.image_width * 0.42);
  const int logo_h = round_even_pixels(options.image_width * 0.26);
  std::string cover;
  write_cover(cover, plan, title, options.embed_images, options.logo, logo_w, logo_h);
  pieces.push_back(piece_of(HtmlPiece::Kind::cover, std::move(cover)));
  pieces.back().break_after = true;
  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  if (!entries.empty()) {
    pieces.push_back(piece_of(HtmlPiece::Kind::contents,
                              contents_html(entries, options.page_numbers, options.contents_links)));
    pieces.back().break_after = true;
  }
  return pieces;
}

// Keeps the caller's options as they are, so with table_markup off the tables come back with empty
// html. All pieces are held at once, unlike in write_report_html.
std::vector<HtmlPiece> report_pieces(const Document& report, std::string_view title,
                                     const HtmlOptions& options) {
  HeldDocument source(report, std::string(title));
  std::vector<HtmlPiece> pieces = front_pieces(plan_of(source), title, options);
  HtmlPieceMaker maker(options);
  // plan_of has already read the source, so it must be taken back to the start before the body is
  // read.
  source.rewind();
  while (std::optional<DocumentPiece> piece = source.next())
    for (HtmlPiece& p : maker.take(std::move(*piece))) pieces.push_back(std::move(p));
  return pieces;
}

// The text passed to out belongs to a piece that is soon gone, so a receiver that keeps it must
// copy it.
void write_report_html(DocumentSource& source, const HtmlOptions& options,
                       const std::function<void(std::string_view)>& out) {
  HtmlOptions with_tables = options;
  // Only the html of each piece is written here, so without the markup every table would vanish
  // from the page.
  with_tables.table_markup = true;
  const Plan plan = plan_of(source);
  long long written = 0;
  auto write = [&](const HtmlPiece& piece) {
    report_progress("parts", ++written);
    // break_before is matched against piece keys such as "2", "2.1" or "fig:3"; paragraphs and
    // tables have no key and cannot be named in it.
    if (!piece.key.empty() && options.break_before.count(piece.key)) out(PAGE_BREAK);
    out(piece.html);
    if (piece.break_after) out(PAGE_BREAK);
  };
  out(html_head(source.title()) + "<body>");
  for (const HtmlPiece& piece : front_pieces(plan, source.title(), with_tables)) write(piece);
  HtmlPieceMaker maker(with_tables);
  source.rewind();
  // The pieces of one step are written and dropped before the next is read, so the body is never
  // held whole here.
  while (std::optional<DocumentPiece> piece = source.next())
    for (const HtmlPiece& p : maker.take(std::move(*piece))) write(p);
  out("</body></html>");
}

std::string build_report_html(const Document& report, std::string_view title,
                              const HtmlOptions& options) {
  HeldDocument source(report, std::string(title));
  std::string html;
  // Joining the texts in the order they arrive gives the complete page, here held in memory as one
  // string.
  write_report_html(source, options, [&](std::string_view text) { html += text; });
  return html;
}

}  // namespace tarvex::report
