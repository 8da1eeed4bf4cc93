// The table of typed values (tests/data/script/typed_values.json) through
// `tarvex-cli --mcp` with the official MCP client: each case's line through
// tarvex_command and its one-value form through tarvex_model, each on a new
// driven example exported before and after, so the stored values are read
// back from the files.
//   node typed_values.mjs <tarvex-cli> <table.json> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { headless_client } from "./headless.mjs";

const [cli, tableFile, scratch] = process.argv.slice(2);
assert.ok(cli && tableFile && scratch, "usage: node typed_values.mjs <tarvex-cli> <table> <scratch>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });
const { cases } = JSON.parse(fs.readFileSync(tableFile, "utf8"));

const { client, call } = await headless_client(cli, scratch, "tarvex-typed-values", { pipe: true });


function at(doc, pointer) {
  let v = doc;
  for (const part of pointer.split("/").slice(1)) {
    assert.ok(v !== undefined && v !== null, `no ${pointer}`);
    v = Array.isArray(v) ? v[Number(part)] : v[part];
  }
  return v;
}

async function exported(name) {
  const file = path.join(scratch, name);
  const reply = await call("tarvex_export", { path: file });
  assert.equal(reply.ok, true, JSON.stringify(reply));
  return JSON.parse(fs.readFileSync(file, "utf8"));
}

async function check(c, door, tool, args) {
  const label = `${door}: ${c.name}: ${c.line}`;
  let reply = await call("tarvex_project", { action: "new", kind: "driven" });
  assert.equal(reply.ok, true, label);
  if (c.units !== "SI") {
    reply = await call("tarvex_project", { action: "units", units: c.units });
    assert.equal(reply.ok, true, label);
  }
  const before = await exported("before.tvxp");
  reply = await call(tool, args);
  assert.equal(reply.ok, c.ok, `${label}: ${JSON.stringify(reply)}`);
  assert.equal(c.ok ? reply.text : reply.error, c.reply, label);
  const after = await exported("after.tvxp");
  if (!c.ok) {
    assert.deepStrictEqual(after, before, `${label}: a refused call changed the project`);
    return;
  }
  assert.deepStrictEqual(at(after, c.at), c.stored, label);
  for (const kept of c.same) assert.deepStrictEqual(at(after, kept), at(before, kept), label);
}

let calls = 0;
for (const c of cases) {
  await check(c, "tarvex_command", "tarvex_command", { command: c.line });
  calls++;
  if (c.tool !== null) {
    await check(c, "tarvex_model", "tarvex_model", c.tool);
    calls++;
  }
}
await client.close();
console.log(`ok: ${calls} typed values through the MCP tools`);
