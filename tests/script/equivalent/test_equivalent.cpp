// The equivalent commands of a change of stored projects: the lines, the
// order that replays, the exact flag, the refusal of huge changes, and that
// nothing reaches the shared history.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "equivalent_fixture.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/equivalent.h"
#include "script/riwayat.h"
#include "script/session.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::perintah_setara;
using script::Setara;

Json curve_row(const std::string& name, double depth) {
  return {{"id", "c-" + name},
          {"name", name},
          {"depth", depth},
          {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                  {{"movement", 0.005}, {"resistance", 30.0}}})}};
}

Json peat(const Json& p) {
  Json m = p["materials"][0];
  m["id"] = "window-made";
  m["name"] = "Peat";
  m["gamma"] = 11.0;
  m["bottom"] = model::material()["bottom"];  // what add gives a new row
  return m;
}

struct ChangeCase {
  std::string what;
  // Edits the old and the new project, both starting as the driven example.
  std::function<void(Json& lama, Json& baru)> change;
  std::vector<std::string> lines;
  bool exact;
};

TEST(EquivalentCommands, LinesAndFlagOfAChange) {
  const std::vector<ChangeCase> cases = {
      {"equal projects", [](Json&, Json&) {}, {}, true},
      {"units only",
       [](Json&, Json& baru) { baru["options"]["units"] = "US"; },
       {"units US"},
       true},
      {"units back to SI",
       [](Json& lama, Json&) { lama["options"]["units"] = "US"; },
       {"units SI"},
       true},
      {"row ids and the blank marker only",
       [](Json&, Json& baru) {
         baru["_blank"] = true;
         baru["sections"][0]["id"] = "s-other";
       },
       {},
       true},
      {"a material that layers use renamed",
       [](Json&, Json& baru) { baru["materials"][0]["name"] = "Firm clay"; },
       {"edit materials 1 name=\"Firm clay\""},
       true},
      {"methods with a blank in a name",
       [](Json&, Json& baru) {
         baru["capacity"]["methods"] = {"API", "Revised Lambda"};
       },
       {"set capacity.methods \"API,Revised Lambda\""},
       true},
      {"a material added and given to a layer in one edit",
       [](Json&, Json& baru) {
         baru["materials"].push_back(peat(baru));
         baru["materials"][2]["bottom"]["gamma"] = 12.0;
         baru["layers"][1]["material_id"] = "window-made";
       },
       {"add materials name=\"Peat\" family=\"Clay\" gamma=11.0 ...",
        // The new row's own non-zero bottom values are written too.
        "set materials.3.bottom.gamma 12.0", "set materials.3.bottom.e50 0.01",
        "set materials.3.bottom.t_res 0.9", "edit layers 2 material=\"Peat\""},
       true},
      {"a name with both quote characters",
       [](Json&, Json& baru) { baru["info"]["name"] = "5' 6\" pile"; },
       {"# set info.name (value not expressible as a command)"},
       false},
      {"a value becoming null",
       [](Json&, Json& baru) { baru["info"]["date"] = nullptr; },
       {"# set info.date (value not expressible as a command)"},
       false},
      // Manual curves are refused until a curve exists: the table lines go first.
      {"needs the table lines first",
       [](Json&, Json& baru) {
         baru["transfer"]["shaft_source"] = "Manual";
         baru["transfer"]["shaft_curves"] = {curve_row("Upper", 3.0)};
       },
       {"add shaft_curves name=\"Upper\" depth=3.0", "set shaft_curves.1.points 0.0,0.0; 5.0,30.0",
        "set transfer.shaft_source \"Manual\""},
       true},
      // The offshore method needs N60 in some material until it is dropped.
      {"needs the other lines first",
       [](Json& lama, Json& baru) {
         lama["capacity"]["methods"] = {"API", "NGI"};
         lama["materials"][1]["n60"] = 15.0;
         baru["materials"][0]["n60"] = 0.0;
         baru["materials"][1]["n60"] = 0.0;
       },
       {"set capacity.methods API", "edit materials 1 n60=0.0", "edit materials 2 n60=0.0"},
       true},
      // Deleting every layer is refused: nothing replays.
      {"a layer inserted at the top",
       [](Json&, Json& baru) {
         baru["layers"].insert(
             baru["layers"].begin(),
             Json{{"thickness", 2.0}, {"material_id", baru["materials"][1]["id"]}});
         baru["info"]["name"] = "Inserted";
       },
       {"set info.name \"Inserted\"", "delete layers 2", "delete layers 1", "add layers ...",
        "add layers ...", "add layers ..."},
       false},
      // Replaying names the first of two materials called alike, not the second.
      {"a layer moved between two materials of one name",
       [](Json& lama, Json& baru) {
         lama["materials"][1]["name"] = "Soft clay";
         baru["materials"][1]["name"] = "Soft clay";
         baru["layers"][0]["material_id"] = baru["materials"][1]["id"];
       },
       {"edit layers 1 material=\"Soft clay\""},
       false},
      // As the window stores what was typed in feet and kips.
      {"a change in US units",
       [](Json& lama, Json& baru) {
         lama["options"]["units"] = "US";
         script::Session typed(lama);
         typed.command("edit sections 1 length=80");
         typed.command("edit loads 1 load=200.1 tip_movement=0.9");  // 0.9 in shows as 0.90...01
         baru = typed.project;
       },
       {"edit sections 1 length=80.0", "edit loads 1 load=200.1 tip_movement=0.9"},
       true},
      // A number that needs all its digits keeps them.
      {"a value of seventeen digits",
       [](Json&, Json& baru) { baru["water"]["depth"] = 0.1 + 0.2; },
       {"set water.depth 0.30000000000000004"},
       true},
      {"units and a value",
       [](Json&, Json& baru) {
         baru["options"]["units"] = "US";
         baru["info"]["number"] = "TX-002";
       },
       {"units US", "set info.number \"TX-002\""},
       true},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json lama = model::example_project("driven");
    Json baru = lama;
    c.change(lama, baru);
    const Json lama_copy = lama;
    const Json baru_copy = baru;
    const Setara got = perintah_setara(lama, baru);
    expect_lines(got.perintah, c.lines);
    EXPECT_EQ(got.persis, c.exact);
    EXPECT_EQ(lama, lama_copy);
    EXPECT_EQ(baru, baru_copy);
  }
}

