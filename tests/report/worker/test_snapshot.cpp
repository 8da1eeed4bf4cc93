// The JSON snapshot form: its object hooks, a round trip and the shape check.
#include <unistd.h>

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "report/png.h"
#include "report/snapshot.h"
#include "sample.h"
#include "support/files.h"

namespace tarvex::report {
namespace {

using base::Json;
namespace fs = std::filesystem;

std::string data_file(const std::string& name) {
  return std::string(TARVEX_TEST_DATA) + "/report/" + name;
}

TEST(Decode, ObjectsBecomeCellsBytesOrStayMaps) {
  // The decoded value is a variant of numeric cell, bytes or plain map. An object with both hooks
  // becomes a numeric cell, and its "$png" is passed over.
  const auto both = decode(Json::parse(R"({"$number": 2.5, "text": "2,5", "$png": "AA=="})"));
  ASSERT_TRUE(std::holds_alternative<Num>(both));  // "$number" wins
  EXPECT_EQ(std::get<double>(std::get<Num>(both).raw), 2.5);
  EXPECT_EQ(std::get<Num>(both).text, "2,5");

  // Neither the order of the members nor an extra one such as "unit" matters to the hook.
  const auto integer = decode(Json::parse(R"({"text": "3", "$number": 3, "unit": "kN"})"));
  ASSERT_TRUE(std::holds_alternative<Num>(integer));
  EXPECT_EQ(std::get<std::int64_t>(std::get<Num>(integer).raw), 3);  // an integer stays one

  const auto zero_byte = decode(Json::parse(R"({"$png": "AA=="})"));
  ASSERT_TRUE(std::holds_alternative<Bytes>(zero_byte));
  // Built from a count and a character, because a string made from the literal "\0" would be
  // empty.
  EXPECT_EQ(std::get<Bytes>(zero_byte).data, std::string(1, '\0'));

  // Without the dollar sign the names are ordinary members, and the map comes back equal to what
  // went in.
  const Json map = Json::parse(R"({"number": 1, "png": "AA=="})");
  const auto other = decode(map);
  ASSERT_TRUE(std::holds_alternative<Json>(other));
  EXPECT_EQ(std::get<Json>(other), map);
}

TEST(Decode, RefusesHooksThatDoNotHoldTheirValue) {
  // The two large integers lie just outside what is accepted: the first is the greatest unsigned
  // 64-bit value, the second one below the least signed one. In "QR==" the two letters carry 12
  // bits, 010000 010001; one byte takes 8, and the last four, 0001, ought to be zero, so the same
  // byte has one spelling, "QQ==". The "\n" is a JSON escape, so the decoded text really ends in a
  // line break.
  const char* const bad[] = {
      R"({"$number": 1})",                                  // no text
      R"({"$number": "1", "text": "1"})",                   // a text, not a number
      R"({"$number": true, "text": "1"})",                  // a flag, not a number
      R"({"$number": null, "text": "1"})",                  //
      R"({"$number": 1e400, "text": "1e400"})",             // infinite
      R"({"$number": 1, "text": 1})",                       // text not a text
      R"({"$number": 18446744073709551615, "text": "x"})",  // beyond 64-bit integers
      R"({"$number": -9223372036854775809, "text": "x"})",
      R"({"$png": "AA="})",       // length not a multiple of 4
      R"({"$png": "A==="})",      // three padding characters
      R"({"$png": "QR=="})",      // padding hides set bits
      R"({"$png": "AA==AA=="})",  // padding inside
      R"({"$png": "AA-_"})",      // the URL alphabet
      R"({"$png": "AA==\n"})",    // a line break
      R"({"$png": 5})",
      R"({"$png": null})",
  };
  for (const char* text : bad) EXPECT_THROW(decode(base::read_json(text)), InputError) << text;
}

TEST(Encode, NumericCellsAndBytesInMemberOrder) {
  // The raw number is written with a point whatever the shown text uses, so "1,5" keeps its comma
  // only in "text".
  EXPECT_EQ(base::write_export_line(encode(Num{1.5, "1,5"})), R"({"$number": 1.5, "text": "1,5"})");
  EXPECT_EQ(base::write_export_line(encode(Num{std::int64_t{7}, "7"})),
            R"({"$number": 7, "text": "7"})");
  // The length is given because the data begins with a zero byte. Its 16 bits split into 000000,
  // 001111 and 1111 filled up with 00, which are A, P and 8, and one "=" pads the group to four.
  EXPECT_EQ(base::write_export_line(encode(Bytes{std::string("\0\xFF", 2)})),
            R"({"$png": "AP8="})");
  // Empty bytes keep their hook with an empty text; they do not turn into null.
  EXPECT_EQ(base::write_export_line(encode(Bytes{""})), R"({"$png": ""})");
}

TEST(Snapshot, ReadsBackUnchanged) {
  const Document report = testing::sample_report();
  const std::string text = snapshot_text(report, testing::SAMPLE_TITLE);
  const Snapshot back = parse_snapshot(text);
  EXPECT_EQ(back.title, testing::SAMPLE_TITLE);
  // Comparing the written texts covers the whole report in one step. The checks below add that the
  // values come back in the right C++ types.
  EXPECT_EQ(snapshot_text(back.report, back.title), text);
  // Must hold before the fixed section indexes below are used.
  ASSERT_EQ(back.report.size(), report.size());
  // The kinds the writers tell apart survive the text form.
  const auto& figures = back.report[5].blocks;
  EXPECT_EQ(std::get<Image>(figures[2]).png, std::get<Image>(report[5].blocks[2]).png);
  // A picture with empty bytes and one with no bytes are two states, an empty string and an empty
  // optional, and the text form must not merge them.
  EXPECT_EQ(std::get<Image>(figures[4]).png, std::string());
  EXPECT_EQ(std::get<Image>(figures[5]).png, std::nullopt);
  const auto& curve = std::get<Table>(back.report[4].blocks[2]);
  // Integer and real are separate alternatives of the raw value. In this row the first cell must
  // come back as an integer and the second as a real.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(std::get<Num>(curve.rows[1][0]).raw));
  EXPECT_TRUE(std::holds_alternative<double>(std::get<Num>(curve.rows[1][1]).raw));
  const auto& other = std::get<OtherBlock>(back.report[6].blocks[1]);
  EXPECT_EQ(other.kind, "note");
  // The kind is held apart, so "fields" has just the elements that follow it.
  EXPECT_EQ(other.fields, Json::array({"kept as read"}));
}

// A denser PNG's ratio and a drawing travel in a fourth element; a picture
// that has neither keeps the three elements it always had, and a fourth
// element of another kind is passed over.
TEST(Snapshot, APicturesDensityAndDrawingTravelWithIt) {
  // Nine bytes with a zero at the front and 0xFF at the end: a drawing cut at its first zero byte,
  // or treated as text, would not survive. Nine divides by three, so its Base64 text below has no
  // padding, and its "/" belongs to the standard alphabet.
  const std::string drawing("\0drawing\xFF", 9);
  const Document report = {
      {"section-1",
       "Figures",
       {Image{"dense", testing::png(30, 18), 3, drawing}, Image{"plain", testing::png(10, 6)},
        Image{"drawn", testing::png(10, 6), 1, drawing}}}};
  const std::string text = snapshot_text(report, "T");
  // The indexes lead from the pair of report and title to the report, its first section and that
  // section's blocks. Within a block, element 3 is the fourth, after kind, caption and picture.
  const Json blocks = base::read_json(text)[0][0][2];
  EXPECT_EQ(blocks[0][3], Json({{"pixel_ratio", 3}, {"drawing", "AGRyYXdpbmf/"}}));
  EXPECT_EQ(blocks[1].size(), 3u);
  // Once there is a drawing the ratio is written too, even when it is 1.
  EXPECT_EQ(blocks[2][3], Json({{"pixel_ratio", 1}, {"drawing", "AGRyYXdpbmf/"}}));
  const Snapshot back = parse_snapshot(text);
  const auto& figures = back.report.at(0).blocks;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(i);
    const Image& sent = std::get<Image>(report[0].blocks[i]);
    const Image& got = std::get<Image>(figures[i]);
    EXPECT_EQ(got.png, sent.png);
    EXPECT_EQ(got.pixel_ratio, sent.pixel_ratio);
    EXPECT_EQ(got.drawing, sent.drawing);
  }
  // The size used for layout is the pixel size divided by the ratio: 30 x 18 at 3 gives 10 x 6,
  // the same as the plain picture.
  EXPECT_EQ(picture_size(std::get<Image>(figures[0])), std::make_pair(10u, 6u));

