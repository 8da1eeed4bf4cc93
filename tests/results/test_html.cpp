/*
 * Checks the HTML report mostly by reading it back with the Gumbo parser. parse() turns the
 * fragment into a flat list of top-level blocks, and headings() and tables_after() pick from that
 * list, so a test can state which heading, table or paragraph it expects. Raw string searches
 * cover what parsing hides, such as entity escaping. Input is a stored result, sometimes edited in
 * the test or given rows by result_with_rows().
 */
#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>

#include "helpers.h"
#include "results/html.h"

namespace tarvex::results {
namespace {

using testing::DecimalPoint;
using testing::load_result;
using Texts = std::vector<std::string>;

// One top-level element of the fragment as a browser would read it.
struct Block {
  std::string tag;
  std::string text;         // all text inside, entities decoded
  Texts headers;            // table: th texts
  std::vector<Texts> rows;  // table: td texts per body row
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Joins the text below a node in document order. Gumbo has already decoded entities in text nodes,
// so &lt; arrives as <. Whitespace nodes count as text, while comments give an empty string.
std::string text_of(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
    return node->v.text.text;
  }
  if (node->type != GUMBO_NODE_ELEMENT) return "";
  std::string text;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    text += text_of(static_cast<const GumboNode*>(children.data[i]));
  }
  return text;
}

// Collects matches in document order, starting with the node itself. The search goes on below a
// match, so nested elements with the same tag are found too. The pointers belong to Gumbo's tree
// and are valid only until gumbo_destroy_output().
std::vector<const GumboNode*> elements(const GumboNode* node, GumboTag tag) {
  std::vector<const GumboNode*> found;
  if (node->type != GUMBO_NODE_ELEMENT) return found;
  if (node->v.element.tag == tag) found.push_back(node);
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    auto more = elements(static_cast<const GumboNode*>(children.data[i]), tag);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

// Copies what the tests need out of Gumbo's tree into strings, because the tree is destroyed
// before the blocks are returned.
std::vector<Block> parse(const std::string& html) {
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  std::vector<Block> blocks;
  // Gumbo adds the html and body elements that a fragment lacks, so the fragment's own top-level
  // elements are the children of body.
  const GumboNode* body = elements(output->root, GUMBO_TAG_BODY).at(0);
  const GumboVector& children = body->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* node = static_cast<const GumboNode*>(children.data[i]);
    if (node->type != GUMBO_NODE_ELEMENT) {
      // Stray text between elements becomes a block of its own instead of being dropped, so it
      // shifts the indices that the tests use.
      blocks.push_back({"#text", text_of(node), {}, {}, {}});
      continue;
    }
    Block block;
    block.tag = gumbo_normalized_tagname(node->v.element.tag);
    block.text = text_of(node);
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned a = 0; a < attributes.length; ++a) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[a]);
      block.attributes.emplace_back(attribute->name, attribute->value);
    }
    if (node->v.element.tag == GUMBO_TAG_TABLE) {
      for (const GumboNode* th : elements(node, GUMBO_TAG_TH)) block.headers.push_back(text_of(th));
      // Cells are read from tbody alone, so rows[0] is the first data row and not the header row.
      for (const GumboNode* tbody : elements(node, GUMBO_TAG_TBODY)) {
        for (const GumboNode* tr : elements(tbody, GUMBO_TAG_TR)) {
          Texts cells;
          for (const GumboNode* td : elements(tr, GUMBO_TAG_TD)) cells.push_back(text_of(td));
          block.rows.push_back(std::move(cells));
        }
      }
    } else if (node->v.element.tag == GUMBO_TAG_UL) {
      // Each list item becomes a row with one cell, so a note is read as rows[i][0].
      for (const GumboNode* li : elements(node, GUMBO_TAG_LI)) block.rows.push_back({text_of(li)});
    }
    blocks.push_back(std::move(block));
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return blocks;
}

// Continuation headings are included, so a table split into three groups adds three entries.
Texts headings(const std::vector<Block>& blocks) {
  Texts texts;
  for (const Block& block : blocks) {
    if (block.tag == "h3") texts.push_back(block.text);
  }
  return texts;
}

