// The report builder on the analysed driven pile: section order, chart
// groups, filtered node tables, the preview caps, cancellation, and a whole
// report through the report worker in every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "report/content/content_fixture.h"
#include "report/snapshot.h"
#include "results/builder.h"
#include "support/files.h"
#include "support/process.h"

namespace tarvex::report {
namespace {

using base::Json;
namespace fs = std::filesystem;
using testing::driven_result;
using testing::has_title;
using testing::input_of;
using testing::titles_of;

// The eight-byte PNG signature and 16 zero bytes. It marks a figure as drawn but holds no picture,
// so it suits tests that look at a document's blocks, not ones that render it. The explicit length
// 8 belongs to the signature alone.
const std::string PNG = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '\0');

// Drawn figures of the given titles.
std::vector<Figure> figures_titled(const std::vector<std::string>& titles) {
  // Each figure gets the same image bytes and an empty list of notes, so a test can tell figures
  // apart only by title.
  std::vector<Figure> figures;
  for (const auto& t : titles) figures.push_back({t, PNG, {}});
  return figures;
}

// (report, title) for choices (the project's own when null).
std::pair<Document, std::string> build(const ReportInput& in, const Json* choices = nullptr,
                                       bool preview = false) {
  // The title comes from the project alone, so changing the choices changes the document but not
  // the title.
  return {testing::document_of(in, choices, preview), report_title(in.project)};
}

// Counts only Table blocks, so images, paragraphs and named values do not shift the index: with i
// = 1 the first table compares 0 and is passed over, the second compares 1 and is returned. The
// reference points into s, which must outlive it. An index past the last table throws, which fails
// the test.
const report::Table& table_at(const report::Section& s, std::size_t i) {
  std::size_t n = 0;
  for (const auto& b : s.blocks)
    if (const auto* t = std::get_if<report::Table>(&b))
      if (n++ == i) return *t;
  throw std::out_of_range("no such table");
}

std::size_t tables_in(const report::Section& s) {
  std::size_t n = 0;
  // Adds 1 for a Table block and 0 for anything else. Named values are not counted here, although
  // first_table in the fixture does accept them.
  for (const auto& b : s.blocks) n += std::holds_alternative<report::Table>(b);
  return n;
}

// The first section with the title wins. Unlike section_titled it throws instead of returning
// null, so callers can chain on the result. The reference points into r, so the document must be
// held in a variable while it is used.
const report::Section& section(const report::Document& r, const std::string& title) {
  for (const auto& s : r)
    if (s.title == title) return s;
  throw std::out_of_range(title);
}

// Counts the tables of the engine's result directly, independent of the report builder, so
// expected counts follow the example project instead of being written into the tests.
std::size_t tables_with_prefix(const std::string& prefix) {
  std::size_t n = 0;
  for (const auto& t : results::result_tables(driven_result())) n += t.key.starts_with(prefix);
  return n;
}

TEST(ReportAssembly, SectionOrderWithAResultAndFigures) {
  ReportInput in = input_of(model::example_project("driven"), true);
  // Model 3D is given last, yet is expected right after Model 2D: the place of a figure follows
  // the report's order, not the order of this list.
  in.figures = figures_titled({"Model 2D", "Capacity", "Combined capacity", "Model 3D"});
  Json choices = in.project["report"];
  choices["model2d"] = choices["model3d"] = choices["charts"] = true;
  // A copy to compare with after the build, since the builder is handed these choices by reference
  // and must leave them as they were.
  const Json before = choices;
  const auto [report, title] = build(in, &choices);

  EXPECT_EQ(title, "Axial pile \u2014 input example");
  EXPECT_TRUE(base::value_equals(choices, before));
  const auto titles = titles_of(report);
  // Must stop the test on failure: the next check forms begin() + 3, which is invalid for a
  // shorter list.
  ASSERT_GE(titles.size(), 4u);
  EXPECT_EQ((std::vector<std::string>(titles.begin(), titles.begin() + 3)),
            (std::vector<std::string>{"Project", "Model 2D", "Model 3D"}));
  // After the inputs: the computed results, then the chart groups in table order.
  const auto results_at = std::find(titles.begin(), titles.end(), "Computed results");
  // Also an assertion, because a missing title would leave an empty range and a less telling
  // failure below.
  ASSERT_NE(results_at, titles.end());
  EXPECT_EQ((std::vector<std::string>(results_at, titles.end())),
            (std::vector<std::string>{"Computed results", "Capacity", "Combined capacity",
                                      "Load\u2013settlement", "Axial force", "Pile movement",
                                      "Shaft elements", "Shaft t-z", "Tip Q-w"}));
  // Keys follow the position in the document: Project at 0 is "project", Model 2D at 1 is
  // "section-1", Model 3D at 2 is "section-2".
  for (std::size_t i = 0; i < report.size(); ++i)
    EXPECT_EQ(report[i].key, i == 0 ? "project" : "section-" + std::to_string(i));

  // The capacity chart leads its group; the combined-capacity chart stands alone.
  const auto& capacity = section(report, "Capacity");
  EXPECT_TRUE(std::holds_alternative<report::Image>(capacity.blocks.at(0)));
  // A lower bound, so further tables in the group do not fail the test.
  EXPECT_GE(tables_in(capacity), tables_with_prefix("capacity-"));
  // One block means the image only, with no table or text beside it.
  EXPECT_EQ(section(report, "Combined capacity").blocks.size(), 1u);
}

TEST(ReportAssembly, NodeTablesAppearTwiceWithTheirFilteredColumns) {
  const ReportInput in = input_of(model::example_project("driven"), true);
  const auto [report, title] = build(in);
  const std::size_t nodes = tables_with_prefix("nodes-");
  // With no node tables the two count checks below would hold trivially, so the test stops here.
  ASSERT_GT(nodes, 0u);
  const auto& force = section(report, "Axial force");
  const auto& movement = section(report, "Pile movement");
  ASSERT_EQ(tables_in(force), nodes);
  ASSERT_EQ(tables_in(movement), nodes);
  // Both sections are made from the same node tables: distance and depth are repeated, and only
  // the last column differs.
  EXPECT_EQ(table_at(force, 0).headers,
            (std::vector<std::string>{"Distance along pile (m)", "Depth (m)", "Axial force (kN)"}));
  EXPECT_EQ(
      table_at(movement, 0).headers,
      (std::vector<std::string>{"Distance along pile (m)", "Depth (m)", "Pile movement (mm)"}));
  // Numbers are numeric cells; the case names of the load cases stay text.
  EXPECT_TRUE(std::holds_alternative<report::Num>(table_at(force, 0).rows.at(0).at(0)));
  const auto& cases = table_at(section(report, "Load\u2013settlement"), 0);
  EXPECT_TRUE(std::holds_alternative<std::string>(cases.rows.at(0).at(0)));
  // rfind with position 0 can match only at the start of the title, so this says that no section
  // is named after a single node table. The group title "Axial force" is shorter than the prefix
  // and does not match.
  for (const auto& s : report) EXPECT_EQ(s.title.rfind("Axial force in", 0), std::string::npos);
}

TEST(ReportAssembly, ChoicesPickCategoriesAndTables) {
  const ReportInput in = input_of(model::example_project("driven"), true);
  // These choices replace the project's own instead of adding to them, so the inputs are left out
  // and the results come first. The "table:" entry switches off one table within a category that
  // is on.
  Json choices = Json::parse(R"({"sweep_profiles": true, "table:sweep-cases": false})");
  const auto [report, title] = build(in, &choices);
  // Only the sweep tables, each a section of its own after the results.
  const auto titles = titles_of(report);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "Computed results");
  const std::size_t sweep =
      tables_with_prefix("sweep-nodes-") + tables_with_prefix("sweep-elements-");
  ASSERT_GT(sweep, 0u);
  // The 1 is the "Computed results" section. The exact count also shows that the table switched
  // off above left no section behind.
  EXPECT_EQ(titles.size(), 1 + sweep);
  EXPECT_FALSE(has_title(report, "Tip-movement steps"));
}

