#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/textdecode.h"
#include "golden.h"

using namespace tarvex::base;

namespace {

// writers.dat: records "@@ <case> <dialect> <byte count>\n<bytes>\n".
using Records = std::map<std::string, std::map<std::string, std::string>>;

Records read_records() {
  const std::string data = golden::read_file("writers.dat");
  Records out;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t eol = data.find('\n', pos);
    if (eol == std::string::npos) throw std::runtime_error("writers.dat: bad header");
    const auto head = golden::split(data.substr(pos, eol - pos), ' ');
    if (head.size() != 4 || head[0] != "@@") throw std::runtime_error("writers.dat: bad header");
    const std::size_t n = std::stoul(head[3]);
    out[head[1]][head[2]] = data.substr(eol + 1, n);
    pos = eol + 1 + n + 1;
  }
  return out;
}

const double INF = std::numeric_limits<double>::infinity();
const double NA_N = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(JsonWriters, MatchGoldenTexts) {
  const Records records = read_records();
  ASSERT_GE(records.size(), 10u);
  for (const auto& [name, texts] : records) {
    SCOPED_TRACE("case " + name);
    const Json doc = read_json(texts.at("input"));
    EXPECT_EQ(write_project_text(doc), texts.at("project"));
    EXPECT_EQ(write_fingerprint_text(doc), texts.at("fingerprint"));
    EXPECT_EQ(write_export_line(doc), texts.at("export"));
    EXPECT_EQ(write_history_line(doc), texts.at("history"));
  }
}

TEST(JsonWriters, ProjectTextReadsBackToTheSameDocument) {
  const Records records = read_records();
  for (const auto& [name, texts] : records) {
    const Json doc = read_json(texts.at("input"));
    const std::string text = write_project_text(doc);
    if (text.find("\xED\xA0") != std::string::npos || text.find("\xED\xB2") != std::string::npos ||
        text.find("\xED\xB0") != std::string::npos) {
      // A lone surrogate is written as it is held; the structure check refuses
      // such a text before any save, and the reader refuses the bytes.
      EXPECT_THROW(read_json(text), JsonReadError) << name;
      continue;
    }
    const Json again = read_json(text);
    EXPECT_EQ(write_export_line(again), texts.at("export")) << name;
    EXPECT_EQ(write_project_text(again), text) << name;
  }
}

TEST(JsonWriters, ProjectTextLayout) {
  Json doc = Json::object();
  doc["b"] = Json::array({1, 2.0});
  doc["a"] = Json::object();
  doc["text"] = "é\n";
  EXPECT_EQ(write_project_text(doc),
            "{\n  \"b\": [\n    1,\n    2.0\n  ],\n  \"a\": {},\n  \"text\": \"\xC3\xA9\\n\"\n}");
}

TEST(JsonWriters, NonFiniteNumbers) {
  const Json doc = {{"x", Json::array({NA_N, INF, -INF, 1.0})}};
  EXPECT_EQ(write_export_line(doc), R"({"x": [NaN, Infinity, -Infinity, 1.0]})");
  EXPECT_EQ(write_history_line(doc), R"({"x": [NaN, Infinity, -Infinity, 1.0]})");
  for (double bad : {NA_N, INF, -INF}) {
    const Json one = {{"deep", {{"x", bad}}}};
    EXPECT_THROW(write_project_text(one), tarvex::InputError);
    EXPECT_THROW(write_fingerprint_text(one), tarvex::InputError);
  }
}

// The export line written in pieces joins to the very text written whole: on
// the golden documents and on a record of many pieces, where no piece may be
// empty and none may grow with the record.
TEST(JsonWriters, ExportLineInPiecesJoinsToTheWholeLine) {
  auto pieces_of = [](const Json& doc) {
    std::vector<std::string> pieces;
    write_export_line(doc, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
  };
  auto joined = [](const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& p : pieces) out += p;
    return out;
  };
  for (const auto& [name, texts] : read_records()) {
    const Json doc = read_json(texts.at("input"));
    EXPECT_EQ(joined(pieces_of(doc)), texts.at("export")) << name;
  }

  Json big = Json::object();
  Json& rows = big["rows"] = Json::array();
  for (int i = 0; i < 20000; ++i)
    rows.push_back(Json{{"depth", 0.1 * i}, {"name", "row " + std::to_string(i)}, {"x", NA_N}});
  big["end"] = "\xC3\xA9";
  const std::vector<std::string> pieces = pieces_of(big);
  const std::string whole = write_export_line(big);
  EXPECT_EQ(joined(pieces), whole);
  EXPECT_GT(pieces.size(), 4u);
  for (const std::string& p : pieces) {
    EXPECT_FALSE(p.empty());
    EXPECT_LT(p.size(), 2 * (std::size_t{1} << 16));
  }
}