// Finds the tables that directly follow a heading or its continued form, in page order, so a split
// table comes back as its groups. The pointers refer into blocks and dangle once that vector is
// destroyed or assigned again.
std::vector<const Block*> tables_after(const std::vector<Block>& blocks,
                                       const std::string& heading) {
  std::vector<const Block*> tables;
  // Comparing i + 1 with size() avoids size() - 1, which would wrap round on an empty vector.
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    const std::string& text = blocks[i].text;
    if (blocks[i].tag == "h3" && (text == heading || text == heading + " (continued)") &&
        blocks[i + 1].tag == "table") {
      tables.push_back(&blocks[i + 1]);
    }
  }
  return tables;
}

// Puts count copies of row into a stored result and numbers them 0, 1, 2 and so on. The number
// overwrites the value that begin() yields; the tests expect it in the distance column, the key
// their row texts write first. For capacity, count must be at least 1, because the last row also
// serves as the tip.
Json result_with_rows(const std::string& table, const Json& row, int count) {
  Json result = load_result("capacity_only.json");
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) {
    Json r = row;
    r.begin().value() = static_cast<double>(i);
    rows.push_back(r);
  }
  // Capacity rows sit inside a method entry, whose name "M" leads to the heading "M capacity
  // profile". Other tables take the rows directly.
  if (table == "capacity") {
    result["capacity"] = Json::array({{{"method", "M"}, {"rows", rows}, {"tip", rows.back()}}});
  } else {
    result[table] = rows;
  }
  return result;
}

TEST(ResultHtml, DefaultSelectionShowsTheMainTablesOnly) {
  const std::vector<Block> blocks = parse(result_html(load_result("combined.json")));
  ASSERT_GE(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].tag, "h2");
  EXPECT_EQ(blocks[0].text, "Computed results");
  EXPECT_EQ(blocks[1].tag, "p");
  EXPECT_EQ(blocks[1].text, "Report display units: SI");
  EXPECT_EQ(blocks[2].tag, "ul");  // notes come before the tables; no provenance
  // Dropping continuation headings leaves one entry per table, so the comparison covers which
  // tables appear and in what order, not how they split.
  Texts unique;
  for (const std::string& h : headings(blocks)) {
    if (h.find("(continued)") == std::string::npos) unique.push_back(h);
  }
  EXPECT_EQ(unique, (Texts{"Capacity at pile tip", "API capacity profile", "USACE capacity profile",
                           "Load cases", "Load-settlement curve", "Measured load test",
                           "Service load pile profile", "Shaft elements \u00b7 Service load",
                           "Shaft elements \u00b7 Ultimate <check> & \"limit\" 'B'",
                           "t-z \u00b7 depth 0 m \u00b7 Coyle & Reese (1966)",
                           "t-z \u00b7 depth 12.5 m \u00b7 API {clay}", "Q-w \u00b7 API tip"}));
  // A stray text node has the tag "#text" and would fail here too.
  for (const Block& block : blocks) {
    EXPECT_TRUE(block.tag == "h2" || block.tag == "p" || block.tag == "ul" || block.tag == "h3" ||
                block.tag == "table")
        << block.tag;
  }
}

