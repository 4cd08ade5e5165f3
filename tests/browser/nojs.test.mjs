// With JavaScript off the page must still read as a packet tree, every
// branch open (folding is the script's), with the tools that need the
// script out of the way.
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

for (const row of rows.filter((r) => r.name !== 'http2-no-match')) {
  test(`${row.name}: tree readable, every branch open, without JavaScript`, async () => {
    const { page, log } = await open(browser.context, files[row.name].html, { waitReady: false });
    try {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined, 'script did not run');
      // Chromium's parse of the page holds one tree node per visible PDML
      // node: no markup in packet text split or merged an element.
      const count = (el) => visibleNodes(el).reduce((n, c) => n + 1 + count(c), 0);
      const packet = parsePdml(fs.readFileSync(files[row.name].pdml, 'utf8')).children.find((c) => c.name === 'packet');
      assert.equal(await page.locator(css('#tree tree-node, #tree div')).count(), count(packet));
      assert.ok(await page.locator(css('#tree > tree-node')).count() >= 5);
      // Branches the script would start folded read as well, and no
      // triangle promises a fold that nothing would work.
      const hidden = await page.evaluate(() => [...document.querySelectorAll(css('#tree tree-label, #tree div'))]
        .filter((l) => !l.checkVisibility()).map((l) => l.textContent));
      assert.deepEqual(hidden, []);
      assert.equal(await page.locator(css('#tree > tree-node[data-f="ip"]')).evaluate((e) => e.hasAttribute('open')), false, 'a branch the script folds');
      assert.equal(await page.locator('[data-f="ip.src"]').isVisible(), true, 'reads inside it');
      assert.equal(await page.locator(css('#tree > tree-node[data-f="ip"] > tree-label')).evaluate((e) => getComputedStyle(e, '::before').content), 'none');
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