TEST(ReportAssembly, PreviewKeepsTwentyTablesAndThirtyRows) {
  const ReportInput in = input_of(model::example_project("driven"), true);
  const auto all = results::result_tables(driven_result());
  // Choose categories holding more than 21 tables, then switch tables off
  // until 21 and then 20 remain.
  Json choices = Json::parse(R"({"capacity": true, "settlement": true, "profiles": true,
                                 "sweep_profiles": true, "transfer": true})");
  // Keys of the tables in the chosen categories, in result order, so that an index here is also
  // the table's place in the report.
  std::vector<std::string> keys;
  for (const auto& t : all)
    if (choices.contains(t.category)) keys.push_back(t.key);
  // Guarantees that keys[20] exists and that the category choices alone exceed the cap.
  ASSERT_GT(keys.size(), 21u);
  // Switches off index 21 onwards. With 25 keys, 21 to 24 go off and 0 to 20 stay, which is 21
  // tables: one more than a preview shows, hence the "1 more" expected below.
  for (std::size_t i = 21; i < keys.size(); ++i) choices["table:" + keys[i]] = false;

  auto [report, title] = build(in, &choices, true);
  ASSERT_EQ(report.back().title, "More result tables");
  EXPECT_EQ(std::get<report::Paragraph>(report.back().blocks.at(0)).text,
            "Preview: the first 20 result tables. 1 more are included in the export.");

  // Leaves exactly 20 tables, the edge of the cap, where nothing is held back and the closing
  // section must vanish.
  choices["table:" + keys[20]] = false;
  std::tie(report, title) = build(in, &choices, true);
  EXPECT_FALSE(has_title(report, "More result tables"));

  // The first capacity profile has more than 30 rows: cut with a note in a
  // preview, whole in an export.
  const std::size_t rows = all[1].row_count();
  // With 30 rows or fewer nothing would be cut and the note below would not be due.
  ASSERT_GT(rows, 30u);
  const auto& previewed = section(report, "Capacity");
  const std::string note =
      "Preview: first 30 of " + std::to_string(rows) + " rows. Export includes all rows.";
  // The note, then the profile's blocks of 30 rows.
  bool noted = false;
  // Stays 0 if no table follows the note. Otherwise each later table overwrites it, so it ends as
  // the row count of the section's last table after the note.
  std::size_t after_note = 0;
  for (const auto& b : previewed.blocks) {
    if (const auto* p = std::get_if<report::Paragraph>(&b)) noted |= p->text == note;
    if (const auto* t = std::get_if<report::Table>(&b); t && noted) after_note = t->rows.size();
  }
  EXPECT_TRUE(noted);
  EXPECT_EQ(after_note, 30u);
  // The same choices without the preview flag. The longest table of the section must then have all
  // the profile's rows in one block.
  const auto [exported, t2] = build(in, &choices, false);
  std::size_t longest = 0;
  for (const auto& b : section(exported, "Capacity").blocks)
    if (const auto* t = std::get_if<report::Table>(&b)) longest = std::max(longest, t->rows.size());
  EXPECT_EQ(longest, rows);
}