// A group holds at most six columns: the first one repeated, then up to five more. With 13 columns
// the other twelve split into 5, 5 and 2, so the last group has three headers.
TEST(ResultHtml, WideTablesSplitIntoGroupsRepeatingTheFirstColumn) {
  const std::vector<Block> blocks = parse(result_html(load_result("combined.json"), "US"));
  // 13 columns: (0, 1-5), (0, 6-10), (0, 11, 12).
  const auto summary = tables_after(blocks, "Capacity at pile tip");
  ASSERT_EQ(summary.size(), 3u);
  EXPECT_EQ(summary[0]->headers, (Texts{"Method", "Shaft (kip)", "Tip (kip)", "Weight (kip)",
                                        "Nominal (kip)", "Design shaft (kip)"}));
  EXPECT_EQ(summary[1]->headers,
            (Texts{"Method", "Design tip (kip)", "Design (kip)", "Distance along pile (ft)",
                   "Depth (ft)", "Plug length (ft)"}));
  EXPECT_EQ(summary[2]->headers,
            (Texts{"Method", "Internal resistance (kip)", "Unit shaft resistance (ksf)"}));
  EXPECT_EQ(summary[2]->rows,
            (std::vector<Texts>{{"API", "9.442", "0.69618"}, {"USACE", "\u2014", "0.6203"}}));
  Texts h = headings(blocks);
  // Three groups mean one plain heading and two continued ones.
  EXPECT_EQ(std::count(h.begin(), h.end(), "Capacity at pile tip (continued)"), 2);

  const auto cases = tables_after(blocks, "Load cases");
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[2]->headers, (Texts{"Case", "Control error", "Iterations"}));
  // The middle group still begins with the case name, without which its rows could not be told
  // apart.
  EXPECT_EQ(cases[1]->rows[0][0], "Service load");

  // 9 columns: (0, 1-5), (0, 6-8); 4 columns: one table.
  EXPECT_EQ(tables_after(blocks, "Shaft elements \u00b7 Service load").size(), 2u);
  ASSERT_EQ(tables_after(blocks, "Load-settlement curve").size(), 1u);
  EXPECT_EQ(tables_after(blocks, "Load-settlement curve")[0]->headers.size(), 4u);
}

// Marks the exact limit. The seventh column moves to a second table together with the repeated
// first one, so that table has two columns.
TEST(ResultHtml, SixColumnsAreOneTableSevenAreTwo) {
  const Json six = result_with_rows(
      "capacity", Json::parse(R"({"distance": 0, "depth": 0.0, "shaft": 1.0, "tip": 2.0,
                                  "weight": 3.0, "nominal": 4.0})"),
      2);
  auto blocks = parse(result_html(six));
  ASSERT_EQ(tables_after(blocks, "M capacity profile").size(), 1u);
  EXPECT_EQ(tables_after(blocks, "M capacity profile")[0]->headers.size(), 6u);

  const Json seven = result_with_rows(
      "capacity", Json::parse(R"({"distance": 0, "depth": 0.0, "shaft": 1.0, "tip": 2.0,
                                  "weight": 3.0, "nominal": 4.0, "design": 5.0})"),
      2);
  // This assignment invalidates earlier pointers into blocks, so tables_after() has to be called
  // again.
  blocks = parse(result_html(seven));
  const auto groups = tables_after(blocks, "M capacity profile");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->headers.size(), 6u);
  EXPECT_EQ(groups[1]->headers, (Texts{"Distance along pile (m)", "Design (kN)"}));
  EXPECT_EQ(groups[1]->rows, (std::vector<Texts>{{"0", "5"}, {"1", "5"}}));
  EXPECT_EQ(headings(blocks).back(), "M capacity profile (continued)");
}

