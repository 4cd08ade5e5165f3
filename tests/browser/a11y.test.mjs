// The page for every reader: axe-core finds no WCAG 2.1 A/AA or
// best-practice violation on any sample or test page, light or dark, as
// loaded and with the tools in use; and what a screen reader hears of the
// tree, the header's links and the copies, and where the focus goes.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { allRows } from './lib/packets.mjs';
import { pageSuite } from './lib/suite.mjs';
import { css, idOf } from './lib/dom.mjs';
import { waitUntil } from './lib/browser.mjs';
import { axeViolations, axNode } from './lib/a11y.mjs';

const rows = allRows().all;
const suite = pageSuite('a11y', rows.map((r) => r.name), { permissions: ['clipboard-read', 'clipboard-write'] });
const withPage = (name, colorScheme, fn) => suite.withPage(name, fn, { colorScheme });

// Pages whose tools are audited in use as well: an NGAP page with
// expert items, a PFCP and an HTTP/2 page with outcome classes.
const IN_USE = ['ngap-malformed', 'ngap-downlink-nas-registration-reject', 'pfcp-session-establishment-rule-failure', 'http2-problem-json'];

describe('axe-core: no violation', () => {
  for (const row of rows) {
    test(row.name, () => withPage(row.name, 'light', async (page) => {
      for (const scheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme: scheme });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, as loaded`);
      }
      if (!IN_USE.includes(row.name)) return;
      // With the tools in use: a row selected (the panel filled, the
      // byte view lit), search hits marked, the expert list open.
      await page.locator(css('#tree [role=treeitem]')).nth(1).click();
      await page.fill(css('#search'), 'len');
      await page.press(css('#search'), 'Enter');
      const badge = page.locator('.ex span[role=button]');
      if (await badge.count()) await badge.first().click();
      for (const scheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme: scheme });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, in use`);
      }
    }));
  }
});

describe('what a screen reader hears', () => {
  test('tree rows: a tree item with its level, fold and selection; the selected one with its value', () => withPage('pfcp-session-establishment-response', 'light', async (page) => {
    const tree = await axNode(page, css('#tree'));
    assert.deepEqual({ role: tree.role, name: tree.name }, { role: 'tree', name: 'Packet details' });
    const top = await axNode(page, css('#tree > tree-node[data-f="ip"] > tree-label'));
    assert.equal(top.role, 'treeitem');
    assert.match(top.name, /^Internet Protocol Version 4, Src: /);
    assert.deepEqual({ level: top.props.level, expanded: top.props.expanded }, { level: 1, expanded: false });
    await page.locator('.ids .il', { hasText: /^Request accepted/ }).click();
    const sel = await axNode(page, ':focus');
    assert.equal(sel.role, 'treeitem');
    assert.match(sel.name, /^Cause: Request accepted\(success\) \(1\)/, 'the row is read with its value');
    assert.equal(sel.props.selected, true);
    assert.ok(sel.props.level > 1);
    // Folding is announced on the row, as it happens: the parent of the
    // selected row reads open, then closed once Left folds it.
    const expanded = () => document.activeElement.getAttribute('aria-expanded');
    await page.keyboard.press('ArrowLeft');
    await waitUntil(page, 'aria-expanded="true" on the open parent of the selected row', () => document.activeElement.getAttribute('aria-expanded') === 'true', { seen: expanded });
    assert.equal((await axNode(page, ':focus')).props.expanded, true, 'the open parent is read as expanded');
    await page.keyboard.press('ArrowLeft');
    await waitUntil(page, 'aria-expanded="false" on the row Left folded', () => document.activeElement.getAttribute('aria-expanded') === 'false', { seen: expanded });
    const parent = await axNode(page, ':focus');
    assert.equal(parent.props.expanded, false);
  }));

  test('each header link says what it selects', () => withPage('ngap-uplink-nas-identity-response', 'light', async (page) => {
    const links = await page.locator('.ids .il').evaluateAll((ls) => ls.map((l) => l.getAttribute('data-f')));
    assert.ok(links.length >= 3);
    for (let i = 0; i < links.length; i++) {
      const n = await axNode(page, '.ids .il', i);
      assert.equal(n.role, 'link');
      assert.equal(n.description, `Selects ${links[i] || 'its row'} in the packet details`);
    }
  }));

  test('a link to a member of a body the page decoded names the member', () => withPage('http2-problem-data-only', 'light', async (page) => {
    const link = page.locator('.ids .pd .il', { hasText: 'USER_NOT_FOUND' });
    assert.equal(await link.getAttribute('title'), 'Selects json/cause in the packet details');
  }));

  test('every copy is announced, the same copy twice included', () => withPage('ngap-uplink-nas-identity-response', 'light', async (page) => {
    const status = await axNode(page, css('#copyStatus'));
    assert.equal(status.role, 'status');
    await page.locator(css('#tree [role=treeitem]')).nth(3).click();
    await page.evaluate(() => {
      window.__said = [];
      const s = document.getElementById(idOf('copyStatus'));
      new MutationObserver(() => window.__said.push(s.textContent)).observe(s, { childList: true, characterData: true, subtree: true });
    });
    for (let i = 0; i < 2; i++) {
      await page.click(css('#copyFilter'));
      await waitUntil(page, `the status saying "Filter copied." a ${i + 1}${i ? 'nd' : 'st'} time`, (k) => window.__said.filter((t) => t === 'Filter copied.').length === k,
        { arg: i + 1, seen: () => window.__said });
    }
    assert.deepEqual(await page.evaluate(() => window.__said.filter((t, i, a) => t !== a[i - 1])),
      ['Filter copied.', '', 'Filter copied.'], 'emptied between the two');
  }));
});

describe('the focus is never lost', () => {
  // A fold that closes over the tree's one Tab stop moves the stop to
  // itself; otherwise Tab would pass the whole tree by.
  test('after Collapse all, Tab from the toolbar reaches a visible row', () => withPage('pfcp-session-establishment-request', 'light', async (page) => {
    await page.locator(css('#tree [data-f="pfcp.f_teid.teid"]')).first().click();
    await page.click(css('#collapseAll'));
    // The toolbar's last control, then the tree.
    await page.focus(css('#compactView'));
    await page.keyboard.press('Tab');
    assert.deepEqual(await page.evaluate(() => ({ role: document.activeElement.getAttribute('role'), visible: document.activeElement.checkVisibility() })),
      { role: 'treeitem', visible: true });
  }));

  test('a copy through the text-area fallback leaves the focus on its button', () => withPage('ngap-uplink-nas-identity-response', 'light', async (page) => {
    await page.evaluate(() => { Object.defineProperty(navigator, 'clipboard', { value: undefined }); });
    await page.locator(css('#tree [role=treeitem]')).nth(3).click();
    await page.focus(css('#copyFilter'));
    await page.keyboard.press('Enter');
    await waitUntil(page, 'the status saying what was copied', () => document.getElementById(idOf('copyStatus')).textContent !== '');
    assert.equal(await page.evaluate(() => document.activeElement.id), await page.evaluate(() => idOf('copyFilter')));
  }));

  test('Enter in the search field selects the next hit and keeps the focus there', () => withPage('ngap-uplink-nas-identity-response', 'light', async (page) => {
    await page.fill(css('#search'), 'ngap');
    await page.press(css('#search'), 'Enter');
    await page.press(css('#search'), 'Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), await page.evaluate(() => idOf('search')));
    assert.notEqual(await page.evaluate(() => document.querySelector(css('#tree .sel'))), null);
  }));
});
