// Packets whose text is built to break HTML: </script> and <img onerror>
// in HTTP/2 header values, the path and JSON strings, javascript: URLs,
// both quote kinds, markup in a PFCP network instance, a right-to-left
// override. In the browser nothing of it may run or become markup, however
// the page is used, and the text must still be shown as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, readRows, hostileFile, transform, repoRoot } from './lib/pipeline.mjs';
import { launch, open, bytePoint, waitUntil } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-hostile-'));
const hostile = readRows(hostileFile).filter((r) => r.name.includes('hostile'));
const files = {};
let browser;

before(async () => {
  for (const row of hostile) files[row.name] = renderRow(row, tmp).html;
  // The samples carry no raw RLO in a label (tshark escapes it there), so
  // the hand-written PDML supplies one.
  files.synthetic = path.join(tmp, 'synthetic.html');
  transform(path.join(repoRoot, 'tests/fixtures/pdml/synthetic.pdml'), files.synthetic);
  browser = await launch();
  // Every call that opens a dialog is replaced by a recorder before the
  // page's own script runs, so packet text that got to run code leaves its
  // mark in window.__pwned even though no dialog ever shows.
  await browser.context.addInitScript(() => {
    window.__pwned = [];
    for (const name of ['alert', 'confirm', 'prompt', 'print']) {
      window[name] = (...args) => { window.__pwned.push(`${name}(${args.map(String).join(', ')})`); };
    }
  });
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Shape of the page outside the tree, and every element that could run
// code or load something.
const census = (page) => page.evaluate(() => ({
  title: document.title,
  skeleton: [...document.querySelectorAll(css('body *:not(#tree *):not(#byteView *)'))].map((e) => e.tagName + (e.id ? '#' + e.id : '')).join(' '),
  dangerous: [...document.querySelectorAll('script, img, iframe, object, embed, svg, math, a, form, link, base, meta[http-equiv="refresh"], [src], [href], [style]')]
    .map((e) => [e.tagName, ...[...e.attributes].map((a) => a.name)].join(' ')),
  handlers: [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes].filter((a) => /^on/i.test(a.name)).map((a) => a.name)),
  pwned: [...window.__pwned],
}));

for (const row of hostile) {
  test(`${row.name}: nothing runs or turns into markup, however the page is used`, async () => {
    const { page, log } = await open(browser.context, files[row.name]);
    try {
      const start = await census(page);
      assert.deepEqual(start.pwned, [], 'nothing ran while the page loaded');
      assert.deepEqual(start.dangerous, ['SCRIPT'], 'the page script only');
      assert.deepEqual(start.handlers, []);
      // Use the page: open everything, search the hostile words and step
      // through the hits, copy filters, click bytes, select every field.
      await page.click(css('#expandAll'));
      for (const q of ['script', 'img', 'javascript', 'network instance', '\u202e']) {
        await page.fill(css('#search'), q);
        await waitUntil(page, 'the search saying what it found', () => document.getElementById(idOf('searchCount')).textContent !== '');
        for (let i = 0; i < 4; i++) await page.press(css('#search'), 'Enter');
        await page.evaluate(() => { document.getElementById(idOf('copyFilter')).click(); document.getElementById(idOf('copyValue')).click(); });
      }
      const count = await page.evaluate(() => document.querySelectorAll(css('#tree tree-label, #tree div')).length);
      await page.evaluate(async () => {
        for (const l of document.querySelectorAll(css('#tree tree-label, #tree div'))) l.click();
      });
      for (const i of [0, 70, 120, 200]) {
        const pt = await bytePoint(page, i);
        if (pt) await page.mouse.click(pt.x, pt.y);
      }
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      const end = await census(page);
      assert.deepEqual(end, start, 'page shape and dangerous elements unchanged');
      assert.equal(await page.evaluate(() => document.querySelectorAll(css('#tree tree-label, #tree div')).length), count);
      assert.deepEqual(log.dialogs, [], 'no dialog opened');
      assert.deepEqual(log.errors, []);
      assert.deepEqual(log.requests, []);
      assert.deepEqual(await log.csp(), []);
      assert.deepEqual(log.console.filter((m) => /^(error|warning)/.test(m)), []);

      // The hostile text is on the page, as text.
      const text = await page.evaluate(() => document.getElementById(idOf('tree')).textContent);
      if (row.name.startsWith('http2')) {
        for (const s of ['</script><script>alert(1)</script>', '<img src=x onerror=alert(1)>', 'javascript:alert(1)', '\u202e']) {
          assert.ok(text.includes(s), `shows ${JSON.stringify(s)}`);
        }
        assert.match(await page.locator('h1').textContent(), /<\/script><script>alert\(1\)<\/script>/);
      } else {
        assert.ok(text.includes('Network Instance: <script>alert(1)</script>'));
      }
    } finally {
      await page.close();
    }
  });
}

test('a right-to-left override stays inside its own label and value', async () => {
  const { page } = await open(browser.context, files.synthetic);
  try {
    const rlo = page.locator(css('#tree div[data-f="demo.rlo"]'));
    assert.equal(await rlo.evaluate((l) => l.firstChild.nodeName), 'BDI', 'label text with bidi controls is isolated');
    assert.equal(await rlo.evaluate((l) => getComputedStyle(l).unicodeBidi), 'isolate');
    // The "cut short / not in frame" marks and the next line still read
    // left to right: the next label's first letter is left of its last.
    const order = await page.evaluate(() => {
      const t = document.querySelector(css('#tree div[data-f="demo.after_rlo"]')).firstChild;
      const r = document.createRange();
      r.setStart(t, 0); r.setEnd(t, 1);
      const first = r.getBoundingClientRect().left;
      r.setStart(t, t.length - 1); r.setEnd(t, t.length);
      return [first, r.getBoundingClientRect().left];
    });
    assert.ok(order[0] < order[1], `following label reads left to right (${order})`);
    await rlo.click();
    assert.equal(await page.locator(css('#selectedValue')).textContent(), 'abc\u202etxt.exe');
    assert.equal(await page.locator(css('#selectedValue')).evaluate((e) => getComputedStyle(e).unicodeBidi), 'isolate');
    const [code, button] = await Promise.all([page.locator(css('#selectedValue')).boundingBox(), page.locator(css('#copyValue')).boundingBox()]);
    assert.ok(code.x < button.x, 'copy button stays after the value');
  } finally {
    await page.close();
  }
});
