// Right-to-left overrides at the end of packet text: every such text is
// an isolate of its own wherever the page shows it, so the override stops
// at its end and the rest of the line reads in order. Checked on the
// rendered layout (where the characters land) and on the computed style
// of every element that holds packet text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, readRows, hostileFile, samplesFile } from './lib/pipeline.mjs';
import { launch, open } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-bidi-'));
const rows = Object.fromEntries([...readRows(samplesFile), ...readRows(hostileFile)].map((r) => [r.name, r]));
const NAMES = ['http2-rlo-identifiers', 'http2-duplicate-keys', 'http2-multipart-data-only', 'ngap-malformed'];
const files = {};
let browser;

before(async () => {
  for (const name of NAMES) files[name] = renderRow(rows[name], tmp).html;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// For each element the selector finds whose text ends in U+202E: the
// screen x of the first and last character of the text after it in its
// line's container, and the right edge of the element itself.
const textAfter = (page, selector, container) => page.evaluate(([selector, container]) => {
  const x = (node, i) => {
    const r = document.createRange();
    r.setStart(node, i); r.setEnd(node, i + 1);
    return r.getBoundingClientRect().left;
  };
  return [...document.querySelectorAll(selector)].filter((e) => e.textContent.endsWith('\u202e')).map((e) => {
    const box = e.closest(container);
    const walk = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
    const texts = [];
    let past = false;
    for (let t = walk.nextNode(); t; t = walk.nextNode()) {
      if (past && t.length > 1) texts.push(t);
      if (!past && e.contains(t) && t.nodeValue.endsWith('\u202e')) past = true;
    }
    return {
      text: e.textContent,
      right: e.getBoundingClientRect().right,
      // Each following text: its first character left of its last, and
      // its start right of the override's element.
      next: texts.map((t) => ({ s: t.nodeValue, first: x(t, 0), last: x(t, t.length - 1) })),
    };
  });
}, [selector, container]);

function assertInOrder(found, what) {
  assert.ok(found.length > 0, `${what}: a value ending in U+202E`);
  for (const f of found) {
    assert.ok(f.next.length > 0, `${what}: text follows ${JSON.stringify(f.text)}`);
    for (const n of f.next) {
      assert.ok(n.first < n.last, `${what}: ${JSON.stringify(n.s)} reads left to right (${n.first}, ${n.last})`);
      assert.ok(n.first >= f.right - 1, `${what}: ${JSON.stringify(n.s)} comes after ${JSON.stringify(f.text)} (${n.first} < ${f.right})`);
    }
  }
}

test('header identifiers: an override ending the problem cause or title leaves the rest of the line in order', async () => {
  const { page } = await open(browser.context, files['http2-rlo-identifiers']);
  try {
    const ids = await page.evaluate(() => [...document.querySelectorAll('.ids dd')].map((d) => d.textContent));
    assert.ok(ids.includes('cause USER_NOT_FOUND\u202e, title Not Found\u202e, status 404'), JSON.stringify(ids));
    assertInOrder(await textAfter(page, '.ids .il', 'dd'), 'identifiers');
  } finally {
    await page.close();
  }
});

test('a JSON body the page decoded: the problem details it adds to the header and the member labels', async () => {
  const { page } = await open(browser.context, files['http2-duplicate-keys']);
  try {
    assert.equal(await page.locator('.ids .pd dd').textContent(), 'title T\u202e, status 500, cause C');
    assertInOrder(await textAfter(page, '.ids .il', 'dd'), 'problem details');
    // "k<RLO>: "v"": the key is its own isolate, the colon and value follow.
    assertInOrder(await textAfter(page, css('#tree .jn bdi'), '.jn'), 'JSON member');
  } finally {
    await page.close();
  }
});

// Every element that holds packet text, on pages that have each kind: its
// computed unicode-bidi.
const PACKET_TEXT = [
  ['http2-rlo-identifiers', '.ids .il'],
  ['http2-rlo-identifiers', css('#tree tree-label, #tree div')],
  ['http2-duplicate-keys', css('#tree .jn bdi')],
  ['http2-multipart-data-only', css('#tree tree-node.jv bdi')],
  ['ngap-malformed', '.bn bdi'],
  ['ngap-malformed', css('#expertList li > span')],
  ['ngap-malformed', css('#selectedLabel, #selectedFilterName, #selectedValue, #selectedFilter')],
];
test('every element holding packet text is a bidirectional isolate', async () => {
  for (const [name, selector] of PACKET_TEXT) {
    const { page } = await open(browser.context, files[name]);
    try {
      await page.locator(css('#tree tree-label, #tree div')).first().click();
      const styles = await page.evaluate((s) => [...document.querySelectorAll(s)].map((e) => getComputedStyle(e).unicodeBidi), selector);
      assert.ok(styles.length > 0, `${name}: ${selector} present`);
      assert.deepEqual([...new Set(styles)], ['isolate'], `${name}: ${selector}`);
    } finally {
      await page.close();
    }
  }
});
