#pragma once
// The example projects with their random identifiers replaced by fixed ones,
// so their fingerprints can be compared with committed digests.
#include <map>
#include <string>
#include <string_view>

#include "model/examples.h"

namespace tarvex::engine::testing {

inline base::Json fixed_example(std::string_view kind) {
  base::Json p = model::example_project(kind);
  std::map<std::string, std::string> renamed;
  int n = 0;
  for (const char* table : {"sections", "materials"}) {
    for (base::Json& row : p[table]) {
      if (!row.contains("id")) continue;
      const std::string fixed = std::string(table) + "-" + std::to_string(++n);
      renamed[row["id"].get<std::string>()] = fixed;
      row["id"] = fixed;
    }
  }
  for (base::Json& layer : p["layers"]) {
    const auto it = renamed.find(layer["material_id"].get<std::string>());
    if (it != renamed.end()) layer["material_id"] = it->second;
  }
  return p;
}

}  // namespace tarvex::engine::testing
