// The page at ordinary window widths: the tree and the byte view side by
// side down to 800 px, the byte view's rows whole where the window has room
// for them; stacked below that, the byte view a sheet shown once something
// is selected, kept on screen, its field's name above its bytes; hex rows
// scroll rather than being cut; the toolbar wraps rather than widening the
// page; a phone-width header leaves the tree most of the screen; deep labels
// keep their width; a row pressed right after it is scrolled to is the row
// selected.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { open } from './lib/browser.mjs';
import { pageSuite } from './lib/suite.mjs';
import { css, idOf } from './lib/dom.mjs';

const suite = pageSuite('layout', ['ngap-downlink-nas-registration-accept', 'pfcp-session-establishment-request']);
// The page of row `name` in a window `width` pixels wide.
const withPage = (name, width, fn) => suite.withPage(name, fn, { viewport: { width, height: 800 } });

// Boxes of the parts that matter, and whether the byte view scrolls sideways.
const measure = (page) => page.evaluate(() => {
  const box = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
  const hx = document.getElementById(idOf('byteView'));
  return {
    pageWidth: document.documentElement.scrollWidth,
    tree: box('.tp'), side: box('.sd'), toolbar: box('.tb'),
    hexOverflow: getComputedStyle(hx).overflowX,
  };
});

describe('window widths', () => {
  for (const width of [1400, 1100, 900, 800]) {
    test(`${width} px: tree and byte view side by side, within the window`, () => withPage('pfcp-session-establishment-request', width, async (page) => {
      const m = await measure(page);
      assert.equal(m.pageWidth, width, 'the page is no wider than the window');
      assert.ok(m.side.left >= m.tree.right - 1, `byte view beside the tree (${m.side.left} against ${m.tree.right})`);
      assert.ok(m.side.top < 400, `byte view starts at ${m.side.top}, beside the tree's top`);
      // Where the byte view's rows take the room, the tree keeps its minimum.
      assert.ok(m.tree.width >= (width >= 1100 ? 300 : 250), `tree ${m.tree.width} px wide`);
    }));
  }

  for (const width of [400, 600]) {
    test(`${width} px: stacked, the byte view stays on screen and its rows scroll instead of being cut`, () => withPage('pfcp-session-establishment-request', width, async (page) => {
      await page.locator(css('#tree [data-f="pfcp.msg_type"]')).first().click();
      let m = await measure(page);
      assert.equal(m.pageWidth, width, 'the page (and its toolbar) is no wider than the window');
      assert.ok(m.toolbar.right <= width, 'the toolbar wraps');
      // The row's text (offset, 16 bytes as hex, 16 characters) must all
      // be reachable: either shown or within the byte view's scroll.
      assert.ok(m.hexOverflow === 'auto' || m.hexOverflow === 'scroll', `byte view overflow-x ${m.hexOverflow}`);
      const last = await page.evaluate(() => {
        const hx = document.getElementById(idOf('byteView'));
        hx.scrollLeft = hx.scrollWidth;
        const row = hx.querySelector('.r:not(.lh)');
        const r = document.createRange();
        r.setStart(row.lastChild.nodeType === 3 ? row.lastChild : row.lastChild.firstChild, 0);
        const b = r.getBoundingClientRect(), h = hx.getBoundingClientRect();
        return { right: b.right, paneRight: h.right };
      });
      assert.ok(last.right <= last.paneRight + 1, 'scrolled right, the text column shows');
      // Half way down the tree, the byte view is still on screen.
      await page.click(css('#expandAll'));
      await page.locator(css('#tree div[data-f="pfcp.seid"]')).first().click();
      await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight / 2));
      m = await measure(page);
      assert.ok(m.side.top < 800 && m.side.bottom <= 801, `byte view on screen at ${m.side.top}..${m.side.bottom}`);
    }));
  }

  test('1000 px: the byte view as wide as its rows, the text column whole beside the tree', () => withPage('pfcp-session-establishment-request', 1000, async (page) => {
    // The window was made 1000 px wide after the page loaded: the split
    // follows it once the resize is handled.
    await page.waitForFunction(() => {
      const hx = document.getElementById(idOf('byteView'));
      return hx.scrollWidth <= hx.clientWidth;
    }, null, { timeout: 2000 }).catch(() => {});
    const m = await page.evaluate(() => {
      const hx = document.getElementById(idOf('byteView'));
      return { scroll: hx.scrollWidth, client: hx.clientWidth, tree: document.querySelector('.tp').getBoundingClientRect().width };
    });
    assert.ok(m.scroll <= m.client, `rows ${m.scroll} px in a byte view ${m.client} px wide`);
    assert.ok(m.tree >= 260, `tree ${m.tree} px wide`);
  }));

  test('420 px: the tree has most of the first screen; the sheet shows once a field is selected, its name above its bytes', () => withPage('pfcp-session-establishment-request', 420, async (page) => {
    const state = () => page.evaluate(() => {
      const sd = document.querySelector('.sd'), b = sd.getBoundingClientRect();
      return { shown: getComputedStyle(sd).display !== 'none', sideTop: b.top, treeTop: document.querySelector('.tp').getBoundingClientRect().top };
    });
    const before = await state();
    assert.equal(before.shown, false, 'no sheet before anything is selected');
    assert.ok(before.treeTop < 300, `the tree starts ${before.treeTop} px down an 800 px screen`);
    await page.locator(css('#tree [data-f="pfcp.msg_type"]')).first().click();
    const after = await state();
    assert.equal(after.shown, true, 'the sheet shows once a field is selected');
    // Scrolled down to the last bytes, the sheet still shows which field it is.
    const name = await page.evaluate(() => {
      const sd = document.querySelector('.sd');
      sd.scrollTop = sd.scrollHeight;
      const b = sd.getBoundingClientRect(), l = document.getElementById(idOf('selectedLabel')).getBoundingClientRect();
      return { scrolled: sd.scrollTop, top: l.top, bottom: l.bottom, sheetTop: b.top };
    });
    assert.ok(name.scrolled > 0, 'the sheet scrolls');
    assert.ok(name.top >= name.sheetTop - 1 && name.bottom > name.sheetTop, `the field's name at ${name.top}, the sheet from ${name.sheetTop}`);
  }));

  test('deep labels keep most of their line: the indent narrows past the first levels', () => withPage('ngap-downlink-nas-registration-accept', 1100, async (page) => {
    await page.click(css('#expandAll'));
    const deepest = await page.evaluate(() => {
      let best = null, depth = -1;
      for (const el of document.querySelectorAll(css('#tree div[data-f]'))) {
        let d = 0;
        for (let a = el.parentElement; a && a.id !== 't'; a = a.parentElement) if (a.tagName === 'TREE-NODE') d++;
        if (d > depth) { depth = d; best = el; }
      }
      const tree = document.querySelector('.tp').getBoundingClientRect();
      return { depth, indent: best.getBoundingClientRect().left - tree.left, width: tree.width };
    });
    assert.ok(deepest.depth >= 12, `a tree ${deepest.depth} levels deep`);
    assert.ok(deepest.indent < deepest.width * 0.4, `level ${deepest.depth} indented ${deepest.indent} px of ${deepest.width}`);
  }));
});

