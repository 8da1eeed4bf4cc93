// The CPT interpretation dialog on its own: settings form, refresh with its
// table and status line, depth profile, behaviour charts and the reviewed
// layer fill, offscreen and asserted on data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <fstream>
#include <sstream>

#include <qcustomplot.h>

#include "cpt/cpt_charts.h"
#include "cpt/cpt_import.h"
#include "model/examples.h"
#include "support.h"
#include "support/qt_app.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/data_plot.h"

namespace tarvex::ui::cpttest {

// fill_layers does not return until its modal review is closed, so the answer has to be queued
// first. The zero timer fires inside the review's own event loop, copies the dialog's state into
// seen and clicks a button, which lets fill_layers return. When no review opens, opened stays
// false.
Review run_review(CptInterpretDialog& d, bool accept) {
  Review seen;
  QTimer::singleShot(0, &d, [&] {
    for (QDialog* r : d.findChildren<QDialog*>()) {
      // findChildren searches all levels below the dialog and can also meet a review that was
      // answered but not yet deleted. The title and the visibility pick out the one now open.
      if (r->windowTitle() != "Review CPT layer values" || !r->isVisible()) continue;
      seen.opened = true;
      auto* t = r->findChild<QTableWidget*>();
      for (int i = 0; i < t->rowCount(); ++i) {
        QStringList row;
        for (int j = 0; j < t->columnCount(); ++j) row << t->item(i, j)->text();
        seen.rows.push_back(row);
      }
      seen.caption = r->findChild<QLabel*>()->text();
      auto* box = r->findChild<QDialogButtonBox*>();
      seen.ok_enabled = box->button(QDialogButtonBox::Ok)->isEnabled();
      // A click on a disabled OK does nothing and the review's loop would never end, so Cancel is
      // pressed then even if accept was asked for. Callers that need a real fill check the project
      // afterwards.
      if (accept && seen.ok_enabled)
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
      else QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
  });
  d.fill_layers();
  return seen;
}

namespace {

QStringList headings(const QTableWidget* t) {
  QStringList h;
  for (int j = 0; j < t->columnCount(); ++j) h << t->horizontalHeaderItem(j)->text();
  return h;
}

// The form names its inputs "input_" plus the settings key, so "nkt" finds "input_nkt". The result
// is null when there is no such input.
QLineEdit* field(CptInterpretDialog& d, const char* key) {
  return form_of(d)->findChild<QLineEdit*>(QString("input_") + key);
}

// Null when the plottable at i is not a QCPCurve or does not exist.
QCPCurve* curve(QCustomPlot* pw, int i) { return qobject_cast<QCPCurve*>(pw->plottable(i)); }

// Gives the curve's points in drawing order, with key as x and value as y. In the depth profile x
// is therefore the chosen quantity and y the depth or elevation.
std::vector<QPointF> points(QCPCurve* c) {
  std::vector<QPointF> out;
  for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it)
    out.emplace_back(it->key, it->value);
  return out;
}

// Soft clay over dense sand over silt, 0-2, 2-4 and 4-6 m.
Json layered(std::vector<std::array<double, 4>> readings = {{1.0, 0.5, 10.0, 50.0}}) {
  // One reading is enough here: it keeps the dialog out of its no-readings state, while the tests
  // that use this project take their interpreted rows from a FakeInterpreter.
  Json p = project_with(readings);
  p["materials"] = Json::array({material("c", "Clay", "#A07050"), material("s", "Sand", "#E0C080"),
                                material("m", "Silt", "#808080")});
  p["layers"] = Json::array({{{"thickness", 2.0}, {"material_id", "c"}},
                             {{"thickness", 2.0}, {"material_id", "s"}},
                             {{"thickness", 2.0}, {"material_id", "m"}}});
  return p;
}

// The first three depths lie on the layer boundaries of layered(), so the clay from 0 to 2 m gets
// 18.5 at its top and 19 at its bottom, and 20 and 40 for su. The last reading lies below the
// stack, which ends at 6 m. None has a friction angle, so the sand can only be given a unit
// weight.
const std::vector<cpt::Interpreted> FILLABLE{reading(0.0, 18.5, 20.0), reading(2.0, 19.0, 40.0),
                                             reading(4.0, 20.0, 60.0), reading(7.0, 21.0, 80.0)};

TEST(CptDialog, BuildsItsWindowAndCopiesTheProject) {
  const Json given = project_with({{1.0, 2.0, 20.0, 0.0}});
  CptInterpretDialog d(given);
  EXPECT_EQ(d.windowTitle(), "CPT Interpretation");
  EXPECT_EQ(d.objectName(), "DialogBody");
  EXPECT_EQ(d.size(), QSize(1100, 700));
  ASSERT_EQ(tabs_of(d)->count(), 3);
  EXPECT_EQ(tabs_of(d)->tabText(0), "Depth profile");
  EXPECT_EQ(tabs_of(d)->tabText(1), "Behaviour chart");
  EXPECT_EQ(tabs_of(d)->tabText(2), "Data");
  // The table is itself the page of the tab, not a child of one.
  EXPECT_EQ(tabs_of(d)->widget(2), table_of(d));
  EXPECT_EQ(property_of(d)->count(), 9);
  EXPECT_EQ(property_of(d)->currentText(), "Cone qc");
  EXPECT_EQ(property_of(d)->itemData(3).toStringList(),
            (QStringList{"unit_weight", "unit_weight"}));
  EXPECT_EQ(chart_mode_of(d)->itemText(2), "Normalized · Icn (Qtn / F)");
  EXPECT_EQ(d.project()["cpt_options"], given["cpt_options"]);
  // Building the dialog already runs an interpretation, and that must leave the project equal to
  // the one given.
  EXPECT_EQ(d.project(), given);
  EXPECT_EQ(d.interpretation().size(), 1u);
}

TEST(CptDialog, HeadingsFollowTheUnitSystem) {
  struct Case {
    const char* system;
    // Entries 0 to 4 belong to the columns of the same index; entry 5 belongs to su in column 11.
    QStringList units;
  };
  for (const Case& c : {Case{"SI", {"m", "kPa", "kN/m³", "kPa", "kPa", "kPa"}},
                        Case{"US", {"ft", "ksf", "pcf", "ksf", "ksf", "ksf"}}}) {
    // No readings are given: the headings must carry their units even when the table has no rows.
    CptInterpretDialog d(project_with({}, c.system));
    const QStringList h = headings(table_of(d));
    ASSERT_EQ(h.size(), 13) << c.system;
    EXPECT_EQ(h[0], "Depth (" + c.units[0] + ")");
    EXPECT_EQ(h[1], "qt (" + c.units[1] + ")");
    EXPECT_EQ(h[2], "γ (" + c.units[2] + ")");
    EXPECT_EQ(h[3], "σv (" + c.units[3] + ")");
    EXPECT_EQ(h[4], "σ′v (" + c.units[4] + ")");
    EXPECT_EQ(h[11], "su (" + c.units[5] + ")");
    EXPECT_EQ(h.mid(5, 6), (QStringList{"Qtn", "F (%)", "Ic", "Icn", "N60", "φ (°)"}));
    EXPECT_EQ(h[12], "Ic type");
  }
}

// The Ic type column holds the Icn class, which the Behaviour chart's
// numbered zones are not: its heading says so; no other heading has a tip.
TEST(CptDialog, TheIcTypeHeadingNamesItsBands) {
  CptInterpretDialog d(project_with({}));
  QTableWidget* table = table_of(d);
  for (int c = 0; c < table->columnCount(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(table->horizontalHeaderItem(c)->toolTip(),
              c == 12 ? "Behaviour class 1\u20136 from the Icn bands (limits 1.31, 2.05, 2.6, 2.95, "
                        "3.6), not the numbered zones of the behaviour chart."
                      : "");
  }
}

TEST(CptDialog, TypedRatioReachesSettingsAtOnceAndRowsOnlyWhenFinished) {
  FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  d.show();
  // A widget takes the keyboard focus only in the active window, and the Tab below has to move the
  // focus out of the field to finish the edit.
  QApplication::setActiveWindow(&d);
  // The constructor interprets once, so counts in these tests start at 1.
  ASSERT_EQ(fake.calls, 1);
  QLineEdit* ratio = field(d, "net_area_ratio");
  ratio->setFocus();
  ratio->selectAll();
  // The keys arrive one by one, and the project follows the text while it is typed. The
  // interpreter is left alone until the edit is finished, so no half-typed ratio is interpreted.
  QTest::keyClicks(ratio, "0.8");
  EXPECT_DOUBLE_EQ(d.project()["cpt_options"]["net_area_ratio"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(d.project()["cpt_options"]["net_area_ratio"].get<double>(), 0.8);
  EXPECT_EQ(fake.calls, 1);
  QTest::keyClick(ratio, Qt::Key_Tab);
  EXPECT_EQ(fake.calls, 2);
  EXPECT_DOUBLE_EQ(fake.settings.net_area_ratio, 0.8);
  d.reject();
}

TEST(CptDialog, SettingsOutsideTheirRangesAreMarkedAndNotStored) {
  struct Case {
    const char* key;
    const char* text;
    bool stored;
    double value;
  };
  // A refused entry keeps the last accepted value: "1" on the way to "1.5".
  for (const Case& c :
       {Case{"net_area_ratio", "1.5", false, 1.0}, Case{"nkt", "-1", false, 5.0},
        Case{"net_area_ratio", "0", true, 0.0}, Case{"net_area_ratio", "1", true, 1.0},
        Case{"nkt", "0", true, 0.0}, Case{"nkt", "12", true, 12.0}}) {
    FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
    Json given = project_with({{1.0, 2.0, 20.0, 0.0}});
    // Gives the refused "-1" a known earlier value to fall back on: neither "-" nor "-1" is
    // accepted, so 5 stays.
    given["cpt_options"]["nkt"] = 5.0;
    CptInterpretDialog d(given);
    QLineEdit* e = field(d, c.key);
    e->selectAll();
    QTest::keyClicks(e, c.text);
    // Enter finishes the edit, which is when a new interpretation may run.
    QTest::keyClick(e, Qt::Key_Enter);
    EXPECT_EQ(e->property("invalid").toBool(), !c.stored) << c.key << " " << c.text;
    EXPECT_DOUBLE_EQ(d.project()["cpt_options"][c.key].get<double>(), c.value) << c.text;
    // One call comes from the constructor and one from an accepted edit. A refused entry adds
    // none, even for "1.5", where the 1 typed on the way was stored.
    EXPECT_EQ(fake.calls, c.stored ? 2 : 1) << c.text;
    if (c.stored && std::string(c.key) == "nkt") {
      // An Nkt of 0 is stored in the project as 0 but reaches the interpreter as an empty
      // optional, so "0" and "12" differ in whether a value is passed at all.
      EXPECT_EQ(fake.settings.nkt.has_value(), c.value != 0.0);
      if (c.value != 0.0) {
        EXPECT_DOUBLE_EQ(*fake.settings.nkt, c.value);
      }
    }
  }
}

TEST(CptDialog, OkIsRefusedWhileTheRatioIsOutOfRange) {
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  QSignalSpy accepted(&d, &QDialog::accepted);
  d.show();
  QLineEdit* ratio = field(d, "net_area_ratio");
  ratio->selectAll();
  QTest::keyClicks(ratio, "1.5");
  // OK with a refused entry must neither close the dialog nor emit accepted, and the field keeps
  // its mark so that the user sees what to correct.
  QTest::mouseClick(buttons_of(d)->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(ratio->property("invalid").toBool());
  ratio->selectAll();
  // OK follows the typing directly, with no Enter or Tab between, and the new ratio must still be
  // in the project when the dialog closes.
  QTest::keyClicks(ratio, "0.85");
  QTest::mouseClick(buttons_of(d)->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(d.project()["cpt_options"]["net_area_ratio"].get<double>(), 0.85);
}

TEST(CptDialog, PickersChangeNeitherRowsNorNote) {
  // Two rows for a project with one reading: interpretation() has to give what the interpreter
  // answered, and the size checked below could not come from the project.
  FakeInterpreter fake({reading(1.0, 18.0, 20.0), reading(2.0, 19.0, 30.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  const QString note = note_of(d)->text();
  property_of(d)->setCurrentIndex(3);
  chart_mode_of(d)->setCurrentIndex(2);
  tabs_of(d)->setCurrentIndex(2);
  // The pickers only redraw from the rows already held; a second call would mean that a change of
  // view interprets again.
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(note_of(d)->text(), note);
  EXPECT_EQ(d.interpretation().size(), 2u);
  EXPECT_EQ(profile_of(d)->plot->xAxis->label(), "Total unit weight (kN/m³)");
  EXPECT_EQ(sbt_of(d)->plot->xAxis->label(), "F (%)");
}

TEST(CptDialog, CancelAfterEditsAndAFillLeavesTheCallerAsItWas) {
  FakeInterpreter fake(FILLABLE);
  const Json given = layered();
  const Json copy = given;
  {
    CptInterpretDialog d(given);
    QLineEdit* nkt = field(d, "nkt");
    nkt->selectAll();
    QTest::keyClicks(nkt, "14");
    QTest::keyClick(nkt, Qt::Key_Enter);
    EXPECT_TRUE(run_review(d, true).opened);
    // Shows that the fill did change the dialog's own project; without it, the comparison at the
    // end would pass even if nothing had been edited.
    EXPECT_NE(d.project()["layers"], given["layers"]);
    d.reject();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // Compared after the dialog is destroyed, so that its closing and its destructor are covered
  // too.
  EXPECT_EQ(given, copy);
}

// Ticks of the chart's logarithmic axes, whatever the decimal mark.
TEST(CptDialogLocale, LogTickTexts) {
  // The ticks are given as exponents: -1 reads 0.1, log10(2) reads 2 and 0.5 reads 3.162, the root
  // of 10 to four digits. The exponent 4 would need five digits and turns to 1e+04.
  EXPECT_EQ(log_tick_labels({-1, 0, 1, 2, 3, 4, std::log10(2.0), 0.5}, 1.0, 1.0),
            (QStringList{"0.1", "1", "10", "100", "1000", "1e+04", "2", "3.162"}));
  // And on the axes themselves, once a chart is drawn.
  FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  d.show();
  chart_mode_of(d)->setCurrentIndex(1);
  // axes() returns all four axes of the plot. Chart 1 is logarithmic both ways, so each of them
  // must have the logarithmic ticker.
  for (QCPAxis* a : sbt_of(d)->plot->axisRect()->axes()) {
    auto ticker = a->ticker();
    ASSERT_TRUE(dynamic_cast<QCPAxisTickerLog*>(ticker.data())) << a->axisType();
  }
  QCPAxis* left = sbt_of(d)->plot->yAxis;
  // The chart's own range ends a little above 1000, so it is widened to bring a 1e+04 tick into
  // view. The tick labels are made anew only by the replot.
  left->setRange(0.1, 10000);
  sbt_of(d)->plot->replot();
  EXPECT_TRUE(left->tickVectorLabels().contains("0.1"));
  EXPECT_TRUE(left->tickVectorLabels().contains("1e+04"));
}

// ----- refresh

// Without readings the dialog says so where its plots would be: no axes of
// nothing, no invented counts, nothing to fill.
TEST(CptDialog, NoReadingsShowTheNoReadingsState) {
  const QString none = "No CPT readings: import or add CPT data first.";
  CptInterpretDialog d(project_with({}));
  EXPECT_TRUE(d.interpretation().empty());
  EXPECT_EQ(table_of(d)->rowCount(), 0);
  EXPECT_EQ(note_of(d)->text(), none);
  for (DataPlot* plot : {profile_of(d), sbt_of(d)}) {
    // The dialog is not shown in this test, so isVisible would be false for both widgets. isHidden
    // tells whether the dialog hid one of them on purpose.
    EXPECT_TRUE(plot->plot->isHidden());
    EXPECT_FALSE(plot->note->isHidden());
    EXPECT_EQ(plot->note->text(), none);
    EXPECT_EQ(plot->plot->plottableCount(), 0);
  }
  EXPECT_FALSE(fill_button_of(d)->isEnabled());
  EXPECT_EQ(legend_of(d)->text(), "");
  // Both pickers redraw their plot, and without readings that must not bring back any curves.
  chart_mode_of(d)->setCurrentIndex(1);
  property_of(d)->setCurrentIndex(2);
  EXPECT_EQ(sbt_of(d)->plot->plottableCount(), 0);
  EXPECT_EQ(profile_of(d)->plot->plottableCount(), 0);
  property_of(d)->setCurrentIndex(0);
  EXPECT_TRUE(tarvex::testing::save_artifact(d, "cpt-no-readings.png"));
}

// A value that does not apply to a reading (φ of a clay-like reading under
// Robertson & Campanella, su of a sand-like one) is an empty cell and a
// break in the profile's line, never a 0 joined to its neighbours.
TEST(CptDialog, ValuesThatDoNotApplyAreGapsNotZeros) {
  // The fake's answer is not classified again, so class and index are set to agree by hand: 1.9
  // lies between the limits 1.31 and 2.05 and is class 2, while 3.1 lies between 2.95 and 3.6 and
  // is class 5.
  auto sand = [](double depth, double phi) {
    cpt::Interpreted r = reading(depth, 19.0, 0.0, phi);
    r.icn = 1.9;
    r.ic_type = 2;
    r.nkt = 14.0;
    return r;
  };
  auto clay = [](double depth, double su) {
    cpt::Interpreted r = reading(depth, 17.0, su, 0.0);  // φ 0 with phi_valid: "not clay"
    r.icn = 3.1;
    r.ic_type = 5;
    r.nkt = 14.0;
    return r;
  };
  FakeInterpreter fake({clay(1.0, 40.0), sand(2.0, 35.0), clay(3.0, 45.0), sand(4.0, 36.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  // The two clay rows are the ones counted as unavailable: their angle is 0 although phi_valid is
  // set.
  EXPECT_EQ(note_of(d)->text(), "4 valid readings · 0 skipped · 2 unavailable φ values");
  ASSERT_EQ(table_of(d)->rowCount(), 4);
  const int phi = 10, su = 11;
  const std::vector<std::pair<QString, QString>> cells{
      {"—", "40"}, {"35", "—"}, {"—", "45"}, {"36", "—"}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table_of(d)->item(row, phi)->text(), cells[std::size_t(row)].first);
    EXPECT_EQ(table_of(d)->item(row, su)->text(), cells[std::size_t(row)].second);
  }

  // A gap is a point with NaN for both coordinates, at which QCPCurve interrupts its line.
  const auto is_gap = [](const QPointF& p) { return std::isnan(p.x()) && std::isnan(p.y()); };
  property_of(d)->setCurrentIndex(5);  // Friction angle
  std::vector<QPointF> line = points(curve(profile_of(d)->plot, 0));
  // The four rows run clay, sand, clay, sand. The leading clay is dropped, and the one at 3 m
  // becomes the gap between 35 at 2 m and 36 at 4 m.
  ASSERT_EQ(line.size(), 3u);  // a break between 2 m and 4 m, none before the first
  EXPECT_EQ(line[0], QPointF(35.0, 2.0));
  EXPECT_TRUE(is_gap(line[1]));
  EXPECT_EQ(line[2], QPointF(36.0, 4.0));
  property_of(d)->setCurrentIndex(4);  // Undrained strength
  line = points(curve(profile_of(d)->plot, 0));
  ASSERT_EQ(line.size(), 3u);  // none after the last
  EXPECT_DOUBLE_EQ(line[0].y(), 1.0);
  EXPECT_TRUE(is_gap(line[1]));
  EXPECT_DOUBLE_EQ(line[2].y(), 3.0);
  // The gap has to be let through first, since a comparison with NaN is false.
  for (const QPointF& p : line) EXPECT_TRUE(is_gap(p) || p.x() > 0);
  property_of(d)->setCurrentIndex(5);
  d.resize(900, 600);
  EXPECT_TRUE(tarvex::testing::save_artifact(d, "cpt-friction-angle-gaps.png"));
}

TEST(CptDialog, RealInterpretationCountsValidSkippedAndMissingAngles) {
  // The second reading has fs 0 and the third qc 0: both skipped.
  CptInterpretDialog d(
      project_with({{1.0, 2.0, 20.0, 0.0}, {2.0, 3.0, 0.0, 0.0}, {3.0, 0.0, 10.0, 0.0}}));
  // interpretation() keeps an entry for each reading, skipped ones included, while the table lists
  // the valid ones only: 3 against 1.
  ASSERT_EQ(d.interpretation().size(), 3u);
  EXPECT_EQ(table_of(d)->rowCount(), 1);
  EXPECT_TRUE(note_of(d)->text().startsWith("1 valid reading · 2 skipped · "))
      << note_of(d)->text().toStdString();
  // qc 0 is still drawn for "Cone qc", the measured quantity.
  QCPCurve* c = curve(profile_of(d)->plot, 0);
  ASSERT_NE(c, nullptr);
  const auto pts = points(c);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_DOUBLE_EQ(pts[2].x(), 0.0);
  EXPECT_DOUBLE_EQ(pts[2].y(), 3.0);
  // Unit weight is a derived value, so the two skipped readings have no point here, unlike in the
  // curve of the measured qc.
  property_of(d)->setCurrentIndex(3);  // unit weight: valid readings only
  ASSERT_EQ(points(curve(profile_of(d)->plot, 0)).size(), 1u);
}

TEST(CptDialog, SummaryAndCellTexts) {
  cpt::Interpreted a = reading(1.0, 18.0, 20.0, 31.0);
  a.qtn = 123.456;
  a.icn = 2.3;
  a.ic_type = 3;
  cpt::Interpreted b = reading(2.0, 19.0, 0.0);  // no friction angle
  // Only the depth is set on this reading. It is not valid, so it adds to the skipped count but
  // not to the unavailable angles: b alone makes that 1.
  cpt::Interpreted bad;
  bad.depth = 3.0;
  FakeInterpreter fake({a, b, bad});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  EXPECT_EQ(note_of(d)->text(), "2 valid readings · 1 skipped · 1 unavailable φ value");
  ASSERT_EQ(table_of(d)->rowCount(), 2);
  // The expected text goes through fmt_num, so the check holds with either decimal mark.
  EXPECT_EQ(table_of(d)->item(0, 5)->text().toStdString(), fmt_num(123.456, ".5g"));
  EXPECT_EQ(table_of(d)->item(0, 10)->text(), "31");
  EXPECT_EQ(table_of(d)->item(0, 12)->text(), "3");
  EXPECT_EQ(table_of(d)->item(1, 10)->text(), "—");
  // Every column is a number column: its values, and the dash for none,
  // stand at the right.
  for (int r = 0; r < table_of(d)->rowCount(); ++r)
    for (int c = 0; c < table_of(d)->columnCount(); ++c)
      EXPECT_EQ(table_of(d)->item(r, c)->textAlignment(),
                int(Qt::AlignRight | Qt::AlignVCenter))
          << r << "," << c;
  // A second fake put over the first. It saves the first one's function and gives it back when
  // destroyed, which works because locals are destroyed in reverse order. refresh() looks the
  // interpreter up at each call, so the open dialog uses the new answer. The text also changes to
  // the singular "1 valid reading".
  FakeInterpreter one({reading(1.0, 18.0, 20.0, 31.0)});
  d.refresh();
  EXPECT_EQ(note_of(d)->text(), "1 valid reading · 0 skipped · 0 unavailable φ values");
}

TEST(CptDialogLocale, FiveDigitsWithTheSystemDecimalPoint) {
  cpt::Interpreted a = reading(1.0, 18.0, 20.0, 31.0);
  a.qtn = 123.456;
  FakeInterpreter fake({a});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  // The expected mark is taken from the system's locale, so the test holds under a locale with a
  // comma as well: 123.456 to five digits is 123.46 or 123,46.
  const bool comma = QLocale::system().decimalPoint() == ',';
  EXPECT_EQ(table_of(d)->item(0, 5)->text(), comma ? "123,46" : "123.46");
}

TEST(CptDialog, UnitsInTheTableFollowTheSystem) {
  // The index, class and Nkt are set so that the su cell is filled and not a dash.
  cpt::Interpreted clay_like = reading(2.5, 18.0, 100.0, 31.0);  // su applies
  clay_like.icn = 3.0;
  clay_like.ic_type = 5;
  clay_like.nkt = 14.0;
  FakeInterpreter fake({clay_like});
  CptInterpretDialog d(project_with({{2.5, 2.0, 20.0, 0.0}}, "US"));
  // Interpreted values are metric whatever the project's system and are converted for display
  // only: 2.5 m shows as about 8.2021 ft and 100 kPa as about 2.0885 ksf. The angle is the same in
  // both systems.
  EXPECT_EQ(table_of(d)->item(0, 0)->text().toStdString(), fmt_num(2.5 / 0.3048, ".5g"));
  EXPECT_EQ(table_of(d)->item(0, 11)->text().toStdString(),
            fmt_num(100.0 * 0.02088543423315013, ".5g"));
  EXPECT_EQ(table_of(d)->item(0, 10)->text(), "31");
}

TEST(CptDialog, WhatReachesTheInterpretation) {
  FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
  Json p = project_with({{1.0, 5.0, 20.0, 7.0}});
  // A reading without u2 is interpreted with a pore pressure of 0.
  p["cpt"][0].erase("u2");
  // A depth is stored but water is off, so no water depth may reach the interpreter. Once it is
  // enabled below, the same 2 m does.
  p["water"] = {{"enabled", false}, {"depth", 2.0}};
  p["cpt_options"] = {{"net_area_ratio", 0.7}, {"nkt", 0.0}, {"phi_method", "Mayne (2006)"}};
  CptInterpretDialog d(p);
  ASSERT_EQ(fake.readings.size(), 1u);
  // Projects hold qc in MPa and the interpreter takes kPa: 5 becomes 5000 in the reading passed
  // on, while the project keeps its 5.
  EXPECT_DOUBLE_EQ(fake.readings[0].qc, 5000.0);
  EXPECT_DOUBLE_EQ(fake.readings[0].u2, 0.0);
  EXPECT_DOUBLE_EQ(d.project()["cpt"][0]["qc"].get<double>(), 5.0);
  EXPECT_FALSE(fake.settings.water_depth.has_value());
  EXPECT_FALSE(fake.settings.nkt.has_value());
  EXPECT_DOUBLE_EQ(fake.settings.net_area_ratio, 0.7);
  EXPECT_EQ(fake.settings.phi_method, "Mayne (2006)");

  p["water"]["enabled"] = true;
  p["cpt_options"]["nkt"] = 12.0;
  // The fake keeps the settings of its latest call only, so from here on it holds those of this
  // second dialog.
  CptInterpretDialog wet(p);
  ASSERT_TRUE(fake.settings.water_depth.has_value());
  EXPECT_DOUBLE_EQ(*fake.settings.water_depth, 2.0);
  ASSERT_TRUE(fake.settings.nkt.has_value());
  EXPECT_DOUBLE_EQ(*fake.settings.nkt, 12.0);
}

TEST(CptDialog, AnInterpretationErrorShowsItsTextAndClearsEverything) {
  FakeInterpreter fake({reading(1.0, 18.0, 20.0), reading(2.0, 19.0, 30.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  ASSERT_EQ(table_of(d)->rowCount(), 2);
  ASSERT_GT(sbt_of(d)->plot->plottableCount(), 0);
  // The error is set only after a good interpretation, so that rows, curves and zone labels are
  // there to be cleared.
  fake.error = [] { throw InputError("Nkt must be positive."); };
  d.refresh();
  EXPECT_EQ(note_of(d)->text(), "Nkt must be positive.");
  EXPECT_TRUE(d.interpretation().empty());
  EXPECT_EQ(table_of(d)->rowCount(), 0);
  EXPECT_EQ(profile_of(d)->plot->plottableCount(), 0);
  EXPECT_EQ(sbt_of(d)->plot->plottableCount(), 0);
  EXPECT_EQ(sbt_of(d)->plot->itemCount(), 0);
  // The no-readings text over the plot stays away, because the project does have a reading; the
  // error is told in the status line alone.
  EXPECT_TRUE(profile_of(d)->note->isHidden());
  // A second error type, since refresh() has to show the text of either one.
  fake.error = [] { throw NumericError("math range error"); };
  d.refresh();
  EXPECT_EQ(note_of(d)->text(), "math range error");
  // Nothing to fill after a failed interpretation.
  EXPECT_FALSE(run_review(d, true).opened);
}

// ----- depth profile

TEST(CptDialog, ProfileInUsUnits) {
  cpt::Interpreted r = reading(2.5, 18.0, 20.0);
  // Replaces the 2000 kPa that reading() sets. 5000 kPa is about 0.7252 ksi, and 2.5 m is about
  // 8.2021 ft.
  r.qc = 5000.0;
  FakeInterpreter fake({r});
  CptInterpretDialog d(project_with({{2.5, 5.0, 20.0, 0.0}}, "US"));
  const auto pts = points(curve(profile_of(d)->plot, 0));
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_DOUBLE_EQ(pts[0].y(), 8.202099737532807);
  EXPECT_DOUBLE_EQ(pts[0].x(), 0.7251886886510461);
  QCustomPlot* pw = profile_of(d)->plot;
  EXPECT_EQ(pw->xAxis->label(), "Cone qc (ksi)");
  EXPECT_EQ(pw->xAxis2->label(), "Cone qc (ksi)");
  // The scale is drawn along the top, as xAxis2. The hidden bottom axis still carries the same
  // label, which is why other checks can read it there.
  EXPECT_TRUE(pw->xAxis2->visible());
  EXPECT_FALSE(pw->xAxis->visible());
  EXPECT_EQ(pw->yAxis->label(), "Depth (ft)");
  EXPECT_TRUE(pw->yAxis->rangeReversed());
  EXPECT_TRUE(profile_of(d)->note->isHidden());
  // These quantities have no unit added, so the axis shows the picker's text unchanged.
  for (int i : {5, 6, 7}) {
    property_of(d)->setCurrentIndex(i);
    EXPECT_EQ(pw->xAxis->label(), property_of(d)->currentText());
  }
}

TEST(CptDialog, ProfileInElevationsWithLayerBands) {
  // The deeper reading comes first, and the first point is expected at 100 - 2.5 = 97.5: the curve
  // keeps the order of the rows.
  FakeInterpreter fake({reading(2.5, 18.0, 20.0), reading(1.0, 17.0, 10.0)});
  Json p = layered();
  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 100.0;
  // With 3, 2 and 2 m the layers run from 0 to 3, 3 to 5 and 5 to 7 m deep. Below a surface at 100
  // m the outer two give bands from 97 to 100 and from 93 to 95; the 2 m between them stay empty.
  p["layers"][0]["thickness"] = 3.0;
  p["layers"][1]["material_id"] = "gone";  // no band, yet the next keeps its depth
  CptInterpretDialog d(p);
  QCustomPlot* pw = profile_of(d)->plot;
  const auto pts = points(curve(pw, 0));
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_DOUBLE_EQ(pts[0].y(), 97.5);
  EXPECT_FALSE(pw->yAxis->rangeReversed());
  EXPECT_EQ(pw->yAxis->label(), "Elevation (m)");
  ASSERT_EQ(pw->itemCount(), 2);
  struct Band {
    // Named after the corners of the rectangle item, not after the ground: in elevations the
    // topLeft corner holds the lower number, such as 97 for the layer from 97 to 100.
    double top, bottom;
    QColor color;
  };
  const Band want[] = {{97.0, 100.0, QColor("#A07050")}, {93.0, 95.0, QColor("#808080")}};
  for (int i = 0; i < 2; ++i) {
    auto* band = qobject_cast<QCPItemRect*>(pw->item(i));
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().y(), want[i].top);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().y(), want[i].bottom);
    // Across the plot the band is placed as a fraction of the axis rectangle, from 0 to 1, so it
    // fills the width whatever quantity and range the x axis has.
    EXPECT_EQ(band->topLeft->typeX(), QCPItemPosition::ptAxisRectRatio);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().x(), 1.0);
    EXPECT_EQ(band->brush().color().rgb(), want[i].color.rgb());
    EXPECT_EQ(band->brush().color().alpha(), 32);
    EXPECT_EQ(band->pen().style(), Qt::NoPen);
    EXPECT_EQ(band->layer()->name(), "bands");
    // A lower layer index is painted earlier, which puts the bands behind the curve.
    EXPECT_LT(band->layer()->index(), pw->layer("main")->index());
  }
  // Another property: the same bands, no stacking.
  property_of(d)->setCurrentIndex(4);
  EXPECT_EQ(pw->itemCount(), 2);
}

TEST(CptDialog, AColorThatCannotBeReadGivesNoBand) {
  FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
  Json p = layered();
  p["materials"][1]["color"] = "sand-ish";
  CptInterpretDialog d(p);
  QCustomPlot* pw = profile_of(d)->plot;
  // Clay and silt have bands, the sand has none, so item 1 is the silt.
  ASSERT_EQ(pw->itemCount(), 2);
  // The silt band still starts at 4 m, below the sand that has none.
  EXPECT_DOUBLE_EQ(qobject_cast<QCPItemRect*>(pw->item(1))->topLeft->coords().y(), 4.0);
  EXPECT_TRUE(pw->yAxis->rangeReversed());
}

// ----- behaviour chart

TEST(CptDialog, ChartModes) {
  cpt::Interpreted r = reading(1.0, 18.0, 20.0);
  // 250 kPa is plotted as 0.25 MPa in the first chart and as 250 / 100 = 2.5 in the second.
  r.qt = 250.0;
  r.friction_ratio = 2.0;
  r.normalized_friction_ratio = 2.0;
  // Zero has no place on a logarithmic axis, so this reading gets no marker in the normalized
  // chart.
  r.qtn = 0.0;
  FakeInterpreter fake({r});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  QCustomPlot* pw = sbt_of(d)->plot;
  struct Case {
    int mode;
    bool log_x;
    QCPRange x, y;
    int zones;
    QString xlabel, ylabel;
    std::optional<QPointF> marker;
  };
  // The padding is 3 % of the span at each end, counted in decades on a logarithmic axis: 0.06 for
  // two decades and 0.09 for three. On the linear axis from 0 to 8 the same share is 0.24, hence
  // -0.24 to 8.24.
  const double p2 = 0.06, p3 = 0.09;
  const Case cases[] = {
      {0,
       false,
       {-0.24, 8.24},
       {std::pow(10, -1 - p3), std::pow(10, 2 + p3)},
       12,
       "Rf (%)",
       "qt (MPa)",
       QPointF(2, 0.25)},
      {1,
       true,
       {std::pow(10, -1 - p2), std::pow(10, 1 + p2)},
       {std::pow(10, -p3), std::pow(10, 3 + p3)},
       9,
       "Rf (%)",
       "qt / pa (pa = 100 kPa)",
       QPointF(2, 2.5)},
      {2,
       true,
       {std::pow(10, -1 - p2), std::pow(10, 1 + p2)},
       {std::pow(10, -p3), std::pow(10, 3 + p3)},
       5,
       "F (%)",
       "Qtn",
       std::nullopt},
  };
  for (const Case& c : cases) {
    chart_mode_of(d)->setCurrentIndex(c.mode);
    EXPECT_EQ(pw->xAxis->scaleType() == QCPAxis::stLogarithmic, c.log_x) << c.mode;
    EXPECT_EQ(pw->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_FALSE(pw->yAxis->rangeReversed());
    EXPECT_NEAR(pw->xAxis->range().lower, c.x.lower, 1e-12) << c.mode;
    EXPECT_NEAR(pw->xAxis->range().upper, c.x.upper, 1e-9) << c.mode;
    EXPECT_NEAR(pw->yAxis->range().lower, c.y.lower, 1e-12) << c.mode;
    EXPECT_NEAR(pw->yAxis->range().upper, c.y.upper, 1e-9) << c.mode;
    EXPECT_EQ(pw->xAxis2->label(), c.xlabel);
    EXPECT_EQ(pw->yAxis->label(), c.ylabel);
    // The zones or contours are added first and the markers after them as one curve, so the marker
    // curve is the last plottable whenever there is one.
    EXPECT_EQ(pw->plottableCount(), c.zones + (c.marker ? 1 : 0)) << c.mode;
    if (c.marker) {
      QCPCurve* m = curve(pw, pw->plottableCount() - 1);
      EXPECT_EQ(m->lineStyle(), QCPCurve::lsNone);
      // A 4 px disc in the marker colour, transparent around it.
      const QImage dot = m->scatterStyle().pixmap().toImage();
      EXPECT_EQ(dot.size(), QSize(4, 4));
      EXPECT_EQ(dot.pixelColor(1, 1).rgb(), QColor("#1F4E79").rgb());
      EXPECT_LT(dot.pixelColor(0, 0).alpha(), 128);
      const auto pts = points(m);
      ASSERT_EQ(pts.size(), 1u);
      EXPECT_DOUBLE_EQ(pts[0].x(), c.marker->x());
      EXPECT_DOUBLE_EQ(pts[0].y(), c.marker->y());
    }
    EXPECT_TRUE(sbt_of(d)->note->isHidden());
  }
}

TEST(CptDialog, ZonesTheirColorsNumbersAndLegends) {
  FakeInterpreter fake({reading(1.0, 18.0, 20.0)});
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  QCustomPlot* pw = sbt_of(d)->plot;
  for (int mode : {0, 1}) {
    chart_mode_of(d)->setCurrentIndex(mode);
    // The zone tables have to follow the picker: entry 0 is the 1986 chart and entry 1 the 2010
    // chart.
    const auto zones = mode == 0 ? cpt::chart1986() : cpt::chart2010();
    ASSERT_EQ(pw->itemCount(), static_cast<int>(zones.size()));
    QStringList legend;
    for (std::size_t i = 0; i < zones.size(); ++i) {
      QCPCurve* z = curve(pw, static_cast<int>(i));
      const auto pts = points(z);
      // The outline is closed by repeating its first point at the end, so a zone with n corners
      // has n + 1 points.
      ASSERT_EQ(pts.size(), zones[i].points.size() + 1);
      EXPECT_EQ(pts.front(), pts.back());
      EXPECT_DOUBLE_EQ(pts[1].x(), zones[i].points[1].x);
      EXPECT_EQ(z->brush().color().alpha(), 95);
      EXPECT_EQ(z->pen().color(), QColor("#71808B"));
      EXPECT_EQ(z->layer()->name(), "zones");
      // Zones lie under the main layer; otherwise their fill would cover the markers.
      EXPECT_LT(z->layer()->index(), pw->layer("main")->index());
      auto* label = qobject_cast<QCPItemText*>(pw->item(static_cast<int>(i)));
      EXPECT_EQ(label->text(), QString::number(zones[i].zone));
      EXPECT_DOUBLE_EQ(label->position->coords().x(), zones[i].label.x);
      EXPECT_DOUBLE_EQ(label->position->coords().y(), zones[i].label.y);
      EXPECT_EQ(label->positionAlignment(), Qt::AlignCenter);
      legend << QString::number(zones[i].zone) + " " + QString::fromStdString(zones[i].name);
    }
    EXPECT_EQ(curve(pw, 1)->brush().color().name().toUpper(), "#B5AD99");
    EXPECT_EQ(legend_of(d)->text(), legend.join("  ·  "));
  }
  // The loop ended on mode 1, so this is still the legend of the 2010 chart.
  EXPECT_TRUE(
      legend_of(d)->text().startsWith("1 Sensitive fine-grained  ·  2 Clay / organic soil"));
  EXPECT_TRUE(legend_of(d)->text().endsWith("9 Stiff fine-grained"));
  chart_mode_of(d)->setCurrentIndex(0);
  EXPECT_TRUE(legend_of(d)->text().endsWith("12 Sand to clayey sand"));
}

TEST(CptDialog, NoValidReadingStillDrawsTheChart) {
  // Not marked valid: there is nothing to mark, yet the twelve zones, their numbers and the legend
  // must appear. Only a project without readings hides the chart.
  cpt::Interpreted bad;
  bad.depth = 1.0;
  FakeInterpreter fake({bad});
  CptInterpretDialog d(project_with({{1.0, 0.0, 20.0, 0.0}}));
  QCustomPlot* pw = sbt_of(d)->plot;
  EXPECT_EQ(pw->plottableCount(), 12);
  EXPECT_EQ(pw->itemCount(), 12);
  EXPECT_TRUE(legend_of(d)->text().startsWith("1 Sensitive fine-grained  ·  2 Organic soil"));
  EXPECT_EQ(pw->yAxis->label(), "qt (MPa)");
  EXPECT_TRUE(sbt_of(d)->note->isHidden());
  EXPECT_EQ(note_of(d)->text(), "0 valid readings · 1 skipped · 0 unavailable φ values");
}

TEST(CptDialog, ContoursTraceTheirIndex) {
  CptInterpretDialog d(project_with({{1.0, 2.0, 20.0, 0.0}}));
  chart_mode_of(d)->setCurrentIndex(2);
  QCustomPlot* pw = sbt_of(d)->plot;
  EXPECT_EQ(legend_of(d)->text(), "Icn contours: 1.31 · 2.05 · 2.60 · 2.95 · 3.60");
  EXPECT_EQ(pw->itemCount(), 0);
  for (int i = 0; i < 5; ++i) {
    const double b = cpt::BANDS[static_cast<std::size_t>(i)];
    EXPECT_EQ(curve(pw, i)->pen().color(), QColor("#8995A0"));
    EXPECT_EQ(curve(pw, i)->pen().widthF(), 1.0);
    EXPECT_EQ(curve(pw, i)->brush().style(), Qt::NoBrush);
    const auto pts = points(curve(pw, i));
    ASSERT_FALSE(pts.empty());
    for (const QPointF& p : pts) {
      // Recomputes the index from each plotted point, with x as F and y as Qtn. On logarithmic
      // axes a contour is an arc about one centre: for 1.31 at F = 0.1 the horizontal part is 0.22
      // and the vertical part about 1.291, which puts Qtn near 151.
      const double ic = std::hypot(3.47 - std::log10(p.y()), std::log10(p.x()) + 1.22);
      EXPECT_NEAR(ic, b, 1e-9);
    }
    // The smallest arc ends inside the chart, where log F + 1.22 reaches 1.31, at F of about 1.23.
    // The last point must not pass that end but has to come close to it.
    if (i == 0) {
      EXPECT_NEAR(pts.front().x(), 0.1, 1e-12);
      EXPECT_LE(pts.back().x(), std::pow(10.0, 1.31 - 1.22));
      EXPECT_GT(pts.back().x(), 1.18);
    }
    // The widest arc would reach far past F = 10, so none of its 150 points is cut off.
    if (i == 4) {
      EXPECT_EQ(pts.size(), 150u);
    }
  }
}

// ----- layer fill

TEST(CptDialog, ReviewListsClaySandAndNotes) {
  std::vector<cpt::Interpreted> rows = FILLABLE;
  // The review writes six digits where the table writes five, which would have turned this number
  // into an exponent.
  rows[0].unit_weight = 123456.78;  // shown as 123457 at the top of layer 1
  FakeInterpreter fake(rows);
  CptInterpretDialog d(layered());
  const Review r = run_review(d, false);
  ASSERT_TRUE(r.opened);
  // Clay gives two rows, unit weight and strength. Sand gives the unit weight alone for want of an
  // angle, and silt gives no row, just a note in the caption.
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0], (QStringList{"1", "Clay", "Total unit weight", "123457", "19", "kN/m³"}));
  EXPECT_EQ(r.rows[1], (QStringList{"1", "Clay", "Undrained strength", "20", "40", "kPa"}));
  EXPECT_EQ(r.rows[2].mid(0, 3), (QStringList{"2", "Sand", "Total unit weight"}));
  EXPECT_TRUE(
      r.caption.contains("Layer 2: phi unavailable: the readings at 2 m and 4 m that "
                         "bound layer 2 give no friction angle; existing values "
                         "retained."))
      << r.caption.toStdString();
  EXPECT_TRUE(r.caption.contains("Layer 3: select Clay or Sand."));
  EXPECT_TRUE(r.ok_enabled);
  EXPECT_EQ(d.project()["layers"], layered()["layers"]);  // Cancel keeps the layers
  // The review goes once it has been answered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The answered review is only scheduled for deletion, and that event has to be sent by hand
  // because the test runs no event loop of its own here.
  EXPECT_TRUE(d.findChildren<QDialog*>().isEmpty());
}

// A second fill in the dialog fills the materials of the first instead of
// copying them again, and the review says when it removes one an earlier fill
// made.
TEST(CptDialog, AFillAgainKeepsTheMaterials) {
  FakeInterpreter fake(FILLABLE);
  Json given = layered();
  // No layer uses this material, and its name carries the mark of a fill. Both together make it
  // one that the next fill removes.
  Json orphan = material("old", "Clay", "#A07050");
  orphan["name"] = "Clay soil \u00b7 CPT 1 \u00b7 CPT 1";  // left by an older version's fills
  given["materials"].push_back(orphan);
  CptInterpretDialog d(given);
  const Review first = run_review(d, true);
  ASSERT_TRUE(first.opened);
  EXPECT_TRUE(first.caption.contains("Removed 1 unused material made by an earlier fill."))
      << first.caption.toStdString();
  // The review says what the fill switched on in the materials it made.
  EXPECT_TRUE(first.caption.contains(
      "Turned on \"Vary parameters through each layer\" for 2 filled materials: values now run "
      "from the layer top to the layer bottom, so enter any other parameter at both ends."))
      << first.caption.toStdString();
  const Json filled = d.project();
  // Four materials go in. The orphan leaves and the clay and the sand each get a filled copy: 4 -
  // 1 + 2 = 5.
  ASSERT_EQ(filled["materials"].size(), 5u);  // three of the user's, two filled
  const Review second = run_review(d, true);
  ASSERT_TRUE(second.opened);
  EXPECT_FALSE(second.caption.contains("Removed"));
  EXPECT_FALSE(second.caption.contains("Turned on"));  // graded by the first fill
  // The whole list is compared, ids included, so a second fill that made new copies or renamed the
  // first ones would fail here.
  EXPECT_EQ(d.project()["materials"], filled["materials"]);
  EXPECT_EQ(d.project()["layers"], filled["layers"]);
}

TEST(CptDialogLocale, ReviewNumbersUseTheDecimalPoint) {
  FakeInterpreter fake(FILLABLE);
  CptInterpretDialog d(layered());
  const Review r = run_review(d, false);
  ASSERT_FALSE(r.rows.empty());
  const bool comma = QLocale::system().decimalPoint() == ',';
  EXPECT_EQ(r.rows[0][3], comma ? "18,5" : "18.5");
}

TEST(CptDialog, NothingToFillDisablesOk) {
  FakeInterpreter fake(FILLABLE);
  Json p = layered();
  // The materials stay, but without layers none can be filled. The caption is then the plain
  // sentence, with no notes after it.
  p["layers"] = Json::array();
  CptInterpretDialog d(p);
  // Accept is asked for, but OK is disabled, so run_review closes the dialog with Cancel.
  const Review r = run_review(d, true);
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.rows.empty());
  EXPECT_FALSE(r.ok_enabled);
  EXPECT_EQ(r.caption, "Apply the displayed values to the assigned layers.");
  EXPECT_EQ(d.project()["materials"], p["materials"]);
}

TEST(CptDialog, AcceptedFillReplacesTheProjectAndKeepsTheSettingsBound) {
  FakeInterpreter fake(FILLABLE);
  const Json given = layered();
  CptInterpretDialog d(given);
  QLineEdit* nkt = field(d, "nkt");
  nkt->selectAll();
  QTest::keyClicks(nkt, "13");
  QTest::keyClick(nkt, Qt::Key_Enter);
  // Counts the layer bands before the fill. The fill redraws the profile, and bands left from the
  // earlier drawing would raise the number.
  const int items_before = profile_of(d)->plot->itemCount();
  ASSERT_TRUE(run_review(d, true).opened);
  const Json& p = d.project();
  // The layer is pointed at a filled copy, and the user's own material stays in the list. Clay and
  // sand are copied but silt is not, hence two more materials.
  EXPECT_NE(p["layers"][0]["material_id"], given["layers"][0]["material_id"]);
  EXPECT_EQ(p["materials"].size(), given["materials"].size() + 2);
  EXPECT_DOUBLE_EQ(p["cpt_options"]["nkt"].get<double>(), 13.0);
  EXPECT_EQ(profile_of(d)->plot->itemCount(), items_before);  // redrawn, not stacked
  // The accepted fill replaces the whole project the form was writing to. Typing once more shows
  // that the input writes to the new project and not to the one it replaced.
  nkt->selectAll();
  QTest::keyClicks(nkt, "15");
  EXPECT_DOUBLE_EQ(d.project()["cpt_options"]["nkt"].get<double>(), 15.0);
  EXPECT_EQ(d.project()["layers"], p["layers"]);
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// ----- the driven example with the sounding

Json driven_with_sounding() {
  Json p = model::example_project("driven");
  std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/examples/sounding.csv");
  std::stringstream text;
  text << in.rdbuf();
  cpt::ReadSettings s;
  s.first_row = 2;
  const cpt::ReadResult read = cpt::read(text.str(), s);
  p["cpt"] = Json::array();
  for (const cpt::Reading& r : read.rows)
    p["cpt"].push_back({{"depth", r.depth}, {"qc", r.qc}, {"fs", r.fs}, {"u2", r.u2}});
  return p;
}

TEST(CptDialog, DrivenExampleWithTheSounding) {
  const Json given = driven_with_sounding();
  ASSERT_GT(given["cpt"].size(), 10u);
  CptInterpretDialog d(given);
  EXPECT_EQ(d.interpretation().size(), given["cpt"].size());
  EXPECT_GT(table_of(d)->rowCount(), 10);
  EXPECT_TRUE(note_of(d)->text().contains(" valid readings · "))
      << note_of(d)->text().toStdString();
  // The curve of the measured qc has a point for every reading, valid or not; the table can have
  // fewer rows.
  EXPECT_EQ(points(curve(profile_of(d)->plot, 0)).size(), given["cpt"].size());
  EXPECT_GT(profile_of(d)->plot->itemCount(), 0);
  const Review r = run_review(d, true);
  ASSERT_TRUE(r.opened);
  // The values of a real sounding are not fixed here, only the rule that OK is enabled exactly
  // when the review lists something to apply.
  EXPECT_EQ(r.ok_enabled, !r.rows.empty());
}

}  // namespace
}  // namespace tarvex::ui::cpttest