TEST(ReportAssembly, CancelAfterTheInputsOrAtTheThirdTable) {
  const Json project = model::example_project("driven");
  const ReportInput in = input_of(project, true);
  // Refers into project, which is therefore kept unchanged; input_of took its own copy, and the
  // last check compares the two.
  const Json& choices = project.at("report");
  // Receives the sections as they are built, so those written before the exception can still be
  // read after it.
  DocumentCollector written;
  EXPECT_THROW(build_document(in, choices, {.preview = false, .cancel = [] { return true; }}, written),
               ReportCancelled);
  // The inputs went out; nothing of the results did.
  EXPECT_TRUE(has_title(written.document, "Soil layers"));
  EXPECT_FALSE(has_title(written.document, "Computed results"));

  // The fourth check is the first to answer true: one after the inputs, then one each before
  // tables one, two and three. A final count of exactly 4 shows that the builder asks no further
  // once told to stop.
  int checks = 0;
  // Checks: after the inputs, then one before each table.
  EXPECT_THROW(build_document(in, choices, {.preview = false, .cancel = [&] { return ++checks == 4; }}),
               ReportCancelled);
  EXPECT_EQ(checks, 4);
  EXPECT_TRUE(base::value_equals(in.project, project));
}

TEST(ReportAssembly, WithoutAResultOrInputsAndWithoutAName) {
  Json project = model::example_project("driven");
  project["info"]["name"] = "";
  ReportInput in = input_of(project);
  // A Capacity figure is supplied and charts are switched on, yet the section must stay away,
  // since there is no result to group it with.
  in.figures = figures_titled({"Model 2D", "Capacity"});
  Json choices = project["report"];
  choices["model2d"] = choices["charts"] = true;
  auto [report, title] = build(in, &choices);
  EXPECT_EQ(title, "Axial Pile Analysis");
  const auto titles = titles_of(report);
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(titles.begin(), titles.begin() + 3)),
            (std::vector<std::string>{"Analysis status", "Project", "Model 2D"}));
  EXPECT_FALSE(has_title(report, "Computed results"));
  EXPECT_FALSE(has_title(report, "Capacity"));

  choices["inputs"] = false;
  choices["geometry"] = false;
  std::tie(report, title) = build(in, &choices);
  // With the inputs on, the status led the report; with inputs and geometry off, it follows the
  // model figure instead.
  EXPECT_EQ(titles_of(report), (std::vector<std::string>{"Model 2D", "Analysis status"}));
}

