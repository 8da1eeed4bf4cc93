// The table of typed values through the window's side of the bridge: each
// case's one-value form through the model tool and its line through the
// command tool, on a window holding the driven example, with the same reply
// and the same stored project as at the shell.
#include <gtest/gtest.h>

#include "model/examples.h"
#include "support/typed_values.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

class BridgeTypedValues : public testing::WindowTest {};

void run_case(const testing::TypedValueCase& c, const std::string& tool, const Json& args) {
  MainWindow w(model::example_project("driven"));
  if (c.units != "SI") {
    const Json units =
        w.run_mcp_tool("tarvex_project", {{"action", "units"}, {"units", c.units}}, 1);
    ASSERT_EQ(units["ok"], true) << units.dump();
  }
  const Json before = w.project();
  const Json reply = w.run_mcp_tool(tool, args, 1);
  const bool ok = reply.value("ok", false);
  testing::expect_typed_value_outcome(c, "bridge " + tool, ok,
                                      reply.value(ok ? "text" : "error", ""), before, w.project());
}

TEST_F(BridgeTypedValues, ModelAndCommandToolsReadEveryValueAsTheShellDoes) {
  for (const testing::TypedValueCase& c : testing::typed_value_cases()) {
    run_case(c, "tarvex_command", Json{{"command", c.line}});
    if (!c.tool.is_null()) run_case(c, "tarvex_model", c.tool);
  }
}

}  // namespace
}  // namespace tarvex::ui
