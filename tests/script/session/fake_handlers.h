#pragma once
// Stand-ins for handlers that land later, plugged into the command table by
// the session tests and benchmarks. fake_edit takes the road every editing
// handler takes: a display draft, typed values, one commit.
//   edit <table> <row> field=value ...
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/json.h"
#include "script/commands.h"
#include "script/session.h"
#include "script/tables.h"
#include "script/values.h"

namespace tarvex::testing {

inline script::Reply fake_edit(script::Session& s, const std::vector<std::string>& pos,
                               const script::KeywordArgs& kv) {
  if (pos.size() != 2) throw CommandError("Usage: edit <table> <row> field=value ...");
  const std::string table(script::table_of(pos[0]));
  base::Json d = s.display_draft();
  base::Json* rows = &d;
  for (const script::InputTable& t : script::TABLES) {
    if (t.name != table) continue;
    for (const std::string_view key : t.path()) rows = &rows->at(std::string(key));
  }
  std::size_t row = 0;
  for (const char c : pos[1]) {
    if (c < '0' || c > '9' || row > 1000000) {
      row = 0;
      break;
    }
    row = row * 10 + static_cast<std::size_t>(c - '0');
  }
  if (row < 1 || row > rows->size()) {
    throw CommandError(table + " has " + std::to_string(rows->size()) + " row(s); row " + pos[1] +
                       " does not exist.");
  }
  base::Json& r = (*rows)[row - 1];
  for (const auto& [field, value] : kv) {
    r[field] = script::parse(value, r.at(field), table + " " + field);
  }
  return {true, change_reply(s.commit_draft(d), "Edited " + table + " row " + pos[1] + ".")};
}

}  // namespace tarvex::testing
