// The Neutral Plane (FHWA) page on the downdrag example: when it computes,
// what it shows against the engine's own outcome, the field test, the
// engine's refusals, rows without a single crossing, US units, elevations,
// arithmetic in the fields, and failures that are not the engine's.
#include <gtest/gtest.h>
#include <QTableWidget>
#include <QTest>

#include <qcustomplot.h>
#include <stdexcept>

#include "base/errors.h"
#include "base/unhandled_failure.h"
#include "engine/capacity/neutral_plane.h"
#include "model/units.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/results/plot_curves.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;
using testing::downdrag_project;
using testing::downdrag_result;
using testing::FakeWindow;

constexpr double FT = 3.280839895013123;
constexpr double KIP = 0.2248089430997105;

// The engine's outcome on a profile of its own.
engine::NeutralPlane reference(double toe, double load) {
  const Json project = downdrag_project();
  engine::Profile profile(project);
  engine::CapacityRun run(profile);
  return engine::neutral_plane(run, toe, load);
}

QString text(double v, const std::string& system, const char* unit) {
  return QString::fromStdString(fmt_num(model::shown(v, system, unit), ".5g"));
}

std::vector<QStringList> plane_expected_rows(const engine::NeutralPlane& np,
                                             const std::string& system) {
  std::vector<QStringList> out;
  for (const engine::NeutralRow& row : np.rows) {
    EXPECT_EQ(row.status, "found") << "the example should cross every curve";
    if (row.status != "found") continue;
    out.push_back({QString::number(int(row.mobilised * 100)) + " %",
                   text(*row.depth, system, "length"), text(*row.axial, system, "force"),
                   text(*row.drag, system, "force")});
  }
  return out;
}

std::vector<QStringList> plane_cells(const QTableWidget* table) {
  std::vector<QStringList> out;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c) {
      row << (table->item(r, c) ? table->item(r, c)->text() : QString("<none>"));
    }
    out.push_back(row);
  }
  return out;
}

// Each row's cells as "R" (right-aligned) or "L" (left), in column order.
std::vector<QString> plane_sides(const QTableWidget* table) {
  std::vector<QString> out;
  for (int r = 0; r < table->rowCount(); ++r) {
    QString row;
    for (int c = 0; c < table->columnCount(); ++c) {
      const int a = table->item(r, c)->textAlignment();
      row += (a & Qt::AlignRight) != 0 ? "R" : "L";
    }
    out.push_back(row);
  }
  return out;
}

QStringList plane_headers(const QTableWidget* table) {
  QStringList out;
  for (int c = 0; c < table->columnCount(); ++c) out << table->horizontalHeaderItem(c)->text();
  return out;
}

class NeutralPlanePage : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }
  void make(const std::string& system = "SI", bool elevations = false) {
    view.reset();
    win = std::make_unique<FakeWindow>(downdrag_project(elevations), downdrag_result());
    // Every capacity row the page asks for is counted, then taken from
    // source or else from the engine.
    view = std::make_unique<ResultsWidget>(
        *win, testing::draft_in(system), nullptr,
        [this](engine::CapacityRun& run, engine::Method method, double length) {
          ++calls;
          lengths.push_back(length);
          return source ? source(run, method, length) : engine::capacity_at(run, method, length);
        });
    ASSERT_NE(testing::page_item(*view, NEUTRAL_PLANE_PAGE), nullptr);
  }
  void go(const QString& page) { testing::go(*view, page); }
  NumericLineEdit* toe() const { return named<NumericLineEdit>(*view, "neutral_plane_toe"); }
  NumericLineEdit* load() const { return named<NumericLineEdit>(*view, "neutral_plane_load"); }
  // Types text into a field and finishes the edit with Enter.
  void enter(NumericLineEdit* field, const QString& value) {
    field->setText(value);
    QTest::keyClick(field, Qt::Key_Return);
  }
  QCustomPlot* plot() const { return neutral_plane_plot(*view)->plot; }
  void expect_failure_shown(const QString& message) {
    EXPECT_EQ(neutral_plane_table(*view)->rowCount(), 0);
    EXPECT_EQ(plot()->plottableCount(), 0);
    EXPECT_EQ(plot()->legend, nullptr);
    EXPECT_FALSE(neutral_plane_plot(*view)->note->isHidden());
    EXPECT_EQ(neutral_plane_plot(*view)->note->text(), message);
  }

  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
  engine::CapacitySource source;  // empty: the engine's own rows
  int calls = 0;
  std::vector<double> lengths;
};

