#!/usr/bin/env node
// Index page benchmark: prints figures, asserts nothing.
//
// On a generated index of N pages (default 20,000: UEs of 30 pages, one
// failure in 97, tests/browser/lib/index_fixture.mjs's largeIndex) put into
// the shell this tree builds, it measures in Chromium, median of R runs:
//   - ready: from navigation until the page's script reports ready
//     (target <= 2000 ms);
//   - choose: from a click on a group until its ladder is drawn, and from
//     a click on a row until the frame has been given its page (targets
//     <= 100 ms: "immediate");
//   - a search over every page by a SUPI, until the groups are filtered;
//   - scrolling the largest ladder (every page one UE's) to its end: the
//     longest frame while it scrolls.
//
//   node bench/index_page_bench.mjs [--pages N] [--runs R]
// Needs the built shell (PKT2HTML_INDEX_SHELL, default
// build/index/page/index.html), /usr/bin/chromium and playwright-core.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../tests/browser/lib/browser.mjs';
import { largeIndex, writeIndexDir } from '../tests/browser/lib/index_fixture.mjs';

const arg = (name, d) => { const i = process.argv.indexOf(name); return i > 0 ? Number(process.argv[i + 1]) : d; };
const pages = arg('--pages', 20000);
const runs = arg('--runs', 5);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-index-bench-'));
const index = largeIndex(pages);
const file = writeIndexDir(path.join(tmp, 'many'), index);
const one = largeIndex(pages);
for (const p of one.pages) { p.ue = 'ue1'; p.session = null; }
one.ues = [{ ...one.ues[0], id: 'ue1', sessions: [] }];
one.sessions = [];
const oneFile = writeIndexDir(path.join(tmp, 'one'), one);
const bytes = fs.statSync(file).size;

const browser = await launch();
const figures = { ready: [], group: [], row: [], search: [], scroll: [] };
try {
  for (let r = 0; r < runs; r++) {
    const page = await browser.context.newPage();
    const t0 = Date.now();
    await page.goto(`file://${file}`);
    await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 30000, polling: 5 });
    figures.ready.push(Date.now() - t0);
    // In the page's own clock: the click's handler through to the frame's
    // new src, measured by the script around a synthetic click.
    figures.group.push(await page.evaluate(() => {
      const t = performance.now();
      document.querySelectorAll('#groups [role=option]')[5].click();
      document.querySelector('#rows [role=option]').getBoundingClientRect();
      return performance.now() - t;
    }));
    figures.row.push(await page.evaluate(() => {
      const t = performance.now();
      document.querySelectorAll('#rows [role=option]')[3].click();
      const ok = document.getElementById('viewer').getAttribute('src');
      document.querySelector('#rows [role=option]').getBoundingClientRect();
      return ok ? performance.now() - t : NaN;
    }));
    figures.search.push(await page.evaluate(() => {
      const s = document.getElementById('search');
      s.value = 'imsi-001010000000555';
      const t = performance.now();
      s.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      document.querySelector('#groups').getBoundingClientRect();
      return performance.now() - t;
    }));
    await page.close();
    const big = await browser.context.newPage();
    await big.goto(`file://${oneFile}`);
    await big.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 30000 });
    figures.scroll.push(await big.evaluate(() => new Promise((done) => {
      const box = document.getElementById('rows');
      let worst = 0, last = performance.now(), steps = 0;
      function step() {
        const now = performance.now();
        worst = Math.max(worst, now - last);
        last = now;
        box.scrollTop += box.scrollHeight / 60;
        if (++steps < 60) requestAnimationFrame(step); else done(worst);
      }
      requestAnimationFrame(step);
    })));
    await big.close();
  }
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}

const ms = (x) => `${x.toFixed(1)} ms`;
console.log(`index page, ${pages} pages (${(bytes / 1e6).toFixed(1)} MB index.html), median of ${runs} runs`);
console.log(`  ready                     ${ms(median(figures.ready))}   (target <= 2000 ms)`);
console.log(`  choose a group (ladder)   ${ms(median(figures.group))}   (target <= 100 ms)`);
console.log(`  choose a row (frame src)  ${ms(median(figures.row))}   (target <= 100 ms)`);
console.log(`  search all pages by SUPI  ${ms(median(figures.search))}`);
console.log(`  scroll a ${pages}-row ladder: longest frame ${ms(median(figures.scroll))}   (target <= 50 ms)`);
