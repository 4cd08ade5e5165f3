// The index page for every reader: axe-core finds no WCAG 2.1 A/AA or
// best-practice violation, light or dark, as loaded and in use (a row
// chosen and its page shown, a search with its marks, the skipped files
// open, a list with the focus); and what a screen reader hears of a row.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { smallIndex } from './lib/index_fixture.mjs';
import { indexSuite, frameShows } from './lib/index_suite.mjs';
import { axeViolations, axNode } from './lib/a11y.mjs';

const suite = indexSuite('index-a11y');
let file;
const small = () => (file ??= suite.write(smallIndex()));

const audit = async (page, when) => {
  for (const scheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme: scheme });
    assert.deepEqual(await axeViolations(page), [], `${scheme}, ${when}`);
  }
};

test('axe-core: no violation, light and dark, as loaded and in use', () => suite.withIndex(small(), async (page) => {
  await audit(page, 'as loaded');
  await page.locator('#groups [role=option]').nth(1).click();
  await page.locator('#rows [role=option]').nth(1).click();
  await frameShows(page, 'pages/p003.html');
  await page.fill('#search', 'nausf');
  await page.press('#search', 'Enter');
  await page.click('#skippedHead');
  await page.focus('#rows');
  await page.keyboard.press('ArrowDown');
  await audit(page, 'in use');
}));

test('a row is heard as an option with its place, its arrow in words and its partner', () => suite.withIndex(small(), async (page) => {
  await page.locator('#groups [role=option]').nth(1).click();
  await page.focus('#rows');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  const box = await axNode(page, '#rows');
  assert.deepEqual({ role: box.role, name: box.name }, { role: 'listbox', name: 'Ladder: imsi-001010000000001' });
  const row = await axNode(page, '#row-1');
  assert.equal(row.role, 'option');
  assert.equal(row.name, '2 08:06:41 +0 s , from AMF to AUSF, POST /nausf-auth/v1/ue-authentications ok , response in row 3');
  assert.equal(row.props.selected, true);
}));