describe('the split between tree and byte view', () => {
  test('dragging or the arrow keys resize the byte view, and the page remembers it for the session', async () => {
    const { page, log } = await open(suite.browser.context, suite.files['pfcp-session-establishment-request']);
    try {
      await page.setViewportSize({ width: 1200, height: 800 });
      const width = () => page.evaluate(() => Math.round(document.querySelector('.sd').getBoundingClientRect().width));
      const before = await width();
      const h = await page.locator('.sz').boundingBox();
      await page.mouse.move(h.x + h.width / 2, h.y + 100);
      await page.mouse.down();
      await page.mouse.move(h.x + h.width / 2 - 150, h.y + 100, { steps: 5 });
      await page.mouse.up();
      const dragged = await width();
      assert.ok(Math.abs(dragged - (before + 150)) <= 8, `dragged 150 px left: ${before} -> ${dragged}`);
      await page.locator('.sz').focus();
      await page.keyboard.press('ArrowRight');
      const keyed = await width();
      assert.ok(keyed < dragged, `ArrowRight narrows the byte view: ${dragged} -> ${keyed}`);
      // Far past either end, both sides keep room.
      await page.mouse.move(h.x, h.y + 100);
      await page.mouse.down();
      await page.mouse.move(10, h.y + 100, { steps: 3 });
      await page.mouse.up();
      assert.ok((await page.evaluate(() => document.querySelector('.tp').getBoundingClientRect().width)) >= 250, 'the tree keeps room');
      const kept = await width();
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.ready);
      assert.equal(await width(), kept, 'the width is kept on reload');
      assert.equal(await page.evaluate(() => document.querySelectorAll('[style]').length), 0, 'no style attribute');
      assert.deepEqual(log.errors, [], 'page errors');
    } finally {
      await page.close();
    }
  });
});

describe('rows stay under the pointer', () => {
  // A reader scrolls to a row and presses it; the button comes up a tenth
  // of a second later. Had the rows above it still been growing into
  // place (lazily laid out folds), the release would select whatever had
  // moved in under the pointer.
  test('the last row, pressed as it is scrolled to, is the row selected', () => withPage('pfcp-session-establishment-request', 1400, async (page) => {
    const last = page.locator(css('#tree tree-label:visible, #tree div[data-f]:visible')).last();
    assert.equal(await last.textContent(), 'PDN Type : IPv4');
    await last.click({ delay: 100 });
    assert.equal(await page.locator(css('#tree .sel > tree-label, #tree div.sel')).textContent(), 'PDN Type : IPv4');
  }));
});
