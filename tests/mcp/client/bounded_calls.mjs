// Calls that once broke the official client's connection or ran what was not
// asked, driven through that client:
// - a project file with a 6,000,000-character name: info would answer with
//   a reply of about 12 MB, over the client's 10 MB read buffer; it comes
//   cut with a note, and the connection goes on;
// - a tarvex_command text with a line break: refused, nothing runs;
// - a long run given up by the client (an abort signal): the server stops
//   it, and the next call finds no result;
// - a request longer than a message may be: refused under its own id.
// node bounded_calls.mjs <path of tarvex-cli> <driven.tvxp> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import {
  StdioClientTransport,
  getDefaultEnvironment,
} from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, driven, scratch] = process.argv.slice(2);
assert.ok(cli && driven && scratch, "usage: node bounded_calls.mjs <tarvex-cli> <driven.tvxp> <scratch>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

const ONE_COMMAND = "tarvex_command takes one command; send each command as its own call.";
const CUT = "This reply was cut to what an MCP client reads at once (8 MB): ";
const refused = (error) => ({ ok: false, error, text: error });
const NO_RESULTS = "No results: run the analysis first (run).";

const example = JSON.parse(fs.readFileSync(driven, "utf8"));
function project(file, edit) {
  const p = structuredClone(example);
  edit(p);
  const target = path.join(scratch, file);
  fs.writeFileSync(target, JSON.stringify(p, null, 2));
  return target;
}
const longName = "n".repeat(6_000_000);
const named = project("named.tvxp", (p) => {
  p.info.name = longName;
});
const manyCases = project("cases.tvxp", (p) => {
  const [first] = p.loads;
  p.loads = Array.from({ length: 5000 }, (_, i) => ({
    ...first,
    name: `Case ${i + 1}`,
    load: first.load + i * 0.1,
  }));
});

const transport = new StdioClientTransport({
  command: cli,
  args: ["--mcp"],
  env: {
    ...getDefaultEnvironment(),
    APPDATA: path.join(scratch, "appdata"),
    TARVEX_MCP_HEADLESS: "1",
  },
  stderr: "pipe",
});
let transportError;
transport.onerror = (error) => {
  transportError = error;
};
const client = new Client({ name: "tarvex-bounded-calls-test", version: "1.0.0" });
await client.connect(transport);

async function call(name, args = {}, options = undefined) {
  const result = await client.callTool({ name, arguments: args }, undefined, options);
  const reply = JSON.parse(result.content[0].text);
  assert.deepEqual(result.structuredContent, reply);
  return reply;
}

// A long text in a project file: the replies that show it are cut.
let r = await call("tarvex_project", { action: "open", path: named });
assert.equal(r.ok, true, JSON.stringify(r).slice(0, 300));
for (const [tool, args] of [
  ["tarvex_command", { command: "info" }],
  ["tarvex_project", { action: "info" }],
]) {
  r = await call(tool, args);
  assert.equal(r.ok, true);
  assert.equal(r.data, null);
  assert.ok(r.cut.startsWith(CUT + "its data ("), r.cut);
  assert.ok(r.text.includes("nnnn"), "the text keeps its beginning");
}
r = await call("tarvex_model", { action: "show", target: "info.number" });
assert.equal(r.ok, true, JSON.stringify(r));
assert.equal(transportError, undefined, String(transportError));

// Two commands in one call: refused, neither runs.
r = await call("tarvex_project", { action: "new", kind: "driven" });
assert.equal(r.ok, true);
for (const command of ["set info.name A\nset info.name B", "info\nrun", "run\r\n"]) {
  assert.deepEqual(await call("tarvex_command", { command }), refused(ONE_COMMAND));
}
r = await call("tarvex_model", { action: "show", target: "info.name" });
assert.notEqual(r.text, "A set info.name B");
assert.notEqual(r.text, "A");
r = await call("tarvex_results", {});
assert.deepEqual(r, refused(NO_RESULTS));

// A long run the client gives up: stopped, so no result; the server goes on.
r = await call("tarvex_project", { action: "open", path: manyCases });
assert.equal(r.ok, true);
const started = Date.now();
await assert.rejects(
  call("tarvex_run", {}, { signal: AbortSignal.timeout(300) }),
  (error) => String(error).includes("abort") || String(error).includes("Abort"),
);
r = await call("tarvex_results", {});
assert.deepEqual(r, refused(NO_RESULTS));
console.log(`the run given up after 300 ms; the next call answered after ${Date.now() - started} ms`);
r = await call("tarvex_check", {});
assert.deepEqual(r, {
  ok: true,
  text: "The input is complete: no findings.",
  findings: [],
  warnings: [],
});
assert.equal(transportError, undefined, String(transportError));

// A request over the 4 MB a message may hold: the client writes its id
// last, and the refusal names it, so the call fails at once instead of
// waiting for a reply that never matches.
const asked = Date.now();
await assert.rejects(
  client.callTool(
    { name: "tarvex_command", arguments: { command: "set info.notes " + "x".repeat(4_500_000) } },
    undefined,
    { timeout: 20_000 },
  ),
  (error) => {
    assert.equal(error.code, -32600, String(error));
    assert.ok(String(error).includes("a message may hold at most 4 MB"), String(error));
    return true;
  },
);
assert.ok(Date.now() - asked < 15_000, `refused after ${Date.now() - asked} ms`);
r = await call("tarvex_model", { action: "show", target: "info.notes" });
assert.equal(r.ok, true);
assert.ok(!r.text.includes("xxxx"), "nothing of the refused request ran");
assert.equal(transportError, undefined, String(transportError));
await client.close();
