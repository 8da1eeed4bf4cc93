// How a text writes its numbers (decimal commas between semicolons or tabs,
// decimal points, or no way to tell), and the lines the reader reports
// back: which begin with a number, which gave no reading first.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cpt/cpt_import.h"

namespace {

using namespace tarvex::cpt;

TEST(NumberForm, ByTheLinesThatBeginWithANumber) {
  const struct {
    const char* name;
    std::string text;
    NumberForm::Kind kind;
    std::string delimiters;
    long long line;   // the line named (commas, mixed, unclear), 0: none
    long long other;  // mixed: the line with points
  } cases[] = {
      {"points and commas between columns", "d,qc\n1.5,2.5,3,4\n", NumberForm::points, "", 0, 0},
      {"commas between columns alone", "1,2,40,10\n", NumberForm::points, "", 0, 0},
      {"two whole columns", "1,5\n", NumberForm::points, "", 0, 0},
      {"blanks after the commas", "0.50, 1.2, 15, 3\n", NumberForm::points, "", 0, 0},
      {"whole numbers between semicolons", "1;2;40;10\n", NumberForm::points, "", 0, 0},
      {"points between tabs", "1.5\t2.5\t3\n", NumberForm::points, "", 0, 0},
      {"decimal commas between semicolons", "Tiefe;qc\n1,5;2,5;3;4\n", NumberForm::commas, ";", 2,
       0},
      {"decimal commas between tabs", "1,5\t2\n", NumberForm::commas, "\t", 1, 0},
      {"between both", "1,5;2\t3\n2,5;2;3\n", NumberForm::commas, ";\t", 1, 0},
      {"a missing value among decimal commas", "1,5;-;3\n", NumberForm::commas, ";", 1, 0},
      {"whole numbers among decimal commas", "1;2;3\n1,5;2;3\n", NumberForm::commas, ";", 2, 0},
      {"decimal commas between blanks", "1,5 2,5 3\n", NumberForm::unclear, "", 1, 0},
      {"a decimal comma beside a point", "1,5;2.5;3\n", NumberForm::unclear, "", 1, 0},
      {"one line each way", "1.5;2.5\n1,5;2,5\n", NumberForm::mixed, "", 2, 1},
      {"decimal commas and a comma file's line", "1,5;2,5\n1.5,2.5,3\n", NumberForm::mixed, "", 1,
       2},
      // Header and note lines tell nothing.
      {"words with commas and semicolons", "a,b;c d\n# 1,5 m\n", NumberForm::points, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NumberForm form = number_form(c.text, 1, std::nullopt);
    EXPECT_EQ(form.kind, c.kind);
    EXPECT_EQ(form.delimiters, c.delimiters);
    // The number stays 0 where the form has no line to name, as with points, or no second line, as
    // with all but mixed.
    EXPECT_EQ(form.line.number, c.line);
    EXPECT_EQ(form.other.number, c.other);
  }
}

TEST(NumberForm, OnlyTheLinesOfTheRange) {
  const std::string text = "1,5 2,5\n1,5;2,5\n1.5;2.5\n";
  EXPECT_EQ(number_form(text, 1, std::nullopt).kind, NumberForm::unclear);
  EXPECT_EQ(number_form(text, 2, 2).kind, NumberForm::commas);
  EXPECT_EQ(number_form(text, 3, std::nullopt).kind, NumberForm::points);
  EXPECT_EQ(number_form(text, 2, std::nullopt).kind, NumberForm::mixed);
}

TEST(LooksLikeReading, ANumberFirst) {
  // Only the start of the line counts, so "0 m" passes and "m 1" does not. Leading blanks and a
  // sign are allowed, but at least one digit must follow. A byte order mark is not passed over, so
  // it has to be gone before a line is tested.
  for (const char* line : {"1", " \t-2,5", "+.5;1", ".5", "0 m"})
    EXPECT_TRUE(looks_like_reading(line)) << line;
  for (const char* line : {"", "depth", "-", "+.", "# 1", "m 1",
                           "\xef\xbb\xbf"
                           "1"})
    EXPECT_FALSE(looks_like_reading(line)) << line;
}

TEST(ReadLines, TheHeaderTheLinesNotReadAndTheLinesThatLookLikeReadings) {
  ReadSettings settings;
  settings.pore = std::nullopt;
  const ReadResult r = read("depth,qc,fs\n1,2,3\nabc\n2,x,3\n\n3,4,5\n3,9,9\n", settings);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.skipped, 4);     // the header, abc, 2,x,3 and the blank line
  EXPECT_EQ(r.data_lines, 4);  // the repeated depth is a reading's line too
  EXPECT_EQ(r.skipped_data, 1);
  EXPECT_EQ(r.header_from, 1);
  EXPECT_EQ(r.header_to, 1);
  ASSERT_TRUE(r.header_first);
  EXPECT_EQ(r.header_first->text, "depth,qc,fs");
  // A header of one line sets header_first alone.
  EXPECT_FALSE(r.header_last);
  ASSERT_TRUE(r.first_skipped_data);
  EXPECT_EQ(r.first_skipped_data->number, 4);
  EXPECT_EQ(r.first_skipped_data->text, "2,x,3");
  ASSERT_EQ(r.unread.size(), 4u);
  const std::pair<long long, UnreadLine::Kind> named[] = {
      {3, UnreadLine::skipped}, {4, UnreadLine::skipped}, {5, UnreadLine::blank},
      {7, UnreadLine::dropped}};
  for (std::size_t i = 0; i < r.unread.size(); ++i) {
    EXPECT_EQ(r.unread[i].line.number, named[i].first) << i;
    EXPECT_EQ(r.unread[i].kind, named[i].second) << i;
  }

  // With every line read, the optionals stay empty and unread_lines has no sentence to give.
  const ReadResult clean = read("1,2,3\n", settings);
  EXPECT_FALSE(clean.header_first);
  EXPECT_TRUE(clean.unread.empty());
  EXPECT_FALSE(clean.first_skipped_data);
  EXPECT_TRUE(unread_lines(clean).empty());
}

}  // namespace
