// Double-clicking a pile section in the 2-D drawing: through the open Pile
// Sections dialog, or as one undo entry through a hidden owner. The input
// step dialog is plugged in through the window's hooks; here fakes stand in
// for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>

#include <optional>
#include <string>
#include <vector>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/validation.h"
#include "script/equivalent.h"
#include "tools_fixture.h"
#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::ui {
namespace {

using base::Json;

// The owner's side: its draft, and the editor's answers and calls.
class FakeOwner : public QObject {
 public:
  Json draft;
};

class SectionEdit : public testing::ToolsTest {
 protected:
  // A window on project with fakes plugged in: an owner whose editor gives
  // edit(section) (none: cancel) and a Pile Sections dialog that records its
  // rows.
  std::unique_ptr<MainWindow> plugged(const Json& project,
                                      std::function<std::optional<Json>(Json)> edit) {
    SectionEditing fakes;
    fakes.make_owner = [this, edit](MainWindow& window) {
      auto* owner = new FakeOwner;
      const std::string system = window.project()["options"]["units"].get<std::string>();
      owner->draft = model::convert(window.project(), system);
      owners.push_back(owner);
      SectionOwner out;
      out.object = owner;
      out.draft = &owner->draft;
      out.system = system;
      out.section_editor = [this, edit](const Json& section, int index) {
        editor_calls.push_back({section, index});
        return edit(section);
      };
      return out;
    };
    fakes.edit_in_dialog = [this](QDialog& dialog, int index) {
      dialog_rows.push_back({&dialog, index});
    };
    MainWindow::Services services;
    services.section_editing = fakes;
    return std::make_unique<MainWindow>(project, services);
  }

  // The center_point of the first section item that the drawing tagged with row.
  static QPointF section_point(MainWindow& w, int row) {
    for (QGraphicsItem* item : w.model_view()->scene()->items())
      if (item->data(0) == QVariant(QStringLiteral("sections")) && item->data(1) == row)
        return item->sceneBoundingRect().center();
    ADD_FAILURE() << "no section item " << row;
    return {};
  }

