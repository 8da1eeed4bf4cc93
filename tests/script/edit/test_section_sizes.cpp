// A section size no pile has (a diameter typed in metres into a millimetre
// field) is taken with a warning that names the unit: in the reply of the
// change, in check and among the run's notes, in SI and in US units.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "edit_fixture.h"

namespace tarvex::testing {
namespace {

// The "Note: " lines of a reply, without the prefix.
std::vector<std::string> notes_of(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string_view line : base::split_unicode_lines(text))
    if (line.starts_with("Note: ")) out.emplace_back(line.substr(6));
  return out;
}

// The output depths of the examples stop a pile shorter than 20 m.
const std::vector<std::string> NO_OUTPUT_DEPTHS(5, "delete output_depths 1");

struct SizeCase {
  std::string project;
  std::vector<std::string> setup;  // lines that must pass first
  std::string line;
  std::string reply;
  std::vector<std::string> warnings;  // what check and the run say, in order
  bool runs = true;                   // the project can be analysed
};

TEST(SectionSizes, AreTakenWithTheUnitInEveryReply) {
  const std::string changed = "Changed sections row 1.";
  const std::string smaller = " is smaller than any pile: the unit here is ";
  const std::vector<SizeCase> cases = {
      {"driven", {}, "edit sections 1 diameter=0.5",
       changed + "\ndiameter 0.5 mm" + smaller + "mm (0.5 m is 500)",
       {"Section 1: diameter 0.5 mm" + smaller + "mm (0.5 m is 500)"}},
      {"driven", {}, "set sections.1.diameter 49.9",
       "sections.1.diameter = 49.9\ndiameter 49.9 mm" + smaller + "mm (49.9 m is 49900)",
       {"Section 1: diameter 49.9 mm" + smaller + "mm (49.9 m is 49900)"}},
      // The smallest pile is a pile.
      {"driven", {}, "edit sections 1 diameter=50", changed, {}},
      {"driven", {}, "edit sections 1 shape=Rectangular width=0.4",
       changed + "\nwidth 0.4 mm" + smaller + "mm (0.4 m is 400)",
       {"Section 1: width 0.4 mm" + smaller + "mm (0.4 m is 400)"}},
      {"driven", {}, "edit sections 1 shape=Pipe wall=1.5",
       changed + "\nwall 1.5 mm" + smaller + "mm (1.5 m is 1500)",
       {"Section 1: wall 1.5 mm" + smaller + "mm (1.5 m is 1500)"}},
      {"driven", {}, "edit sections 1 diameter_bottom=40",
       changed + "\ndiameter_bottom 40 mm" + smaller + "mm (40 m is 40000)",
       {"Section 1: diameter_bottom 40 mm" + smaller + "mm (40 m is 40000)"}},
      // m and m² have no larger unit here.
      {"driven", {}, "edit sections 1 shape=\"H section\" area=0.00005 perimeter=0.05 base_area=0.01",
       changed + "\narea 5e-05 m\u00b2" + smaller + "m\u00b2\nperimeter 0.05 m" + smaller + "m",
       {"Section 1: area 5e-05 m\u00b2" + smaller + "m\u00b2",
        "Section 1: perimeter 0.05 m" + smaller + "m"}},
      {"driven", NO_OUTPUT_DEPTHS, "set sections.1.length 0.5",
       "sections.1.length = 0.5\nlength 0.5 m" + smaller + "m",
       {"Section 1: length 0.5 m" + smaller + "m"}},
      // A short section of a long pile is no mistake.
      {"driven", {}, "add sections length=0.5 diameter=500 modulus=30000",
       "Added sections row 2.", {}},
      // What the shape does not read is not judged; 0 is a blank.
      {"driven", {}, "edit sections 1 width=0.5",
       changed + "\nsections row 1: width is not used by a Circular section.", {}},
      {"driven", {}, "edit sections 1 shape=\"User defined\" area=0.1 perimeter=1.2 diameter=0.5",
       changed + "\nsections row 1: diameter is not used by a User defined section.", {}},
      // US units: inches and feet.
      {"us-elevations", {}, "edit sections 1 diameter=1",
       changed + "\ndiameter 1 in" + smaller + "in (1 ft is 12)",
       {"Section 1: diameter 1 in" + smaller + "in (1 ft is 12)"}},
      {"us-elevations", {}, "edit sections 1 shape=Pipe wall=0.05",
       changed + "\nwall 0.05 in" + smaller + "in (0.05 ft is 0.6)",
       {"Section 1: wall 0.05 in" + smaller + "in (0.05 ft is 0.6)"}},
      {"us-elevations", NO_OUTPUT_DEPTHS, "set sections.1.length 3",
       "sections.1.length = 3\nlength 3 ft" + smaller + "ft",
       {"Section 1: length 3 ft" + smaller + "ft"}},
      {"blank-us", {}, "edit sections 1 length=10 diameter=1.9",
       changed + "\ndiameter 1.9 in" + smaller + "in (1.9 ft is 22.8)",
       {"Section 1: diameter 1.9 in" + smaller + "in (1.9 ft is 22.8)"}, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.project + ": " + c.line);
    Session s(start_project(c.project));
    for (const std::string& line : c.setup) ASSERT_TRUE(s.run_line(line).ok) << line;
    const Reply r = s.run_line(c.line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, c.reply);

    const Reply checked = s.run_line("check");
    EXPECT_EQ(notes_of(checked.text), c.warnings) << checked.text;
    EXPECT_EQ(s.input_warnings(), Json(c.warnings));
    if (!c.runs) continue;
    // Nothing is refused: the analysis runs (a pile too thin may fail to
    // carry its load, and keeps its capacity), its warnings first.
    EXPECT_TRUE(checked.data.empty()) << checked.text;
    const Reply ran = s.run_line("run");
    ASSERT_NE(s.result(), nullptr) << ran.text;
    const std::vector<std::string> notes = notes_of(ran.text);
    ASSERT_GE(notes.size(), c.warnings.size()) << ran.text;
    EXPECT_EQ(std::vector<std::string>(notes.begin(), notes.begin() + c.warnings.size()),
              c.warnings);
    for (std::size_t i = c.warnings.size(); i < notes.size(); ++i)
      EXPECT_EQ(notes[i].find("smaller than any pile"), std::string::npos) << notes[i];
  }
}

// A change that gives the value the row holds says nothing, and check says
// nothing of the examples.
TEST(SectionSizes, NothingForNoChangeOrTheExamples) {
  for (const std::string name : {"driven", "drilled", "downdrag", "us-elevations"}) {
    Session s(start_project(name));
    EXPECT_EQ(notes_of(s.run_line("check").text), std::vector<std::string>{}) << name;
  }
  Session s(start_project("driven"));
  ASSERT_TRUE(s.run_line("edit sections 1 diameter=0.5").ok);
  EXPECT_EQ(s.run_line("edit sections 1 diameter=0.5").text, "No change.");
}

}  // namespace
}  // namespace tarvex::testing
