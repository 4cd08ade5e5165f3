#!/usr/bin/env node
// By-hand check of the filters pages offer, over any table of packets
// (a header line, then rows with iface, port and hex columns; e.g. a corpus
// of real traffic kept outside the project):
//   node tests/filters/check_rows.mjs PACKETS.tsv [NAME-REGEX]
// Runs pkt2html (PKT2HTML_BIN, else build/pkt2html) on each row, makes
// the page with PKT2HTML_XSL (else build/stylesheet/pdml2html.xsl), selects
// every node and runs all the filters offered through tshark at once,
// halving on failure. Prints one line per row and each failing filter;
// exits 1 when any filter failed.
import { readRows } from '../browser/lib/pipeline.mjs';
import { launch, open } from '../browser/lib/browser.mjs';
import { convert, offeredFilters, failingFilters, tempDir } from './lib/filter_check.mjs';
import fs from 'node:fs';

const [file, pattern] = process.argv.slice(2);
if (!file) {
  console.error('usage: node tests/filters/check_rows.mjs PACKETS.tsv [NAME-REGEX]');
  process.exit(2);
}
const rows = readRows(file).map((r, i) => ({ ...r, name: r.name || `row${i + 1}` }))
  .filter((r) => !pattern || new RegExp(pattern).test(r.name));
const dir = tempDir('check-rows');
const browser = await launch();
let filters = 0;
let failed = 0;
try {
  for (const row of rows) {
    const run = convert(row, dir, row.name);
    try {
      const { page } = await open(browser.context, run.html);
      const offered = await offeredFilters(page);
      await page.close();
      const r = failingFilters(run.pcap, run.decode, offered.map((o) => o.filter));
      filters += r.count;
      failed += r.bad.length;
      console.log(`${row.name}: ${offered.length} nodes, ${r.count} distinct filters, ${r.runs} tshark run(s), ${r.bad.length} failing`);
      for (const b of r.bad) console.log(`  ${b.filter.slice(0, 200)}: ${b.why.replace(/\s+/g, ' ').slice(0, 200)}`);
    } finally {
      run.cleanup();
    }
  }
} finally {
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${rows.length} rows, ${filters} filters, ${failed} failing`);
process.exit(failed ? 1 : 0);
