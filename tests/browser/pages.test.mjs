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
  'ngap-uplink-nas-identity-response': /^NGAP UplinkNASTransport \/ NAS Identity response$/,
  'pfcp-session-establishment-response': /^PFCP Session Establishment Response \(SEID 0x0000000000000001\)$/,
  'http2-problem-json': /^HTTP\/2 HEADERS\[1\] 404 Not Found, DATA\[1\]$/,
  'http2-multipart-data-only': /^HTTP\/2 DATA\[3\]$/,
  'http2-problem-data-only': /^HTTP\/2 DATA\[1\]$/,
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
      // Compare the hex column with the frame tshark read: the SLL header
      // the tool adds, then the datagram.
      const frame = pcapBytes(row.hex).subarray(40);
      const view = await byteView(page);
      const hex = view.rows;
      const shown = hex.flat();
      assert.equal(shown.length, frame.length, 'one cell per frame byte');
      const wrong = shown.map((h, i) => (h === '??' || parseInt(h, 16) === frame[i] ? null : i)).filter((i) => i !== null);
      assert.deepEqual(wrong, [], 'bytes that differ from the frame');
      // Only a malformed packet has bytes no visible field accounts for.
      if (row.name !== 'ngap-malformed') assert.equal(shown.filter((h) => h === '??').length, 0, 'bytes no field covers');
      assert.ok(hex.slice(0, -1).every((r) => r.length === 16), '16 bytes a row');
      const printable = [...frame].map((b, i) => (shown[i] === '??' ? '?' : b >= 32 && b < 127 ? String.fromCharCode(b) : '.'));
      assert.equal(view.texts.join(''), printable.join(''), 'text column');
    } finally {
      await page.close();
    }
  });
}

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