TEST_F(NeutralPlanePage, FirstShowComputesOnceASecondVisitNothing) {
  make();
  EXPECT_EQ(calls, 0);  // building computes nothing
  EXPECT_EQ(neutral_plane_table(*view)->rowCount(), 0);
  EXPECT_FALSE(neutral_plane_plot(*view)->note->isHidden());
  EXPECT_EQ(neutral_plane_plot(*view)->note->text(), "No analysis results");
  EXPECT_EQ(toe()->text(), "0");
  EXPECT_EQ(load()->text(), "0");

  go(NEUTRAL_PLANE_PAGE);
  EXPECT_GT(calls, 0);
  const auto shown = plane_cells(neutral_plane_table(*view));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0][0], "100 %");
  EXPECT_EQ(shown[1][0], "50 %");
  EXPECT_EQ(shown[2][0], "0 %");

  const int first = calls;
  go(SUMMARY_PAGE);
  go(NEUTRAL_PLANE_PAGE);
  EXPECT_EQ(calls, first);
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)), shown);

  // A new permanent load needs no new capacity rows.
  enter(load(), "500");
  EXPECT_EQ(calls, first);
  EXPECT_NE(plane_cells(neutral_plane_table(*view)), shown);
}

TEST_F(NeutralPlanePage, TableAndCurvesAreTheEnginesOutcome) {
  make();
  go(NEUTRAL_PLANE_PAGE);
  enter(load(), "300");
  const engine::NeutralPlane np = reference(0.0, 300.0);
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)), plane_expected_rows(np, "SI"));
  EXPECT_EQ(plane_headers(neutral_plane_table(*view)),
            QStringList({"Toe mobilised", "Neutral plane penetration (m)", "Axial load (kN)",
                         "Drag force (kN)"}));

  const auto curves = testing::named_curves(plot());
  ASSERT_EQ(curves.size(), 4u);
  const QStringList names{"PLSR", "100 %", "50 %", "0 %"};
  const QStringList colors{"#0A4D8C", "#B5462E", "#2E7D52", "#C8821A"};
  const std::vector<const std::vector<double>*> values{&np.plsr, &np.resistance[0],
                                                       &np.resistance[1], &np.resistance[2]};
  for (std::size_t i = 0; i < curves.size(); ++i) {
    SCOPED_TRACE(names[int(i)].toStdString());
    EXPECT_EQ(curves[i].name, names[int(i)]);
    EXPECT_EQ(curves[i].color, colors[int(i)]);
    ASSERT_EQ(curves[i].points.size(), qsizetype(np.depth.size()));
    for (std::size_t k = 0; k < np.depth.size(); ++k) {
      EXPECT_DOUBLE_EQ(curves[i].points[qsizetype(k)].x(), (*values[i])[k]);
      EXPECT_DOUBLE_EQ(curves[i].points[qsizetype(k)].y(), np.depth[k]);
    }
  }
  EXPECT_TRUE(plot()->yAxis->rangeReversed());
  EXPECT_NE(plot()->legend, nullptr);
  EXPECT_TRUE(neutral_plane_plot(*view)->note->isHidden());
  EXPECT_EQ(plot()->xAxis2->label(), "Load and resistance (kN)");
  EXPECT_EQ(plot()->yAxis->label(), "Pile penetration (m)");
  // The drawing shows no profile while this page is current.
  ASSERT_FALSE(win->profiles.empty());
  EXPECT_TRUE(win->profiles.back().is_null());
}

TEST_F(NeutralPlanePage, BlankIsZeroAndArithmeticCounts) {
  make();
  go(NEUTRAL_PLANE_PAGE);
  const auto at_tip = plane_cells(neutral_plane_table(*view));
  enter(toe(), "");
  enter(load(), "  ");
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)), at_tip);

  enter(toe(), "6");
  const auto at_six = plane_cells(neutral_plane_table(*view));
  EXPECT_EQ(at_six, plane_expected_rows(reference(6.0, 0.0), "SI"));
  enter(toe(), "2*3");
  EXPECT_FALSE(toe()->property("invalid").toBool());
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)), at_six);
}

TEST_F(NeutralPlanePage, AFieldRefusedMarksItAndEmptiesThePage) {
  make();
  go(NEUTRAL_PLANE_PAGE);
  const int first = calls;
  load()->setText("-5");  // not yet checked
  enter(toe(), "-1");
  EXPECT_TRUE(toe()->property("invalid").toBool());
  EXPECT_FALSE(load()->property("invalid").toBool());  // not tested in that pass
  expect_failure_shown(NP_INVALID_INPUT);
  EXPECT_EQ(calls, first);

  enter(load(), "100");
  EXPECT_TRUE(toe()->property("invalid").toBool());
  expect_failure_shown(NP_INVALID_INPUT);

  enter(toe(), "0");
  EXPECT_FALSE(toe()->property("invalid").toBool());
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)),
            plane_expected_rows(reference(0.0, 100.0), "SI"));
  EXPECT_EQ(testing::named_curves(plot()).size(), 4u);
  EXPECT_TRUE(neutral_plane_plot(*view)->note->isHidden());
}

TEST_F(NeutralPlanePage, ThousandsSeparatorsAreRefused) {
  make();
  go(NEUTRAL_PLANE_PAGE);
  enter(load(), dec_point() == "," ? "1.000.000" : "1,000,000");
  EXPECT_TRUE(load()->property("invalid").toBool());
  expect_failure_shown(NP_INVALID_INPUT);
}