  static void drain_deletions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::vector<QPointer<FakeOwner>> owners;
  std::vector<std::pair<Json, int>> editor_calls;
  std::vector<std::pair<QDialog*, int>> dialog_rows;
};

// The driven example with its one section split into two, so that rows tell.
Json two_sections() {
  Json p = model::example_project("driven");
  Json lower = p["sections"][0];
  p["sections"][0]["length"] = 12.0;
  lower["length"] = 8.0;
  lower["id"] = "b0b0b0b0b0b0";
  lower["name"] = "Lower pile";
  p["sections"].push_back(lower);
  return p;
}

TEST_F(SectionEdit, AcceptedChangeIsOneUndoEntryWithItsCommands) {
  const std::unique_ptr<MainWindow> window = plugged(two_sections(), [](Json s) {
    s["diameter"] = 450.0;  // mm: the editor works in display units
    return std::optional<Json>(s);
  });
  MainWindow& w = *window;
  const Json before = w.project();
  const std::size_t history_before = history().size();
  w.model_view()->on_double_click(section_point(w, 1));  // as the view delivers it

  ASSERT_EQ(editor_calls.size(), 1u);
  EXPECT_EQ(editor_calls[0].second, 1);
  EXPECT_EQ(editor_calls[0].first["name"], "Lower pile");
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_TRUE(base::value_equals(w.document().undo_stack()[0], before));
  EXPECT_DOUBLE_EQ(w.project()["sections"][1]["diameter"].get<double>(), 0.45);
  EXPECT_DOUBLE_EQ(w.project()["sections"][0]["diameter"].get<double>(), 0.6);
  EXPECT_EQ(w.project()["sections"][1]["length"], before["sections"][1]["length"]);
  EXPECT_TRUE(asked.empty());

  const script::EquivalentResult commands = script::equivalent_commands(before, w.project());
  const std::vector<Json> entries = history();
  ASSERT_EQ(entries.size(), history_before + commands.commands.size());
  ASSERT_FALSE(commands.commands.empty());
  for (std::size_t i = 0; i < commands.commands.size(); ++i) {
    EXPECT_EQ(entries[history_before + i]["cmd"], commands.commands[i]);
    EXPECT_EQ(entries[history_before + i]["src"], "gui");
  }

  ASSERT_EQ(owners.size(), 1u);
  ASSERT_FALSE(owners[0].isNull()) << "deleted later, not at once";
  drain_deletions();
  EXPECT_TRUE(owners[0].isNull());
}

TEST_F(SectionEdit, NothingChangesWhenNothingWasChanged) {
  // Cancel, and an accepted editor that changed nothing (also after the
  // round trip through feet and back).
  struct Case {
    const char* edge;
    const char* units;
    bool cancel;
  };
  for (const Case& c : {Case{"cancelled", "SI", true}, Case{"accepted unchanged", "SI", false},
                        Case{"accepted unchanged in feet", "US", false}}) {
    Json p = two_sections();
    p["options"]["units"] = c.units;
    owners.clear();
    const std::unique_ptr<MainWindow> window =
        plugged(p, [&](Json s) { return c.cancel ? std::nullopt : std::optional<Json>(s); });
    MainWindow& w = *window;
    const std::size_t history_before = history().size();
    w.edit_section_from_canvas(0);
    EXPECT_EQ(editor_calls.size(), 1u) << c.edge;
    EXPECT_TRUE(w.document().undo_stack().empty()) << c.edge;
    EXPECT_TRUE(base::value_equals(w.project(), p)) << c.edge;
    EXPECT_EQ(history().size(), history_before) << c.edge;
    EXPECT_TRUE(asked.empty()) << c.edge;
    drain_deletions();
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_TRUE(owners[0].isNull()) << c.edge;
    editor_calls.clear();
  }
}

TEST_F(SectionEdit, AnEditedBlankProjectIsNoLongerBlank) {
  // The editor gives a complete section: the driven example's, in display units.
  const Json filled = model::convert(model::example_project("driven"), "SI")["sections"][0];
  const std::unique_ptr<MainWindow> window =
      plugged(Json(), [&](Json) { return std::optional<Json>(filled); });
  MainWindow& w = *window;
  ASSERT_EQ(w.project()["_blank"], true);
  w.edit_section_from_canvas(0);
  EXPECT_TRUE(asked.empty()) << asked.front().toStdString();
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(w.project()["_blank"], false);
  EXPECT_EQ(w.project()["sections"][0]["name"], "Concrete pile");
}

TEST_F(SectionEdit, SectionsFindingsRefuseTheEditOnePerLine) {
  const std::unique_ptr<MainWindow> window = plugged(two_sections(), [](Json s) {
    s["diameter"] = 0.0;
    s["length"] = 0.0;
    return std::optional<Json>(s);
  });
  MainWindow& w = *window;
  const Json before = w.project();
  const std::size_t history_before = history().size();
  w.edit_section_from_canvas(1);
  ASSERT_EQ(asked.size(), 1u);
  const QStringList lines = asked[0].split(" | ").value(1).split('\n');
  EXPECT_TRUE(asked[0].startsWith("Pile Sections | ")) << asked[0].toStdString();
  EXPECT_GE(lines.size(), 2) << asked[0].toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith("Section 2: ")) << line.toStdString();
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_TRUE(base::value_equals(w.project(), before));
  EXPECT_EQ(history().size(), history_before);
  drain_deletions();
  EXPECT_TRUE(owners.at(0).isNull());
}

TEST_F(SectionEdit, FindingsOfOtherStepsDoNotStopIt) {
  Json p = two_sections();
  p["loads"] = Json::array();  // the Loading step has a finding of its own
  const std::unique_ptr<MainWindow> window = plugged(p, [](Json s) {
    s["diameter"] = 500.0;
    return std::optional<Json>(s);
  });
  MainWindow& w = *window;
  ASSERT_FALSE(model::validate(p).empty());
  w.edit_section_from_canvas(1);
  EXPECT_TRUE(asked.empty()) << asked.front().toStdString();
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_DOUBLE_EQ(w.project()["sections"][1]["diameter"].get<double>(), 0.5);
}

