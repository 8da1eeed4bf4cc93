// The official MCP client on a server of its own: `tarvex-cli --mcp` with no
// window to find (TARVEX_MCP_HEADLESS), its per-user data in scratch/appdata,
// and a pipe name of this process when one is asked for. call() parses the
// text of a tool's reply.
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import {
  StdioClientTransport,
  getDefaultEnvironment,
} from "@modelcontextprotocol/sdk/client/stdio.js";

export async function headless_client(cli, scratch, name, { pipe = false } = {}) {
  const env = {
    ...getDefaultEnvironment(),
    APPDATA: path.join(scratch, "appdata"),
    TARVEX_MCP_HEADLESS: "1",
  };
  if (pipe) env.TARVEX_MCP_PIPE = `${name}-${process.pid}`;
  const transport = new StdioClientTransport({ command: cli, args: ["--mcp"], env, stderr: "pipe" });
  const client = new Client({ name, version: "1.0.0" });
  await client.connect(transport);
  async function call(tool, args = {}) {
    const result = await client.callTool({ name: tool, arguments: args });
    return JSON.parse(result.content[0].text);
  }
  return { client, transport, call };
}
