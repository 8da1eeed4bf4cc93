/*
 * ReadBack parses the text in its constructor and walks the tree once, depth first, so its lists
 * are complete and in document order as soon as it exists. Faults of nesting are taken from
 * gumbo's parse flags on each node. The pointers in images lead into the gumbo tree, so attribute
 * and has_attribute may be used on them only while the ReadBack lives.
 */
#pragma once
// Reading a written HTML report back as a browser would (gumbo): the
// elements that are not closed in the source, heading texts, the contents
// table and the sizes of images.
#include <gumbo.h>

#include <string>
#include <vector>

namespace tarvex::report::testing {

// Joins the text of all descendants. Gumbo has already decoded the entities, so "&lt;" in the
// source comes back as "<" and can be compared with an unescaped title. Comments add nothing.
inline std::string text_of(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
    return node->v.text.text;
  if (node->type != GUMBO_NODE_ELEMENT) return "";
  std::string text;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    text += text_of(static_cast<const GumboNode*>(children.data[i]));
  return text;
}

// The node must be an element, as v is a union. An absent attribute and an empty one both give "";
// has_attribute tells them apart.
inline std::string attribute(const GumboNode* node, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
  return a ? a->value : "";
}

inline bool has_attribute(const GumboNode* node, const char* name) {
  return gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

struct ReadBack {
  std::vector<std::string> unclosed;  // tags whose start or end is not in the source
  std::vector<std::string> h2, h3;
  std::vector<std::vector<std::string>> contents;  // rows of table.toc
  std::vector<const GumboNode*> images;
  GumboOutput* output = nullptr;

  explicit ReadBack(const std::string& html)
      : output(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size())) {
    walk(output->root);
  }
  ~ReadBack() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
  // A copy would destroy the same gumbo output twice.
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;

 private:
  static bool is_void(GumboTag tag) {
    return tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_BR ||
           tag == GUMBO_TAG_META;
  }

  void walk(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboElement& e = node->v.element;
    const unsigned flags = node->parse_flags;
    // Elements the grammar implies (a table's tbody) have no source to check.
    if (!(flags & GUMBO_INSERTION_IMPLIED)) {
      // A void element such as img has no end tag, so that one flag is normal for it.
      const unsigned allowed = is_void(e.tag) ? unsigned(GUMBO_INSERTION_IMPLICIT_END_TAG) : 0u;
      if ((flags & ~allowed) != 0 || (!is_void(e.tag) && e.original_end_tag.length == 0))
        unclosed.push_back(gumbo_normalized_tagname(e.tag));
    }
    if (e.tag == GUMBO_TAG_H2) h2.push_back(text_of(node));
    if (e.tag == GUMBO_TAG_H3) h3.push_back(text_of(node));
    if (e.tag == GUMBO_TAG_IMG) images.push_back(node);
    if (e.tag == GUMBO_TAG_TR && in_contents_) {
      std::vector<std::string> cells;
      for (unsigned i = 0; i < e.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(e.children.data[i]);
        // Whitespace between cells is a child too and must not count as a cell.
        if (child->type == GUMBO_NODE_ELEMENT) cells.push_back(text_of(child));
      }
      contents.push_back(cells);
    }
    const bool contents_table = e.tag == GUMBO_TAG_TABLE && attribute(node, "class") == "toc";
    if (contents_table) in_contents_ = true;
    for (unsigned i = 0; i < e.children.length; ++i)
      walk(static_cast<const GumboNode*>(e.children.data[i]));
    if (contents_table) in_contents_ = false;
  }

  bool in_contents_ = false;
};

}  // namespace tarvex::report::testing
