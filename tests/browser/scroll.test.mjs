// A row brought into view stays wholly in view, below the sticky toolbar,
// once the tree has settled: after a permalink opened afresh, a header
// value, a search hit, an expert item and the arrow keys. Folds are laid
// out only when they come near the view, so rows that come in grow and
// push the selected one on; the checks wait for that, then look again.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-scroll-'));
const rows = Object.fromEntries(allRows().all.map((r) => [r.name, r]));
const PAGES = ['pfcp-session-establishment-request', 'ngap-downlink-nas-registration-accept', 'http2-large-json', 'ngap-malformed'];
const files = {};
let browser;

before(async () => {
  for (const name of PAGES) files[name] = renderRow(rows[name], tmp).html;
  browser = await launch({ viewport: { width: 1400, height: 600 } });
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

async function withPage(file, fn) {
  const { page, log } = await open(browser.context, file);
  try {
    await fn(page);
    assert.deepEqual(log.errors, [], 'page errors');
  } finally {
    await page.close();
  }
}

// Where the selected row's label is against the part of the window the
// toolbar leaves free: "in view", or what is wrong. With wanted, only
// whether it is in view (a predicate to wait for: it runs in the page as
// a function, since the page's CSP refuses code given as a string).
function placeOfSelection(wanted) {
  const el = document.querySelector(css('#tree .sel'));
  let place = 'nothing selected';
  if (el) {
    const lab = el.tagName === 'TREE-NODE' ? el.firstElementChild : el;
    const r = lab.getBoundingClientRect();
    const top = Math.max(0, document.querySelector('.tb').getBoundingClientRect().bottom);
    const bottom = document.documentElement.clientHeight;
    place = r.top >= top - 0.5 && r.bottom <= bottom + 0.5 ? 'in view' : `row at ${r.top}..${r.bottom}, free ${top}..${bottom}`;
  }
  return wanted ? place === 'in view' : place;
}
// The row must come into view, and still be there once the tree has had
// time to lay out what the scroll brought in.
async function assertStaysInView(page, what) {
  try {
    await page.waitForFunction(placeOfSelection, true, { timeout: 3000, polling: 50 });
  } catch (e) {
    assert.fail(`${what}: ${await page.evaluate(placeOfSelection, false)} (${e.message.split('\n')[0]})`);
  }
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(placeOfSelection, false), 'in view', `${what}, a moment later`);
}

// Fragments of fields spread over the whole tree, folded or not: a click
// on a label selects it and names it in the URL.
async function fragmentsOf(file) {
  let frags;
  await withPage(file, async (page) => {
    frags = await page.evaluate(() => {
      const els = [...document.querySelectorAll(css('#tree [data-f]'))];
      return [0.3, 0.6, 0.8, 0.95, 1].map((k) => {
        const el = els[Math.min(els.length - 1, Math.floor(els.length * k))];
        (el.tagName === 'TREE-NODE' ? el.firstElementChild : el).click();
        return location.hash;
      });
    });
  });
  return frags;
}

describe('a selected row stays in view', () => {
  for (const name of PAGES) {
    test(`${name}: permalinks opened afresh`, async () => {
      for (const hash of await fragmentsOf(files[name])) {
        await withPage(files[name] + hash, async (page) => {
          await page.waitForLoadState('load');
          await assertStaysInView(page, hash);
        });
      }
    });

    test(`${name}: header values, search hits, expert items and arrow keys`, () => withPage(files[name], async (page) => {
      const links = page.locator('.ids .il');
      for (let i = 0; i < await links.count(); i++) {
        await links.nth(i).click();
        await assertStaysInView(page, `header value ${await links.nth(i).textContent()}`);
      }
      await page.fill(css('#search'), 'length');
      await page.press(css('#search'), 'Enter');
      const total = Number((await page.locator(css('#searchCount')).textContent()).match(/of (\d+)$/)?.[1] ?? 0);
      for (let i = 0; i < Math.min(total, 6); i++) {
        await page.press(css('#search'), 'Enter');
        await assertStaysInView(page, `search hit ${await page.locator(css('#searchCount')).textContent()}`);
      }
      await page.press(css('#search'), 'Escape');
      const badge = page.locator(`.ex span[aria-controls="${idOf('expertList')}"]`).first();
      if (await badge.count()) {
        await badge.click();
        const items = page.locator(css('#expertList li'));
        for (let i = 0; i < await items.count(); i++) {
          await page.click(css('#collapseAll'));
          await items.nth(i).click();
          await assertStaysInView(page, `expert item ${i}`);
        }
      }
      await page.click(css('#expandAll'));
      await page.locator(css('#tree tree-label')).first().click();
      for (const [key, times] of [['ArrowDown', 40], ['End', 1], ['ArrowUp', 25], ['Home', 1]]) {
        for (let i = 0; i < times; i++) await page.keyboard.press(key);
        await assertStaysInView(page, key);
      }
    }));
  }
});
