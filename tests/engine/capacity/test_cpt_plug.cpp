// The soil plug history of an open pipe under the CPT methods.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixtures.h"

namespace tarvex::engine {
namespace {

using namespace cpt_testing;

// A state field whether the record holds it as a number or an optional one.
template <class T>
double value_of(const T& v) {
  if constexpr (requires { *v; }) return *v;
  else return v;
}

class CptPlug : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

const Method CPT_METHODS[] = {Method::ngi, Method::icp, Method::uwa, Method::fugro};

// A 0.6 m pipe (wall 20 mm) 10 m long, the automatic plug, a sounding
// whose qc grows with depth.
ProjectBuilder open_pile(const char* family = "Sand") {
  ProjectBuilder b = cpt_project();
  b.pipe(10.0, 0.6, 0.02)
      .layer(30.0, family,
             {{"su_top", 40.0}, {"su_bottom", 100.0}, {"su_remolded", 20.0}, {"phi", 32.0}});
  b.cpt({{0.0, 1.0}, {7.0, 8.0}, {7.0, 3.0}, {30.0, 10.0}});
  b.set("pile", "tip", "Open · automatic plug");
  return b;
}

TEST_F(CptPlug, OnlyTheAutomaticPlug) {
  for (const char* tip : {"Closed end", "Open · plugged", "Open · unplugged"}) {
    for (const Method method : CPT_METHODS) {
      ProjectBuilder b = open_pile();
      b.set("pile", "tip", tip);
      auto pr = b.build();
      try {
        CptPlugHistory h(*pr, method, &fake_law);
        ADD_FAILURE() << tip << " " << method << ": no failure";
      } catch (const AnalysisError& e) {
        EXPECT_STREQ(e.what(),
                     "The CPT methods compute open-ended piles with the automatic plug only.");
      }
    }
  }
}

TEST_F(CptPlug, ZeroPenetration) {
  for (const double average : {0.0, 1.5}) {
    for (const Method method : CPT_METHODS) {
      ProjectBuilder b = open_pile();
      b.set("capacity", "tip_average", average).set("pile", "free_length", 2.0);
      auto pr = b.build();
      CptPlugHistory h(*pr, method, &fake_law);
      const double p = h.plugged(0.0), a = h.annulus(0.0);
      for (const double length : {2.0, 1.0, 0.0}) {
        const auto s = h.at(length);
        EXPECT_EQ(s.tip, std::min(p, a)) << method;
        EXPECT_EQ(s.plug_length, 0.0);
        EXPECT_EQ(s.internal, 0.0);
        EXPECT_EQ(value_of(s.plugged), p);
        EXPECT_EQ(value_of(s.coring), a);
      }
      EXPECT_EQ(h.edges, std::vector<double>{0.0});
    }
  }
}

// Without tip averaging the direct rules; with it the grid's windows.
TEST_F(CptPlug, DirectRulesOrGridWindows) {
  for (const Method method : {Method::uwa, Method::fugro, Method::ngi}) {
    auto pr = open_pile().build();
    CptPlugHistory h(*pr, method, &fake_law);
    const Section& toe = pr->toe_section(pr->length);
    for (const double d : {0.0, 2.5, 7.0, 9.3}) {
      const double length = pr->free + d / pr->cos;
      EXPECT_EQ(h.plugged(d), h.unit_plugged(d, length) * toe.base) << method << " " << d;
      EXPECT_EQ(h.annulus(d), pr->qc(d) * toe.annulus) << method << " " << d;
      EXPECT_EQ(h.unit_plugged(d, length), 0.1 * pr->qc(d) + d);
    }
  }
  for (const Method method : CPT_METHODS) {
    ProjectBuilder b = open_pile();
    b.set("capacity", "tip_average", 3.0);
    auto pr = b.build();
    CptPlugHistory h(*pr, method, &fake_law);
    CptGrid& g = cpt_grid(*pr, method);
    for (const double d : {0.0, 2.5, 7.0, 9.3}) {
      EXPECT_EQ(h.plugged(d), g.window(ToeKind::plugged, d)) << method << " " << d;
      EXPECT_EQ(h.annulus(d), g.window(ToeKind::annulus, d)) << method << " " << d;
    }
  }
}

// ICP without averaging keeps at least the annulus: with a weak plugged unit
// the plugged base is the annulus, no soil enters and the toe is the annulus.
TEST_F(CptPlug, IcpPluggedNeverBelowTheAnnulus) {
  fake().qb_const = 1.0;
  auto pr = open_pile().build();
  CptPlugHistory h(*pr, Method::icp, &fake_law);
  for (const double length : {0.5, 1.0, 3.0, 6.5, 10.0}) {
    const auto s = h.at(length);
    const double a = h.annulus(length);
    EXPECT_EQ(value_of(s.plugged), a) << length;
    EXPECT_EQ(s.plug_length, 0.0) << length;
    EXPECT_EQ(s.internal, 0.0) << length;
    EXPECT_EQ(s.tip, a) << length;
  }
}

TEST_F(CptPlug, PluggedUnitInClay) {
  struct Case {
    const char* method;
    double tip_limit;
    const char* clay_toe;
    bool nine_su;
    double annulus_factor;
  };
  const Case cases[] = {
      {"NGI", 0.0, "Undrained", true, 1.0},  {"NGI", 450.0, "Undrained", true, 1.0},
      {"NGI", 0.0, "Drained", true, 1.0},    {"ICP", 0.0, "Undrained", false, 1.0},
      {"ICP", 0.0, "Drained", false, 1.6},   {"UWA", 450.0, "Drained", false, 1.6},
      {"Fugro", 0.0, "Drained", false, 1.6}, {"Fugro", 0.0, "Undrained", false, 1.0},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = open_pile("Clay");
    b.json()["materials"][0]["tip_limit"] = c.tip_limit;
    b.set("capacity", "clay_toe", c.clay_toe);
    auto pr = b.build();
    CptPlugHistory h(*pr, method_of(c.method), &fake_law);
    for (const double z : {1.0, 6.0}) {
      const double su = pr->soil(z).su;
      const double expected = c.nine_su ? (c.tip_limit > 0 ? std::min(9 * su, c.tip_limit) : 9 * su)
                                        : 0.1 * pr->qc(z) + z;
      EXPECT_EQ(h.unit_plugged(z, pr->length), expected) << c.method << " " << z;
      const double annulus = pr->qc(z) * pr->toe_section(pr->length).annulus;
      EXPECT_NEAR(h.annulus(z), annulus * c.annulus_factor, 1e-12 * annulus) << c.method;
    }
  }
  // Outside clay NGI takes the law's unit toe.
  auto sand = open_pile("Sand").build();
  CptPlugHistory h(*sand, Method::ngi, &fake_law);
  EXPECT_EQ(h.unit_plugged(4.0, sand->length), 0.1 * sand->qc(4.0) + 4.0);
}

// A segment that gives no friction enters whole while a deficit remains, and
// not at all without one.
TEST_F(CptPlug, FrictionlessSegments) {
  fake().fs_per_qc = 0.0;
  fake().z_term = 0.0;
  for (const double qb_per_qc : {1.0, 0.1}) {
    fake().qb_per_qc = qb_per_qc;
    auto pr = open_pile().build();
    CptPlugHistory h(*pr, Method::uwa, &fake_law);
    const bool deficit = qb_per_qc == 1.0;  // plugged 0.28 qc against annulus 0.036 qc
    for (const double length : {1.0, 2.0, 4.0, 4.5, 10.0}) {
      const auto s = h.at(length);
      EXPECT_EQ(s.internal, 0.0);
      EXPECT_NEAR(s.plug_length, deficit ? length : 0.0, 1e-12) << length;
      EXPECT_EQ(s.tip, std::min(value_of(s.plugged), value_of(s.coring)));
    }
  }
}

// Soil enters while annulus plus internal friction stays below the plugged
// base; once it reaches it, nothing more enters and the toe is the plugged base.
TEST_F(CptPlug, SoilEntersWhileTheCoringToeIsWeaker) {
  fake().fs_per_qc = 0.05;
  fake().qb_per_qc = 1.0;  // plugged 0.28 qc against annulus 0.036 qc
  auto pr = open_pile().build();
  CptPlugHistory h(*pr, Method::fugro, &fake_law);
  h.at(pr->length);
  ASSERT_EQ(h.edges.size(), 11u);
  bool saw_full = false, saw_part = false, saw_stop = false;
  for (std::size_t k = 1; k < h.edges.size(); ++k) {
    const double a = h.edges[k - 1], b = h.edges[k];
    const auto& prev = h.states[k - 1];
    const auto& s = h.states[k];
    const double p = value_of(s.plugged);
    const double an = h.annulus(b);
    EXPECT_EQ(p, h.plugged(b));
    EXPECT_EQ(value_of(s.coring), an + s.internal);
    EXPECT_EQ(s.tip, std::min(p, value_of(s.coring)));
    const double needed = p - an - prev.internal;
    const double grown = s.plug_length - prev.plug_length;
    if (needed <= 0) {
      // Nothing enters; the toe is the plugged base.
      saw_stop = true;
      EXPECT_EQ(grown, 0.0) << b;
      EXPECT_EQ(s.internal, prev.internal) << b;
      EXPECT_EQ(s.tip, p) << b;
    } else if (needed >= h.segment(a, b)) {
      saw_full = true;
      EXPECT_NEAR(grown, (b - a) / pr->cos, 1e-12) << b;
    } else {
      saw_part = true;
      EXPECT_NEAR(s.internal, p - an, 1e-9 * p) << b;  // exactly what the deficit needs
    }
  }
  EXPECT_TRUE(saw_full);
  EXPECT_TRUE(saw_part);
  EXPECT_TRUE(saw_stop);
}

// The record of a length does not depend on what was asked before.
TEST_F(CptPlug, OrderOfRequests) {
  for (const Method method : CPT_METHODS) {
    ProjectBuilder b = open_pile();
    b.set("capacity", "increment", 0.7).set("pile", "free_length", 1.0).set("pile", "batter", 12.0);
    const std::vector<double> lengths = {1.0, 1.7, 2.05, 4.5, 6.6, 8.33, 11.0};
    auto deep_pr = b.build();
    auto shallow_pr = b.build();
    CptPlugHistory deep(*deep_pr, method, &fake_law);
    CptPlugHistory shallow(*shallow_pr, method, &fake_law);
    std::vector<double> reversed(lengths.rbegin(), lengths.rend());
    for (const double L : reversed) deep.at(L);
    for (const double L : lengths) {
      const auto x = deep.at(L), y = shallow.at(L);
      EXPECT_EQ(x.tip, y.tip) << method << " " << L;
      EXPECT_EQ(x.plug_length, y.plug_length) << method << " " << L;
      EXPECT_EQ(x.internal, y.internal) << method << " " << L;
      EXPECT_EQ(value_of(x.plugged), value_of(y.plugged)) << method << " " << L;
      EXPECT_EQ(value_of(x.coring), value_of(y.coring)) << method << " " << L;
    }
    // A partial step is not stored.
    const std::size_t edges = deep.edges.size();
    const auto once = deep.at(2.05), twice = deep.at(2.05);
    EXPECT_EQ(once.tip, twice.tip);
    EXPECT_EQ(deep.edges.size(), edges);
  }
}

TEST_F(CptPlug, CancelledBetweenSteps) {
  auto pr = open_pile().build();
  CptPlugHistory h(*pr, Method::icp, &fake_law);
  h.at(3.0);
  const std::size_t stored = h.edges.size();
  pr->cancel = [] { return true; };
  EXPECT_THROW(h.at(6.0), AnalysisCancelled);
  EXPECT_EQ(h.edges.size(), stored);
  EXPECT_NO_THROW(h.at(2.0));  // stored steps stay valid
  pr->cancel = nullptr;
  EXPECT_EQ(h.at(6.0).plug_length, h.at(6.0).plug_length);
  EXPECT_EQ(h.edges.size(), 7u);
}

}  // namespace
}  // namespace tarvex::engine
