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

const Document& require_finite(const Document& report) {
  for (const Section& section : report) {
    for (const Block& block : section.blocks) {
      const auto* table = std::get_if<Table>(&block);
      if (!table) continue;
      for (const Row& row : table->rows) {
        for (const Cell& cell : row) {
          const auto* num = std::get_if<Num>(&cell);
          if (num && !std::isfinite(num->value()))
            throw ValueError("The report contains a non-finite number; run the analysis again.");
        }
      }
    }
  }
  return report;
}

}  // namespace tarvex::report