// The last argument limits the rows shown per table. With a limit of 30, a table of 30 rows is
// complete and gets no note; one of 31 loses its last row and the note gives both counts.
TEST(ResultHtml, PreviewNoteFromTheThirtyFirstRow) {
  const Json row = Json::parse(R"({"distance": 0, "depth": 0.0, "shaft": 1.0, "tip": 2.0,
                                   "weight": 3.0, "nominal": 4.0, "design": 5.0})");
  const std::string note = "Preview: first 30 of 31 rows. Export includes all rows.";

  auto blocks =
      parse(result_html(result_with_rows("capacity", row, 30), "SI", nullptr, std::nullopt, 30));
  for (const Block& block : blocks) EXPECT_EQ(block.text.find("Preview"), std::string::npos);
  EXPECT_EQ(tables_after(blocks, "M capacity profile")[1]->rows.size(), 30u);

  const std::string html =
      result_html(result_with_rows("capacity", row, 31), "SI", nullptr, std::nullopt, 30);
  blocks = parse(html);
  // Stops at the first group, because the continued heading has a different text. The block just
  // before it must then be the note.
  std::size_t at = 0;
  while (at < blocks.size() && blocks[at].text != "M capacity profile") ++at;
  ASSERT_LT(at, blocks.size());
  EXPECT_EQ(blocks[at - 1].tag, "p");
  EXPECT_EQ(blocks[at - 1].text, note);  // before the table's first heading only
  const auto groups = tables_after(blocks, "M capacity profile");
  ASSERT_EQ(groups.size(), 2u);
  for (const Block* group : groups) {
    ASSERT_EQ(group->rows.size(), 30u);
    // Rows are numbered from 0, so the thirtieth reads 29. Both groups must stop at the same row.
    EXPECT_EQ(group->rows.back()[0], "29");
  }
  std::size_t notes = 0;
  // Counting in the raw HTML works because the note has no character that needs escaping.
  for (std::size_t pos = html.find(note); pos != std::string::npos;
       pos = html.find(note, pos + 1)) {
    ++notes;
  }
  EXPECT_EQ(notes, 1u);  // the summary has one row and gets no note

  // Without a limit all 31 rows are written.
  blocks = parse(result_html(result_with_rows("capacity", row, 31)));
  EXPECT_EQ(tables_after(blocks, "M capacity profile")[0]->rows.size(), 31u);
}

// Escaping is checked from both sides: the raw HTML must contain the entities, and the parsed
// blocks must give back the original text. The unit system is escaped as well, so "<US>" reads
// back unchanged.
TEST(ResultHtml, NamesNotesAndHeadingsAreEscapedAndReadBackIntact) {
  Json result = load_result("combined.json");
  result["warnings"].push_back("Layer <soft> & \"wet\" 'clay'");
  const std::string html = result_html(result, "<US>");
  EXPECT_NE(html.find("Ultimate &lt;check&gt; &amp; &quot;limit&quot; &#x27;B&#x27;"),
            std::string::npos);
  EXPECT_NE(html.find("<li>Layer &lt;soft&gt; &amp; &quot;wet&quot; &#x27;clay&#x27;</li>"),
            std::string::npos);
  EXPECT_NE(html.find("Coyle &amp; Reese"), std::string::npos);
  EXPECT_NE(html.find(" (continued)</h3>"), std::string::npos);
  EXPECT_NE(html.find("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                      "<thead><tr><th>"),
            std::string::npos);

  const std::vector<Block> blocks = parse(html);
  EXPECT_EQ(blocks[1].text, "Report display units: <US>");
  EXPECT_EQ(blocks[2].rows.back(), Texts{"Layer <soft> & \"wet\" 'clay'"});
  const auto cases = tables_after(blocks, "Load cases");
  ASSERT_FALSE(cases.empty());
  EXPECT_EQ(cases[0]->rows[1][0], "Ultimate <check> & \"limit\" 'B'");
  // The comparison depends on order, so the attributes must also be written in this sequence.
  EXPECT_EQ(cases[0]->attributes,
            (std::vector<std::pair<std::string, std::string>>{
                {"border", "1"}, {"cellspacing", "0"}, {"cellpadding", "4"}, {"width", "100%"}}));
  // An ampersand is escaped even where it already starts an entity, so text must be escaped
  // exactly once.
  EXPECT_EQ(html_escape("&amp;"), "&amp;amp;");
}

// An empty selection object differs from a null pointer: the null pointer gives the default
// tables, while the empty object turns the tables off and leaves the heading, units and notes.
TEST(ResultHtml, SelectionFlags) {
  const Json result = load_result("combined.json");
  const Json empty = Json::object();
  std::vector<Block> blocks = parse(result_html(result, "SI", &empty));
  ASSERT_EQ(blocks.size(), 3u);  // heading, units, notes
  EXPECT_EQ(blocks[2].tag, "ul");

  // A per-table flag set to false wins over its category, so the summary goes while the capacity
  // profiles stay.
  const Json no_summary = Json::parse(R"({"capacity": true, "table:capacity-summary": false})");
  blocks = parse(result_html(result, "SI", &no_summary));
  EXPECT_EQ(headings(blocks).front(), "API capacity profile");
  for (const std::string& h : headings(blocks)) EXPECT_EQ(h.find("Capacity at"), std::string::npos);

  // Flags need not be booleans: 1 and "yes" turn a category on, while 0 turns one off. The null
  // flag hides a single table although its category is on.
  const Json extra = Json::parse(R"({"sweep_profiles": 1, "generated_transfer": "yes",
                                     "transfer": 0, "table:sweep-nodes-0": null})");
  blocks = parse(result_html(result, "SI", &extra));
  EXPECT_EQ(headings(blocks),
            (Texts{"Tip-movement steps", "Tip-movement steps (continued)",
                   "Tip-movement steps (continued)", "Shaft elements \u00b7 Tip step 1",
                   "Shaft elements \u00b7 Tip step 1 (continued)",
                   "Layer t-z \u00b7 depth 0.01 m \u00b7 API {clay}"}))
      << "a null per-table flag is off; zero turns a category off";
}

