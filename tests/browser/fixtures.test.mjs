// The saved PDML of every tshark version (tests/fixtures/pdml) rendered with
// this tree's stylesheet and opened in Chromium: each page loads clean (no
// page or console error, no network request, no CSP violation), survives
// fields being selected all over the tree, and shows its tree and a byte
// view that is the captured frame. Where the fixture has its frame file and
// the stylesheet reads it, no byte is unknown.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { requireStylesheet } from './lib/pipeline.mjs';
import { launch, open, byteView } from './lib/browser.mjs';
import { css } from './lib/dom.mjs';
import { fixtures, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const stylesheet = requireStylesheet();
// A stylesheet that takes the frame file shows every byte of the frame.
const readsFrameFile = /<xsl:param\s+name="frame-file"/.test(fs.readFileSync(stylesheet, 'utf8'));
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-fixtures-'));
let browser;

before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// The bytes of the record tshark read, from the fixture's frame file; null
// for hand-written PDML, which has none.
function frameBytes(fx) {
  if (fx.frame) {
    const m = /<frame [^>]*>([0-9a-f]*)<\/frame>/.exec(fs.readFileSync(fx.frame, 'ascii'));
    assert.ok(m, `${fx.frame}: frame element`);
    return Buffer.from(m[1], 'hex');
  }
  return null;
}

function render(fx) {
  const html = path.join(tmp, `${fx.version ?? 'hand'}-${fx.name}.html`);
  fs.writeFileSync(html, execFileSync('xsltproc', xsltprocArgs(stylesheet, fx), { maxBuffer: 64 << 20 }));
  return html;
}

for (const fx of fixtures()) {
  test(`${fx.id}: loads clean, tree and byte view shown, fields selectable`, async () => {
    const { page, log } = await open(browser.context, render(fx));
    try {
      assert.ok((await page.locator('h1').textContent()).trim().length > 0, 'a heading');
      const noPacket = (await page.locator(css('#tree')).count()) === 0;
      if (noPacket) {
        assert.match(await page.locator('.nm').textContent(), /matched nothing/);
      } else {
        assert.ok(await page.locator(css('#tree > *')).count() > 0, 'decode tree');
        // Select fields and protocols all over the tree: the script has to
        // cope with whatever shape this tshark gave it. Up to 200 labels,
        // evenly spread (the large JSON body has thousands, and each click
        // redraws the highlight).
        const labels = await page.evaluate(() => {
          const all = document.querySelectorAll(css('#tree tree-label, #tree div'));
          const step = Math.ceil(all.length / 200);
          for (let i = 0; i < all.length; i += step) all[i].click();
          return all.length;
        });
        assert.ok(labels > 10, `${labels} labels`);

        const shown = (await byteView(page)).rows.flat();
        assert.ok(shown.length > 0, 'byte view');
        const unknown = shown.filter((h) => h === '??').length;
        const frame = frameBytes(fx);
        if (frame) {
          assert.equal(shown.length, frame.length, 'one cell per frame byte');
          const wrong = shown.map((h, i) => (h === '??' || parseInt(h, 16) === frame[i] ? null : i)).filter((i) => i !== null);
          assert.deepEqual(wrong, [], 'bytes that differ from the frame');
        }
        // Without a frame file the page rebuilds the bytes from the fields,
        // which leaves unknown only what no visible field accounts for (the
        // cut-short part of a malformed packet).
        if ((fx.frame && readsFrameFile) || (fx.version && fx.name !== 'ngap-malformed')) assert.equal(unknown, 0, 'unknown bytes');
      }
      assert.deepEqual(log.errors, [], 'page errors');
      assert.deepEqual(log.console.filter((m) => /^(error|warning)/.test(m)), [], 'console errors');
      assert.deepEqual(log.requests, [], 'network requests');
      assert.deepEqual(await log.csp(), [], 'CSP violations');
      assert.deepEqual(log.dialogs, []);
    } finally {
      await page.close();
    }
  });
}
