#!/usr/bin/env node
// Page benchmark: prints figures, asserts nothing.
//
// For one sample packet (default: the large HTTP/2 JSON body) it measures,
// side by side in one run:
//   - the tshark step (pcap -> PDML), pkt2html's own line as it gives it to
//     sh -c, and the xsltproc step (PDML -> HTML) with this tree's stylesheet
//     (written to /dev/null, as the floors are),
//     and the xsltproc time as a share of the tshark time (target <= 15%),
//     beside two floors for it: xsltproc reading the PDML and writing
//     nothing, and xsltproc writing a bare nested tree of the fields (label,
//     filter name, position, value; target: the page's xsltproc step within
//     1.3 times it);
//   - the same three xsltproc runs counted in instructions, once each under
//     valgrind's callgrind when valgrind is installed: a count does not
//     move with the machine's load, which the times do;
//   - HTML size against PDML size (target <= 100%);
//   - in Chromium, the time from navigation until the page script reports
//     the tree, search and byte view ready (target <= 200 ms).
//
//   node bench/page_bench.mjs [--runs N] [sample-name ...]
// The samples by default: http2-large-json, the largest bundled decode (its
// body reassembled from two DATA frames), and http2-large-json-one-frame, a
// body of long values in one DATA frame, decoded where it lies in the
// datagram (samples/README.md). A name in no table is had from
// samples/make_samples.py --tsv.
// Needs the built pkt2html (PKT2HTML_BIN, default build/pkt2html), tshark,
// xsltproc, /usr/bin/chromium (or PKT2HTML_CHROMIUM) and playwright-core
// from npm; valgrind for the instruction counts. PKT2HTML_XSL selects
// another stylesheet.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { repoRoot, commandLines, stylesheet } from '../tests/browser/lib/pipeline.mjs';
import { sampleRow } from './sample_row.mjs';
import { launch } from '../tests/browser/lib/browser.mjs';
import { instructions, millions } from './callgrind.mjs';

