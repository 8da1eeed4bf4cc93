// Cleaning report text for XML: what goes, what stays, what becomes a line
// feed, and that only texts change.
#include <gtest/gtest.h>

#include "report/xml_safe.h"

namespace tarvex::report {
namespace {

struct SafeCase {
  const char* name;
  std::string in;
  std::string out;
};

class XmlSafeText : public ::testing::TestWithParam<SafeCase> {};

TEST_P(XmlSafeText, Cleans) { EXPECT_EQ(xml_safe(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlSafeText,
    ::testing::Values(SafeCase{"nul", std::string("a\0b", 3), "ab"},
                      SafeCase{"start_of_heading", "a\x01z", "az"},
                      SafeCase{"escape_and_unit_separator", "\x1b[1m\x1f", "[1m"},
                      SafeCase{"u_fffe_and_ffff", "a\xEF\xBF\xBE\xEF\xBF\xBFz", "az"},
                      SafeCase{"lone_high_surrogate", "a\xED\xA0\x80z", "az"},
                      SafeCase{"lone_low_surrogate", "\xED\xBF\xBF", ""},
                      SafeCase{"vertical_tab_and_form_feed",
                               "a\x0b"
                               "b\x0c"
                               "c",
                               "a\nb\nc"},
                      SafeCase{"tab_lf_cr_kept", "a\tb\nc\rd", "a\tb\nc\rd"},
                      SafeCase{"delete_and_c1_kept", "\x7f\xC2\x80\xC2\x9f",
                               "\x7f\xC2\x80\xC2\x9f"},
                      SafeCase{"astral_and_bmp_kept", "\xF0\x9F\x98\x80 \xE2\x80\x94 \xC3\xA9",
                               "\xF0\x9F\x98\x80 \xE2\x80\x94 \xC3\xA9"},
                      SafeCase{"u_fffd_kept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
                      SafeCase{"stray_byte_replaced", "a\xFFz", "a\xEF\xBF\xBDz"},
                      SafeCase{"cut_sequence_replaced", "a\xE2\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlSafeReport, CleansEveryTextAndKeepsTheRest) {
  const std::string bad("x\0\x0c", 3);  // NUL goes, form feed becomes a line feed
  const std::string png = std::string("\x89PNG\0\x01", 6);
  Document report{{"project", "Title" + bad, {}},
                {"section-1",
                 "S" + bad,
                 {Paragraph{"p" + bad}, Preformatted{"pre" + bad}, SubHeading{"h" + bad},
                  Table{"t" + bad,
                        {"head" + bad},
                        {{Cell{}, std::string("c" + bad), Num{1.25, "1,25" + bad}, std::int64_t{7},
                          2.5, true}}},
                  Image{"cap" + bad, png}, Image{"none", std::nullopt}}}};
  const Document clean = xml_safe(report);

  ASSERT_EQ(clean.size(), 2u);
  EXPECT_EQ(clean[0].title, "Titlex\n");
  EXPECT_EQ(clean[1].title, "Sx\n");
  const auto& blocks = clean[1].blocks;
  EXPECT_EQ(std::get<Paragraph>(blocks[0]).text, "px\n");
  EXPECT_EQ(std::get<Preformatted>(blocks[1]).text, "prex\n");
  EXPECT_EQ(std::get<SubHeading>(blocks[2]).text, "hx\n");
  const Table& table = std::get<Table>(blocks[3]);
  EXPECT_EQ(table.title, "tx\n");
  EXPECT_EQ(table.headers[0], "headx\n");
  const Row& row = table.rows[0];
  EXPECT_TRUE(std::holds_alternative<std::monostate>(row[0]));
  EXPECT_EQ(std::get<std::string>(row[1]), "cx\n");
  const Num& num = std::get<Num>(row[2]);
  EXPECT_EQ(std::get<double>(num.raw), 1.25);
  EXPECT_EQ(num.text, "1,25x\n");
  EXPECT_EQ(std::get<std::int64_t>(row[3]), 7);
  EXPECT_EQ(std::get<double>(row[4]), 2.5);
  EXPECT_EQ(std::get<bool>(row[5]), true);
  const Image& image = std::get<Image>(blocks[4]);
  EXPECT_EQ(image.caption, "capx\n");
  EXPECT_EQ(*image.png, png);  // picture bytes are not text: NUL and U+0001 stay
  EXPECT_FALSE(std::get<Image>(blocks[5]).png.has_value());
  // The input is left as it was.
  EXPECT_EQ(std::get<Paragraph>(report[1].blocks[0]).text, "p" + bad);
}

}  // namespace
}  // namespace tarvex::report
