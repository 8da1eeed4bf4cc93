// A report export through the MCP server with less memory than the export
// needs, as an assistant's host meets it through the official MCP client:
// the call fails with the report's sentence, the server goes on, and the
// edit made before the export is still there. The server's address space is
// capped (prlimit) just above what it held once it had analysed.
// node low_memory.mjs <path of tarvex-cli> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import {
  StdioClientTransport,
  getDefaultEnvironment,
} from "@modelcontextprotocol/sdk/client/stdio.js";

const SENTENCE = "Not enough memory to write this report.";
const APPLICATION_MEMORY = 96 * 1024 * 1024; // report/low_memory.h

const [cli, scratch] = process.argv.slice(2);
assert.ok(cli && scratch, "usage: node low_memory.mjs <tarvex-cli> <scratch folder>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

async function server(addressSpace) {
  const transport = new StdioClientTransport({
    command: "prlimit",
    args: [`--as=${addressSpace}`, cli, "--mcp"],
    env: {
      ...getDefaultEnvironment(),
      APPDATA: path.join(scratch, "appdata"),
      TMPDIR: scratch,
      TARVEX_MCP_HEADLESS: "1",
      // One malloc arena: a thread's own arena would reserve 64 MB of address
      // space in one run and not in the other, and the cap is read from the
      // first.
      MALLOC_ARENA_MAX: "1",
    },
    stderr: "pipe",
  });
  const client = new Client({ name: "tarvex-low-memory-test", version: "1.0.0" });
  await client.connect(transport);
  return { client, transport };
}

async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  return JSON.parse(result.content[0].text);
}

async function edit_and_run(client) {
  const set = await call(client, "tarvex_model", {
    action: "set",
    target: "info.name",
    value: "Pier 7",
  });
  assert.equal(set.ok, true, JSON.stringify(set));
  const run = await call(client, "tarvex_run");
  assert.equal(run.ok, true, JSON.stringify(run));
}

function peak(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(/VmPeak:\s+(\d+) kB/.exec(status)[1]) * 1024;
}

// What the server holds once it has analysed, with no cap.
const free = await server("unlimited");
await edit_and_run(free.client);
const held = peak(free.transport.pid);
await free.client.close();

const capped = await server(held + APPLICATION_MEMORY / 2);
await edit_and_run(capped.client);
const target = path.join(scratch, "report.pdf");
const exported = await call(capped.client, "tarvex_export", { path: target });
assert.deepEqual(exported, { ok: false, error: SENTENCE, text: SENTENCE });
assert.equal(fs.existsSync(target), false);
const name = await call(capped.client, "tarvex_model", { action: "show", target: "info.name" });
assert.equal(name.ok, true, JSON.stringify(name));
assert.equal(name.text, "Pier 7");
await capped.client.close();
console.log("a report export short of memory fails alone: ok");
