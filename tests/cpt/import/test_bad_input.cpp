// Hostile and damaged input: odd number forms, huge lines, NUL bytes, and a
// fixed-seed mutation run in which every result is either sound readings or
// one of the import's own sentences.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numtext.h"
#include "cpt/cpt_import.h"

namespace {

using namespace tarvex::cpt;

constexpr double INF = std::numeric_limits<double>::infinity();

TEST(FieldNumber, Forms) {
  struct Case {
    const char* field;
    std::optional<double> value;  // none: no number
  };
  // Numbers too small or too large for a double still count as numbers, giving zero or infinity.
  // It is left to read() to refuse a value that is not finite.
  const Case cases[] = {
      {"12", 12.0},
      {"-12.5", -12.5},
      {"+.5", 0.5},
      {"5.", 5.0},
      {".5e1", 5.0},
      {"1E-3", 0.001},
      {"2e+2", 200.0},
      {" \t 7 \t", 7.0},  // blanks and tabs around
      {"1e-400", 0.0},    // below the double range: zero
      {"1e309", INF},     // beyond it: infinity
      {"-1e309", -INF},
      {"inf", INF},
      {"-Infinity", -INF},
      {"+INF", INF},
      {"1.2.3", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"0x10", std::nullopt},   // no hexadecimal
      {"1_000", std::nullopt},  // no digit separators
      {"1,5", std::nullopt},    // commas are made points before, never here
      {"1 000", std::nullopt},
      {"\uFF11\uFF12", std::nullopt},  // full-width digits
      {"\u22125", std::nullopt},       // the minus sign U+2212
      {"5\u00A0", std::nullopt},       // a no-break space is not a blank
      {"nan(1)", std::nullopt},
      {"infinit", std::nullopt},
      {"1e5x", std::nullopt},
      {"\r5", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = field_number(c.field);
    // Must stop on a mismatch, since the values are dereferenced next.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.field;
    if (v) {
      EXPECT_EQ(*v, *c.value) << c.field;
      // -0.0 equals 0.0 in a plain comparison, so the sign is checked on its own.
      EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.field;
    }
  }
  // NaN is unequal to itself, so these names cannot go in the table above.
  for (const char* name : {"nan", "NaN", "-nan", "NAN"}) {
    const std::optional<double> v = field_number(name);
    ASSERT_TRUE(v.has_value()) << name;
    EXPECT_TRUE(std::isnan(*v)) << name;
  }
}

TEST(FieldNumber, OddFieldsSkipTheirLine) {
  // The same forms in a chosen column: a field that is no number, or no
  // finite one, makes its line skipped and counted; nothing fails.
  for (const char* field : {"1.2.3", "1e", "--5", "+.5", "5.", "0x10", "1_000", "\uFF11\uFF12",
                            "\u22125", "1e309", "NaN"}) {
    // The odd field stands in the second column of the second line. The first line is sound and
    // gives one row whatever the field is.
    const std::string text = std::string("1,2,3,4\n2,") + field + ",3,4\n";
    const ReadResult r = read(text);
    const std::optional<double> v = field_number(field);
    // The expected result follows from field_number. "+.5" reads as 0.5 and gives two rows with
    // none skipped; "1e309" is infinite, so one row stays and one line is skipped.
    const bool reads = v && std::isfinite(*v);
    EXPECT_EQ(r.rows.size(), reads ? 2u : 1u) << field;
    EXPECT_EQ(r.skipped, reads ? 0 : 1) << field;
  }
}

TEST(ImportBadInput, MegabyteLineAndNulBytes) {
  // One line of a million characters among good ones.
  const std::string long_line(1000000, '7');
  const std::string long_field = "1,2,3,4\n" + long_line + "\n2,3,4,5\n";
  ReadResult r = read(long_field);
  EXPECT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.skipped, 1);  // 7777...: one field only
  const std::string many_fields = [] {
    // Each step adds two characters to the first one, so the line ends with 1000001 characters and
    // 500001 fields. Only the first four matter for the reading.
    std::string s = "3";
    while (s.size() < 1000000) s += ",4";
    return s;
  }();
  r = read("1,2,3,4\n" + many_fields);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[1], (Reading{3, 4, 4, 4}));
  // The first field has a valid form but overflows to infinity, so its line is skipped.
  r = read("1,2,3,4\n" + long_line + ",1,1,1");  // a depth of 10^999999 m
  EXPECT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.skipped, 1);

  // NUL bytes are ordinary characters: never a break, never part of a number.
  const std::string nul(1, '\0');
  r = read("1,2,3,4" + nul + "\n2" + nul + ",2,3,4\n3,3,3,3\n" + nul + nul + "\n");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].depth, 3);
  EXPECT_EQ(r.skipped, 3);
  // With NUL as a delimiter the same character separates 4 from 5. The set is built from
  // std::string because a C string would end at the NUL.
  r = read("1,2,3,4" + nul + "5,6", {.delimiters = std::string(",") + nul});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0], (Reading{1, 2, 3, 4}));
}

// The sentences read() may fail with.
bool known_sentence(const std::string& m) {
  // These must match the whole message. The unit message is matched by its start alone, as the
  // text after it varies.
  static const std::set<std::string> sentences{
      "First row must be an integer of at least 1.",
      "Last row must be an integer of at least 1.",
      "Last row must not precede the first row.",
      "Decimal character must be a dot or comma.",
      "The decimal character cannot also be a column delimiter.",
      "Column number must be an integer of at least 1.",
      "CPT data exceeds the 10000-row project limit. Select a smaller row range.",
  };
  return sentences.count(m) > 0 || m.rfind("Unsupported CPT unit: ", 0) == 0;
}

