// Drives `tarvex-cli --mcp` with the official MCP client, as an assistant's
// host would: node client.mjs <path of tarvex-cli> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import {
  StdioClientTransport,
  getDefaultEnvironment,
} from "@modelcontextprotocol/sdk/client/stdio.js";

const [cli, scratch] = process.argv.slice(2);
assert.ok(cli && scratch, "usage: node client.mjs <tarvex-cli> <scratch folder>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });
const appdata = path.join(scratch, "appdata");
const historyFile = path.join(appdata, "Korvane", "Tarvex", "command_history.jsonl");

const NOTE =
  "No Tarvex window is open: working on a project in memory, not shown in a window. " +
  "Open Tarvex to work in its window (save this project to keep it).";
const HEADLESS_NOTE =
  "TARVEX_MCP_HEADLESS is 1, so no Tarvex window is used: working on a project in memory, " +
  "not shown in a window (save this project to keep it).";

const DESCRIPTIONS = [
  [
    "tarvex_project",
    [
      "Project and units.",
      "",
      '    action: "new" (kind = driven | drilled | downdrag | blank) · "open" (path to .tvxp) · "save" (path optional) ·',
      '    "info" · "units" (units = SI | US changes the display units; empty shows them).',
    ],
  ],
  [
    "tarvex_model",
    [
      "Read or change the input.",
      "",
      "    action / arguments:",
      '      "list"    target = table (sections, materials, layers, loads, settlement, modifiers, load_test, output_depths,',
      "                output_movements, cpt, shaft_curves, tip_points)",
      '      "fields"  target = table: fields, units and fixed choices',
      '      "add"     target = table, values = fields (layers: thickness, material = name or number)',
      '      "edit"    target = table, row = row number, values = fields to change',
      '      "delete"  target = table, row = row number',
      '      "show"    target = path, e.g. "options", "sections.1", "capacity.methods"',
      '      "set"     target = path, value (display units; lists such as capacity.methods as "API,FHWA").',
      '    A value is taken as sent: a text whole ("Soft clay", "Pile #3", blanks included), a number,',
      "    true/false or choice as its field reads it; on one line; a text holds at most 10,000 characters.",
    ],
  ],
  ["tarvex_check", ["The findings that would stop the analysis (empty = ready to run)."]],
  [
    "tarvex_run",
    ["Run the analysis of the project (capacity, load cases and load-settlement, by the analysis mode)."],
  ],
  [
    "tarvex_results",
    [
      'Results of the last run. what: "summary" (capacity at the toe per method and load cases) · "capacity" ·',
      '    "cases" · "profile" (capacity along the pile; method optional, default the reference method).',
    ],
  ],
  [
    "tarvex_export",
    [
      "Write a report (.pdf, .docx, .xlsx or .html, as the Report Builder would), a project copy (.tvxp; later saves write to it), " +
        "all results (.json, SI) or a results table (.csv, display units), by the path's suffix; missing " +
        "folders are created.",
    ],
  ],
  [
    "tarvex_command",
    [
      'Run one text command of the Tarvex Command Line, e.g. "help", "info", "edit loads 1 load=900", "run",',
      '    "results", "undo". Returns ok, the text the GUI would print, and structured data.',
    ],
  ],
];

const INSTRUCTIONS = [
  "Tarvex analyses one axial pile: capacity by several methods (API, USACE, FHWA, Revised Lambda, CPT methods)",
  "and load-settlement with t-z / Q-w curves. When the Tarvex window is open, this server works on the project in that window",
  "(the user sees each change and can undo it); otherwise on its own project in memory.",
  "",
  'Workflow: tarvex_project(action="new", kind="driven"|"drilled"|"downdrag"|"blank") or action="open" → tarvex_model to',
  "read/change the input → tarvex_check → tarvex_run → tarvex_results → tarvex_export.",
  "Rules: numbers are in the project's display units (SI: kN, m, mm, kPa, MPa; US: kip, ft, in, ksf, ksi); rows are",
  "numbered from 1. Tables (list/add/edit/delete): sections, materials, layers, loads, settlement, modifiers, load_test,",
  'output_depths, output_movements, cpt, shaft_curves, tip_points. Any single input: action="show"/"set" with a path such as',
  "options.mode, sections.1.length, capacity.methods. A change the input dialogs would refuse is refused with the reason;",
  'tarvex_command("undo") undoes a change. action="fields" lists a table\'s fields, units and choices.',
  "tarvex_command runs any text command of the GUI Command Line.",
].join("\n");

// A refusal: its sentence as error and as text.
const refused = (error) => ({ ok: false, error, text: error });

const EXPORT_USAGE =
  "Export to .pdf/.docx/.xlsx/.html (report, as the Report Builder), .tvxp (project), " +
  ".json (all results, SI) or .csv (load-settlement and capacity at the toe, display units).";

async function connect(extraEnv) {
  const transport = new StdioClientTransport({
    command: cli,
    args: ["--mcp"],
    // The reduced environment a host gives its servers, plus our scratch
    // folders and a pipe name no window listens on.
    env: {
      ...getDefaultEnvironment(),
      APPDATA: appdata,
      TARVEX_MCP_PIPE: `tarvex-sdk-test-${process.pid}`,
      ...extraEnv,
    },
    stderr: "pipe",
  });
  const client = new Client({ name: "tarvex-sdk-test", version: "1.0.0" });
  await client.connect(transport);
  return client;
}

// One call: the reply object, checked to be the one-line JSON of the content
// and the structured content alike.
async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  assert.ok(!result.content[0].text.includes("\n"), "content is one line");
  const reply = JSON.parse(result.content[0].text);
  assert.deepEqual(result.structuredContent, reply);
  assert.equal(result.isError, reply.ok === false);
  return reply;
}

