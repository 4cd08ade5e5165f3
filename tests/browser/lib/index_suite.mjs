// The set-up the index page's test files share: one Chromium for the
// file, index directories made from lib/index_fixture.mjs, and a page per
// test that must log no script error and break no rule of the index's
// Content-Security-Policy.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, open } from './browser.mjs';
import { writeIndexDir } from './index_fixture.mjs';

// init: a script every page runs first (context.addInitScript).
export function indexSuite(tag, { init } = {}) {
  const suite = { tmp: fs.mkdtempSync(path.join(os.tmpdir(), `pkt2html-${tag}-`)), browser: null, n: 0 };
  before(async () => {
    suite.browser = await launch();
    if (init) await suite.browser.context.addInitScript(init);
  });
  after(async () => {
    await suite.browser?.close();
    fs.rmSync(suite.tmp, { recursive: true, force: true });
  });
  // Writes `index` into a directory of its own and returns its index.html.
  suite.write = (index) => writeIndexDir(path.join(suite.tmp, `d${++suite.n}`), index);
  // Opens index.html (file), runs fn(page, dir), then checks the log.
  suite.withIndex = async (file, fn, { colorScheme, viewport } = {}) => {
    const { page, log } = await open(suite.browser.context, file);
    try {
      if (viewport) await page.setViewportSize(viewport);
      if (colorScheme) await page.emulateMedia({ colorScheme });
      await fn(page, path.dirname(file), log);
      assert.deepEqual(log.errors, [], 'page errors');
      assert.deepEqual(await log.csp(), [], 'CSP violations');
      assert.deepEqual(log.requests, [], 'requests beyond file:');
    } finally {
      await page.close();
    }
  };
  return suite;
}

// What a list box shows: each drawn option's visible text (its parts
// joined by "|", words for screen readers left out), in order, the current
// one marked "* ".
export function options(page, id) {
  return page.evaluate((id) => [...document.querySelectorAll(`#${id} [role=option]`)]
    .sort((a, b) => a.dataset.i - b.dataset.i)
    .map((o) => {
      const c = o.cloneNode(true);
      c.querySelectorAll('.sr').forEach((s) => s.remove());
      const parts = [...c.children].map((e) => e.textContent.replace(/\s+/g, ' ').trim()).filter(Boolean);
      return (o.getAttribute('aria-selected') === 'true' ? '* ' : '') + parts.join('|');
    }), id);
}
// The frame's src as the page set it, relative to the index's directory.
export function frameSrc(page, dir) {
  return page.evaluate((base) => {
    const f = document.getElementById('viewer');
    return f.hasAttribute('src') ? f.src.replace(base, '') : null;
  }, `file://${dir}/`);
}
// Waits, naming what for, until the frame has loaded the page file
// `file`, and returns that frame.
export async function frameShows(page, file) {
  for (const end = Date.now() + 5000; Date.now() < end; await page.waitForTimeout(50)) {
    const frame = page.frames().find((f) => f !== page.mainFrame() && f.url().includes(file));
    if (frame && await frame.evaluate(() => document.readyState === 'complete').catch(() => false)) return frame;
  }
  throw new Error(`the frame never showed ${file}`);
}
