// What every handler shares: the two checks of the positional words and the
// plain-text table of replies.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json.h"
#include "script/arguments.h"
#include "script/text_table.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::fmt_rows;
using script::refuse_surplus_words;
using script::require_words;

using Words = std::vector<std::string>;

// The CommandError sentence of f, or none when it passes.
template <class F>
std::optional<std::string> refusal(F f) {
  try {
    f();
  } catch (const CommandError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

TEST(Need, CountsPositionalWordsOnly) {
  const struct {
    Words pos;
    std::size_t n;
    std::optional<std::string> refused;
  } cases[] = {
      {{}, 1, "Usage: open <file.tvxp>"},
      {{"a.tvxp"}, 1, std::nullopt},
      {{"a.tvxp", "b"}, 1, std::nullopt},  // more is fine
      {{""}, 1, std::nullopt},             // an empty quoted word is a word
      {{"x"}, 2, "Usage: open <file.tvxp>"},
      {{}, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos.size());
    EXPECT_EQ(refusal([&] { require_words(c.pos, c.n, "open <file.tvxp>"); }), c.refused);
  }
}

TEST(RefuseSurplusWords, NamesTheFirstSurplusWord) {
  const std::string usage = "new [driven|drilled|downdrag|blank]";
  const std::string lead = "Unexpected '";
  const std::string tail = "'; give fields as field=value. Usage: ";
  const struct {
    Words pos;
    std::size_t n;
    std::optional<std::string> refused;
  } cases[] = {
      {{"driven", "extra"}, 1, lead + "extra" + tail + usage},
      {{"1", "2", "3"}, 2, lead + "3" + tail + usage},
      {{"1", "2", "3", "4"}, 1, lead + "2" + tail + usage},
      {{"driven"}, 1, std::nullopt},
      {{}, 1, std::nullopt},
      {{"a"}, 0, lead + "a" + tail + usage},
      {{"a", ""}, 1, lead + tail + usage},  // an empty surplus word still counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos.size());
    EXPECT_EQ(refusal([&] { refuse_surplus_words(c.pos, c.n, usage); }), c.refused);
  }
}

TEST(FmtRows, NumbersInTheShortForm) {
  const struct {
    Json value;
    const char* cell;
  } cases[] = {
      {1200, "1200"},
      {0.5, "0.5"},
      {0, "0"},
      {-0.0, "0"},
      {0.00005, "5.0000e-05"},
      {12345678, "1.2346e+07"},
      {1234567, "1.23457e+06"},
      {999999.5, "1e+06"},  // rounds up to a million: exponent form
      {0.0001, "0.0001"},
      {-2.5, "-2.5"},
      // true and false as the commands take them back; no value is an empty cell.
      {true, "true"},
      {false, "false"},
      {nullptr, ""},
      {"Soft clay", "Soft clay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const Json rows = Json::array({Json{{"v", c.value}}});
    const std::string cell = c.cell;
    // The column is as wide as its widest cell: the header "v" or the value.
    const std::string header = "#  v" + std::string(cell.size() > 1 ? cell.size() - 1 : 0, ' ');
    const std::string shown = cell.empty() ? " " : cell;  // padded to the header's width
    EXPECT_EQ(fmt_rows(rows, {"v"}), header + "\n1  " + shown);
  }
}

TEST(FmtRows, Layout) {
  const struct {
    const char* what;
    Json rows;
    std::vector<std::string> keys;
    std::string text;
  } cases[] = {
      {"no rows", Json::array(), {"a", "b"}, "(none)"},
      {"no rows, no keys", Json::array(), {}, "(none)"},
      {"no keys: the number column alone",
       Json::array({Json::object(), Json::object()}),
       {},
       "#\n1\n2"},
      {"header wider than its cells; the last cell padded too",
       Json::array({{{"head_movement", 1}, {"x", 2}}}),
       {"head_movement", "x"},
       "#  head_movement  x\n1  1              2"},
      {"a cell wider than its header",
       Json::array({{{"name", "Service"}, {"load", 800}}, {{"name", "T"}, {"load", 1200.5}}}),
       {"name", "load"},
       "#  name     load  \n1  Service  800   \n2  T        1200.5"},
      {"a key the row lacks: an empty cell",
       Json::array({{{"a", 1}}, {{"b", 2}}}),
       {"a", "b"},
       "#  a  b\n1  1   \n2     2"},
      {"keys as passed, not as the rows hold them",
       Json::array({{{"b", 2}, {"a", 1}}}),
       {"a", "b", "a"},
       "#  a  b  a\n1  1  2  1"},
      {"ten rows widen the number column",
       Json::array({{}, {}, {}, {}, {}, {}, {}, {}, {}, {{"a", 0}}}),
       {"a"},
       "#   a\n1    \n2    \n3    \n4    \n5    \n6    \n7    \n8    \n9    \n10  0"},
      // "—", "°" and "³" count one character each, not their UTF-8 bytes.
      {"characters, not bytes",
       Json::array({{{"unit", "kN\u00b7m\u00b3"}, {"n", 1}}, {{"unit", "\u2014"}, {"n", 2}}}),
       {"unit", "n"},
       "#  unit   n\n1  kN\u00b7m\u00b3  1\n2  \u2014      2"},
      {"a header with a degree sign",
       Json::array({{{"phi \u00b0", 30}}}),
       {"phi \u00b0"},
       "#  phi \u00b0\n1  30   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fmt_rows(c.rows, c.keys), c.text);
  }
}

TEST(FmtRows, NonFiniteNumbersAreText) {
  const Json rows = Json::array({{{"a", std::numeric_limits<double>::quiet_NaN()},
                                  {"b", -std::numeric_limits<double>::infinity()}}});
  EXPECT_EQ(fmt_rows(rows, {"a", "b"}), "#  a    b   \n1  nan  -inf");
}

}  // namespace
}  // namespace tarvex::testing