// Every load changed gives one edit line a row: 500 lines are replayed, 501
// are refused before any replay.
TEST(EquivalentCommands, RefusesAChangeOfMoreThanFiveHundredLines) {
  for (const std::size_t rows : {std::size_t{500}, std::size_t{501}}) {
    SCOPED_TRACE(rows);
    Json lama = model::example_project("driven");
    lama["loads"] = Json::array();
    for (std::size_t i = 0; i < rows; ++i)
      lama["loads"].push_back(
          {{"name", "LC " + std::to_string(i)}, {"load", 100.0}, {"tip_movement", 0.0}});
    Json baru = lama;
    for (Json& row : baru["loads"]) row["load"] = 150.0;
    if (rows == script::MAKS_BARIS_SETARA) {
      const Setara got = perintah_setara(lama, baru);
      EXPECT_EQ(got.perintah.size(), rows);
      EXPECT_EQ(got.perintah.back(), "edit loads 500 load=150.0");
      EXPECT_TRUE(got.persis);
    } else {
      try {
        perintah_setara(lama, baru);
        ADD_FAILURE() << "a change of 501 lines was not refused";
      } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "The change is too large to record as commands.");
      }
    }
  }
}

TEST(EquivalentCommands, ACptTableOfTenThousandRowsReplacedIsRefused) {
  Json lama = model::example_project("driven");
  Json baru = lama;
  baru["options"]["cpt"] = true;
  for (int i = 0; i < 10000; ++i)
    baru["cpt"].push_back(
        {{"depth", 0.002 * i}, {"qc", 2.0 + 0.001 * i}, {"fs", 0.02}, {"u2", 0.0}});
  EXPECT_THROW(perintah_setara(lama, baru), ValueError);
  lama["cpt"] = baru["cpt"];
  for (Json& row : baru["cpt"]) row["fs"] = 0.03;
  EXPECT_THROW(perintah_setara(lama, baru), ValueError);
}

TEST(EquivalentCommands, MalformedDocumentsPassTheirFailureOn) {
  Json lama = model::example_project("driven");
  Json baru = lama;
  baru["sections"] = "none";
  EXPECT_THROW(perintah_setara(lama, baru), Error);
}

TEST(EquivalentCommands, WriteNothingToTheSharedHistory) {
  ScratchUserEnvironment env;
  script::riwayat::AKTIF = true;
  Json lama = model::example_project("driven");
  Json baru = lama;
  baru["options"]["units"] = "US";
  baru["materials"][0]["name"] = "Firm clay";
  baru["layers"].insert(baru["layers"].begin(),
                        Json{{"thickness", 2.0}, {"material_id", baru["materials"][1]["id"]}});
  const Setara got = perintah_setara(lama, baru);
  EXPECT_FALSE(got.persis);
  EXPECT_EQ(got.perintah.front(), "units US");
  EXPECT_EQ(perintah_setara(lama, lama).perintah.size(), 0u);
  // The same switch and folder do record a session that has a source.
  EXPECT_FALSE(std::filesystem::exists(env.data_folder() / "command_history.jsonl"));
  script::Session recorded(lama);
  recorded.riwayat_sumber = "cli";
  recorded.command("units US");
  EXPECT_TRUE(std::filesystem::exists(env.data_folder() / "command_history.jsonl"));
  script::riwayat::AKTIF = false;
}

}  // namespace
}  // namespace tarvex::testing
