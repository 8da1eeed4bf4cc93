// Keys and targets are field names, never words: through `tarvex-cli --mcp`
// with the official MCP client, each call below is refused with the sentence
// that names what it sent, the project is as before (exported and read back),
// and the line the history recorded for it, run as a command, is refused
// too and changes nothing. An argument a tool does not have is refused by
// every tool alike.
//   node field_names.mjs <tarvex-cli> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { headless_client } from "./headless.mjs";

const [cli, scratch] = process.argv.slice(2);
assert.ok(cli && scratch, "usage: node field_names.mjs <tarvex-cli> <scratch>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });
const historyFile = path.join(scratch, "appdata", "Korvane", "Tarvex", "command_history.jsonl");

const { client, call } = await headless_client(cli, scratch, "tarvex-field-names");

const LOADS = "fields: name, load, tip_movement.";
const INFO = "fields: name, number, engineer, company, notes, date.";
const TABLES =
  "Choose one of: sections, materials, layers, loads, settlement, modifiers, load_test, " +
  "output_depths, output_movements, cpt, shaft_curves, tip_points.";
const edit = (values) => ({ action: "edit", target: "loads", row: 1, values });
const set = (target, value) => ({ action: "set", target, value });

// [arguments of tarvex_model, the refusal]
const models = [
  // Once spliced into the line: the load became 900 and the name x.
  [edit({ "load=900 name": "x" }), `'load=900 name' is not a field of loads; ${LOADS}`],
  [edit({ " load ": 5 }), `' load ' is not a field of loads; ${LOADS}`],
  [edit({ ".name": "x" }), `'.name' is not a field of loads; ${LOADS}`],
  [edit({ "name=": "x" }), `'name=' is not a field of loads; ${LOADS}`],
  [edit({ "name # note": "x" }), `'name # note' is not a field of loads; ${LOADS}`],
  [edit({ "name\u001b[2J": "x" }), `'name\\u001b[2J' is not a field of loads; ${LOADS}`],
  [
    { action: "add", target: "loads", values: { name: "A", "load 1": 2 } },
    `'load 1' is not a field of loads; ${LOADS}`,
  ],
  [
    { action: "edit", target: "materials", row: 1, values: { "bottom/gamma": 18 } },
    /^'bottom\/gamma' is not a field of materials; fields: name, family, gamma, .*, bottom\.$/,
  ],
  // Once spliced: info.name became "x y".
  [set("info.name x", "y"), `'name x' is not a field of info; ${INFO}`],
  [set("info.name=x", "y"), `'name=x' is not a field of info; ${INFO}`],
  [set("water.depth # 3", "2"), "'depth # 3' is not a field of water; fields: enabled, depth."],
  [set("info.name\u202e", "y"), `'name\\u202e' is not a field of info; ${INFO}`],
  [set("loads.1 name", "y"), "Row number of loads must be a whole number, not '1 name'."],
  [{ action: "show", target: "loads.1\u001b" }, "Row number of loads must be a whole number, not '1\\u001b'."],
  // Once spliced: "delete loads 1 # 2" deleted row 1.
  [{ action: "delete", target: "loads 1 #", row: 2 }, `Unknown table 'loads 1 #'. ${TABLES}`],
  [{ action: "add", target: "loads name=x" }, `Unknown table 'loads name=x'. ${TABLES}`],
  [{ action: "list", target: "loads\u001b[2J" }, `Unknown table 'loads\\u001b[2J'. ${TABLES}`],
  [
    { action: "fields", target: "info\u202e" },
    /^Unknown table or block 'info\\u202e'\. Tables: sections, .* Blocks: info, /,
  ],
];
// [tool, arguments]: each with one argument the tool does not have.
const strays = [
  ["tarvex_project", { action: "info", force: true }, "force"],
  ["tarvex_model", { action: "list", target: "loads", where: "1" }, "where"],
  ["tarvex_check", { all: true }, "all"],
  ["tarvex_run", { "\u001b[2J": 1 }, "\\u001b[2J"],
  ["tarvex_results", { what: "cases", rows: 3 }, "rows"],
  ["tarvex_export", { path: path.join(scratch, "x.tvxp"), overwrite: true }, "overwrite"],
  ["tarvex_command", { command: "info", then: "run" }, "then"],
];

async function exported() {
  const file = path.join(scratch, "now.tvxp");
  const reply = await call("tarvex_export", { path: file });
  assert.equal(reply.ok, true, JSON.stringify(reply));
  return JSON.parse(fs.readFileSync(file, "utf8"));
}

function lastRecorded() {
  const lines = fs.readFileSync(historyFile, "utf8").split("\n").filter((l) => l);
  return JSON.parse(lines.at(-1)).cmd;
}

function expectRefusal(reply, sentence, label) {
  assert.equal(reply.ok, false, `${label}: ${JSON.stringify(reply)}`);
  if (sentence instanceof RegExp) assert.match(reply.error, sentence, label);
  else assert.equal(reply.error, sentence, label);
}

assert.equal((await call("tarvex_project", { action: "new", kind: "driven" })).ok, true);
const before = await exported();
for (const [args, sentence] of models) {
  const label = JSON.stringify(args);
  expectRefusal(await call("tarvex_model", args), sentence, label);
  // The recorded line says no more than the call did.
  const line = lastRecorded();
  assert.ok(line.startsWith(`${args.action} `), `${label}: recorded as ${line}`);
  assert.deepStrictEqual(await exported(), before, `${label}: the project changed`);
  const replayed = await call("tarvex_command", { command: line });
  assert.equal(replayed.ok, false, `${label}: ${line} ran: ${JSON.stringify(replayed)}`);
  assert.deepStrictEqual(await exported(), before, `${label}: ${line} changed the project`);
}
for (const [tool, args, name] of strays) {
  const label = `${tool} ${JSON.stringify(args)}`;
  expectRefusal(await call(tool, args), `Unexpected argument '${name}' for ${tool}.`, label);
  assert.deepStrictEqual(await exported(), before, `${label}: the project changed`);
}
assert.ok(!fs.existsSync(path.join(scratch, "x.tvxp")));

// The same names spelled right are taken.
assert.equal((await call("tarvex_model", edit({ load: 900, name: "x" }))).ok, true);
assert.equal((await call("tarvex_model", set("info.name", "x y"))).ok, true);
const after = await exported();
assert.equal(after.loads[0].load, 900);
assert.equal(after.loads[0].name, "x");
assert.equal(after.info.name, "x y");

await client.close();
console.log("field names: ok");
