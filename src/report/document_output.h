#pragma once
// How the report builder writes into a document, one section after another:
// the rules by which its sections and blocks come together.
// - Sections are keyed by position ("section-" and their index from 0), the
//   project's section "project" (the writers make its rows the cover).
// - A table, named values or a picture joins the open section when that
//   section has its title, and otherwise opens a section of its own under
//   that title: so the parts of a table cut into column groups, each titled
//   "(part k of n)", are sections of their own.
// - A paragraph joins the open section; before the first section it has
//   nowhere to go and is left out. Paragraph texts are trimmed, and one that
//   is blank is left out.
// - Texts carry LF line ends only.
#include <functional>
#include <optional>
#include <string>

#include "report/document.h"

namespace tarvex::report {

// Where a builder writes the document, in reading order: a section begins,
// and the blocks that follow belong to it until the next one begins.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  virtual void section(std::string key, std::string title) = 0;
  virtual void block(Block block) = 0;
};

// A sink that keeps the whole document.
class DocumentCollector : public DocumentSink {
 public:
  void section(std::string key, std::string title) override;
  void block(Block block) override;

  Document document;
};

class DocumentOutput {
 public:
  // cancel: asked by check_cancel; a true answer raises ReportCancelled.
  DocumentOutput(DocumentSink& sink, std::function<bool()> cancel = {});

  // Opens a section titled title; its first block must follow.
  void section(const std::string& title);
  // A block for the open section (there must be one).
  void block(Block block);
  // A block that belongs under title: into the open section when it has
  // that title, else into a new one of that title.
  void titled(const std::string& title, Block block);
  // A paragraph for the open section, by the rules above.
  void paragraph(std::string_view text);

  // The title of the open section; nothing before the first.
  const std::optional<std::string>& open_title() const { return open_title_; }

  void check_cancel() const;

 private:
  DocumentSink& sink_;
  std::function<bool()> cancel_;
  std::size_t sections_ = 0;
  std::optional<std::string> open_title_;
};

// text with its CR LF and lone CR line ends made LF.
std::string with_lf_line_ends(std::string_view text);

}  // namespace tarvex::report
