#!/usr/bin/env node
// Two assembled stylesheets held to the same pages: every packet is
// converted once by pkt2html (its tshark line, as the product runs it), and
// its PDML is rendered by both, with and without the frame file; so are the
// saved PDML fixtures. Prints each page that differs and exits 1 if any do.
//
//   node bench/compare_pages.mjs OLD.xsl NEW.xsl [--corpus FILE.tsv] [--only REGEX]
//
// The packets: samples/packets.tsv, samples/procedures.tsv,
// tests/fixtures/hostile.tsv, every packet of the catalogue in no table
// (samples/make_samples.py --list), and with
// --corpus the rows of a table with iface, port and hex columns (rows
// without a name are called corpus-N, N counting from 1); a row pkt2html
// does not convert cleanly counts as a difference. Needs the
// built pkt2html (PKT2HTML_BIN), tshark and xsltproc.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { readRows, repoRoot, samplesFile, hostileFile, convert } from '../tests/browser/lib/pipeline.mjs';
import { catalogueRows } from './sample_row.mjs';
import { fixtures, xsltprocArgs } from '../tests/fixtures/pdml/fixtures.mjs';

const args = process.argv.slice(2);
const sheets = [];
let corpus = null;
let only = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--corpus') corpus = args[++i];
  else if (args[i] === '--only') only = new RegExp(args[++i]);
  else sheets.push(path.resolve(args[i]));
}
if (sheets.length !== 2) {
  console.error('usage: node bench/compare_pages.mjs OLD.xsl NEW.xsl [--corpus FILE.tsv] [--only REGEX]');
  process.exit(2);
}
// The PDML comes from tshark's line, never from a decoder of the tests.
process.env.PKT2HTML_TEST_DECODER = '0';

function packetRows() {
  const rows = [samplesFile, path.join(repoRoot, 'samples', 'procedures.tsv'), hostileFile].flatMap((f) => readRows(f));
  const known = new Set(rows.map((r) => r.name));
  const list = execFileSync('python3', [path.join(repoRoot, 'samples', 'make_samples.py'), '--list'], { encoding: 'utf8' });
  const loose = list.split('\n').map((l) => l.trim().split(/\s+/)).filter((c) => c.length > 1 && c.at(-1) === '-').map((c) => c[0]);
  rows.push(...catalogueRows(loose.filter((n) => !known.has(n))));
  if (corpus) readRows(corpus).forEach((r, i) => rows.push({ ...r, name: r.name || `corpus-${i + 1}` }));
  return rows.filter((r) => !only || only.test(r.name));
}

// xsltproc's page for one stylesheet, as bytes; its exit status and
// standard error are part of what must match. `argsFor` gives xsltproc's
// arguments for a stylesheet.
function render(xsl, argsFor) {
  return new Promise((resolve) => {
    const child = spawn('xsltproc', argsFor(xsl), { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [], err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.on('close', (status) => resolve({ status, page: Buffer.concat(out), stderr: Buffer.concat(err).toString() }));
  });
}

let pages = 0;
const differ = [];
async function compare(id, argsFor) {
  const [a, b] = await Promise.all(sheets.map((s) => render(s, argsFor)));
  pages++;
  if (a.status !== b.status || !a.page.equals(b.page) || a.stderr !== b.stderr) {
    let at = 0;
    while (at < a.page.length && a.page[at] === b.page[at]) at++;
    differ.push(`${id}: exit ${a.status}/${b.status}, ${a.page.length}/${b.page.length} bytes, first difference at byte ${at}`
      + `\n    old: ${JSON.stringify(a.page.subarray(Math.max(0, at - 60), at + 60).toString())}`
      + `\n    new: ${JSON.stringify(b.page.subarray(Math.max(0, at - 60), at + 60).toString())}`);
  }
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-compare-'));
try {
  for (const row of packetRows()) {
    let pdml, pcap;
    try {
      ({ pdml, pcap } = convert(row, tmp));
    } catch (e) {
      differ.push(`${row.name}: not converted: ${String(e.message).slice(0, 300)}`);
      continue;
    }
    await compare(row.name, (xsl) => [xsl, pdml]);
    // Without the frame file: a PDML the stylesheet is run on by hand.
    fs.rmSync(`${pcap}.frame.xml`, { force: true });
    await compare(`${row.name} (no frame file)`, (xsl) => [xsl, pdml]);
  }
  const jobs = fixtures().filter((f) => !only || only.test(f.id)).map((f) => () => compare(f.id, (xsl) => xsltprocArgs(xsl, f)));
  // A few fixtures at a time: each is small.
  const running = new Set();
  for (const job of jobs) {
    const p = job().then(() => running.delete(p));
    running.add(p);
    if (running.size >= 4) await Promise.race(running);
  }
  await Promise.all(running);
} finally {
  fs.rmSync(tmp, { recursive: true, force: true });
}
for (const d of differ) console.log(d);
console.log(`${pages} pages compared, ${differ.length} differ`);
process.exit(differ.length ? 1 : 0);
