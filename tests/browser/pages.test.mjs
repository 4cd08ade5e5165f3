// Every bundled sample, hostile packet and the DATA-only body, run through
// the real tshark + xsltproc and opened in Chromium from file://: the page
// loads clean (no console error, no network request, no CSP violation),
// its byte view is the captured frame, and its header names the message.
// Also writes docs/page.png for the README.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, repoRoot, pcapBytes } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open, byteView } from './lib/browser.mjs';

const rows = allRows().all;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-pages-'));
let browser;
const pages = {};

before(async () => {
  for (const row of rows) pages[row.name] = renderRow(row, tmp);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

const summaries = {
  'ngap-ng-setup-request': /^NGAP NGSetupRequest$/,
  'pfcp-session-establishment-request': /^PFCP Session Establishment Request/,
  'http2-post-json': /^HTTP\/2 HEADERS\[1\] POST \/nudm-ueau\/.*, DATA\[1\]$/,
  'http2-large-json': /^HTTP\/2 HEADERS\[1\] PUT \/nnrf-nfm\//,
  'http2-hostile-headers': /^HTTP\/2 HEADERS\[1\] PUT \/nudm-uecm\/.*<\/script><script>alert\(1\)<\/script>/,
  'pfcp-hostile-network-instance': /^PFCP Session Establishment Request/,
  'http2-no-match': /^No packet matched$/,
  'ngap-malformed': /^NGAP /,
  'http2-data-only': /^HTTP\/2 DATA\[1\]$/,
};

for (const row of rows) {
  test(`${row.name}: loads offline without errors, byte view is the frame`, async () => {
    const { page, log } = await open(browser.context, pages[row.name].html);
    try {
      assert.deepEqual(log.errors, [], 'page errors');
      assert.deepEqual(log.console.filter((m) => /^(error|warning)/.test(m)), [], 'console errors');
      assert.deepEqual(log.requests, [], 'network requests');
      assert.deepEqual(await log.csp(), [], 'CSP violations');
      assert.deepEqual(log.dialogs, []);
      assert.match(await page.locator('h1').textContent(), summaries[row.name]);
      const ready = Number(await page.evaluate(() => document.documentElement.dataset.ready));
      assert.ok(ready > 0);
      if (row.name === 'http2-no-match') {
        assert.equal(await page.locator('#t').count(), 0);
        assert.match(await page.locator('.nm').textContent(), /matched nothing/);
        return;
      }
      // The byte view is the frame tshark read, every byte known: the
      // cooked header the tool adds on a row of its own, then the datagram
      // as passed, its rows numbered from its first byte.
      const frame = pcapBytes(row.hex).subarray(40);
      const view = await byteView(page);
      const shown = view.rows.flat();
      assert.equal(shown.length, frame.length, 'one cell per frame byte');
      assert.equal(shown.filter((h) => h === '??').length, 0, 'unknown bytes');
      assert.equal(shown.join(''), frame.toString('hex'));
      assert.equal(view.head, 1, 'the cooked header has its own row');
      assert.deepEqual(view.rows[0], [...frame.subarray(0, 16)].map((b) => b.toString(16).padStart(2, '0')));
      const datagram = view.rows.slice(view.head);
      assert.equal(datagram.flat().join(''), row.hex.toLowerCase());
      assert.ok(datagram.slice(0, -1).every((r) => r.length === 16), '16 bytes a row');
      assert.deepEqual(view.offsets, datagram.map((_, i) => (16 * i).toString(16).padStart(4, '0')), 'offsets from the datagram');
      const printable = [...frame].map((b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : '.'));
      assert.equal(view.texts.join(''), printable.join(''), 'text column');
    } finally {
      await page.close();
    }
  });
}

test('without the frame file the page rebuilds the frame from the fields, numbered the same way', async () => {
  const row = rows.find((r) => r.name === 'pfcp-session-establishment-request');
  const { html } = renderRow(row, tmp, 'no-frame-file', undefined, { frame: false });
  const { page, log } = await open(browser.context, html);
  try {
    assert.equal(await page.locator('#fx').count(), 0, 'no frame on the page');
    const frame = pcapBytes(row.hex).subarray(40);
    const view = await byteView(page);
    const shown = view.rows.flat();
    assert.equal(shown.length, frame.length);
    const wrong = shown.map((h, i) => (h === '??' || parseInt(h, 16) === frame[i] ? null : i)).filter((i) => i !== null);
    assert.deepEqual(wrong, [], 'bytes that differ from the frame');
    assert.equal(view.head, 1);
    assert.equal(view.offsets[0], '0000');
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
  }
});

test('no packet: the page names the route tried and shows the packet\'s bytes', async () => {
  // A PFCP datagram sent on N2 is decoded as NGAP, which finds nothing.
  const row = { ...rows.find((r) => r.name === 'pfcp-session-establishment-request'), iface: 'N2' };
  const { html } = renderRow(row, tmp, `ng${process.pid}`);
  const { page, log } = await open(browser.context, html);
  try {
    assert.equal(await page.locator('h1').textContent(), 'No packet matched');
    assert.equal(await page.locator('#rt').textContent(), 'NGAP, display filter ngap (interfaces N1 and N2)');
    const view = await byteView(page);
    assert.equal(view.head, 1, 'cooked header apart');
    assert.equal(view.rows.slice(view.head).flat().join(''), row.hex.toLowerCase(), 'the datagram as passed');
    assert.equal(view.offsets[0], '0000');
    assert.deepEqual(log.errors, []);
    assert.deepEqual(await log.csp(), []);
  } finally {
    await page.close();
  }
});

test('screenshot for the README', async () => {
  const { page } = await open(browser.context, pages['pfcp-session-establishment-request'].html);
  try {
    await page.locator('[data-f="pfcp.f_seid.ipv4"], [data-f="pfcp.seid"]').first().click();
    const out = path.join(repoRoot, 'docs', 'page.png');
    fs.mkdirSync(path.dirname(out), { recursive: true });
    await page.screenshot({ path: out });
    assert.ok(fs.statSync(out).size > 10000);
  } finally {
    await page.close();
  }
});