TEST_F(SectionEdit, WrongIndexesAndPlacesAreIgnored) {
  const std::unique_ptr<MainWindow> window =
      plugged(two_sections(), [](Json s) { return std::optional<Json>(s); });
  MainWindow& w = *window;
  for (const QVariant& index : {QVariant(2), QVariant(-1), QVariant(1.0), QVariant(QString("1")),
                                QVariant(true), QVariant(), QVariant(qulonglong(1) << 63)}) {
    w.edit_section_from_canvas(index);
    EXPECT_TRUE(editor_calls.empty()) << index.typeName() << " " << index.toString().toStdString();
  }
  // Soil beside the pile, empty space far away, and anything but a point.
  w.canvas_double_click(QPointF(30, 5 * 12));
  w.canvas_double_click(QPointF(-5000, -5000));
  w.canvas_double_click(QVariant(1));
  w.canvas_double_click(QVariant());
  EXPECT_TRUE(editor_calls.empty());
  EXPECT_TRUE(owners.empty()) << "no owner is built for nothing";
  EXPECT_TRUE(asked.empty());
}

TEST_F(SectionEdit, ATaggedItemWithABadIndexIsIgnored) {
  const std::unique_ptr<MainWindow> window =
      plugged(two_sections(), [](Json s) { return std::optional<Json>(s); });
  MainWindow& w = *window;
  // A stray item on top of the pile whose index is not a whole number.
  auto* stray = w.model_view()->scene()->addRect(QRectF(-10000, -10000, 20000, 20000));
  stray->setZValue(1000);
  stray->setData(0, QStringLiteral("sections"));
  stray->setData(1, QStringLiteral("first"));
  w.canvas_double_click(section_point(w, 0));
  EXPECT_TRUE(editor_calls.empty());
  stray->setData(1, 1);
  w.canvas_double_click(QPointF(-5000, -5000));
  ASSERT_EQ(editor_calls.size(), 1u) << "the top-most tagged item decides";
  EXPECT_EQ(editor_calls[0].second, 1);
}

TEST_F(SectionEdit, WithAStepDialogOpen) {
  Json p = two_sections();
  const std::unique_ptr<MainWindow> window =
      plugged(p, [](Json s) { return std::optional<Json>(s); });
  MainWindow& w = *window;

  // Another step's dialog: it is only brought to the front.
  QDialog* loading = w.open_step("loads");
  ASSERT_TRUE(loading && loading->isVisible());
  w.edit_section_from_canvas(1);
  EXPECT_TRUE(editor_calls.empty());
  EXPECT_TRUE(dialog_rows.empty());
  EXPECT_TRUE(owners.empty());
  EXPECT_TRUE(loading->isVisible());
  loading->reject();

  // The Pile Sections dialog edits the row in its own draft.
  QDialog* sections = w.open_step("sections");
  ASSERT_TRUE(sections && sections->isVisible());
  w.edit_section_from_canvas(1);
  w.edit_section_from_canvas(2);  // a row beyond the window's sections
  ASSERT_EQ(dialog_rows.size(), 1u);
  EXPECT_EQ(dialog_rows[0].first, sections);
  EXPECT_EQ(dialog_rows[0].second, 1);
  EXPECT_TRUE(owners.empty());
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_TRUE(asked.empty());
}

TEST_F(SectionEdit, WithoutTheInputStepDialogTheEditorIsNotAvailable) {
  MainWindow::Services services;
  services.section_editing = SectionEditing{};  // without the input step dialog's hooks
  MainWindow w(two_sections(), services);
  w.edit_section_from_canvas(0);
  w.open_step("sections");
  w.edit_section_from_canvas(1);
  const QString box =
      "Pile Sections | The pile section editor is not available in this version of Tarvex.";
  EXPECT_EQ(asked, std::vector<QString>({box, box}));
  EXPECT_TRUE(w.document().undo_stack().empty());
}

TEST_F(SectionEdit, OwnerGoneDuringTheEditCommitsNothing) {
  const std::unique_ptr<MainWindow> window = plugged(two_sections(), [this](Json s) {
    delete owners.back().data();
    s["diameter"] = 0.9;
    return std::optional<Json>(s);
  });
  MainWindow& w = *window;
  w.edit_section_from_canvas(0);
  EXPECT_EQ(editor_calls.size(), 1u);
  EXPECT_TRUE(w.document().undo_stack().empty());
}

}  // namespace
}  // namespace tarvex::ui