async function surface() {
  const client = await connect({ TARVEX_MCP_HEADLESS: "1" });
  assert.deepEqual(client.getServerVersion(), { name: "Tarvex", version: "1.0.8" });
  assert.deepEqual(client.getServerCapabilities().tools, { listChanged: false });
  assert.equal(client.getInstructions(), INSTRUCTIONS);
  const { tools } = await client.listTools();
  assert.deepEqual(
    tools.map((t) => [t.name, t.description]),
    DESCRIPTIONS.map(([name, lines]) => [name, lines.join("\n")]),
  );
  const schema = Object.fromEntries(tools.map((t) => [t.name, t.inputSchema]));
  assert.deepEqual(schema.tarvex_model, {
    type: "object",
    properties: {
      action: { type: "string" },
      target: { type: "string", default: "" },
      row: { type: "integer", default: 0 },
      value: { type: "string", default: "" },
      values: { anyOf: [{ type: "object" }, { type: "null" }], default: null },
    },
    required: ["action"],
  });
  assert.deepEqual(schema.tarvex_results, {
    type: "object",
    properties: {
      what: { type: "string", default: "summary" },
      method: { type: "string", default: "" },
    },
  });
  assert.deepEqual(schema.tarvex_check, { type: "object", properties: {} });
  assert.deepEqual(schema.tarvex_export.required, ["path"]);
  assert.deepEqual(schema.tarvex_command.required, ["command"]);
  await client.close();
}

// Every tool once, then the refusals; `first` is the note the first reply
// carries.
async function workflow(extraEnv, first) {
  const client = await connect(extraEnv);
  const out = path.join(scratch, extraEnv.TARVEX_MCP_HEADLESS ? "headless" : "window-first");
  const replies = [];
  const step = async (name, args) => {
    const reply = await call(client, name, args);
    replies.push(reply);
    return reply;
  };

  let r = await step("tarvex_project", { action: "new", kind: "drilled" });
  assert.equal(r.text, "New project (drilled). info shows it; list sections, list layers, list loads.");
  r = await step("tarvex_model", { action: "list", target: "loads" });
  assert.equal(r.ok, true);
  assert.ok(Array.isArray(r.data));
  r = await step("tarvex_model", {
    action: "edit",
    target: "loads",
    row: 1,
    values: { load: 900.0 },
  });
  assert.equal(r.text, "Changed loads row 1.");
  r = await step("tarvex_check", {});
  assert.deepEqual(r, {
    ok: true,
    text: "The input is complete: no findings.",
    findings: [],
    warnings: [],
  });
  r = await step("tarvex_run", {});
  assert.ok(r.text.startsWith("Analysis complete."), r.text);
  r = await step("tarvex_results", { what: "cases" });
  assert.equal(r.ok, true);
  assert.ok(Math.abs(r.data.cases[0].head_load - 900) < 1e-6, String(r.data.cases[0].head_load));
  r = await step("tarvex_export", { path: path.join(out, "copy.tvxp") });
  assert.equal(r.ok, true);
  assert.ok(fs.existsSync(path.join(out, "copy.tvxp")));
  r = await step("tarvex_export", { path: path.join(out, "results.json") });
  assert.equal(r.ok, true);
  const written = JSON.parse(fs.readFileSync(path.join(out, "results.json"), "utf8"));
  assert.equal(typeof written, "object");
  r = await step("tarvex_export", { path: path.join(out, "results.csv") });
  assert.equal(r.ok, true);
  assert.ok(fs.readFileSync(path.join(out, "results.csv"), "utf8").length > 0);
  r = await step("tarvex_export", { path: path.join(out, "results.txt") });
  assert.deepEqual(r, refused(EXPORT_USAGE));
  assert.ok(!fs.existsSync(path.join(out, "results.txt")));
  r = await step("tarvex_command", { command: "undo" });
  assert.equal(r.ok, true);

  // The note on the first reply alone, as its last member.
  assert.equal(replies[0].note, first);
  assert.equal(Object.keys(replies[0]).at(-1), "note");
  for (const later of replies.slice(1)) assert.equal(later.note, undefined);

  // Refusals: bad actions, arguments the tool lacks, wrong kinds, a missing
  // one; an unknown tool is a protocol error.
  assert.deepEqual(
    await call(client, "tarvex_project", { action: "close" }),
    refused("action must be new | open | save | info | units"),
  );
  assert.deepEqual(
    await call(client, "tarvex_model", { action: "move", target: "loads" }),
    refused("action must be list | fields | add | edit | delete | show | set"),
  );
  assert.deepEqual(
    await call(client, "tarvex_model", { action: "edit", row: "one" }),
    refused("Argument 'row' of tarvex_model must be an integer."),
  );
  assert.deepEqual(
    await call(client, "tarvex_export", {}),
    refused("Missing argument 'path' for tarvex_export."),
  );
  assert.deepEqual(
    await call(client, "tarvex_run", { fast: true }),
    refused("Unexpected argument 'fast' for tarvex_run."),
  );
  await assert.rejects(client.callTool({ name: "tarvex_fly", arguments: {} }), (e) => {
    assert.equal(e.code, -32602);
    return true;
  });
  await client.ping();
  await client.close();
}

