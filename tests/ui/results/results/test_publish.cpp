// The result profile handed to the window for the model drawing.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>

#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;
using testing::FakeWindow;

class ResultProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    Json record = testing::combined_record();
    record["capacity"][1]["method"] = "FHWA";  // the neutral plane page too
    make(std::move(record));
  }
  void make(Json record, const std::string& system = "SI", bool elevations = false) {
    view.reset();
    win = std::make_unique<FakeWindow>(testing::fixture_project(elevations, 100.0),
                                       testing::shared(std::move(record)));
    view = std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  void go(const QString& page) { testing::go(*view, page); }
  const Json& record() const { return *win->results; }
  // The series pairs of one capacity method for a value key, as stored.
  Json pairs(std::size_t method, const std::string& key, double factor = 1.0) const {
    Json out = Json::array();
    for (const Json& row : record()["capacity"][method]["rows"]) {
      out.push_back(Json::array({row["distance"].get<double>(), row[key].get<double>() * factor}));
    }
    return out;
  }

  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
};

TEST_F(ResultProfile, NothingWhileBuildingNorOnSummaryOrExport) {
  EXPECT_TRUE(win->profiles.empty());  // the first redraw ran while building
  go(EXPORT_PAGE);
  go(SUMMARY_PAGE);
  EXPECT_TRUE(win->profiles.empty());

  go(CAPACITY_PAGE);
  ASSERT_EQ(win->profiles.size(), 1u);
  go(SUMMARY_PAGE);
  go(EXPORT_PAGE);
  EXPECT_EQ(win->profiles.size(), 1u);  // the drawing keeps the capacity profile

  // A page built later may redraw on another page than Summary: while the
  // view is being built, a choice in its tree and a redraw send nothing.
  QWidget host;
  bool redrawn = false;
  win->on_building_page = [&](const QString& title) {
    if (title != TRANSFER_PAGE) return;
    testing::go(host, CAPACITY_PAGE);
    capacity_kind(host)->setCurrentIndex(2);
    redrawn = testing::current_page(host) == CAPACITY_PAGE;
  };
  auto* later = new ResultsWidget(*win, testing::draft_in("SI"), &host);
  win->on_building_page = nullptr;
  EXPECT_TRUE(redrawn);
  EXPECT_EQ(win->profiles.size(), 1u);
  // Once built, it sends again.
  testing::go(*later, CAPACITY_PAGE);
  EXPECT_EQ(win->profiles.size(), 2u);
  capacity_kind(*later)->setCurrentIndex(3);
  EXPECT_EQ(win->profiles.size(), 3u);
}

TEST_F(ResultProfile, PagesWithoutAProfileSendNull) {
  for (const QString& page : {SETTLEMENT_PAGE, TRANSFER_PAGE, NEUTRAL_PLANE_PAGE}) {
    win->profiles.clear();
    go(CAPACITY_PAGE);
    go(page);
    // The neutral plane page computes on its first visit and publishes then too.
    ASSERT_EQ(win->profiles.size(), page == NEUTRAL_PLANE_PAGE ? 3u : 2u) << page.toStdString();
    EXPECT_FALSE(win->profiles[0].is_null());
    for (std::size_t i = 1; i < win->profiles.size(); ++i) {
      EXPECT_TRUE(win->profiles[i].is_null()) << page.toStdString();
    }
  }
}

TEST_F(ResultProfile, AllMethodsSendsOneSeriesPerMethod) {
  go(CAPACITY_PAGE);
  Json expected = Json::object();
  expected["label"] = "Total capacity (kN)";
  expected["series"] = Json::array(
      {Json::array({"API", pairs(0, "nominal")}), Json::array({"FHWA", pairs(1, "nominal")})});
  ASSERT_EQ(win->profiles.size(), 1u);
  EXPECT_EQ(win->profiles[0], expected);
  EXPECT_EQ(win->profiles[0].begin().key(), "label");
}

// The parts of a combined capacity carry their look: the colour of the
// chart's curve and, where several methods share the drawing, its line.
Json part(const std::string& name, Json points, const char* color, const char* line) {
  return Json::array({name, std::move(points), {{"color", color}, {"line", line}}});
}

