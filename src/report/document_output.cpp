#include "report/document_output.h"

#include <utility>

#include "base/errors.h"
#include "base/unicode_space.h"

namespace tarvex::report {

void DocumentCollector::section(std::string key, std::string title) {
  document.push_back(Section{std::move(key), std::move(title), {}});
}

void DocumentCollector::block(Block block) {
  if (document.empty()) throw InputError("A report block came before any section.");
  document.back().blocks.push_back(std::move(block));
}

DocumentOutput::DocumentOutput(DocumentSink& sink, std::function<bool()> cancel)
    : sink_(sink), cancel_(std::move(cancel)) {}

void DocumentOutput::section(const std::string& title) {
  const std::string key =
      title == "Project" ? std::string("project") : "section-" + std::to_string(sections_);
  ++sections_;
  open_title_ = title;
  sink_.section(key, title);
}

void DocumentOutput::block(Block block) { sink_.block(std::move(block)); }

void DocumentOutput::titled(const std::string& title, Block block) {
  if (open_title_ != title) section(title);
  sink_.block(std::move(block));
}

void DocumentOutput::paragraph(std::string_view text) {
  const std::string_view trimmed = base::trim_space(text);
  if (trimmed.empty() || !open_title_) return;
  sink_.block(Paragraph{with_lf_line_ends(trimmed)});
}

void DocumentOutput::check_cancel() const {
  if (cancel_ && cancel_()) throw ReportCancelled();
}

std::string with_lf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

}  // namespace tarvex::report