function historyCommands() {
  return fs
    .readFileSync(historyFile, "utf8")
    .split("\n")
    .filter((l) => l)
    .map((l) => JSON.parse(l))
    .filter((e) => e.src === "mcp")
    .map((e) => e.cmd);
}

// Replies in plain sentences: no failure kind in front, no None/True/False
// or another language's forms, the missing name said, a row out of range
// echoed as sent, a refused choice naming the choices.
async function plainReplies() {
  const client = await connect({ TARVEX_MCP_HEADLESS: "1" });
  const out = path.join(scratch, "plain");
  fs.mkdirSync(out, { recursive: true });
  fs.copyFileSync(path.join(scratch, "headless", "copy.tvxp"), path.join(out, "good.tvxp"));
  fs.writeFileSync(path.join(out, "bad.tvxp"), '{"format": ');
  const failed = refused;
  const model = (args) => ["tarvex_model", args];
  const cases = [
    [["tarvex_project", {}], failed("Missing argument 'action' for tarvex_project.")],
    [["tarvex_project", { action: "open" }], failed("open needs a file name.")],
    [["tarvex_project", { action: "open", path: "" }], failed("open needs a file name.")],
    [
      model({ action: "edit", target: "loads", row: 1e20, values: { load: 900 } }),
      failed("loads has 2 row(s); row 100000000000000000000 does not exist."),
    ],
    [
      model({ action: "delete", target: "loads", row: -3 }),
      failed("loads has 2 row(s); row -3 does not exist."),
    ],
    [
      model({ action: "edit", target: "loads", row: 1, values: { load: null } }),
      failed("'load' has no value (null): give one or leave the field out."),
    ],
    [
      model({ action: "edit", target: "loads", row: 1, values: { load: true } }),
      failed("loads row 1: load must be a number, not 'true'."),
    ],
    [
      model({ action: "edit", target: "loads", row: 1, values: { load: { a: 1 } } }),
      failed('loads row 1: load must be a number, not \'{"a": 1}\'.'),
    ],
    [
      model({ action: "set", target: "options.mode", value: "both" }),
      failed("options.mode must be one of: combined, capacity, settlement."),
    ],
    [["tarvex_export", { path: path.join(out, "r.odt") }], failed(EXPORT_USAGE)],
    [model({ action: "show", target: "water.enabled" }), { ok: true, text: "true", data: true }],
    [
      model({ action: "set", target: "water.enabled", value: "false" }),
      { ok: true, text: "water.enabled = false", data: null },
    ],
  ];
  const replies = [];
  for (const [[name, args], expected] of cases) {
    const reply = await call(client, name, args);
    delete reply.note;
    assert.deepEqual(reply, expected, `${name} ${JSON.stringify(args)}`);
    replies.push(reply);
  }
  // A batch with a damaged file fails, its rows in the error.
  const batch = await call(client, "tarvex_command", {
    command: `batch ${path.join(out, "good.tvxp")} ${path.join(out, "bad.tvxp")}`,
  });
  assert.equal(batch.ok, false);
  assert.ok(batch.error.startsWith("1/2 files OK\n"), batch.error);
  assert.ok(batch.error.endsWith("\n1 of 2 files failed; see the status column."), batch.error);
  replies.push(batch);
  const fields = await call(client, "tarvex_model", { action: "fields", target: "options" });
  assert.ok(fields.text.endsWith("units choices: SI, US\nmode choices: combined, capacity, settlement\n" +
    "installation choices: Driven pile, Drilled shaft"), fields.text);
  replies.push(fields);
  for (const reply of replies) {
    const said = reply.ok ? reply.text : reply.error;
    assert.ok(!/\b[A-Z][A-Za-z]*Error: /.test(said), said);
    assert.ok(!/\b(None|True|False)\b/.test(said), said);
  }
  await client.close();
}

