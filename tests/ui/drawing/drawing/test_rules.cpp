// The drawing rules both model drawings share: soil colors and the head-load
// arrow. (The water-table label follows the display decimal point and has its
// own program, test_labels.cpp.)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "model/project.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"

namespace tarvex::ui {
namespace {

using base::Json;

TEST(SoilColor, StoredOrAutomatic) {
  struct Case {
    // nullopt stands for no stored colour and gives the same result as an empty or blank text: the
    // automatic colour for the index.
    std::optional<std::string_view> color;
    std::int64_t index;
    const char* want;
    const char* edge;
  };
  // Ten automatic colours repeat in both directions, so the remainder must be brought into 0 to 9:
  // -21 % 10 is -1 in C++, which becomes 9, the last colour. For INT64_MIN the remainder is -8 and
  // becomes 2, the same colour as index 12. Negating the index first would overflow there. A
  // stored colour loses surrounding blanks but keeps its letter case.
  const Case cases[] = {
      {"#E7C66B", 4, "#E7C66B", "stored equal to the first automatic colour: kept"},
      {"#123abc", 0, "#123abc", "stored as stored"},
      {"  #7FA0B5\t", 2, "#7FA0B5", "blanks around it removed"},
      {"\u00a0#7FA0B5\u3000", 2, "#7FA0B5", "Unicode spaces too"},
      {std::nullopt, 0, "#E7C66B", "none"},
      {"", 0, "#E7C66B", "empty"},
      {"   ", 0, "#E7C66B", "only blanks"},
      {std::nullopt, 4, "#B58C6A", "position 4"},
      {std::nullopt, 10, "#E7C66B", "index 10 wraps"},
      {std::nullopt, -1, "#B0A0C0", "index -1: the last colour"},
      {std::nullopt, 12, "#9FB87A", "index 12"},
      {"", -21, "#B0A0C0", "far below zero, still never negative"},
      {"", INT64_MIN, "#9FB87A", "the smallest index (-9223372036854775808 mod 10 = 2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(soil_color(c.color, c.index), c.want) << c.edge;
}

// A new project with the given mode, loading and load column values.
Json project(const char* mode, const char* control, const char* direction, std::vector<Json> loads,
             std::vector<Json> movements) {
  // Starts from a complete new project, so that the options not set here, such as the step flags,
  // are present. load_arrow fails when one it reads is missing.
  Json p = model::new_project();
  p["options"]["mode"] = mode;
  p["loading"]["control"] = control;
  p["loading"]["direction"] = direction;
  Json rows = Json::array();
  // The two lists are columns of one table: entry i of both goes into row i. movements needs at
  // least as many entries as loads. Entries are Json so that a test can pass null as well as a
  // number.
  for (std::size_t i = 0; i < loads.size(); ++i)
    rows.push_back(Json{{"name", "LC " + std::to_string(i + 1)},
                        {"load", loads[i]},
                        {"tip_movement", movements[i]}});
  // Replaces the whole table, so the load cases are exactly those passed in.
  p["loads"] = rows;
  return p;
}

// The expected flags stand for, in order: an arrow is shown, it is a displacement, it points up.
TEST(LoadArrowRule, TruthTable) {
  using R = ArrowRule;
  struct Case {
    Json p;
    const char* step;
    R want;
    const char* edge;
  };
  const Json compression = project("combined", "Head load", "Compression", {100}, {0});
  // The column read depends on the control: loads under "Head load", movements under "Tip
  // movement". An arrow needs one entry that is neither zero nor null. Only "Signed" looks at the
  // sign, and it takes the first such entry: 0, -50, 100 points up because of -50, whatever
  // follows. Under "Compression" a load of -50 still points down. Capacity mode clears even the
  // displacement flag.
  const Case cases[] = {
      {compression, "loads", {true, false, false}, "a compressive load"},
      {compression, "load_test", {true, false, false}, "load test step"},
      {compression, "analysis", {true, false, false}, "analysis step"},
      {compression, "results", {}, "another step"},
      {compression, "project", {}, "another step"},
      {project("settlement", "Head load", "Compression", {100}, {0}),
       "loads",
       {true, false, false},
       "settlement mode"},
      {project("capacity", "Head load", "Compression", {100}, {0}), "loads", {}, "capacity"},
      {project("capacity", "Tip movement", "Uplift", {100}, {0.01}),
       "analysis",
       {},
       "capacity, any loading"},
      {project("combined", "Head load", "Compression", {0, nullptr}, {0, 0}),
       "loads",
       {},
       "every load zero or null"},
      {project("combined", "Tip movement", "Compression", {0}, {0}),
       "loads",
       {false, true, false},
       "no movement: still a displacement"},
      {project("combined", "Tip movement", "Compression", {100, 50}, {0, 0}),
       "loads",
       {false, true, false},
       "the load column is not read under tip movement"},
      {project("combined", "Tip movement", "Compression", {0, 0}, {0, 0.02}),
       "loads",
       {true, true, false},
       "a movement"},
      {project("combined", "Head load", "Signed", {0, -50, 100}, {0, 0, 0}),
       "loads",
       {true, false, true},
       "signed, first non-zero negative"},
      {project("combined", "Head load", "Signed", {100, -50}, {0, 0}),
       "loads",
       {true, false, false},
       "signed, first non-zero positive"},
      {project("combined", "Head load", "Compression", {-50}, {0}),
       "loads",
       {true, false, false},
       "compression never points up"},
      {project("combined", "Head load", "Uplift", {50}, {0}),
       "loads",
       {true, false, true},
       "uplift always points up"},
      {project("combined", "Tip movement", "Signed", {0, 0}, {nullptr, -0.01}),
       "analysis",
       {true, true, true},
       "signed movement"},
  };
  for (const Case& c : cases) EXPECT_EQ(load_arrow(c.p, c.step), c.want) << c.edge;
}

TEST(LoadArrowRule, NewProjectShowsNoArrow) {
  // No flag at all is expected, not even the displacement flag that tip movement sets when its
  // values are zero.
  EXPECT_EQ(load_arrow(model::new_project(), "loads"), ArrowRule{});
}

TEST(LoadArrowRule, MissingEntriesAreCallerErrors) {
  // This project shows an arrow on the "loads" step as it stands, so each failure below comes from
  // the one change made to it.
  const Json base = project("combined", "Head load", "Compression", {100}, {0});
  struct Case {
    Json p;
    bool lookup;  // else a WrongTypeError
    const char* edge;
  };
  // Copies the base and erases the last part of the pointer from its parent, leaving the base
  // unchanged for the next case. The parent must be an object, because the part is erased as a
  // key: for "/options" it is the whole project, for "/loads/0/load" the first row.
  auto without = [&](const Json::json_pointer& where) {
    Json p = base;
    p[where.parent_pointer()].erase(where.back());
    return p;
  };
  Json text_load = base;
  // Text is not converted, even when it spells a number.
  text_load["loads"][0]["load"] = "100";
  Json loads_mapping = base;
  // An empty object has no rows either, but it is the wrong kind and must not pass for an empty
  // table.
  loads_mapping["loads"] = Json::object();
  const Case cases[] = {
      {without(Json::json_pointer("/options")), true, "no options"},
      {without(Json::json_pointer("/options/mode")), true, "no mode"},
      {without(Json::json_pointer("/options/downdrag")), true, "a step flag missing"},
      {without(Json::json_pointer("/loading")), true, "no loading"},
      {without(Json::json_pointer("/loading/control")), true, "no control"},
      {without(Json::json_pointer("/loading/direction")), true, "no direction"},
      {without(Json::json_pointer("/loads")), true, "no loads"},
      {without(Json::json_pointer("/loads/0/load")), true, "a load case without its load"},
      {text_load, false, "a load given as text"},
      {loads_mapping, false, "loads not a table"},
  };
  // Something absent gives NotFoundError and something present but of the wrong kind gives
  // WrongTypeError, the same split as for the result records in MalformedRecordsFail.
  for (const Case& c : cases) {
    if (c.lookup) EXPECT_THROW(load_arrow(c.p, "loads"), NotFoundError) << c.edge;
    else EXPECT_THROW(load_arrow(c.p, "loads"), WrongTypeError) << c.edge;
  }
  // On a step without an arrow nothing is read.
  EXPECT_EQ(load_arrow(Json::object(), "results"), ArrowRule{});
}

}  // namespace
}  // namespace tarvex::ui