TEST_F(ResultProfile, EveryChangeOfMethodOrKindRepublishes) {
  go(CAPACITY_PAGE);
  capacity_kind(*view)->setCurrentIndex(capacity_kind(*view)->findText("Combined capacity"));
  ASSERT_EQ(win->profiles.size(), 2u);
  Json series = Json::array({part("Shaft \u00b7 API", pairs(0, "shaft"), "#30343B", "solid"),
                             part("Tip \u00b7 API", pairs(0, "tip"), "#2863AD", "solid"),
                             part("Total \u00b7 API", pairs(0, "nominal"), "#CB363B", "solid"),
                             part("Shaft \u00b7 FHWA", pairs(1, "shaft"), "#30343B", "dash"),
                             part("Tip \u00b7 FHWA", pairs(1, "tip"), "#2863AD", "dash"),
                             part("Total \u00b7 FHWA", pairs(1, "nominal"), "#CB363B", "dash")});
  EXPECT_EQ(win->profiles[1]["label"], "Combined capacity (kN)");
  EXPECT_EQ(win->profiles[1]["series"], series);

  // One method: the parts' own names, as the legend's title names the kind.
  capacity_method(*view)->setCurrentIndex(2);
  ASSERT_EQ(win->profiles.size(), 3u);
  series = Json::array({part("Shaft", pairs(1, "shaft"), "#30343B", "solid"),
                        part("Tip", pairs(1, "tip"), "#2863AD", "solid"),
                        part("Total", pairs(1, "nominal"), "#CB363B", "solid")});
  EXPECT_EQ(win->profiles[2]["series"], series);

  capacity_kind(*view)->setCurrentIndex(capacity_kind(*view)->findText("Plug length"));
  ASSERT_EQ(win->profiles.size(), 4u);
  EXPECT_TRUE(win->profiles[3].is_null());  // FHWA has no plug history

  capacity_method(*view)->setCurrentIndex(0);
  ASSERT_EQ(win->profiles.size(), 5u);
  EXPECT_EQ(win->profiles[4]["label"], "Plug length (m)");
  EXPECT_EQ(win->profiles[4]["series"],
            Json::array({Json::array({"API", pairs(0, "plug_length")})}));
}

TEST_F(ResultProfile, ValuesInDisplayUnitsDistancesAsStored) {
  Json record = testing::combined_record();
  record["capacity"][0]["rows"][1]["distance"] = 12.0;
  record["capacity"][0]["rows"][1]["nominal"] = 1000.0;
  make(record, "US", true);
  go(CAPACITY_PAGE);
  ASSERT_EQ(win->profiles.size(), 1u);
  const Json& profile = win->profiles[0];
  EXPECT_EQ(profile["label"], "Total capacity (kip)");
  const Json& pair = profile["series"][0][1][1];
  EXPECT_EQ(pair[0].get<double>(), 12.0);
  EXPECT_EQ(pair[1].get<double>(), 224.8089430997105);
}

TEST_F(ResultProfile, AStaleViewSendsNothing) {
  win->results = testing::shared(record());  // equal, but another analysis
  go(CAPACITY_PAGE);
  capacity_kind(*view)->setCurrentIndex(2);
  go(SETTLEMENT_PAGE);
  EXPECT_TRUE(win->profiles.empty());
  win->results = nullptr;
  go(CAPACITY_PAGE);
  EXPECT_TRUE(win->profiles.empty());
}

// The Profiles page's selectors: the load cases, then the tip step; the kinds
// in their fixed order.
class ProfilesPage : public ResultProfile {
 protected:
  void SetUp() override {
    testing::styled_app();
    make(testing::profiled_record());
  }
  Json publish(int source, int kind) {
    profile_case(*view)->setCurrentIndex(source);
    profile_kind(*view)->setCurrentIndex(kind);
    go(SUMMARY_PAGE);  // sends nothing; the tree moves only on a change
    win->profiles.clear();
    go(PROFILES_PAGE);
    EXPECT_EQ(win->profiles.size(), 1u);
    return win->profiles.empty() ? Json() : win->profiles[0];
  }
  Json rows(int source, const char* list, const char* key, double factor = 1.0) {
    Json out = Json::array();
    for (const Json& row : record()["cases"][source][list]) {
      out.push_back(Json::array({row["distance"].get<double>(), row[key].get<double>() * factor}));
    }
    return out;
  }
};

TEST_F(ProfilesPage, OneSeriesNamedByTheCase) {
  const Json profile = publish(1, 8);
  EXPECT_EQ(profile["label"], "Combined force / movement (kN)");
  const std::string name = record()["cases"][1]["name"];
  EXPECT_EQ(profile["series"], Json::array({Json::array({name, rows(1, "nodes", "force")})}));
  EXPECT_EQ(publish(0, 1)["label"], "Pile movement (mm)");
  EXPECT_EQ(publish(0, 1)["series"][0][1], rows(0, "nodes", "movement", 1000.0));
}

TEST_F(ProfilesPage, SoilAndPileMovement) {
  const Json profile = publish(0, 3);
  EXPECT_EQ(profile["label"], "Soil / pile movement (mm)");
  EXPECT_EQ(profile["series"],
            Json::array({Json::array({"Pile", rows(0, "elements", "movement", 1000.0)}),
                         Json::array({"Soil", rows(0, "elements", "soil_movement", 1000.0)})}));
}

TEST_F(ProfilesPage, StrainIsSentAsStored) {
  const Json profile = publish(0, 7);
  EXPECT_EQ(profile["label"], "Strain");
  EXPECT_EQ(profile["series"][0][1], rows(0, "elements", "strain"));
}

}  // namespace
}  // namespace tarvex::ui