const args = process.argv.slice(2);
let runs = 7;
const names = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else names.push(args[i]);
}
if (!names.length) names.push('http2-large-json', 'http2-large-json-one-frame');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const min = (xs) => Math.min(...xs);
const fmt = (x) => x.toFixed(1).padStart(8);
function timed([program, ...args]) {
  const t = performance.now();
  execFileSync(program, args, { stdio: ['ignore', 'ignore', 'ignore'] });
  return performance.now() - t;
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-bench-'));
// For scale: xsltproc with a stylesheet that outputs nothing, i.e. the cost
// of reading the PDML, which no stylesheet can avoid; and the thinnest page
// a tree needs (bench/bare_tree.xsl): one element per proto and field with
// its filter name, position, value and label, nested, and nothing else.
const empty = path.join(tmp, 'empty.xsl');
fs.writeFileSync(empty, '<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:template match="/"/></xsl:stylesheet>');
const bare = path.join(repoRoot, 'bench', 'bare_tree.xsl');
const browser = await launch();
try {
  console.log(`stylesheet ${stylesheet}`);
  console.log(`runs ${runs} (median, min) on ${os.availableParallelism()} of ${os.cpus().length} CPUs, load ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  for (const name of names) {
    const row = sampleRow(name);
    // pkt2html converts the packet once; its dissection line, which writes
    // the PDML beside its capture in /tmp, is then timed on its own.
    const { dissection, pdml } = commandLines(row, tmp);
    const html = path.join(tmp, `${name}.html`);
    const xslt = (sheet, out) => ['xsltproc', '--output', out, sheet, pdml];
    const tsharkCmd = ['sh', '-c', dissection];
    // The timed runs all write to /dev/null, so that they differ only in
    // the stylesheet: rewriting a file here can wait on the disk (ext4
    // writes out a file truncated and written again when it is closed),
    // which made the page's runs vary by a third. The page Chromium opens
    // is written once, untimed.
    const xsltCmd = xslt(stylesheet, '/dev/null');
    const floorCmd = xslt(empty, '/dev/null');
    const bareCmd = xslt(bare, '/dev/null');
    timed(xslt(stylesheet, html)); // the page Chromium opens; also warms the caches
    timed(tsharkCmd); timed(xsltCmd);
    const ts = [], xs = [], fl = [], br = [];
    for (let i = 0; i < runs; i++) ts.push(timed(tsharkCmd));
    // The three xsltproc runs side by side, in a rotating order so that
    // none always runs first or last in a round.
    const steps = [() => xs.push(timed(xsltCmd)), () => fl.push(timed(floorCmd)), () => br.push(timed(bareCmd))];
    for (let i = 0; i < runs; i++) {
      for (let k = 0; k < steps.length; k++) steps[(i + k) % steps.length]();
    }
    const counts = { page: instructions(xsltCmd), floor: instructions(floorCmd), bare: instructions(bareCmd) };

    const page = await browser.context.newPage();
    await page.goto('about:blank');
    const ready = [], parsed = [];
    for (let i = 0; i < runs + 1; i++) {
      await page.goto(`file://${html}`);
      await page.waitForFunction(() => document.documentElement.dataset.ready);
      const r = await page.evaluate(() => ({
        ready: Number(document.documentElement.dataset.ready),
        dom: performance.getEntriesByType('navigation')[0].domInteractive,
      }));
      if (i > 0) { ready.push(r.ready); parsed.push(r.dom); } // first load warms the browser
      await page.goto('about:blank');
    }
    // One interaction on the ready page: a search over every field.
    await page.goto(`file://${html}`);
    await page.waitForFunction(() => document.documentElement.dataset.ready);
    const search = await page.evaluate(async () => {
      const q = document.getElementById(idOf('search'));
      const t = performance.now();
      q.value = 'nf';
      q.dispatchEvent(new Event('input'));
      q.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
      return { ms: performance.now() - t, hits: document.getElementById(idOf('searchCount')).textContent };
    });
    const fields = await page.evaluate(() => document.querySelectorAll(css('#tree tree-node, #tree div')).length);
    await page.close();

    const pdmlSize = fs.statSync(pdml).size;
    const htmlSize = fs.statSync(html).size;
    console.log(`\n${name}: ${row.hex.length / 2}-byte datagram, ${fields} tree nodes`);
    console.log(`  step                       median      min`);
    console.log(`  tshark (pcap -> PDML) ms  ${fmt(median(ts))} ${fmt(min(ts))}`);
    console.log(`  xsltproc (PDML -> HTML) ms${fmt(median(xs))} ${fmt(min(xs))}`);
    console.log(`  xsltproc / tshark       %  ${fmt((100 * median(xs)) / median(ts))}            target <= 15`);
    console.log(`  (reading the PDML alone ms ${fmt(median(fl))} ${fmt(min(fl))}   = ${((100 * median(fl)) / median(ts)).toFixed(1)}% of tshark)`);
    console.log(`  (a bare nested tree    ms ${fmt(median(br))} ${fmt(min(br))}   = ${((100 * median(br)) / median(ts)).toFixed(1)}% of tshark)`);
    // Paired per run (the machine's load moves both alike), then the median.
    const pair = median(xs.map((x, i) => x / br[i]));
    console.log(`  xsltproc / bare tree    x  ${pair.toFixed(2).padStart(8)}            median of paired runs, target <= 1.30`);
    if (counts.page === null) {
      console.log('  instructions               not counted: no valgrind');
    } else {
      console.log(`  xsltproc instructions   M ${millions(counts.page)}            (reading the PDML alone ${millions(counts.floor).trim()} M, a bare nested tree ${millions(counts.bare).trim()} M)`);
      console.log(`  xsltproc / bare tree    x  ${(counts.page / counts.bare).toFixed(2).padStart(8)}            in instructions, target <= 1.30`);
    }
    console.log(`  HTML / PDML size        %  ${fmt((100 * htmlSize) / pdmlSize)}            ${htmlSize} / ${pdmlSize} bytes, target <= 100`);
    console.log(`  Chromium DOM parsed     ms ${fmt(median(parsed))} ${fmt(min(parsed))}`);
    console.log(`  Chromium page ready     ms ${fmt(median(ready))} ${fmt(min(ready))}   target <= 200 from navigation`);
    console.log(`  search "nf"             ms ${fmt(search.ms)}            ${search.hits}`);
  }
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
