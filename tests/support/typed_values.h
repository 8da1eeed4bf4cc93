#pragma once
// The table of typed values in tests/data/script/typed_values.json and the
// check every front end's test makes of one case: the reply, then what the
// project holds afterwards against what it held before.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "support/files.h"

namespace tarvex::testing {

struct TypedValueCase {
  std::string name;
  std::string units;  // "SI" or "US": the project's units before the line
  std::string line;   // as typed on a command line
  base::Json tool;    // tarvex_model arguments, or null
  std::string at;     // JSON pointer of the value in the stored project
  bool ok = false;
  base::Json stored;              // when ok: the stored value at `at`
  std::string reply;              // the reply's text or the refusal
  std::vector<std::string> same;  // pointers whose values an accepted line keeps
  // What a person types into the field's editor of a window form for the
  // same value; none where no form takes it so (quotes, notes, lists).
  std::optional<std::string> form;
};

inline std::vector<TypedValueCase> typed_value_cases() {
  const base::Json table =
      base::read_json(read_bytes(fs::path(TARVEX_TEST_DATA) / "script" / "typed_values.json"));
  std::vector<TypedValueCase> cases;
  for (const base::Json& c : table.at("cases")) {
    TypedValueCase one{c.at("name").get<std::string>(),
                       c.at("units").get<std::string>(),
                       c.at("line").get<std::string>(),
                       c.at("tool"),
                       c.at("at").get<std::string>(),
                       c.at("ok").get<bool>(),
                       c.contains("stored") ? c.at("stored") : base::Json(),
                       c.at("reply").get<std::string>(),
                       {},
                       c.contains("form")
                           ? std::optional<std::string>(c.at("form").get<std::string>())
                           : std::nullopt};
    for (const base::Json& s : c.at("same")) one.same.push_back(s.get<std::string>());
    cases.push_back(std::move(one));
  }
  return cases;
}

// door names the front end in the failure messages. What the project holds
// after: as before when refused, else the stored value at the case's place.
inline void expect_typed_value_effect(const TypedValueCase& c, const std::string& door, bool ok,
                                      const base::Json& before, const base::Json& after) {
  SCOPED_TRACE(door + ": " + c.name + ": " + c.line.substr(0, 80));
  EXPECT_EQ(ok, c.ok);
  if (!c.ok) {
    EXPECT_TRUE(base::value_equals(after, before)) << "a refused line changed the project";
    return;
  }
  using Pointer = base::Json::json_pointer;
  ASSERT_TRUE(after.contains(Pointer(c.at)));
  EXPECT_TRUE(base::value_equals(after.at(Pointer(c.at)), c.stored))
      << after.at(Pointer(c.at)).dump();
  for (const std::string& kept : c.same)
    EXPECT_TRUE(base::value_equals(after.at(Pointer(kept)), before.at(Pointer(kept)))) << kept;
}

// The reply's text too, as the shell words it.
inline void expect_typed_value_outcome(const TypedValueCase& c, const std::string& door, bool ok,
                                       const std::string& text, const base::Json& before,
                                       const base::Json& after) {
  EXPECT_EQ(text, c.reply) << door << ": " << c.name;
  expect_typed_value_effect(c, door, ok, before, after);
}

}  // namespace tarvex::testing
