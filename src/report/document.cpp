#include "report/document.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "report/png.h"

namespace tarvex::report {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::pair<std::uint32_t, std::uint32_t> picture_size(const Image& image) {
  if (!image.png) return {0, 0};
  const auto [width, height] = png_size(*image.png);
  if (image.pixel_ratio <= 1) return {width, height};
  const auto shrunk = [&](std::uint32_t pixels) {
    return std::uint32_t(std::max(1L, std::lround(double(pixels) / image.pixel_ratio)));
  };
  if (width == 0 || height == 0) return {0, 0};
  return {shrunk(width), shrunk(height)};
}

double Num::value() const {
  return std::visit([](auto v) { return static_cast<double>(v); }, raw);
}

std::string_view kind_of(const Block& block) {
  return std::visit(Overloaded{
                        [](const Paragraph&) -> std::string_view { return "p"; },
                        [](const Preformatted&) -> std::string_view { return "pre"; },
                        [](const SubHeading&) -> std::string_view { return "h"; },
                        [](const Table&) -> std::string_view { return "table"; },
                        [](const KeyValues&) -> std::string_view { return "kv"; },
                        [](const Image&) -> std::string_view { return "image"; },
                        [](const OtherBlock& b) -> std::string_view { return b.kind; },
                    },
                    block);
}

std::string cell_text(const Cell& cell) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](const std::string& s) { return s; },
                        [](const Num& n) { return n.text; },
                        [](std::int64_t i) { return base::integer_text(i); },
                        [](double x) { return base::shortest(x); },
                        [](bool b) { return std::string(b ? "True" : "False"); },
                    },
                    cell);
}

Table as_table(const KeyValues& values) {
  Table table{values.title, {values.label_header, values.value_header}, {}};
  table.rows.reserve(values.rows.size());
  for (const auto& [label, value] : values.rows) table.rows.push_back({label, value});
  return table;
}

namespace {

void require_finite(const Cell& cell) {
  const auto* num = std::get_if<Num>(&cell);
  if (num && !std::isfinite(num->value()))
    throw InputError("The report contains a non-finite number; run the analysis again.");
}

}  // namespace

void require_finite(const Block& block) {
  if (const auto* table = std::get_if<Table>(&block)) {
    for (const Row& row : table->rows)
      for (const Cell& cell : row) require_finite(cell);
  } else if (const auto* values = std::get_if<KeyValues>(&block)) {
    for (const auto& row : values->rows) require_finite(row.second);
  }
}

const Document& require_finite(const Document& report) {
  for (const Section& section : report)
    for (const Block& block : section.blocks) require_finite(block);
  return report;
}

}  // namespace tarvex::report
