/*
 * Builds the report's plan in one pass and computes the column alignments, picture sizes and page
 * lines the writers share. plan_pass rewinds the source and hands each piece to a callback, which
 * in plan_of is Planner::take. There, a section start sets the state that the blocks after it are
 * read against: those of a "project" section feed the cover, those of any other may open a
 * numbered sub-section. Pieces must therefore arrive in document order, and blocks before the
 * first section leave the plan unchanged.
 */
#include "report/plan.h"

#include <algorithm>
#include <cmath>

#include <QString>

#include "report/png.h"
#include "report/progress.h"

namespace tarvex::report {

namespace {

// "—" (U+2014), the structure's mark of a missing value.
constexpr std::string_view DASH = "\u2014";

// The text form of a block's second element, or "" when it has none.
std::string sub_title(const Block& block) {
  if (const auto* t = std::get_if<Table>(&block)) return t->title;
  if (const auto* v = std::get_if<KeyValues>(&block)) return v->title;
  if (const auto* h = std::get_if<SubHeading>(&block)) return h->text;
  return "";
}

// A sub-heading opens one whatever its text. A table or named values titled like its section does
// not, so a table "Costs" in section "Costs" gets no number of its own.
bool opens_sub_section(const Block& block, const std::string& section_title) {
  if (std::holds_alternative<SubHeading>(block)) return true;
  std::string title;
  if (const auto* table = std::get_if<Table>(&block)) title = table->title;
  else if (const auto* values = std::get_if<KeyValues>(&block)) title = values->title;
  else return false;
  return !title.empty() && title != section_title;
}

void take_cover_row(std::string label, std::string value, Plan& plan) {
  // Tested before the label, so a later blank notes or number row does not erase a value already
  // found.
  if (value.empty() || value == DASH) return;
  const QString key = QString::fromStdString(label).toLower();
  if (key == QStringLiteral("notes")) {
    plan.notes = std::move(value);
    return;
  }
  // The value is copied here, not moved, because the same row still goes to the cover below.
  if (key == QStringLiteral("number") || key == QStringLiteral("project number"))
    plan.number = value;
  plan.cover.emplace_back(std::move(label), std::move(value));
}

void take_cover(const Block& block, Plan& plan) {
  if (const auto* table = std::get_if<Table>(&block)) {
    for (const Row& row : table->rows)
      if (row.size() >= 2) take_cover_row(cell_text(row[0]), cell_text(row[1]), plan);
  } else if (const auto* values = std::get_if<KeyValues>(&block)) {
    for (const auto& [label, value] : values->rows) take_cover_row(label, cell_text(value), plan);
  }
}

bool is_blank(const Cell& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return true;
  const auto* text = std::get_if<std::string>(&cell);
  return text && (text->empty() || *text == DASH);
}

// x cut toward zero; NaN gives 0 and magnitudes beyond the integers saturate,
// so no caller's box can make the conversion undefined.
long long cut(double x) {
  // Only NaN differs from itself; clamp would let it through to the cast.
  if (!(x == x)) return 0;
  // Just under 2^63 (about 9.22e18), so the clamped value fits a long long.
  constexpr double LIMIT = 9.0e18;
  return static_cast<long long>(std::clamp(std::trunc(x), -LIMIT, LIMIT));
}

// Round half to even, as the default floating-point rounding mode does.
long long round_even(double x) { return cut(std::nearbyint(x)); }

}  // namespace

void Planner::take(const DocumentPiece& piece) {
  opened_ = nullptr;
  if (const auto* start = std::get_if<SectionStart>(&piece)) {
    any_section_ = true;
    position_ = 0;
    in_project_ = start->key == "project";
    // Project sections take no number: the first other section is "1" even when a project section
    // precedes it.
    if (!in_project_)
      plan_.sections.push_back(
          {start->key, std::to_string(plan_.sections.size() + 1), start->title, {}});
    return;
  }
  const Block& block = std::get<Block>(piece);
  // Counts every block, not only those that open a sub-section: with a table opening one at
  // position 1 and a sub-heading at 4, section 2 holds keys 1 and 4, numbered "2.1" and "2.2".
  const std::size_t position = position_++;
  if (!any_section_) return;
  if (in_project_) {
    take_cover(block, plan_);
    return;
  }
  // Never empty here: a section has started and it is not a project one, so it was added to the
  // list.
  PlannedSection& section = plan_.sections.back();
  if (!opens_sub_section(block, section.title)) return;
  const std::string number = section.number + "." + std::to_string(section.subs.size() + 1);
  // Map entries stay in place as others are added, and take clears the pointer at the next piece.
  opened_ = &(section.subs[position] = {number, sub_title(block)});
}

const PlannedSection* Planner::section() const {
  // Points into a vector that may reallocate, so don't keep it past the next take.
  return in_project_ || plan_.sections.empty() ? nullptr : &plan_.sections.back();
}

void plan_pass(DocumentSource& source, const std::function<void(const DocumentPiece&)>& take) {
  long long planned = 0;
  source.rewind();
  while (const std::optional<DocumentPiece> piece = source.next()) {
    report_progress("blocks planned", ++planned);
    take(*piece);
  }
}

Plan plan_of(DocumentSource& source) {
  Planner planner;
  plan_pass(source, [&](const DocumentPiece& piece) { planner.take(piece); });
  return planner.plan();
}

Plan plan_of(const Document& report) {
  HeldDocument held(report, "");
  return plan_of(held);
}

bool is_number(const Cell& value) {
  return std::holds_alternative<Num>(value) || std::holds_alternative<std::int64_t>(value) ||
         std::holds_alternative<double>(value);
}

std::vector<std::string_view> alignment_of(const std::vector<std::string>& headers,
                                           const std::vector<Row>& rows) {
  const std::string_view numeric = headers.size() >= 8 ? "right" : "center";
  std::vector<std::string_view> out;
  out.reserve(headers.size());
  for (std::size_t c = 0; c < headers.size(); ++c) {
    // Cells 3, "—" and 4.5 make a numeric column; 3 and "n/a" do not, nor do blanks alone.
    bool any_number = false, only_numbers_or_blanks = true;
    for (const Row& row : rows) {
      if (row.size() <= c) continue;  // a short row is passed over, not a blank
      if (is_number(row[c])) {
        any_number = true;
      } else if (!is_blank(row[c])) {
        only_numbers_or_blanks = false;
        break;
      }
    }
    out.push_back(any_number && only_numbers_or_blanks ? numeric : "left");
  }
  return out;
}

namespace {

std::pair<long long, long long> fit_size(std::uint32_t width, std::uint32_t height, double max_w,
                                         double max_h) {
  if (width == 0 || height == 0) return {cut(max_w), 0};
  // The 1.0 prevents enlarging. A 1000 by 2 picture in a 100 by 100 box scales by 0.1 to 100 by
  // 0.2, and the height is then raised to 1.
  const double scale = std::min({max_w / width, max_h / height, 1.0});
  return {std::max(1LL, round_even(width * scale)), std::max(1LL, round_even(height * scale))};
}

}  // namespace

std::pair<long long, long long> fit(std::string_view png, double max_w, double max_h) {
  const auto [width, height] = png_size(png);
  return fit_size(width, height, max_w, max_h);
}

std::pair<long long, long long> fit(const Image& image, double max_w, double max_h) {
  const auto [width, height] = picture_size(image);
  return fit_size(width, height, max_w, max_h);
}

std::string project_line(std::string_view title, std::string_view number) {
  std::string out(title);
  if (!number.empty()) out += std::string(" \u00b7 ") + std::string(number);
  return out;
}

std::string page_footer(std::string_view title, std::string_view number, int page, int pages) {
  return project_line(title, number) + "  |  Page " + std::to_string(page) + " of " +
         std::to_string(pages);
}

}  // namespace tarvex::report