// A model that cannot be drawn leaves its reason under the figure before
// it, and nowhere when it comes first.
TEST(ReportAssembly, AFigureNotDrawnLeavesItsNoteUnderTheFigureBefore) {
  ReportInput in = input_of(model::example_project("driven"));
  // Only the two figures are chosen, so no input sections mix with the blocks counted below.
  const Json choices = {{"model2d", true}, {"model3d", true}};
  const std::string reason = "The model is not drawn: no soil.";
  in.figures = {{"Model 2D", PNG, {}}, {"Model 3D", std::nullopt, {reason}}};
  Document report = testing::document_of(in, &choices);
  EXPECT_EQ(titles_of(report), (std::vector<std::string>{"Model 2D", "Analysis status"}));
  // The image of Model 2D, then the reason given for Model 3D, which gets no section of its own.
  ASSERT_EQ(report[0].blocks.size(), 2u);
  EXPECT_EQ(std::get<Paragraph>(report[0].blocks[1]).text, reason);

  // The same case reversed: no figure precedes the missing one, so its reason is dropped and Model
  // 3D holds its image alone.
  in.figures = {{"Model 2D", std::nullopt, {reason}}, {"Model 3D", PNG, {}}};
  report = testing::document_of(in, &choices);
  EXPECT_EQ(titles_of(report), (std::vector<std::string>{"Model 3D", "Analysis status"}));
  EXPECT_EQ(report[0].blocks.size(), 1u);
}

// The project section gets no number and uses none up: Project, Model 2D, Model 3D give "1. Model
// 2D" and "2. Model 3D".
std::vector<std::string> numbered_titles(const report::Document& report) {
  std::vector<std::string> out;
  int n = 0;
  for (const auto& s : report)
    if (s.key != "project") out.push_back(std::to_string(++n) + ". " + s.title);
  return out;
}

// The text after the last table block whose title starts with `title`, or
// "" when a table or nothing follows it.
std::string after_table(const Document& report, const std::string& title) {
  std::string found;
  for (const auto& s : report)
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
      const auto* t = std::get_if<report::Table>(&s.blocks[i]);
      if (!t || !t->title.starts_with(title)) continue;
      // Looks only at the very next block of the same section, and the bound check covers a table
      // that closes its section.
      const auto* p = i + 1 < s.blocks.size() ? std::get_if<Paragraph>(&s.blocks[i + 1]) : nullptr;
      // Overwrites on each match, so when several tables share the prefix only the last one in the
      // document counts, even if an earlier one had a note.
      found = p ? p->text : "";
    }
  return found;
}