  // The fourth element here is a text, so the map after it, being the fifth, is not looked at and
  // the ratio stays 1. The two picture bytes are no PNG, and reading the snapshot accepts them all
  // the same.
  const Snapshot other = parse_snapshot(
      R"([[["k", "t", [["image", "c", {"$png": "AP8="}, "extra", {"pixel_ratio": 2}]]]], "T"])");
  EXPECT_EQ(std::get<Image>(other.report.at(0).blocks.at(0)).pixel_ratio, 1);
}

// The report with every picture replaced by its pixel size: PNG bytes
// depend on the encoder's version, the rest does not.
std::string without_picture_bytes(Document report, std::string_view title) {
  // The report was taken by value, so the caller's pictures keep their bytes.
  for (Section& section : report)
    for (Block& block : section.blocks)
      if (auto* image = std::get_if<Image>(&block); image && image->png && !image->png->empty()) {
        // Pictures with empty or absent bytes are skipped by the condition above, so a change from
        // one state to the other still shows in the comparison. Captions, ratios and drawings also
        // stay in the text and must match exactly.
        const auto [w, h] = png_size(*image->png);
        image->png = std::to_string(w) + "x" + std::to_string(h);
      }
  return snapshot_text(report, title);
}

TEST(Snapshot, TheCommittedSampleIsTheSampleReport) {
  // make_sample writes it; a change to sample.h needs the file written again.
  const Snapshot committed = read_snapshot(data_file("sample.json"));
  // The title goes through the same text, so a different title fails here as well.
  EXPECT_EQ(without_picture_bytes(committed.report, committed.title),
            without_picture_bytes(testing::sample_report(), testing::SAMPLE_TITLE));
}

TEST(Snapshot, EveryCellKindAndUnknownBlocks) {
  // The "note" block holds an object that would be refused in a table cell, since its "$number" is
  // a text. Blocks of an unknown kind are not decoded, so it passes. The image has a null picture
  // and two elements too many, of kinds that are passed over.
  const Snapshot s = parse_snapshot(R"([[["section-0", "", [
      ["table", "T", ["A", "B", "C", "D", "E", "F"],
        [[null, "x", 3, -2.5, true, {"$number": 1, "text": "1"}], []]],
      ["note", {"$number": "kept as read"}, [1, [2]]],
      ["image", "c", null, "extra", 4],
      ["kv", "S", ["Setting", "Value"], [["Length", {"$number": 20, "text": "20"}],
                                          ["Shape", "Pipe"]]]]]], "Title"])");
  const auto& table = std::get<Table>(s.report[0].blocks[0]);
  const Row& row = table.rows[0];
  // Null becomes the empty alternative of the cell, distinct from an empty text.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(row[0]));
  EXPECT_EQ(std::get<std::string>(row[1]), "x");
  EXPECT_EQ(std::get<std::int64_t>(row[2]), 3);
  EXPECT_EQ(std::get<double>(row[3]), -2.5);
  EXPECT_EQ(std::get<bool>(row[4]), true);
  EXPECT_EQ(std::get<Num>(row[5]).text, "1");
  EXPECT_TRUE(table.rows[1].empty());  // rows shorter than the headers are the writers' affair
  EXPECT_EQ(kind_of(s.report[0].blocks[1]), "note");
  EXPECT_EQ(std::get<Image>(s.report[0].blocks[2]).caption, "c");
  const auto& values = std::get<KeyValues>(s.report[0].blocks[3]);
  // The two headers of a "kv" block become named fields, and each of its rows a pair of label and
  // value.
  EXPECT_EQ(values.label_header, "Setting");
  EXPECT_EQ(values.value_header, "Value");
  ASSERT_EQ(values.rows.size(), 2u);
  // A label is a plain text, while a value may be any cell, here a numeric one and a text.
  EXPECT_EQ(values.rows[0].first, "Length");
  EXPECT_EQ(std::get<Num>(values.rows[0].second).text, "20");
  EXPECT_EQ(std::get<std::string>(values.rows[1].second), "Pipe");
  // Written again, it reads the same.
  EXPECT_EQ(snapshot_text(parse_snapshot(snapshot_text(s.report, s.title)).report, s.title),
            snapshot_text(s.report, s.title));
}