// A JSON value is the value itself: a text whole (blanks, quotes and "#"
// included), a number or a choice as its field reads it. The history line
// of each call, run through the text door, stores the same project again.
async function valuesAsSent() {
  const client = await connect({ TARVEX_MCP_HEADLESS: "1" });
  const out = path.join(scratch, "as-sent");
  const exported = async (name) => {
    const file = path.join(out, name);
    const reply = await call(client, "tarvex_export", { path: file });
    assert.equal(reply.ok, true, JSON.stringify(reply));
    return JSON.parse(fs.readFileSync(file, "utf8"));
  };
  await call(client, "tarvex_project", { action: "new", kind: "driven" });
  const accepted = [
    { action: "add", target: "layers", values: { thickness: 2, material: "Soft clay" } },
    { action: "edit", target: "sections", row: 1, values: { name: "Pile #3" } },
    { action: "edit", target: "loads", row: 1, values: { name: "  x  ", load: " 950 " } },
    { action: "set", target: "info.name", value: "'quoted' \"both\" # kept" },
    { action: "set", target: "pile.tip", value: "open plugged" },
  ];
  for (const args of accepted) {
    const r = await call(client, "tarvex_model", args);
    assert.equal(r.ok, true, `${JSON.stringify(args)}: ${JSON.stringify(r)}`);
  }
  assert.deepEqual(
    await call(client, "tarvex_model", {
      action: "edit",
      target: "loads",
      row: 1,
      values: { load: "900 # kN" },
    }),
    refused("loads.1.load takes one number in kN; units are those of the project (units SI / units US)."),
  );
  const sent = await exported("sent.tvxp");
  const clay = sent.materials.find((m) => m.name === "Soft clay");
  assert.deepEqual(sent.layers.at(-1), { thickness: 2, material_id: clay.id });
  assert.equal(sent.sections[0].name, "Pile #3");
  assert.equal(sent.loads[0].name, "  x  ");
  assert.equal(sent.loads[0].load, 950);
  assert.equal(sent.info.name, "'quoted' \"both\" # kept");
  assert.equal(sent.pile.tip, "Open \u00b7 plugged");

  const lines = historyCommands().filter((c) => /^(add|edit|set) /.test(c)).slice(-accepted.length - 1);
  assert.equal(lines.at(-1), 'edit loads 1 load="900 # kN"');
  await call(client, "tarvex_project", { action: "new", kind: "driven" });
  for (const command of lines.slice(0, -1)) {
    const r = await call(client, "tarvex_command", { command });
    assert.equal(r.ok, true, `${command}: ${JSON.stringify(r)}`);
  }
  // New rows get new ids: compared with each id replaced by its place.
  const placed = (p) => {
    let text = JSON.stringify(p);
    const ids = [...text.matchAll(/"id":"([0-9a-f]+)"/g)].map((m) => m[1]);
    ids.forEach((id, i) => {
      text = text.replaceAll(`"${id}"`, `"id ${i}"`);
    });
    return JSON.parse(text);
  };
  assert.deepEqual(placed(await exported("replayed.tvxp")), placed(sent));
  await client.close();
}

await surface();
await workflow({ TARVEX_MCP_HEADLESS: "1" }, HEADLESS_NOTE);
await plainReplies();
await valuesAsSent();
const afterHeadless = historyCommands().length;
await workflow({}, NOTE);

const commands = historyCommands();
const oneRun = commands.slice(afterHeadless);
assert.deepEqual(oneRun.slice(0, 7), [
  "new drilled",
  "list loads",
  "edit loads 1 load=900",
  "check",
  "run",
  "results cases",
  `export ${path.join(scratch, "window-first", "copy.tvxp")}`,
]);
assert.ok(oneRun.includes("# tarvex_project close"));
assert.ok(oneRun.includes("undo"));
console.log(`ok: ${commands.length} calls recorded`);
