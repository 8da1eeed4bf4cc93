// The profile legend: its rows, colors and range texts, its rebuilds and
// where it goes beside the view-switch box.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <vector>

#include "canvas_fixture.h"
#include "ui/drawing/canvas_results/profile_legend.h"

namespace tarvex::ui {
namespace {

using base::Json;

// A selection record: {"label": title, "series": [[name, points], ...]}.
Json record(const std::string& title, std::vector<std::pair<std::string, Json>> series) {
  // The array is filled before it goes into the record, so an empty series list gives "series": []
  // and not a missing key. EmptySelectionHides tests those two inputs apart.
  Json s = Json::array();
  for (auto& [name, points] : series) s.push_back(Json::array({name, points}));
  return Json{{"label", title}, {"series", s}};
}

// Builds one series' points as [distance, value] pairs, the distance counting up from 0:
// points({0.5, 120, 60}) gives [[0, 0.5], [1, 120], [2, 60]]. An empty list gives an empty array,
// a series without points.
Json points(std::initializer_list<double> values) {
  Json out = Json::array();
  double distance = 0;
  for (double v : values) out.push_back(Json::array({distance++, v}));
  return out;
}

// One series row as read back from its widgets: the style sheet that carries the swatch colour,
// and the text of the range label.
struct Row {
  QString swatch_style;
  QString text;
};

// The title and the rows the legend lays out.
struct Shown {
  QString title;
  std::vector<Row> rows;
};

// Reads the legend back from its body layout. A QLabel directly in the body is the title; any
// other widget is a row container whose own layout holds the swatch at 0 and the range label at 1.
// The casts are not checked, so a change to that row structure has to be made here as well.
Shown shown(const ProfileLegend& legend) {
  Shown out;
  for (int i = 0; i < legend.body->count(); ++i) {
    QWidget* w = legend.body->itemAt(i)->widget();
    if (auto* title = qobject_cast<QLabel*>(w)) {
      out.title = title->text();
      continue;
    }
    auto* row = w->layout();
    auto* swatch = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    auto* range = qobject_cast<QLabel*>(row->itemAt(1)->widget());
    out.rows.push_back({swatch->styleSheet(), range->text()});
  }
  return out;
}

// The view must exist before the legend, which takes it as its parent. Members are initialized in
// declaration order, so canvas has to stay declared ahead of legend. The view deletes the legend
// with its other children, so there is no delete here.
struct Fixture {
  Fixture() : canvas(600, 400), legend(new ProfileLegend(&canvas.view)) {}
  testing::ShownCanvas canvas;
  ProfileLegend* legend;  // owned by the view
};

TEST(ProfileLegend, NewLegend) {
  Fixture f;
  EXPECT_EQ(f.legend->parentWidget(), &f.canvas.view);
  EXPECT_EQ(f.legend->objectName(), "ProfileLegend");
  // With this attribute mouse events pass through the legend to the view below, so a drag can
  // start on top of it.
  EXPECT_TRUE(f.legend->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(f.legend->isHidden());
  EXPECT_EQ(f.legend->body->contentsMargins(), QMargins(10, 8, 10, 8));
  EXPECT_EQ(f.legend->body->spacing(), 5);
  // A null selection on a fresh legend must not make it appear.
  f.legend->set_selection(nullptr);
  EXPECT_TRUE(f.legend->isHidden());
}

TEST(ProfileLegend, RowsBySeriesPosition) {
  struct Case {
    const char* name;
    Json selection;
    QString title;
    std::vector<Row> rows;
  };
  // The colour follows the series' index in the record, not the row number: "Second" has index 1
  // and takes the second colour although the series before it gets no row. There are six colours,
  // so index 6 wraps to the first. The range is smallest to largest, not first to last: 0.5, 120,
  // 60 reads "0.5 .. 120". Rounding to five digits applies to the fraction, while whole digits are
  // kept, so 1234567.8 reads 1234568.
  const Case cases[] = {
      {"a range of values",
       record("Axial force (kN)", {{"Shaft", points({0.5, 120, 60})}}),
       "Axial force (kN)",
       {{"background:#0a4d8c;", "Shaft: 0.5 .. 120"}}},
      {"one point",
       record("Force", {{"Tip", points({5})}}),
       "Force",
       {{"background:#0a4d8c;", "Tip: 5 .. 5"}}},
      {"an empty series keeps its position",
       record("Force", {{"None", points({})}, {"Second", points({-3, 2})}}),
       "Force",
       {{"background:#b5462e;", "Second: -3 .. 2"}}},
      {"five significant digits",
       record("Movement", {{"Head", points({0.000123456, 1234567.8})}}),
       "Movement",
       {{"background:#0a4d8c;", "Head: 0.00012346 .. 1234568"}}},
      {"the seventh series takes the first colour again",
       record("Seven", {{"a", points({1})},
                        {"b", points({1})},
                        {"c", points({1})},
                        {"d", points({1})},
                        {"e", points({1})},
                        {"f", points({1})},
                        {"g", points({1})}}),
       "Seven",
       {{"background:#0a4d8c;", "a: 1 .. 1"},
        {"background:#b5462e;", "b: 1 .. 1"},
        {"background:#2e7d52;", "c: 1 .. 1"},
        {"background:#c8821a;", "d: 1 .. 1"},
        {"background:#7a4fb5;", "e: 1 .. 1"},
        {"background:#1873cf;", "f: 1 .. 1"},
        {"background:#0a4d8c;", "g: 1 .. 1"}}},
      {"only empty series: the title alone",
       record("Nothing yet", {{"a", points({})}}),
       "Nothing yet",
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new legend for each case, so no row or remembered record carries over from the case
    // before.
    Fixture f;
    f.legend->set_selection(k.selection);
    // isVisibleTo asks whether the legend would show whenever the view does, so the result does
    // not depend on the window's own state.
    EXPECT_TRUE(f.legend->isVisibleTo(&f.canvas.view));
    const Shown s = shown(*f.legend);
    EXPECT_EQ(s.title, k.title);
    // Must be fatal, because the loop below indexes both vectors by the expected size.
    ASSERT_EQ(s.rows.size(), k.rows.size());
    for (std::size_t i = 0; i < k.rows.size(); ++i) {
      EXPECT_EQ(s.rows[i].swatch_style, k.rows[i].swatch_style);
      EXPECT_EQ(s.rows[i].text, k.rows[i].text);
    }
  }
}

// A part of a combined capacity shows the colour and line of its curve: a
// dashed stroke where several methods share the colour.
TEST(ProfileLegend, ASeriesLookShowsItsColorAndLine) {
  Fixture f;
  // A series may carry a third element, an object with its colour and line style, which takes the
  // place of the colour by position.
  Json solid =
      Json::array({"Shaft \u00b7 API", points({1, 2}), {{"color", "#30343B"}, {"line", "solid"}}});
  Json dashed =
      Json::array({"Shaft \u00b7 FHWA", points({1, 3}), {{"color", "#30343B"}, {"line", "dash"}}});
  f.legend->set_selection(Json{{"label", "Combined capacity (kN)"}, {"series", {solid, dashed}}});
  std::vector<QLabel*> swatches;
  // The title label has no layout of its own, so asking each body widget for its layout picks out
  // the series rows.
  for (int i = 0; i < f.legend->body->count(); ++i)
    if (QLayout* row = f.legend->body->itemAt(i)->widget()->layout())
      swatches.push_back(qobject_cast<QLabel*>(row->itemAt(0)->widget()));
  ASSERT_EQ(swatches.size(), 2u);
  // The colour is given as "#30343B" and read back in lower case, so a comparison with the input
  // text would fail.
  for (QLabel* swatch : swatches) EXPECT_EQ(swatch->property("swatch_color").toString(), "#30343b");
  EXPECT_EQ(swatches[0]->styleSheet(), "background:#30343b;");
  EXPECT_TRUE(swatches[0]->pixmap().isNull());
  EXPECT_FALSE(swatches[1]->pixmap().isNull());  // the stroke of its dashes
  // A dashed swatch has no background style, which would otherwise fill the gaps between its
  // dashes.
  EXPECT_EQ(swatches[1]->styleSheet(), "");
}

TEST(ProfileLegend, RowLayout) {
  Fixture f;
  f.legend->set_selection(record("Force", {{"Tip", points({5})}}));
  auto* title = qobject_cast<QLabel*>(f.legend->body->itemAt(0)->widget());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->styleSheet(), "font-weight:600;");
  // A wrapping title makes the legend's height depend on its width, which is why the placement
  // tests compare against heightForWidth.
  EXPECT_TRUE(title->wordWrap());
  auto* row = qobject_cast<QHBoxLayout*>(f.legend->body->itemAt(1)->widget()->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(row->spacing(), 7);
  EXPECT_EQ(row->itemAt(0)->widget()->size(), QSize(22, 2));
  // Equal minimum and maximum sizes pin the swatch, so the row layout can neither stretch nor
  // squeeze it.
  EXPECT_EQ(row->itemAt(0)->widget()->minimumSize(), QSize(22, 2));
  EXPECT_EQ(row->itemAt(0)->widget()->maximumSize(), QSize(22, 2));
  // The range label takes all the width the swatch and the spacing leave.
  EXPECT_EQ(row->stretch(1), 1);
  EXPECT_TRUE(qobject_cast<QLabel*>(row->itemAt(1)->widget())->wordWrap());
}

// QLabel guesses the format by default and would render such text as rich text, so each label with
// text has to be set to plain text.
TEST(ProfileLegend, MarkupShownLiterally) {
  Fixture f;
  f.legend->set_selection(record("<b>Force</b> & more", {{"<i>Tip</i> &amp;", points({5})}}));
  for (int i = 0; i < f.legend->body->count(); ++i) {
    QWidget* w = f.legend->body->itemAt(i)->widget();
    QList<QLabel*> labels = w->findChildren<QLabel*>();
    // findChildren does not return the widget itself, so the title has to be added by hand. For a
    // row container the cast gives null, which the loop skips together with the swatch and its
    // empty text.
    labels << qobject_cast<QLabel*>(w);
    for (QLabel* label : labels) {
      if (label && !label->text().isEmpty()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
      }
    }
  }
  const Shown s = shown(*f.legend);
  EXPECT_EQ(s.title, "<b>Force</b> & more");
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].text, "<i>Tip</i> &amp;: 5 .. 5");
}

TEST(ProfileLegend, EqualRecordRebuildsNothing) {
  Fixture f;
  f.legend->set_selection(record("Force", {{"Tip", points({5, 7})}}));
  // The widget's address stands for "not rebuilt": a rebuild would put another widget at this
  // place in the layout.
  const QWidget* row = f.legend->body->itemAt(1)->widget();
  // Equal by value: 5 written as an integer, keys in another order.
  Json same =
      Json{{"series", Json::array({Json::array(
                          {"Tip", Json::array({Json::array({0, 5}), Json::array({1, 7})})})})},
           {"label", "Force"}};
  f.legend->set_selection(same);
  EXPECT_EQ(f.legend->body->itemAt(1)->widget(), row);
  EXPECT_TRUE(f.legend->isVisibleTo(&f.canvas.view));

  f.legend->hide();  // whatever shows, an equal record leaves it
  // The record is compared with the one last set, not with what is on screen, so setting it again
  // does not bring a hidden legend back.
  f.legend->set_selection(same);
  EXPECT_TRUE(f.legend->isHidden());

  f.legend->set_selection(record("Force", {{"Tip", points({5, 8})}}));
  // The old row lives on until the event loop deletes it, so its address cannot have been reused
  // and the comparison is reliable.
  EXPECT_NE(f.legend->body->itemAt(1)->widget(), row);
  EXPECT_TRUE(f.legend->isVisibleTo(&f.canvas.view));
}

TEST(ProfileLegend, EmptySelectionHides) {
  // Null, an empty series list and no series key all count as empty. A series without points does
  // not: that legend stays up with its title alone.
  const Json empties[] = {nullptr, record("Force", {}), Json{{"label", "no series key"}}};
  for (const Json& empty : empties) {
    Fixture f;
    // Starts from a filled legend, so that hiding it and clearing its rows are both real changes.
    f.legend->set_selection(record("Force", {{"Tip", points({5})}}));
    ASSERT_FALSE(f.legend->isHidden());
    f.legend->set_selection(empty);
    EXPECT_TRUE(f.legend->isHidden());
    EXPECT_EQ(f.legend->body->count(), 0);
    // The empty record is remembered like any other and can be read back through selection().
    EXPECT_TRUE(base::value_equals(f.legend->selection(), empty));
  }
}

TEST(ProfileLegend, OldRowsGoWithTheEventLoop) {
  Fixture f;
  f.legend->set_selection(record("Force", {{"Tip", points({5})}}));
  // QPointer turns null when its object is destroyed, which makes the moment of deletion visible
  // without touching a dead widget.
  QPointer<QWidget> row = f.legend->body->itemAt(1)->widget();
  f.legend->set_selection(record("Force", {{"Tip", points({6})}}));
  EXPECT_FALSE(row.isNull()) << "still there until control returns to the event loop";
  // Runs the pending deleteLater deletions at once, without turning the whole event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(row.isNull());
}

// A legend already shown takes another profile with more rows (Total
// capacity, then Combined capacity): placed at once, it has room for all of
// them, and they are shown.
TEST(ProfileLegend, AShownLegendPlacedAfterARebuildHoldsItsNewRows) {
  Fixture f;
  f.canvas.view.resize(900, 400);
  f.legend->set_selection(record("Total capacity (kN)", {{"API", points({0, 800})}}));
  f.legend->place(200);
  // Lets the first layout finish, so the second selection meets a legend that is already on screen
  // with a settled size.
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.legend->isVisible());

