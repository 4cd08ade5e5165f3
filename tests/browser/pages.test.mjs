// Every bundled sample, hostile packet and the DATA-only body, converted by
// pkt2html and the real tshark, made into a page by xsltproc with this tree's
// stylesheet, and opened in Chromium from file://: the page loads clean (no
// console error, no network request, no CSP violation), its byte view is the
// captured frame, and its header names the message. Also the scene of the
// README's picture (tests/browser/screenshot.mjs remakes the picture).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open, byteView } from './lib/browser.mjs';
import { scene, stage } from './screenshot.mjs';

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
      // Compare the hex column with the frame tshark read: the capture's
      // one record after the file and record headers (24 and 16 bytes).
      const frame = fs.readFileSync(pages[row.name].pcap).subarray(40);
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

test('README picture: the selected field, its bytes and the panel are all in view', async () => {
  const { page, log } = await open(browser.context, pages[scene.packet].html);
  try {
    await stage(page);
    const viewport = page.viewportSize();
    const inView = (box) => box && box.y >= 0 && box.x >= 0 && box.y + box.height <= viewport.height && box.x + box.width <= viewport.width;
    assert.match(await page.locator('h1').textContent(), summaries[scene.packet]);
    assert.ok(inView(await page.locator('h1').boundingBox()), 'header in view');
    const selected = page.locator('#t .sel');
    assert.equal(await selected.getAttribute('data-f'), scene.field);
    assert.ok(inView(await selected.boundingBox()), 'selected field in view');
    assert.equal(await page.locator('#sv').textContent(), scene.value);
    assert.ok(inView(await page.locator('#sv').boundingBox()), 'its value in the panel, in view');
    const [offset, length] = (await selected.getAttribute('data-p')).split(' ').map(Number);
    const frame = fs.readFileSync(pages[scene.packet].pcap).subarray(40);
    assert.equal((await byteView(page)).hex, frame.subarray(offset, offset + length).toString('hex'), 'its bytes lit');
    const lit = await page.locator('#hx .k').evaluateAll((els) => els.map((e) => e.getBoundingClientRect().toJSON()));
    assert.ok(lit.length > 0 && lit.every(inView), 'lit bytes in view');
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
  }
});