// Revised Lambda's unit shaft column is explained under every table that
// shows it, and the toe advice of a CPT method stands among the run's notes.
TEST(ReportAssembly, NotesUnderTheLambdaUnitShaftTablesAndTheToeAdvice) {
  Json p = model::example_project("driven");
  p["capacity"]["methods"] = {"API", "Revised Lambda", "Fugro"};
  p["materials"][0]["su_remolded"] = 10.0;
  ReportInput in = input_of(p);
  // The changed project needs its own analysis: driven_result() is cached for the unchanged
  // example and would not have these methods.
  in.result = engine::analyze(p).shared();
  const Document report = testing::document_of(in, nullptr);
  const std::string note = results::LAMBDA_UNIT_SHAFT;
  EXPECT_EQ(after_table(report, "Revised Lambda capacity profile"), note);
  EXPECT_EQ(after_table(report, "Capacity at pile tip"), note);
  EXPECT_EQ(after_table(report, "API capacity profile"), "");
  EXPECT_EQ(after_table(report, "Fugro capacity profile"), "");

  const std::vector<std::string> notes = testing::paragraphs_of(report, "Computed results");
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& t) {
    return t.starts_with("Tip averaging radius is None: with Fugro qc");
  }));
  // A summary of two rows is printed turned, and keeps its note.
  p["capacity"]["methods"] = {"API", "Revised Lambda"};
  ReportInput two = input_of(p);
  two.result = engine::analyze(p).shared();
  EXPECT_EQ(after_table(testing::document_of(two, nullptr), "Capacity at pile tip"), note);
  // Without Revised Lambda no table carries the note.
  p["capacity"]["methods"] = {"API", "Fugro"};
  // Sets the averaging radius that the advice above reported as None, so Fugro stays among the
  // methods while the advice must disappear.
  p["capacity"]["tip_average"] = 1.5;
  ReportInput other = input_of(p);
  other.result = engine::analyze(p).shared();
  const Document plain = testing::document_of(other, nullptr);
  EXPECT_EQ(after_table(plain, "Capacity at pile tip"), "");
  const std::vector<std::string> plain_notes = testing::paragraphs_of(plain, "Computed results");
  EXPECT_TRUE(std::none_of(plain_notes.begin(), plain_notes.end(), [](const std::string& t) {
    return t.starts_with("Tip averaging radius");
  }));
}

TEST(ReportAssembly, TheDrivenReportThroughTheWorkerInEveryFormat) {
  const ReportInput in = input_of(model::example_project("driven"), true);
  const auto [report, title] = build(in);
  tarvex::testing::ScratchFolder scratch;
  const fs::path snapshot = scratch / "snapshot.json";
  // The temporary stream is closed at the end of this statement, so the snapshot is complete on
  // disk before the worker process opens it. Binary mode keeps the text's bytes unaltered.
  std::ofstream(snapshot, std::ios::binary) << report::snapshot_text(report, title);

  for (const std::string ext : {"pdf", "docx", "xlsx", "html"}) {
    SCOPED_TRACE(ext);
    const fs::path out = scratch / ("report." + ext);
    const auto run = tarvex::testing::run_process(
        {TARVEX_CLI, "--report-worker", snapshot.native(), out.native(), ext}, {.captured = 2});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // file_size throws for a missing file. Checking existence first turns that into size 0, a
    // plain failure that lets the other formats run.
    EXPECT_GT(fs::exists(out) ? fs::file_size(out) : 0, 1000u);
  }

  // The PDF lists the section titles in order, in its contents and its body.
  const auto text = tarvex::testing::run_process(
      {"pdftotext", "-layout", (scratch / "report.pdf").native(), "-"}, {.captured = 1});
  ASSERT_EQ(text.exit_code, 0);
  const auto titles = numbered_titles(report);
  // Not reset between the passes: the first uses up the contents list, so the second must find
  // every title again further on, in the body. Searching from the end of the previous match also
  // enforces the order.
  std::size_t at = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& t : titles) {
      at = text.output.find(t, at);
      // Must stop the test, because adding to npos would wrap round and send the next search back
      // near the start.
      ASSERT_NE(at, std::string::npos) << t << " (pass " << pass << ")";
      at += t.size();
    }
  fs::create_directories(fs::path(TARVEX_BINARY_DIR) / "artifacts");
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  // The copy stays in the build tree between runs, and without overwriting, a second run would
  // throw on the existing file.
  fs::copy_file(scratch / "report.pdf", artifacts / "report-driven.pdf",
                fs::copy_options::overwrite_existing);
  // Its first pages as pictures (report-driven-01.png ...): cover and contents.
  const auto pictures = tarvex::testing::run_process(
      {"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "3", (scratch / "report.pdf").native(),
       (artifacts / "report-driven").native()},
      {.captured = 2});
  // Only the exit code is checked; what the pictures show is not compared with anything.
  EXPECT_EQ(pictures.exit_code, 0) << pictures.output;
}

}  // namespace
}  // namespace tarvex::report
