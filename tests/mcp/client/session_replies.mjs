// What the command language's replies say, through `tarvex-cli --mcp` with
// the official MCP client: a project export says where saves go, a
// section's computed area is shown and refused, a dimension its shape does
// not read is kept with a note, a size no pile has is taken with a warning
// that names the unit (in the change, check and run), a row's bounds are judged
// when it is entered, a failed settlement part keeps the capacity, and
// names holding control characters come back escaped in the text.
//   node session_replies.mjs <tarvex-cli> <scratch folder>
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { headless_client } from "./headless.mjs";

const [cli, scratch] = process.argv.slice(2);
assert.ok(cli && scratch, "usage: node session_replies.mjs <tarvex-cli> <scratch>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

const { client, call } = await headless_client(cli, scratch, "tarvex-session-replies", { pipe: true });

const command = (line) => call("tarvex_command", { command: line });

// A project export is a save-as, and says so.
let reply = await call("tarvex_project", { action: "new", kind: "driven" });
assert.equal(reply.ok, true, JSON.stringify(reply));
const orig = path.join(scratch, "orig.tvxp");
const copy = path.join(scratch, "cp", "copy.tvxp");
assert.equal((await call("tarvex_project", { action: "save", path: orig })).ok, true);
reply = await call("tarvex_export", { path: copy });
assert.equal(reply.text, `Exported ${copy}; save now writes to it.`);
assert.equal((await command("set info.name x")).ok, true);
assert.equal((await call("tarvex_project", { action: "save" })).text, `Saved ${copy}.`);
assert.equal(JSON.parse(fs.readFileSync(copy, "utf8")).info.name, "x");
assert.notEqual(JSON.parse(fs.readFileSync(orig, "utf8")).info.name, "x");

// A circle's area follows from its diameter: shown so, and refused when typed.
reply = await command("show sections.1.area");
assert.equal(reply.text, "0.282743 m\u00b2");
reply = await command("edit sections 1 area=0.02");
assert.equal(reply.ok, false);
assert.equal(
  reply.error ?? reply.text,
  "sections row 1: area follows from the dimensions of a Circular section; set diameter instead.",
);
reply = await call("tarvex_model", { action: "set", target: "sections.1.width", value: "400" });
assert.equal(reply.ok, true, JSON.stringify(reply));
assert.equal(reply.text, "sections.1.width = 400\nsections.1.width is not used by a Circular section.");

// Metres sent to a millimetre field, as a client that read only the schemas
// sends them: kept, and every reply names the unit.
const warning = "diameter 0.5 mm is smaller than any pile: the unit here is mm (0.5 m is 500)";
reply = await call("tarvex_model", { action: "edit", target: "sections", row: 1, values: { diameter: 0.5 } });
assert.equal(reply.ok, true, JSON.stringify(reply));
assert.equal(reply.text, `Changed sections row 1.\n${warning}`);
const checked = await client.callTool({ name: "tarvex_check", arguments: {} });
assert.deepEqual(checked.structuredContent.findings, []);
assert.deepEqual(checked.structuredContent.warnings, [`Section 1: ${warning}`]);
assert.equal(
  JSON.parse(checked.content[0].text).text,
  `The input is complete: no findings.\nNote: Section 1: ${warning}`,
);
reply = await call("tarvex_run", {});
const ran = reply.error ?? reply.text;
assert.ok(ran.includes(`\nNote: Section 1: ${warning}`), ran);
reply = await call("tarvex_results", { what: "capacity" });
assert.equal(reply.data.warnings[0], `Section 1: ${warning}`);
reply = await call("tarvex_model", { action: "set", target: "sections.1.diameter", value: "600" });
assert.equal(reply.text, "sections.1.diameter = 600");

// A row's own bounds are judged when it is entered.
for (const line of ["add cpt depth=-1 qc=1", "set loads.1.tip_movement -1"]) {
  reply = await command(line);
  assert.equal(reply.ok, false, line);
}

// A failed settlement part keeps and shows the capacity.
assert.equal((await command("edit loads 2 load=100000")).ok, true);
reply = await call("tarvex_run", {});
assert.equal(reply.ok, false);
const text = reply.error ?? reply.text;
assert.match(text, /^No equilibrium found for head load 100000 kN/);
assert.match(text, /capacity at the toe \(kN\): API nominal 1944\.17/);
reply = await call("tarvex_results", { what: "capacity" });
assert.equal(reply.ok, true, JSON.stringify(reply));
assert.match(reply.text, /1944\.17/);

// Names come back escaped in the text, kept whole in the data: a project
// written by another program holds them.
const raw = "a\u001b[31m\u202eb\nc\u2028d";
const named = JSON.parse(fs.readFileSync(orig, "utf8"));
named.loads[0].name = raw;
const namedFile = path.join(scratch, "named.tvxp");
fs.writeFileSync(namedFile, JSON.stringify(named, null, 2));
reply = await call("tarvex_project", { action: "open", path: namedFile });
assert.equal(reply.ok, true, JSON.stringify(reply));
reply = await command("list loads");
assert.ok(reply.text.includes("a\\u001b[31m\\u202eb\\u000ac\\u2028d"), reply.text);
assert.ok(!reply.text.includes("\u001b") && !reply.text.includes("\u202e"), reply.text);
assert.equal((await command("show loads.1.name")).data, raw);

await client.close();
console.log("session replies: ok");
