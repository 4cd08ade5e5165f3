// With JavaScript off the page must still read as a packet tree that folds
// (native <details>), with the tools that need the script out of the way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, readRows, samplesFile, hostileFile } from './lib/pipeline.mjs';
import { parsePdml, visibleNodes } from '../stylesheet/lib/markup.mjs';
import { launch, open } from './lib/browser.mjs';
import { css } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-nojs-'));
const rows = [...readRows(samplesFile), ...readRows(hostileFile)].filter((r) => r.name !== 'http2-large-json');
const files = {};
let browser;

before(async () => {
  for (const row of rows) files[row.name] = renderRow(row, tmp);
  browser = await launch({ javaScriptEnabled: false });
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

const focus = { N1: 'ngap', N2: 'ngap', N4: 'pfcp', SBI: 'http2' };

for (const row of rows.filter((r) => r.name !== 'http2-no-match')) {
  test(`${row.name}: tree readable and foldable without JavaScript`, async () => {
    const { page, log } = await open(browser.context, files[row.name].html, { waitReady: false });
    try {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined, 'script did not run');
      // Chromium's parse of the page holds one tree node per visible PDML
      // node: no markup in packet text split or merged an element.
      const count = (el) => visibleNodes(el).reduce((n, c) => n + 1 + count(c), 0);
      const packet = parsePdml(fs.readFileSync(files[row.name].pdml, 'utf8')).children.find((c) => c.name === 'packet');
      assert.equal(await page.locator(css('#tree details, #tree div')).count(), count(packet));
      const top = page.locator(css('#tree > details'));
      assert.ok(await top.count() >= 5);
      for (const name of ['geninfo', 'frame', 'ip']) {
        const d = page.locator(css(`#tree > details[data-f="${name}"]`));
        assert.equal(await d.evaluate((e) => e.open), false);
        assert.equal(await d.locator('> summary').isVisible(), true);
      }
      const app = page.locator(css(`#tree > details[data-f="${focus[row.iface]}"]`)).first();
      assert.equal(await app.evaluate((e) => e.open), true, 'protocol of interest open');
      const kids = app.locator('> details > summary, > div');
      assert.ok(await kids.count() > 0);
      assert.equal(await kids.first().isVisible(), true, 'its first level reads');
      const ip = page.locator(css('#tree > details[data-f="ip"]'));
      await ip.locator('> summary').click();
      assert.equal(await ip.evaluate((e) => e.open), true, 'summary click folds open natively');
      assert.equal(await page.locator('[data-f="ip.src"]').isVisible(), true);
      assert.equal(await page.locator('.tb').isVisible(), false, 'script-only toolbar hidden');
      assert.equal(await page.locator(css('#panel')).isVisible(), false, 'script-only panel hidden');
      assert.match(await page.locator('.nj').textContent(), /JavaScript/);
      assert.deepEqual(log.requests, []);
      assert.deepEqual(log.dialogs, []);
    } finally {
      await page.close();
    }
  });
}

test('no-packet page reads without JavaScript', async () => {
  const { page } = await open(browser.context, files['http2-no-match'].html, { waitReady: false });
  try {
    assert.equal(await page.locator('h1').textContent(), 'No packet matched');
    assert.equal(await page.title(), 'No packet matched');
  } finally {
    await page.close();
  }
});
