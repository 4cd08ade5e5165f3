#!/usr/bin/env node
// The stylesheet's transform in instructions: prints figures, asserts
// nothing. For each packet, xsltproc with the page's stylesheet against
// bench/bare_tree.xsl (one nested element per proto and field, the floor any
// page writer pays) on the same PDML, and with --base a second stylesheet
// beside it (an older build, to show before and after). A page of no packet
// (<pdml/>) gives what every run pays whatever the packet: parsing and
// compiling the stylesheet and its global tables.
//
//   node bench/xslt_bench.mjs [--base OLD.xsl] [sample-name ...]
// The samples by default: the two large HTTP/2 packets of the page benchmark
// and a small NGAP and PFCP one. Needs valgrind, the built pkt2html
// (PKT2HTML_BIN), tshark and xsltproc; PKT2HTML_XSL selects the stylesheet.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repoRoot, convert, stylesheet } from '../tests/browser/lib/pipeline.mjs';
import { sampleRow } from './sample_row.mjs';
import { haveValgrind, instructions, millions } from './callgrind.mjs';

const args = process.argv.slice(2);
let base = null;
const names = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--base') base = path.resolve(args[++i]);
  else names.push(args[i]);
}
if (!names.length) names.push('http2-large-json', 'http2-large-json-one-frame', 'ngap-initial-ue-message', 'pfcp-session-establishment-request');
if (!haveValgrind) {
  console.log('no valgrind: nothing to count');
  process.exit(0);
}
// The PDML as tshark's line writes it, never a test decoder's.
process.env.PKT2HTML_TEST_DECODER = '0';

const bare = path.join(repoRoot, 'bench', 'bare_tree.xsl');
const count = (xsl, pdml) => instructions(['xsltproc', '--output', '/dev/null', xsl, pdml]);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-xslt-bench-'));
try {
  console.log(`stylesheet ${stylesheet}${base ? `\nbase       ${base}` : ''}`);
  console.log('instructions of one xsltproc run (callgrind), millions; ratio = page / bare tree, target <= 1.30 on http2-large-json');
  console.log(`${'packet'.padEnd(36)}${'bare'.padStart(9)}${'page'.padStart(9)}${'ratio'.padStart(7)}${base ? `${'base'.padStart(9)}${'ratio'.padStart(7)}${'page/base'.padStart(10)}` : ''}`);
  const row = (name, b, p, o) => console.log(`${name.padEnd(36)}${millions(b).padStart(9)}${millions(p).padStart(9)}${(p / b).toFixed(2).padStart(7)}`
    + (o === null ? '' : `${millions(o).padStart(9)}${(o / b).toFixed(2).padStart(7)}${(p / o).toFixed(3).padStart(10)}`));
  const empty = path.join(tmp, 'empty.pdml');
  fs.writeFileSync(empty, '<pdml/>\n');
  row('(no packet)', count(bare, empty), count(stylesheet, empty), base && count(base, empty));
  for (const name of names) {
    const { pdml } = convert(sampleRow(name), tmp);
    row(name, count(bare, pdml), count(stylesheet, pdml), base && count(base, pdml));
  }
} finally {
  fs.rmSync(tmp, { recursive: true, force: true });
}