TEST(Snapshot, ShapeFaultsNameTheirPlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Places are counted from 1 and go as deep as the fault: section, block, row, cell. Several
  // faults stand behind a sound neighbour to prove the count, as in "block 2, row 2, cell 1". For
  // "pixel_ratio", 0 and 17 lie just outside the range, and 3.0 is refused because it is a real,
  // though its value is whole. The 23-digit integer is refused, not rounded to a real.
  const Case cases[] = {
      {R"({"report": []})",
       "The report snapshot is damaged: it must be a list of two elements, the report and its "
       "title."},
      {R"([[], "T", "extra"])",
       "The report snapshot is damaged: it must be a list of two elements, the report and its "
       "title."},
      {R"([{}, "T"])", "The report snapshot is damaged: the report must be a list of sections."},
      {R"([[], null])", "The report snapshot is damaged: the title must be a text."},
      {R"([[["k", "t"]], "T"])",
       "The report snapshot is damaged at section 1: a section must be a list of three elements: "
       "key, title and blocks."},
      {R"([[["k", "t", []], ["k", 2, []]], "T"])",
       "The report snapshot is damaged at section 2: the section title must be a text."},
      {R"([[["k", "t", {}]], "T"])",
       "The report snapshot is damaged at section 1: the blocks of a section must be a list."},
      {R"([[["k", "t", [["p", ""], []]]], "T"])",
       "The report snapshot is damaged at section 1, block 2: a block must be a list that begins "
       "with its kind, a text."},
      {R"([[["k", "t", [[1, "x"]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a block must be a list that begins "
       "with its kind, a text."},
      {R"([[["k", "t", [["p"]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"p\" block must have 2 elements "
       "(kind and text), not 1."},
      {R"([[["k", "t", [["pre", "a", "b"]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"pre\" block must have 2 "
       "elements (kind and text), not 3."},
      {R"([[["k", "t", [["h", null]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the text of a \"h\" block must be a "
       "text."},
      {R"([[["k", "t", [["table", "T", ["A"]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"table\" block must have 4 "
       "elements (kind, title, headers and rows), not 3."},
      {R"([[["k", "t", [["table", "T", ["A"], [], {}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"table\" block must have 4 "
       "elements (kind, title, headers and rows), not 5."},
      {R"([[["k", "t", [["table", "T", ["A", 2], []]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the headers must be a list of "
       "texts."},
      {R"([[["k", "t", [["table", "T", ["A"], {}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the rows must be a list of rows."},
      {R"([[["k", "t", [["table", "T", ["A"], [[1], "x"]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 2: a row must be a list of "
       "cells."},
      {R"([[["k", "t", [["p", ""], ["table", "T", ["A"], [["x"], [{"$number": 1}]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 2, row 2, cell 1: a numeric cell must "
       "be {\"$number\": a finite number, \"text\": a text}."},
      {R"([[["k", "t", [["table", "T", ["A", "B"], [[1, [2]]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 1, cell 2: a cell must be null, "
       "a text, a number, true, false or a numeric cell."},
      {R"([[["k", "t", [["table", "T", ["A"], [[{"unit": "kN"}]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 1, cell 1: a cell must be null, "
       "a text, a number, true, false or a numeric cell."},
      {R"([[["k", "t", [["table", "T", ["A"], [[{"$png": "AA=="}]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 1, cell 1: picture bytes cannot "
       "stand in a table cell."},
      {R"([[["k", "t", [["table", "T", ["A"], [[99999999999999999999999]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 1, cell 1: the number is beyond "
       "the 64-bit integer range."},
      {R"([[["k", "t", [["kv", "T", ["A", "B"]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"kv\" block must have 4 "
       "elements (kind, title, headers and rows), not 3."},
      {R"([[["k", "t", [["kv", "T", ["A"], []]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: a \"kv\" block must have 2 "
       "headers."},
      {R"([[["k", "t", [["kv", "T", ["A", "B"], [["a", 1], [2, "x"]]]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1, row 2: a row of named values must "
       "be a label (a text) and a value."},
      {R"([[["k", "t", [["image", "c"]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: an \"image\" block must have at "
       "least 3 elements (kind, caption and picture), not 2."},
      {R"([[["k", "t", [["image", 5, null]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the caption must be a text."},
      {R"([[["k", "t", [["image", "c", "iVBORw0KGgo="]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture must be {\"$png\": "
       "Base64 text} or null."},
      {R"([[["k", "t", [["image", "c", {"$number": 1, "text": "1"}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture must be {\"$png\": "
       "Base64 text} or null."},
      {R"([[["k", "t", [["image", "c", {"$png": "iVBORw0KGgo"}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"$png\" must be "
       "Base64 text (standard alphabet, padded)."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"pixel_ratio": 0}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"pixel_ratio\" must "
       "be a whole number from 1 to 16."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"pixel_ratio": 17}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"pixel_ratio\" must "
       "be a whole number from 1 to 16."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"pixel_ratio": 3.0}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"pixel_ratio\" must "
       "be a whole number from 1 to 16."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"pixel_ratio": "3"}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"pixel_ratio\" must "
       "be a whole number from 1 to 16."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"drawing": "AP8"}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"drawing\" must be "
       "Base64 text (standard alphabet, padded)."},
      {R"([[["k", "t", [["image", "c", {"$png": ""}, {"drawing": null}]]]], "T"])",
       "The report snapshot is damaged at section 1, block 1: the picture's \"drawing\" must be "
       "Base64 text (standard alphabet, padded)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // EXPECT_THROW would check the type alone; the message has to match to the letter, so a
    // reworded sentence must be changed in the table too. An exception of another type leaves this
    // block and fails the test.
    try {
      parse_snapshot(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Faults in the JSON itself come from the reader as its own error type, with no place in the
// report, because the shape check has nothing to look at yet.
TEST(Snapshot, TheJsonReadersRulesHold) {
  EXPECT_THROW(parse_snapshot(R"([[], "T")"), base::JsonReadError);
  EXPECT_THROW(parse_snapshot("[[], NaN]"), base::JsonReadError);
  // The brackets balance, so the depth of 100000 is the one fault of this text.
  const std::string bomb = std::string(100000, '[') + std::string(100000, ']');
  try {
    parse_snapshot(bomb);
    ADD_FAILURE() << "accepted";
  } catch (const base::JsonReadError& e) {
    // The kind tells excessive depth from an ordinary syntax error, which has the same type.
    EXPECT_EQ(e.error_kind(), base::JsonReadError::Kind::too_deep);
  }
}

// The extension plays no part, in either letter case: the same JSON bytes are read under each name
// and must give the sample's title.
TEST(ReadSnapshot, AnyNameIsReadAsJson) {
  tarvex::testing::ScratchFolder dir;
  const std::string text = tarvex::testing::read_bytes(data_file("sample.json"));
  for (const char* name : {"snapshot.pkl", "x.PKL", "report.snapshot"}) {
    tarvex::testing::write_bytes(dir / name, text);
    EXPECT_EQ(read_snapshot(dir / name).title, testing::SAMPLE_TITLE) << name;
  }
}

TEST(ReadSnapshot, FileFaults) {
  tarvex::testing::ScratchFolder dir;
  // The byte 0xE9 is "é" in Latin-1 but cannot stand before a quote in UTF-8. Nine bytes come
  // before it, which makes it byte 10 in the message, counted from 1.
  tarvex::testing::write_bytes(dir / "latin1.json", "[[], \"caf\xE9\"]");
  {
    // A sparse file over the cap is refused from its size, never read.
    tarvex::testing::write_bytes(dir / "huge.json", "[");
    // Growing the file to one byte over the cap leaves a hole, so the test needs hardly any disk
    // space. Fatal on failure, since a file left at "[" would give another fault than the one
    // listed.
    ASSERT_EQ(::truncate((dir / "huge.json").c_str(), off_t(SNAPSHOT_CAP) + 1), 0);
  }
  struct Case {
    std::string name;
    std::string message;
  };
  // The messages begin with the bare file name, not the path, so they do not depend on where the
  // scratch folder lies.
  const Case cases[] = {
      {"missing.json", "missing.json could not be read: No such file or directory."},
      {"latin1.json", "latin1.json is not UTF-8 text (byte 10)."},
      {"huge.json", "huge.json is larger than 1 GiB, too large for a report snapshot."},
  };
  for (const Case& c : cases) {
    try {
      read_snapshot(dir / c.name);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const Error& e) {
      // One side is a std::string, so this compares the characters and not two pointers.
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // A folder exists and has a name like the others, yet cannot be read as a file. Just the type of
  // the error is checked, not its sentence.
  fs::create_directory(dir / "folder.json");
  EXPECT_THROW(read_snapshot(dir / "folder.json"), SystemError);
}

}  // namespace
}  // namespace tarvex::report
