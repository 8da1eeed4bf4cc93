// Drives `tarvex-cli --mcp` with the official MCP client while a window
// listens on the bridge: node window_client.mjs <tarvex-cli> [calls]
// calls: a JSON list of [tool, arguments]; without it, new driven, an edit
// and a run. Prints each call's reply object, one JSON line per call.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import {
  StdioClientTransport,
  getDefaultEnvironment,
} from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, given] = process.argv.slice(2);
const env = { ...getDefaultEnvironment() };
for (const name of ["TARVEX_MCP_PIPE", "XDG_RUNTIME_DIR", "APPDATA", "TMPDIR", "HOME"])
  if (process.env[name]) env[name] = process.env[name];
const client = new Client({ name: "tarvex-window-test", version: "1" });
await client.connect(new StdioClientTransport({ command: cli, args: ["--mcp"], env }));
const calls = given
  ? JSON.parse(given)
  : [
      ["tarvex_project", { action: "new", kind: "driven" }],
      ["tarvex_command", { command: "edit loads 1 load=900" }],
      ["tarvex_run", {}],
    ];
for (const [name, args] of calls) {
  const result = await client.callTool({ name, arguments: args });
  console.log(result.content[0].text);
}
await client.close();