TEST_F(NeutralPlanePage, AToeBelowTheTipGetsTheEnginesSentence) {
  make();
  go(NEUTRAL_PLANE_PAGE);
  enter(toe(), "25");
  EXPECT_FALSE(toe()->property("invalid").toBool());
  expect_failure_shown(
      "Toe penetration must be between zero (pile tip) and the embedded pile length.");
  const std::size_t published = win->profiles.size();
  enter(toe(), "26");
  EXPECT_EQ(win->profiles.size(), published);  // a failure publishes nothing
}

TEST_F(NeutralPlanePage, RowsWithoutASingleCrossing) {
  make();
  // Shaft up to 120 kN at 5 m, down to 50 kN at 10 m, up to 200 kN at the
  // 20 m toe; toe 300 kN. 100 %: the target 250 kN lies above every row;
  // 50 %: 175 kN is met once, at 18.333 m; 0 %: 100 kN is crossed three times.
  source = [](engine::CapacityRun& run, engine::Method, double length) {
    const double z = length - run.profile.free;
    engine::CapacityRow row;
    row.distance = length;
    row.shaft = z <= 5 ? 24 * z : z <= 10 ? 120 - 14 * (z - 5) : 50 + 15 * (z - 10);
    row.tip = 300;
    return row;
  };
  go(NEUTRAL_PLANE_PAGE);
  const auto shown = plane_cells(neutral_plane_table(*view));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], QStringList({"100 %", "No intersection", "\u2014", "\u2014"}));
  EXPECT_EQ(shown[1][0], "50 %");
  EXPECT_EQ(shown[1][1], QString::fromStdString(fmt_num(18.333, "g")));
  EXPECT_EQ(shown[1][2], "175");
  EXPECT_EQ(shown[1][3], "175");
  EXPECT_EQ(shown[2], QStringList({"0 %", "Multiple intersections", "\u2014", "\u2014"}));
  // Numbers, and the dashes in their place, stand at the right; a sentence
  // at the left.
  EXPECT_EQ(plane_sides(neutral_plane_table(*view)),
            (std::vector<QString>{"RLRR", "RRRR", "RLRR"}));
}

TEST_F(NeutralPlanePage, UsUnitsReachTheEngineInSi) {
  make("US");
  EXPECT_EQ(plane_headers(neutral_plane_table(*view)),
            QStringList({"Toe mobilised", "Neutral plane penetration (ft)", "Axial load (kip)",
                         "Drag force (kip)"}));
  go(NEUTRAL_PLANE_PAGE);
  load()->setText("50");
  lengths.clear();
  enter(toe(), "30");
  ASSERT_FALSE(lengths.empty());
  EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 30 / FT);
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)),
            plane_expected_rows(reference(30 / FT, 50 / KIP), "US"));
  EXPECT_EQ(plot()->xAxis2->label(), "Load and resistance (kip)");
  EXPECT_EQ(plot()->yAxis->label(), "Pile penetration (ft)");
  const auto curves = testing::named_curves(plot());
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_DOUBLE_EQ(curves[0].points.last().y(), 30.0);
}

TEST_F(NeutralPlanePage, ElevationsStillShowPenetrations) {
  make("SI", true);
  go(NEUTRAL_PLANE_PAGE);
  EXPECT_EQ(plane_cells(neutral_plane_table(*view)),
            plane_expected_rows(reference(0.0, 0.0), "SI"));
  EXPECT_EQ(plot()->yAxis->label(), "Pile penetration (m)");
  EXPECT_TRUE(plot()->yAxis->rangeReversed());
  const auto curves = testing::named_curves(plot());
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_DOUBLE_EQ(curves[0].points.last().y(), 20.0);
}

TEST_F(NeutralPlanePage, OnlyTheEnginesFailuresStayOnThePage) {
  make();
  std::vector<std::string> reported;
  const base::FailureHandler previous =
      base::set_unhandled_failure_handler([&](std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          reported.push_back(e.what());
        }
      });
  source = [](engine::CapacityRun&, engine::Method, double) -> engine::CapacityRow {
    throw std::logic_error("broken source");
  };
  go(NEUTRAL_PLANE_PAGE);
  EXPECT_EQ(reported, std::vector<std::string>{"broken source"});
  EXPECT_NE(neutral_plane_plot(*view)->note->text(), "broken source");

  source = [](engine::CapacityRun&, engine::Method, double) -> engine::CapacityRow {
    throw AnalysisError("Soil profile does not reach 30 m");
  };
  enter(toe(), "3");
  base::set_unhandled_failure_handler(previous);
  EXPECT_EQ(reported.size(), 1u);
  expect_failure_shown("Soil profile does not reach 30 m");
}

}  // namespace
}  // namespace tarvex::ui
