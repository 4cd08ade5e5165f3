// The index page from the keyboard: the ladder's rows stepped through with
// the arrows, Page Up and Down, Home and End, each shown as it becomes
// current; Enter goes on (group -> ladder -> page); p goes to a row's
// partner; the current row's focus ring shows only while the list has
// the focus.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { smallIndex, largeIndex } from './lib/index_fixture.mjs';
import { indexSuite, frameSrc, frameShows } from './lib/index_suite.mjs';

const suite = indexSuite('index-keyboard');
let small;
let large;

const current = (page, id) => page.evaluate((id) => {
  const box = document.getElementById(id);
  const cur = box.querySelector('[aria-selected=true]');
  return cur && box.getAttribute('aria-activedescendant') === cur.id ? Number(cur.dataset.i) : null;
}, id);

test('the arrows, Home and End step through the rows, each shown beside', () => suite.withIndex(small ??= suite.write(smallIndex()), async (page, dir) => {
  await page.focus('#rows');
  assert.equal(await current(page, 'rows'), null, 'no row before a key');
  const steps = [
    ['ArrowDown', 0, 'pages/p005.html#ngap.main@5'],
    ['ArrowDown', 1, 'pages/p006.html#http2.main@6'],
    ['End', 3, 'pages/p008.html#ngap.main@8'],
    ['ArrowDown', 3, 'pages/p008.html#ngap.main@8'],
    ['ArrowUp', 2, 'pages/p007.html#http2.main@7'],
    ['Home', 0, 'pages/p005.html#ngap.main@5'],
    ['ArrowUp', 0, 'pages/p005.html#ngap.main@5'],
  ];
  for (const [key, row, src] of steps) {
    await page.keyboard.press(key);
    assert.equal(await current(page, 'rows'), row, `${key}: row`);
    assert.equal(await frameSrc(page, dir), src, `${key}: page`);
  }
  // p: to the partner and back.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('p');
  assert.equal(await current(page, 'rows'), 2, 'p on the request: its response');
  await page.keyboard.press('p');
  assert.equal(await current(page, 'rows'), 1, 'p on the response: its request');
  // Enter: into the page.
  await frameShows(page, 'pages/p006.html');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'viewer');
}));

test('Enter goes from a group to its ladder, and from a failure to its row', () => suite.withIndex(small ??= suite.write(smallIndex()), async (page, dir) => {
  await page.focus('#groups');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.textContent('#ladderHead'), 'Ladder: imsi-001010000000001');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'rows');
  await page.focus('#failures');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.textContent('#ladderHead'), 'Ladder: imsi-001010000000002');
  assert.equal(await current(page, 'rows'), 3);
  assert.equal(await frameSrc(page, dir), 'pages/p008.html#ngap.main@8');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'rows');
}));

test('the current row has a visible focus ring while its list has the focus, and only then', () => suite.withIndex(small ??= suite.write(smallIndex()), async (page) => {
  const ring = () => page.evaluate(() => {
    const s = getComputedStyle(document.querySelector('#rows [aria-selected=true]'));
    return `${s.outlineStyle} ${s.outlineWidth}`;
  });
  await page.focus('#rows');
  await page.keyboard.press('ArrowDown');
  assert.equal(await ring(), 'solid 2px');
  await page.focus('#search');
  assert.match(await ring(), /^none /);
}));

// 20,000 rows: only those near the view are drawn, and End reaches the
// last, drawn and current.
test('a ladder of 20,000 rows draws only what is near the view', () => suite.withIndex(large ??= suite.write(oneUe(largeIndex(20000))), async (page) => {
  const drawn = () => page.locator('#rows [role=option]').count();
  assert.ok(await drawn() < 80, `${await drawn()} rows drawn`);
  await page.focus('#rows');
  await page.keyboard.press('End');
  assert.equal(await current(page, 'rows'), 19999);
  assert.equal(await page.getAttribute('#row-19999', 'aria-posinset'), '20000');
  assert.equal(await page.getAttribute('#row-19999', 'aria-setsize'), '20000');
  assert.ok(await drawn() < 80, `${await drawn()} rows drawn at the end`);
  await page.keyboard.press('PageUp');
  const up = await current(page, 'rows');
  assert.ok(up < 19999 && up > 19960, `Page Up went to ${up}`);
}));

// All pages one UE's, so that its ladder has every row.
function oneUe(index) {
  for (const p of index.pages) { p.ue = 'ue1'; p.session = null; }
  index.ues = [{ ...index.ues[0], id: 'ue1', sessions: [] }];
  index.sessions = [];
  return index;
}
