// Packet text in the index is hostile: message names, causes, UE labels,
// lane names, skipped file names and anchors built to become markup
// (<img onerror>, a </template> that would end the data early, a
// </script>), to run (javascript:), or to turn the text around them
// (bidi controls). Nothing of it may run or become markup, it shows as
// the text it is, each value isolated, and a file name stays a file name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { smallIndex } from './lib/index_fixture.mjs';
import { indexSuite, frameSrc } from './lib/index_suite.mjs';

const IMG = '<img src=x onerror="alert(1)">';
const END = '</template><script>alert(2)</script><template>';
const RLO = '\u202eevil\u202c \u2067x\u2069';
const hostile = {
  2: { name: IMG, cause: END },
  5: { name: `javascript:alert(3)//${RLO}` },
  6: { name: `</script><script>alert(4)</script>`, file: 'pages/a#b?c%41 d.html', anchor: '"><img src=x onerror=alert(5)>' },
  7: { cause: RLO },
  9: { file: '../outside.html' },
  ue2Label: `imsi-${RLO}${IMG}`,
  skippedFile: `${END}${RLO}.html`,
};
// Every call that opens a dialog is replaced by a recorder before the
// page's script runs, so text that got to run code leaves its mark.
const STYLED = ['--lanes', '--lw', 'height', 'left', 'top', 'width'];
const suite = indexSuite('index-hostile', {
  init: () => {
    window.__pwned = [];
    for (const name of ['alert', 'confirm', 'prompt', 'print']) window[name] = (...a) => { window.__pwned.push(`${name}(${a.join(',')})`); };
  },
});
const index = smallIndex({ hostile });
index.lanes[1] = { ...index.lanes[1], name: `AMF${IMG}${RLO}` };
const file = suite.write(index);

// Every element that could run code or load something, every handler
// attribute, every style property set on an element (the script places
// rows and arrows, nothing else), and whatever ran.
const census = (page) => page.evaluate(() => ({
  dangerous: [...document.querySelectorAll('script, img, iframe, object, embed, svg, math, a, form, link, base, meta[http-equiv=refresh], [src], [href]')]
    .map((e) => e.tagName + (e.id ? '#' + e.id : '')),
  styled: [...new Set([...document.querySelectorAll('[style]')].flatMap((e) => [...e.style]))].sort(),
  handlers: [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes].filter((a) => /^on/i.test(a.name)).map((a) => a.name)),
  pwned: [...window.__pwned],
}));

// Every text node that holds a hostile value, and whether an element that
// isolates its direction (<bdi> or dir=auto) holds it.
const isolation = (page, needles) => page.evaluate((needles) => {
  const out = [];
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    if (n.parentElement.closest('script, template')) continue;
    if (!needles.some((s) => n.data.includes(s))) continue;
    out.push({ text: n.data, isolated: !!n.parentElement.closest('bdi, [dir=auto]') });
  }
  return out;
}, needles);

test('the data arrives whole: a </template> or </script> in it ends nothing', () => suite.withIndex(file, async (page) => {
  assert.equal(await page.textContent('#summary'), '14 pages \u00b7 2 UEs \u00b7 1 PDU session \u00b7 3 failures \u00b7 2 files skipped');
  assert.equal(await page.evaluate(() => document.querySelectorAll('template').length), 1);
  assert.deepEqual(await census(page), { dangerous: ['A#viewerOpen', 'IFRAME#viewer', 'SCRIPT'], styled: STYLED, handlers: [], pwned: [] });
}));

test('hostile text shows as text, isolated, however the page is used', () => suite.withIndex(file, async (page, dir) => {
  // The first group is the hostile label's; choose every row of its ladder,
  // search, open the skipped files.
  for (let i = 0; i < 4; i++) await page.locator('#rows [role=option]').nth(i).click();
  await page.locator('#groups [role=option]').nth(1).click();
  for (let i = 0; i < 7; i++) await page.locator('#rows [role=option]').nth(i).click();
  await page.click('#skippedHead');
  await page.fill('#search', '<img');
  await page.press('#search', 'Enter');
  assert.deepEqual(await page.locator('#groups [role=option] .gl').allTextContents(), ['imsi-001010000000001']);
  await page.fill('#search', '');
  await page.press('#search', 'Enter');
  const after = await census(page);
  assert.deepEqual(after, { dangerous: ['A#viewerOpen', 'IFRAME#viewer', 'SCRIPT'], styled: STYLED, handlers: [], pwned: [] });
  const seen = await isolation(page, ['<img', '</template', '</script', '\u202e', 'javascript:']);
  const texts = seen.map((s) => s.text);
  for (const want of [IMG, END, `imsi-${RLO}${IMG}`, `AMF${IMG}${RLO}`, `${END}${RLO}.html`, RLO]) {
    assert.ok(texts.includes(want), `shown as text: ${JSON.stringify(want)}`);
  }
  assert.deepEqual(seen.filter((s) => !s.isolated), [], 'every hostile text in an isolating element');
}));

test('a file name stays a file name, and a path outside the directory is not opened', () => suite.withIndex(file, async (page, dir) => {
  await page.locator('#groups [role=option]').nth(0).click();
  await page.locator('#rows [role=option]').nth(1).click();
  assert.equal(await frameSrc(page, dir), 'pages/a%23b%3Fc%2541%20d.html#%22%3E%3Cimg%20src=x%20onerror=alert(5)%3E');
  await page.locator('#groups [role=option]').nth(1).click();
  await page.locator('#rows [role=option]').nth(3).click();
  assert.equal(await frameSrc(page, dir), null);
  assert.equal(await page.textContent('#viewerInfo'), 'PFCP Session Establishment Request ../outside.html This file\'s path cannot be opened from the index.');
  assert.equal(await page.isHidden('#viewerOpen'), true);
}));
