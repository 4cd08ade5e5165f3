// Every display filter a page offers ("Copy filter" of each node) is
// accepted by the real tshark and matches the packet the page shows,
// decoded with the options pkt2html uses. Pages come from pkt2html runs
// over the bundled samples and hostile packets (and the DATA-only body),
// and from the saved PDML fixtures whose capture can be rebuilt and whose
// tshark version is at hand.
//
// Environment: PKT2HTML_BIN (the pkt2html to run), PKT2HTML_XSL (the
// assembled stylesheet), PKT2HTML_TSHARK_ROOTS (optional, colon-separated
// Debian trees whose tshark checks fixtures of other versions; needs root).
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, stylesheet } from '../browser/lib/pipeline.mjs';
import { allRows } from '../browser/lib/packets.mjs';
import { launch, open } from '../browser/lib/browser.mjs';
import { convert, offeredFilters, failingFilters, tempDir } from './lib/filter_check.mjs';

const rows = allRows().all;
const tmp = tempDir('filters');
let browser;

before(async () => { browser = await launch(); });
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

async function filtersOf(html) {
  const { page, log } = await open(browser.context, html);
  try {
    const offered = await offeredFilters(page);
    assert.deepEqual(log.errors, [], 'page errors');
    return offered;
  } finally {
    await page.close();
  }
}

function report(offered, bad) {
  return bad.map(({ filter, why }) => {
    const at = offered.find((o) => o.filter === filter);
    return `${at ? `[${at.label}] ` : ''}${filter.slice(0, 200)}: ${why}`;
  }).join('\n');
}

describe('pages pkt2html writes', () => {
  for (const row of rows) {
    test(`${row.name}: every offered filter is accepted and matches the packet`, async () => {
      const run = convert(row, tmp, row.name);
      try {
        const offered = await filtersOf(run.html);
        if (row.name === 'http2-no-match') { assert.equal(offered.length, 0); return; }
        const { bad } = failingFilters(run.pcap, run.decode, offered.map((o) => o.filter));
        assert.equal(bad.length, 0, `filters tshark refused or that miss the packet:\n${report(offered, bad)}`);
        // General information: the value in the label, a frame.* filter.
        const byName = Object.fromEntries(offered.map((o) => [o.name, o]));
        assert.match(byName.num.label, /^Number: 1$/);
        assert.equal(byName.num.filter, 'frame.number == 1');
        assert.match(byName.len.filter, /^frame\.len == \d+$/);
        assert.match(byName.caplen.filter, /^frame\.cap_len == \d+$/);
        // A test timestamp can be a record time before 1970.
        assert.match(byName.timestamp.filter, /^frame\.time_epoch == -?\d+\.\d{9}$/);
        assert.equal(byName.geninfo.filter, '');
        // Offered for most nodes, not dropped to make tshark happy.
        const valued = offered.filter((o) => / == | contains /.test(o.filter)).length;
        assert.ok(valued > offered.length / 2, `${valued} of ${offered.length} nodes offer a filter with a value`);
      } finally {
        run.cleanup();
      }
    });
  }

  test('JSON the page decoded itself offers contains filters on the field holding the body', async () => {
    const row = rows.find((r) => r.name === 'http2-data-only');
    const run = convert(row, tmp, 'json-members');
    try {
      const offered = await filtersOf(run.html);
      const members = offered.filter((o) => / contains /.test(o.filter)).map((o) => o.filter);
      assert.ok(members.includes('http2.data.data contains "\\"auts\\":\\"5c4d3e2f1a0b9c8d7e6f5a4b3c2d\\""'), members.join('\n'));
      assert.ok(members.includes('http2.data.data contains "\\"resynchronizationInfo\\":{"'), members.join('\n'));
      assert.equal(offered.filter((o) => /^json\./.test(o.filter)).length, 0, 'no json.* field exists in this decode');
    } finally {
      run.cleanup();
    }
  });

  test('members of a JSON part of a multipart body the page decoded offer the same contains filters', async () => {
    const row = rows.find((r) => r.name === 'http2-multipart-data-only');
    const run = convert(row, tmp, 'multipart-members');
    try {
      const offered = await filtersOf(run.html);
      const members = offered.filter((o) => / contains /.test(o.filter)).map((o) => o.filter);
      assert.ok(members.includes('http2.data.data contains "\\"n1MessageClass\\":\\"SM\\""'), members.join('\n'));
      assert.ok(members.includes('http2.data.data contains "\\"pduSessionId\\":5"'), members.join('\n'));
      const { bad } = failingFilters(run.pcap, run.decode, members);
      assert.deepEqual(bad, []);
    } finally {
      run.cleanup();
    }
  });
});