TEST(ResultHtml, NotesInDisplayUnitsAndNoListWithoutNotes) {
  Json result = load_result("combined.json");
  const std::vector<Block> blocks = parse(result_html(result, "US", nullptr, 100.0));
  ASSERT_EQ(blocks[2].tag, "ul");
  EXPECT_EQ(blocks[2].rows[1][0],
            "Manual shaft t-z curves do not cover the whole embedded pile: the curve at "
            "elevation 323.163 ft is used from ground level.");
  EXPECT_EQ(tables_after(blocks, "Service load pile profile")[0]->headers[1], "Elevation (ft)");

  // Without notes the list element itself must go, not just its items.
  result["warnings"] = Json::array();
  const std::string html = result_html(result);
  EXPECT_EQ(html.find("<ul>"), std::string::npos);
  EXPECT_EQ(html.find("<li>"), std::string::npos);
}

// Provenance is written as one paragraph per entry after the units line, in a fixed order.
TEST(ResultHtml, DiagnosticsShowProvenance) {
  Json result = load_result("combined.json");
  const Json selection = Json::parse(R"({"diagnostics": true})");
  std::vector<Block> blocks = parse(result_html(result, "SI", &selection));
  Texts paragraphs;
  for (const Block& block : blocks) {
    if (block.tag == "p") paragraphs.push_back(block.text);
  }
  EXPECT_EQ(
      paragraphs,
      (Texts{"Report display units: SI", "Engine version: 1.0.8",
             "Created UTC: 2026-03-04T05:06:07.123456+00:00",
             "Input SHA256: 3f1c2a9b0d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8",
             "Canonical units: m, kN, kPa", "Elements: 4", "Display units at run: SI",
             "Mode: combined", "Installation: Driven pile", "CPT data: No", "Downdrag: No",
             "Modifiers: No", "Load test: Yes", "Elevations at run: No",
             "Surface elevation at run (m): 0", "Direction: Compression", "Control: Head load",
             "Design: Nominal", "Tip condition: Open \u00b7 automatic plug"}));
  EXPECT_TRUE(headings(blocks).empty());  // no category flag, no table

  // Stays in force to the end of the test, so the second rendering uses the comma and the first
  // did not.
  DecimalPoint comma(",");
  result["settings"]["surface_elevation"] = 12.5;
  // Numbers in settings keep twelve significant digits, so 0.1 + 0.2 reads 0,3. Unlike table cells
  // they may take a positive exponent: 1234567890123 reads 1,23456789012e+12.
  result["settings"]["ratio"] = 0.1 + 0.2;
  result["settings"]["big"] = 1234567890123.0;
  blocks = parse(result_html(result, "SI", &selection));
  Texts texts;
  // All texts are gathered and searched, so the position of the added settings does not matter.
  for (const Block& block : blocks) texts.push_back(block.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Surface elevation at run (m): 12,5"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Ratio: 0,3"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Big: 1,23456789012e+12"), texts.end());
}

}  // namespace
}  // namespace tarvex::results
