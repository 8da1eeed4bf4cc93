#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json.h"
#include "engine/analysis/notes.h"

namespace tarvex::engine {
namespace {

using base::Json;

TEST(QuantityNote, ShownValues) {
  struct Case {
    double number;
    const char* kind;
    const char* text;
  };
  const Case cases[] = {
      {35.0, "angle", "35\u00b0"},
      {0.4, "number", "0.4"},
      {3.048, "depth", "3.048 m"},
      {1234567, "force", "1.23457e+06 kN"},
      {0.00001, "stress", "1e-05 kPa"},
      {0.1 + 0.2, "movement", "0.3 m"},
      {999999.5, "length", "1e+06 m"},
      {-0.9, "number", "-0.9"},
      {38.30420718426868, "stress", "38.3042 kPa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QuantityNote note = quantity_note("v={0}.", {{c.number, c.kind}});
    EXPECT_EQ(note.text, std::string("v=") + c.text + ".");
  }
}

TEST(QuantityNote, RecordKeepsTemplateAndExactNumbers) {
  const QuantityNote note = quantity_note("From {1} to {0}, {{literal}} {1}",
                                          {{3.0480000000001, "depth"}, {2.0, "angle"}});
  EXPECT_EQ(note.text, "From 2\u00b0 to 3.048 m, {literal} 2\u00b0");
  EXPECT_EQ(
      base::write_fingerprint_text(note.record),
      R"({"template":"From {1} to {0}, {{literal}} {1}","values":[[3.0480000000001,"depth"],[2.0,"angle"]]})");
  // Key order of the record: template, then values.
  EXPECT_EQ(note.record.begin().key(), "template");

  const QuantityNote plain = quantity_note("No values {{here}}");
  EXPECT_EQ(plain.text, "No values {here}");
  EXPECT_EQ(plain.record["values"], Json::array());
  // A value beyond the highest placeholder is kept in the record only.
  const QuantityNote extra = quantity_note("only {0}", {{1.0, "number"}, {2.0, "number"}});
  EXPECT_EQ(extra.text, "only 1");
  EXPECT_EQ(extra.record["values"].size(), 2u);
}

TEST(QuantityNote, BracedNameStaysLiteral) {
  EXPECT_EQ(braced("Sand {A}"), "Sand {{A}}");
  EXPECT_EQ(braced("}{"), "}}{{");
  const QuantityNote note =
      quantity_note("Layer " + braced("Sand {A}") + ": {0}", {{2.5, "depth"}});
  EXPECT_EQ(note.text, "Layer Sand {A}: 2.5 m");
  EXPECT_EQ(note.record["template"], "Layer Sand {{A}}: {0}");
}

TEST(QuantityNote, ProgrammingErrorsRaise) {
  EXPECT_THROW(quantity_note("{0}", {{1.0, "pressure"}}), InputError);
  EXPECT_THROW(quantity_note("{1}", {{1.0, "depth"}}), InputError);
  EXPECT_THROW(quantity_note("{0}"), InputError);
  EXPECT_THROW(quantity_note("a { b"), InputError);
  EXPECT_THROW(quantity_note("a } b"), InputError);
  EXPECT_THROW(quantity_note("{x}"), InputError);
  EXPECT_THROW(quantity_note("{}", {{1.0, "depth"}}), InputError);
  EXPECT_THROW(quantity_note("{0", {{1.0, "depth"}}), InputError);
  EXPECT_THROW(quantity_note("{99999999999999999999999}", {{1.0, "depth"}}), InputError);
}

TEST(AddNote, AppendsAndCreatesRecordMapOnFirstNote) {
  Json result = {{"warnings", Json::array({"plain"})}, {"settings", Json::object()}};
  EXPECT_FALSE(result.contains("note_quantities"));

  const QuantityNote a = quantity_note("Depth {0}", {{1.0, "depth"}});
  add_note(result, a);
  EXPECT_EQ(result["warnings"], Json::array({"plain", "Depth 1 m"}));
  ASSERT_TRUE(result.contains("note_quantities"));
  // Created after the keys already present.
  EXPECT_EQ((--result.end()).key(), "note_quantities");
  EXPECT_EQ(result["note_quantities"]["Depth 1 m"], a.record);

  // The same text again: listed twice, one record, the later one.
  const QuantityNote b = quantity_note("Depth {0}", {{1.0000000001, "depth"}});
  ASSERT_EQ(b.text, a.text);
  add_note(result, b);
  EXPECT_EQ(result["warnings"].size(), 3u);
  EXPECT_EQ(result["note_quantities"].size(), 1u);
  EXPECT_EQ(result["note_quantities"]["Depth 1 m"], b.record);
}

TEST(AddNote, ResultWithoutWarningsIsRefusedUnchanged) {
  Json result = {{"capacity", Json::array()}};
  const Json before = result;
  EXPECT_THROW(add_note(result, quantity_note("x")), NotFoundError);
  EXPECT_EQ(result, before);
}

TEST(SiUnit, SevenKindsInOrder) {
  const char* kinds[] = {"depth", "length", "force", "movement", "stress", "angle", "number"};
  const char* labels[] = {"m", "m", "kN", "m", "kPa", "\u00b0", ""};
  ASSERT_EQ(SI_UNIT.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(SI_UNIT[i].kind, kinds[i]);
    EXPECT_EQ(SI_UNIT[i].label, labels[i]);
  }
}

}  // namespace
}  // namespace tarvex::engine