// Saved PDML: the fixture's tshark version must be at hand, as the host's
// tshark or in one of PKT2HTML_TSHARK_ROOTS.
const fixtureDir = path.join(repoRoot, 'tests/fixtures/pdml');
function fixtureFiles(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return fixtureFiles(p);
    return e.name.endsWith('.pdml') ? [p] : [];
  });
}
const majorMinor = (s) => (/(\d+\.\d+)/.exec(s) || [])[1];
function tsharkFor(version) {
  const host = execFileSync('tshark', ['--version'], { encoding: 'utf8' });
  if (majorMinor(host) === version) return { cmd: ['tshark'], root: '/' };
  for (const root of (process.env.PKT2HTML_TSHARK_ROOTS || '').split(':').filter(Boolean)) {
    const r = spawnSync('chroot', [root, 'tshark', '--version'], { encoding: 'utf8' });
    if (r.status === 0 && majorMinor(r.stdout) === version) return { cmd: ['chroot', root, 'tshark'], root };
  }
  return null;
}

describe('pages of saved PDML fixtures', () => {
  for (const file of fixtureFiles(fixtureDir)) {
    const name = path.basename(file, '.pdml');
    const row = rows.find((r) => r.name === name);
    const text = fs.readFileSync(file, 'utf8');
    const version = majorMinor(/creator="wireshark\/([^"]*)"/.exec(text)?.[1] || '');
    const tshark = row && version ? tsharkFor(version) : null;
    const why = !row ? 'no packet to rebuild its capture from' : !tshark ? `no tshark ${version} here` : false;
    test(`${path.relative(fixtureDir, file)}: every offered filter is accepted and matches the packet`, { skip: why }, async () => {
      const html = path.join(tmp, `fixture-${name}-${version}.html`);
      execFileSync('xsltproc', ['-o', html, stylesheet, file]);
      const offered = await filtersOf(html);
      if (name === 'http2-no-match') return;
      // The capture as pkt2html wrote it for the fixture: same datagram,
      // same record time (the one General information shows).
      const epoch = /<field name="timestamp"[^>]* value="(\d+)\.(\d{6})/.exec(text);
      const dir = tshark.root === '/' ? tmp : fs.mkdtempSync(path.join(tshark.root, 'tmp', 'pkt2html-filters-'));
      // pkt2html stores -t as one little-endian number across the record's
      // seconds and microseconds (bytes 24 to 31 of its capture), so a
      // fixture made at a whole second has that second there. The run gets
      // a timestamp of its own, and its copy of the capture the fixture's
      // time: a fixed -t would name the same /tmp files as another suite's
      // run of this test at the same time, which removes them.
      assert.equal(Number(epoch[2]), 0, 'fixture times are whole seconds');
      const capture = path.join(dir, `fixture-${name}.pcap`);
      const run = convert(row, tmp, `fixture-${name}-${version}`);
      const bytes = fs.readFileSync(run.pcap);
      bytes.writeBigUInt64LE(BigInt(epoch[1]), 24);
      fs.writeFileSync(capture, bytes);
      try {
        const inside = tshark.root === '/' ? capture : `/${path.relative(tshark.root, capture)}`;
        const { bad } = failingFilters(inside, run.decode, offered.map((o) => o.filter), tshark.cmd);
        assert.equal(bad.length, 0, `filters tshark ${version} refused or that miss the packet:\n${report(offered, bad)}`);
      } finally {
        if (dir !== tmp) fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});
