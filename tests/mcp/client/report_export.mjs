// An assistant's host asks the MCP server for reports: tarvex_export with a
// .pdf and a .docx path, through the official MCP client.
// node report_export.mjs <path of tarvex-cli> <scratch folder>
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { headless_client } from "./headless.mjs";

const [cli, scratch] = process.argv.slice(2);
assert.ok(cli && scratch, "usage: node report_export.mjs <tarvex-cli> <scratch folder>");
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

const { client, call: reply_of } = await headless_client(cli, scratch, "tarvex-report-test");

// Every call here must succeed.
async function call(name, args) {
  const reply = await reply_of(name, args);
  assert.equal(reply.ok, true, JSON.stringify(reply));
  return reply;
}

await call("tarvex_run");
const pdf = path.join(scratch, "driven.pdf");
const docx = path.join(scratch, "driven.docx");
assert.equal((await call("tarvex_export", { path: pdf })).text, `Exported ${pdf}.`);
assert.equal((await call("tarvex_export", { path: docx })).text, `Exported ${docx}.`);
await client.close();

const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
assert.match(info, /Pages:\s+\d+/);
const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
assert.ok(text.includes("Model 2D"), "the PDF holds the 2-D model");
assert.ok(text.includes("Computed results"), "the PDF holds the results");
const listing = execFileSync("unzip", ["-l", docx], { encoding: "utf8" });
assert.ok(listing.includes("word/document.xml"), "the Word file is a package");
const document = execFileSync("unzip", ["-p", docx, "word/document.xml"], {
  encoding: "utf8",
  maxBuffer: 1 << 26,
});
assert.ok(document.includes("Computed results"), "the Word file holds the results");
console.log("report exports through the MCP client: ok");
