#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"

namespace {

using tarvex::testing::read_bytes;

using tarvex::base::Json;

// Row identifiers are random: name them by their order of appearance so two
// documents of the same example compare equal.
Json with_fixed_ids(Json p) {
  std::map<std::string, std::string> renamed;
  int n = 0;
  for (const char* table : {"sections", "materials"}) {
    for (auto& row : p[table]) {
      std::string fixed = "row" + std::to_string(n++);
      renamed[row["id"].get<std::string>()] = fixed;
      row["id"] = fixed;
    }
  }
  for (auto& layer : p["layers"])
    layer["material_id"] = renamed.at(layer["material_id"].get<std::string>());
  return p;
}

class CommittedExample : public ::testing::TestWithParam<const char*> {};

TEST_P(CommittedExample, EqualsTheBuilderAndOurWriter) {
  const auto path = std::filesystem::path(TARVEX_EXAMPLES) / (std::string(GetParam()) + ".tvxp");
  const Json loaded = tarvex::model::load_project(path);
  // Exact equality: key order, number kinds and bits, not value_equals.
  EXPECT_EQ(with_fixed_ids(loaded), with_fixed_ids(tarvex::model::example_project(GetParam())));
  // Written by our own writer: reading and writing again gives the same bytes.
  EXPECT_EQ(read_bytes(path), tarvex::base::write_project_text(loaded));
}

INSTANTIATE_TEST_SUITE_P(Examples, CommittedExample,
                         ::testing::Values("driven", "drilled", "downdrag"));

}  // namespace