TEST(ImportBadInput, MutatedSoundingsGiveSoundRowsOrASentence) {
  // Three heading lines and 60 readings, with depths from 0.05 to 3.00. Pore values run from -2 to
  // 2, so negative ones occur before any edit.
  std::string sounding = "Sounding 7\r\ndepth;qc;fs;u2\r\nm;MPa;kPa;kPa\r\n";
  for (int i = 1; i <= 60; ++i)
    sounding += std::to_string(i * 0.05) + ";" + std::to_string(1.5 + i % 7) + ";" +
                std::to_string(20 + i % 11) + ";" + std::to_string(i % 5 - 2) + "\r\n";

  // Line breaks, delimiters, parts of numbers, extreme values and incomplete or foreign
  // characters, each likely to upset a different step of the reading.
  const std::vector<std::string> pieces{"\n",
                                        "\r",
                                        "\r\n",
                                        "\v",
                                        "\f",
                                        "\x1C",
                                        "\xC2\x85",
                                        "\xE2\x80\xA8",
                                        "\xE2\x80\xA9",
                                        ",",
                                        ";",
                                        " ",
                                        "\t",
                                        ".",
                                        "-",
                                        "+",
                                        "e",
                                        "E",
                                        "9",
                                        "0",
                                        "nan",
                                        "inf",
                                        "1e308",
                                        "-32768",
                                        std::string(1, '\0'),
                                        "\xFF",
                                        "\xC2",
                                        "\xE2\x80",
                                        "\xEF\xBB\xBF",
                                        "\u2212",
                                        "\uFF11",
                                        "1,2,3,4",
                                        ";;",
                                        "  "};
  const std::vector<std::string> delimiter_sets{", ;\t", ";",  ",",         " ",
                                                "",      "\t", ";\xC2\xA7", "\xFF,"};
  // The order matters: depth draws from the first two entries, tip and friction from the rest.
  const std::vector<std::string> units{"m",   "ft",  "MPa",          "kPa",
                                       "tsf", "psf", "kgf/cm\u00B2", "mpa"};

  // A fixed seed repeats the run with the same standard library. The distributions may give other
  // values in another library, so the checks must hold for any mutation.
  std::mt19937 rng(20240433);
  // n must be at least 1, because n - 1 would wrap around for 0.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const auto small = [&](long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(rng);
  };

  int with_rows = 0, with_sentence = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = sounding;
    const int edits = static_cast<int>(small(1, 12));
    // An erase can empty the text, and pick could then choose no position.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = pick(text.size());
      switch (pick(5)) {
        case 0:
          text.insert(at, pieces[pick(pieces.size())]);
          break;
        case 1:
          // Near the end fewer bytes are removed, as erase stops at the end of the text.
          text.erase(at, static_cast<std::size_t>(small(1, 8)));
          break;
        case 2:
          // Any byte value may result, so the text need not stay valid UTF-8.
          text[at] = static_cast<char>(small(0, 255));
          break;
        case 3:
          // substr returns a copy, so inserting it into the same text is well defined. This can
          // repeat whole readings and so whole depths.
          text.insert(at, text.substr(pick(text.size()), static_cast<std::size_t>(small(1, 40))));
          break;
        default:
          text.insert(at, std::to_string(std::uniform_real_distribution<double>(-1e3, 1e3)(rng)));
      }
    }
    ReadSettings s;
    // A third of the rounds use varied settings; the others read with the defaults. Among the
    // varied ones the decimal character alternates: comma in round 1, dot in round 4.
    if (round % 3 == 1) {
      s.decimal = round % 2 ? "," : ".";
      s.delimiters = delimiter_sets[pick(delimiter_sets.size())];
      // Column 0 is below the allowed range, so some rounds must end in the column sentence or an
      // earlier one.
      s.depth = {small(0, 3), units[pick(2)]};
      s.tip = {small(1, 4), units[2 + pick(units.size() - 2)]};
      s.friction = {small(1, 5), units[2 + pick(units.size() - 2)]};
      if (pick(3) == 0) s.pore = std::nullopt;
      // Row 0 is not allowed either, and a last row drawn below can precede the first, which
      // reaches the row sentences.
      s.first_row = small(0, 5);
      if (pick(2)) s.last_row = small(0, 80);
    }
    try {
      const ReadResult r = read(text, s);
      ASSERT_GE(r.skipped, 0);
      // The same limit that the last of the known sentences names.
      ASSERT_LE(r.rows.size(), 10000u);
      std::set<double> keys;
      for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const Reading& row = r.rows[i];
        ASSERT_TRUE(std::isfinite(row.depth) && std::isfinite(row.qc) && std::isfinite(row.fs) &&
                    std::isfinite(row.u2))
            << "round " << round;
        // The pore value is left out because it may be negative.
        ASSERT_TRUE(row.depth >= 0 && row.qc >= 0 && row.fs >= 0) << "round " << round;
        if (i > 0) {
          ASSERT_LT(r.rows[i - 1].depth, row.depth) << "round " << round;
        }
        // Depths can rise and still be equal after rounding: 1.0000000001 and 1.0000000002 both
        // become 1 at nine decimals. insert reports such a repeat.
        ASSERT_TRUE(keys.insert(tarvex::base::round_to(row.depth, 9)).second)
            << "repeated depth in round " << round;
      }
      if (!r.rows.empty()) ++with_rows;
    } catch (const tarvex::InputError& e) {
      // Only InputError is caught here; an exception of another type leaves the loop and fails the
      // test.
      ASSERT_TRUE(known_sentence(e.what())) << e.what();
      ++with_sentence;
    }
  }
  // The run reached both outcomes, so the checks above were exercised.
  EXPECT_GT(with_rows, 100);
  // Low bounds against 3000 rounds, so they do not depend on the exact random sequence.
  EXPECT_GT(with_sentence, 10);
}

}  // namespace