  f.legend->set_selection(record(
      "Combined capacity (kN)",
      {{"Shaft", points({0, 500})}, {"Tip", points({0, 300})}, {"Total", points({0, 800})}}));
  // Called with no turn of the event loop since the rebuild: the height must already count the new
  // rows, or the last ones would be cut off.
  f.legend->place(200);
  const Shown s = shown(*f.legend);
  EXPECT_EQ(s.title, "Combined capacity (kN)");
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.rows[2].text, "Total: 0 .. 800");
  EXPECT_GE(f.legend->height(), f.legend->heightForWidth(f.legend->width()));
  QCoreApplication::processEvents();
  // The title and three rows. The row of the first profile must have left the layout, even if its
  // widget was deleted later.
  ASSERT_EQ(f.legend->body->count(), 4);
  for (int i = 0; i < f.legend->body->count(); ++i) {
    QWidget* w = f.legend->body->itemAt(i)->widget();
    SCOPED_TRACE(i);
    EXPECT_TRUE(w->isVisible());
    EXPECT_GT(w->height(), 0);
    EXPECT_TRUE(f.legend->contentsRect().contains(w->geometry())) << "inside the frame";
  }
}

TEST(ProfileLegend, Placement) {
  struct Case {
    int view_width;
    int width;
    QPoint at;
  };
  // For a box 200 wide, the room beside it is the view width less 282: 900 leaves 618, 500 leaves
  // 218, 400 leaves 118. Under the box it is the view width less 70: 400 leaves 330, 150 leaves
  // 80. The left edge stays at 56 either way, and the top moves from 28 to 66 when the legend goes
  // under the box.
  const Case cases[] = {
      {900, 320, {56, 28}},  // 618 px free beside the box: capped at 320
      {500, 218, {56, 28}},  // 218 free: as wide as that
      {400, 320, {56, 66}},  // 118 free: under the box, min(320, 330)
      {150, 120, {56, 66}},  // under the box, min(320, 80), at least 120
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.view_width);
    Fixture f;
    f.canvas.view.resize(k.view_width, 400);
    f.legend->set_selection(record("Axial force along the pile (kN)",
                                   {{"Shaft", points({0.5, 120})}, {"Tip", points({5})}}));
    f.legend->place(200);
    EXPECT_EQ(f.legend->width(), k.width);
    // The width is fixed by equal limits, so a later layout pass cannot change it and the height
    // worked out for it stays right.
    EXPECT_EQ(f.legend->minimumWidth(), k.width);
    EXPECT_EQ(f.legend->maximumWidth(), k.width);
    EXPECT_EQ(f.legend->pos(), k.at);
    EXPECT_GE(f.legend->height(), f.legend->heightForWidth(k.width));
  }
}

}  // namespace
}  // namespace tarvex::ui
