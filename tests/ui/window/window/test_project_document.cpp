// The window's project document alone, without a window: applying whole
// documents, the 50 undo entries, undo and redo, replacing (new, open), the
// saved state and the current result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/analysis/fingerprint.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/commands.h"
#include "ui/window/project/project_document.h"

namespace tarvex::ui {
namespace {

using base::Json;

// The document comes in by value, so the edit lands on a copy; the tested object still holds its
// old project when apply compares the two.
Json document_named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

std::string name_of(const ProjectDocument& d) {
  return d.project()["info"]["name"].get<std::string>();
}

// Without a project, or with an empty object, the document starts on a blank one, recognised by
// its "_blank" key. Either start counts as the saved state, so nothing is modified yet.
TEST(ProjectDocumentAlone, StartsSavedOnTheGivenProjectOrABlankOne) {
  const ProjectDocument blank;
  EXPECT_EQ(blank.project().at("_blank"), true);
  EXPECT_FALSE(blank.modified());
  EXPECT_FALSE(blank.file());
  EXPECT_FALSE(blank.stamp());
  EXPECT_FALSE(blank.result());
  const Json example = model::example_project("driven");  // row ids of its own
  const ProjectDocument driven(example);
  EXPECT_TRUE(base::value_equals(driven.project(), example));
  EXPECT_FALSE(driven.modified());
  EXPECT_TRUE(ProjectDocument(Json::object()).project().contains("_blank"));
}

TEST(ProjectDocumentAlone, ApplyIsOneUndoEntryAndAnEqualDocumentIsNone) {
  const Json example = model::example_project("driven");
  ProjectDocument d(example);
  EXPECT_TRUE(d.apply(document_named(d.project(), "A")));
  EXPECT_EQ(d.undo_stack().size(), 1u);
  EXPECT_TRUE(d.modified());
  EXPECT_EQ(name_of(d), "A");

  Json same = d.project();
  // Guards the premise of the next step: if the example's first length were not 20.0, writing 20
  // would be a real change and the refusal below would prove nothing.
  ASSERT_EQ(same["sections"][0]["length"], 20.0);
  same["sections"][0]["length"] = 20;  // the integer 20 equals 20.0
  // Equality is judged by value, not by number type, so apply returns false and adds no entry.
  EXPECT_FALSE(d.apply(same));
  EXPECT_EQ(d.undo_stack().size(), 1u);

  // Back to the saved content: no longer modified, though an undo entry remains.
  EXPECT_TRUE(d.apply(example));
  EXPECT_FALSE(d.modified());
  // Returning to the saved content is itself a change: one entry for "A", one for the way back.
  // The modified flag follows the content, not the size of the stack.
  EXPECT_EQ(d.undo_stack().size(), 2u);
}

// The 51 applies push the original state and then "n1" to "n50" as the states to go back to. The
// limit of 50 drops the original, so 50 undos end at "n1".
TEST(ProjectDocumentAlone, FiftyOneAppliesKeepTheNewestFifty) {
  ProjectDocument d(model::example_project("driven"));
  // Each turn uses a new name, because an apply of an equal document would be refused and leave
  // the stack short.
  for (int i = 1; i <= 51; ++i)
    ASSERT_TRUE(d.apply(document_named(d.project(), "n" + std::to_string(i))));
  EXPECT_EQ(d.undo_stack().size(), script::MAX_UNDO);
  EXPECT_EQ(d.undo_stack().size(), 50u);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(d.undo());
  // The state before the first change was dropped: the oldest kept is "n1".
  EXPECT_EQ(name_of(d), "n1");
  // With the stack empty, undo returns false and leaves both the project and the redo stack as
  // they were. Redo then holds "n2" to "n51".
  EXPECT_FALSE(d.undo());
  EXPECT_EQ(name_of(d), "n1");
  EXPECT_EQ(d.redo_stack().size(), 50u);
}

TEST(ProjectDocumentAlone, UndoAndRedoMoveOneEntryAndAChangeEmptiesRedo) {
  ProjectDocument d(model::example_project("driven"));
  EXPECT_FALSE(d.undo());
  EXPECT_FALSE(d.redo());
  d.apply(document_named(d.project(), "A"));
  d.apply(document_named(d.project(), "B"));
  ASSERT_TRUE(d.undo());
  EXPECT_EQ(name_of(d), "A");
  // After "A" and "B" the undo stack held the original and "A"; one undo takes "A" off it and puts
  // "B" on redo, hence one entry each.
  EXPECT_EQ(d.undo_stack().size(), 1u);
  EXPECT_EQ(d.redo_stack().size(), 1u);
  ASSERT_TRUE(d.redo());
  EXPECT_EQ(name_of(d), "B");
  EXPECT_TRUE(d.redo_stack().empty());
  ASSERT_TRUE(d.undo());
  // The project is at "A" here with "B" waiting on redo. Applying "C" starts a new line of
  // changes, so "B" can't be brought back.
  d.apply(document_named(d.project(), "C"));
  EXPECT_TRUE(d.redo_stack().empty());
  EXPECT_FALSE(d.redo());
  EXPECT_EQ(name_of(d), "C");
}

TEST(ProjectDocumentAlone, ReplaceClearsBothStacksAndTheResult) {
  const auto tmp = std::filesystem::temp_directory_path() / "tarvex-project-document-test.tvxp";
  // The file has to exist for a stamp to be taken. The unnamed stream closes at the end of this
  // statement, so the two bytes are on disk before replace looks at the path.
  std::ofstream(tmp) << "{}";
  ProjectDocument d(model::example_project("driven"));
  d.apply(document_named(d.project(), "A"));
  d.apply(document_named(d.project(), "B"));
  // Two applies and one undo leave an entry on each stack, so both checks for empty stacks below
  // have something to prove.
  d.undo();
  // The hash matches no project. Replace has to drop the held result whether or not it is current.
  d.set_result(std::make_shared<const Json>(Json{{"input_hash", "x"}}));

  // open: the file, its stamp, counted as saved
  d.replace(model::example_project("drilled"), tmp.string(), true);
  EXPECT_TRUE(d.undo_stack().empty());
  EXPECT_TRUE(d.redo_stack().empty());
  EXPECT_FALSE(d.result());
  EXPECT_EQ(d.file(), tmp.string());
  EXPECT_TRUE(d.stamp());
  EXPECT_FALSE(d.modified());

  // new example: no file, counted as modified against a fresh blank project
  d.replace(model::example_project("downdrag"), std::string(), false);
  EXPECT_FALSE(d.file());
  EXPECT_FALSE(d.stamp());
  EXPECT_TRUE(d.modified());
  // When the new project does not count as saved, the comparison runs against a blank project
  // rather than the one held before; the example differs from it and so is modified at once.
  EXPECT_EQ(d.saved_state().at("_blank"), true);
  std::filesystem::remove(tmp);
}

TEST(ProjectDocumentAlone, MarkSavedTakesTheFileAndTheState) {
  const auto tmp = std::filesystem::temp_directory_path() / "tarvex-project-document-saved.tvxp";
  std::ofstream(tmp) << "{}";
  ProjectDocument d(model::example_project("driven"));
  d.apply(document_named(d.project(), "A"));
  ASSERT_TRUE(d.modified());
  d.mark_saved(tmp.string());
  EXPECT_FALSE(d.modified());
  EXPECT_EQ(d.file(), tmp.string());
  // The expected stamp is read afresh from disk, which holds as long as nothing writes the file
  // between the two reads.
  EXPECT_EQ(d.stamp(), disk_stamp(tmp.string()));
  EXPECT_EQ(d.undo_stack().size(), 1u);  // saving keeps the history
  // Undo goes back past the saved state: the project is the original again while the saved state
  // stays "A", so the document counts as modified.
  d.undo();
  EXPECT_TRUE(d.modified());  // the saved state is "A"
  d.mark_saved();             // no path: the file stays
  EXPECT_EQ(d.file(), tmp.string());
  EXPECT_FALSE(d.modified());
  std::filesystem::remove(tmp);
}

// The flag of amend decides on the entry: true pushes the state before the edit, false changes the
// project under the entry already there. Here "r1" opens the entry and "r2" joins it, so one undo
// leads from "r2" straight to the example.
TEST(ProjectDocumentAlone, AmendGathersEditsIntoOneEntry) {
  const Json example = model::example_project("driven");
  ProjectDocument d(example);
  d.apply(document_named(d.project(), "A"));
  // Puts "A" on the redo stack, so that the amend below has something to clear, as a plain apply
  // would.
  d.undo();
  ASSERT_EQ(d.redo_stack().size(), 1u);
  d.amend(document_named(d.project(), "r1"), true);
  d.amend(document_named(d.project(), "r2"), false);
  EXPECT_EQ(d.undo_stack().size(), 1u);
  EXPECT_TRUE(d.redo_stack().empty());
  ASSERT_TRUE(d.undo());
  EXPECT_TRUE(base::value_equals(d.project(), example));
}

TEST(ProjectDocumentAlone, TheResultIsCurrentOnlyForItsInput) {
  ProjectDocument d(model::example_project("driven"));
  // A result names its input by fingerprint. It is current while that hash equals the fingerprint
  // of the project as it stands, so the same record can go stale and become current again.
  auto result =
      std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(d.project())}});
  d.set_result(result);
  EXPECT_EQ(d.current_result(), result);
  d.apply(document_named(d.project(), "only the name"));  // outside the fingerprint
  EXPECT_EQ(d.current_result(), result);
  Json longer = d.project();
  // Changes the length from 20.0 to 21.0, a value the fingerprint covers, unlike the name above.
  longer["sections"][0]["length"] = longer["sections"][0]["length"].get<double>() + 1.0;
  d.apply(longer);
  EXPECT_FALSE(d.current_result());
  EXPECT_EQ(d.result(), result);  // held, though stale
  d.undo();
  EXPECT_EQ(d.current_result(), result);  // current again
  // An array has no "input_hash" to compare. Such a result counts as not current instead of
  // raising an error.
  d.set_result(std::make_shared<const Json>(Json::array()));
  EXPECT_FALSE(d.current_result());
}

}  // namespace
}  // namespace tarvex::ui
