#include "report/document.h"

#include <cmath>

#include "base/numtext.h"

namespace tarvex::report {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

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
    throw ValueError("The report contains a non-finite number; run the analysis again.");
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