TEST(JsonWriters, FingerprintSortsEveryLevelByCodePoint) {
  Json doc = Json::object();
  doc["\xF0\x9F\x98\x80"] = 1;  // U+1F600
  doc["\xEF\xBF\xBF"] = 2;      // U+FFFF
  doc["b"] = {{"z", 1}, {"Z", 2}, {"\xC3\xA9", 3}};
  doc["a"] = Json::array({Json{{"y", 1}, {"x", 2}}});
  EXPECT_EQ(write_fingerprint_text(doc),
            R"({"a":[{"x":2,"y":1}],"b":{"Z":2,"z":1,"\u00e9":3},"\uffff":2,"\ud83d\ude00":1})");
}

TEST(JsonWriters, StringEscapes) {
  const Json doc = std::string("q\"b\\ \x01\x1f\x7f \xC3\xA9 \xED\xA0\x80");
  EXPECT_EQ(write_export_line(doc), R"("q\"b\\ \u0001\u001f\u007f \u00e9 \ud800")");
  // The lone surrogate is no UTF-8: each of its bytes becomes an escape.
  EXPECT_EQ(write_history_line(doc),
            "\"q\\\"b\\\\ \\u0001\\u001f\x7f \xC3\xA9 \\udced\\udca0\\udc80\"");
}

// A history line is UTF-8 whatever its texts hold (a file name in another
// encoding, bytes cut in the middle of a character), and history_bytes gives
// every text back byte for byte once the line is read.
TEST(JsonWriters, HistoryLinesAreUtf8AndGiveTheirBytesBack) {
  const std::string texts[] = {
      "\x9b.tvxp",         // a C1 byte alone (CSI in Latin-1)
      "caf\xE9",           // Latin-1
      "\xC3",              // a character cut short
      "\xED\xA0\x80",      // a lone surrogate's WTF-8
      "\xED\xB2\x9B",      // WTF-8 of U+DC9B, as the escape of 0x9b reads back
      "\xC0\xAF",          // an overlong slash
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "ok \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD",  // UTF-8 stays as it is
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    const std::string line = write_history_line(Json{{"cmd", text}});
    EXPECT_EQ(tarvex::base::utf8_error_offset(line), std::nullopt) << line;
    EXPECT_EQ(history_bytes(read_json(line)["cmd"].get<std::string>()), text);
  }
}

TEST(ValueEquals, Table) {
  struct Case {
    Json a;
    Json b;
    bool equal;
  };
  const Case cases[] = {
      {Json{{"a", 1}, {"b", 2}}, Json{{"b", 2}, {"a", 1}}, true},
      {Json{{"a", 1}}, Json{{"a", 1}, {"b", 2}}, false},
      {Json{{"a", 1}}, Json{{"b", 1}}, false},
      {Json::array({1, 2}), Json::array({2, 1}), false},
      {Json(20), Json(20.0), true},
      {Json(20u), Json(20.0), true},
      {Json(-20), Json(20u), false},
      {Json(20), Json(20u), true},
      {Json(20), Json(20.5), false},
      {Json(9007199254740993), Json(9007199254740992.0), false},
      {Json(std::numeric_limits<std::int64_t>::max()), Json(9223372036854775808.0), false},
      {Json(std::numeric_limits<std::uint64_t>::max()), Json(18446744073709551616.0), false},
      {Json(std::numeric_limits<std::int64_t>::min()), Json(-9223372036854775808.0), true},
      {Json(0), Json(-0.0), true},
      {Json(true), Json(1), false},
      {Json(false), Json(0.0), false},
      {Json(true), Json(true), true},
      {Json(NA_N), Json(NA_N), false},
      {Json(1), Json(INF), false},
      {Json(nullptr), Json(nullptr), true},
      {Json(nullptr), Json(0), false},
      {Json("20"), Json(20), false},
      {Json("x"), Json("x"), true},
      {Json{{"p", Json::array({Json{{"x", 1.0}, {"y", 2}}})}},
       Json{{"p", Json::array({Json{{"y", 2.0}, {"x", 1}}})}}, true},
      {Json{{"p", Json::array({NA_N})}}, Json{{"p", Json::array({NA_N})}}, false},
      {Json::object(), Json::array(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_equals(c.a, c.b), c.equal) << c.a.dump() << " vs " << c.b.dump();
    EXPECT_EQ(value_equals(c.b, c.a), c.equal) << c.b.dump() << " vs " << c.a.dump();
  }
}
