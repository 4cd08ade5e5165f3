// The index page on a hand-written index (lib/index_fixture.mjs): failures
// first, choosing a row opens its page beside the ladder at its permalink,
// a failure leads to its row, requests show their responses, search
// filters groups and rows, skipped files are counted; and the same page
// served over HTTP.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { smallIndex, indexHtml } from './lib/index_fixture.mjs';
import { indexSuite, options, frameSrc, frameShows } from './lib/index_suite.mjs';
import { open } from './lib/browser.mjs';

const suite = indexSuite('index-page');
let file;
const small = () => (file ??= suite.write(smallIndex()));

test('failures come first: the failures list, then the failing UEs before the rest', () => suite.withIndex(small(), async (page) => {
  assert.equal(await page.textContent('#summary'), '14 pages \u00b7 2 UEs \u00b7 1 PDU session \u00b7 3 failures \u00b7 2 files skipped');
  assert.equal(await page.textContent('#failuresHead'), 'Failures (3)');
  assert.deepEqual(await options(page, 'failures'), [
    '403 /nausf-auth/v1/ue-authentications 4xx|08:06:42 403, imsi-001010000000002',
    'DownlinkNASTransport failed|08:06:43 Illegal UE (3), imsi-001010000000002',
    'Session Modification Response failed|08:07:44 Session context not found (65), imsi-001010000000001 PDU session 1',
  ]);
  assert.deepEqual(await options(page, 'groups'), [
    '* imsi-0010100000000022 failures|4 pages, last: DownlinkNASTransport failed',
    'imsi-0010100000000011 failure|7 pages, 1 session, last: Session Modification Response failed',
    'imsi-001010000000001 PDU session 11 failure|4 pages, last: Session Modification Response failed',
    'Pages of no UE|3 pages, last: Heartbeat Request ok',
  ]);
  // The first group's ladder is open, with no row chosen yet.
  assert.equal(await page.textContent('#ladderHead'), 'Ladder: imsi-001010000000002');
  assert.equal(await page.textContent('#lanes'), 'gNBAMFAUSF');
  assert.deepEqual(await options(page, 'rows'), [
    '1|08:06:42|InitialUEMessage|ok',
    '2|08:06:42|+0 s|POST /nausf-auth/v1/ue-authentications|ok|\u2194 3',
    '3|08:06:42|+0 s|403 /nausf-auth/v1/ue-authentications403|4xx|\u2194 2',
    '4|08:06:43|+1 s|DownlinkNASTransportIllegal UE (3)|failed',
  ]);
}));

test('choosing a row opens its page beside the ladder, at its permalink', () => suite.withIndex(small(), async (page, dir) => {
  assert.equal(await frameSrc(page, dir), null, 'no page before a row is chosen');
  await page.locator('#rows [role=option]').nth(1).click();
  const frame = await frameShows(page, 'pages/p006.html');
  assert.equal(await frameSrc(page, dir), 'pages/p006.html#http2.main@6');
  assert.equal(frame.url(), `file://${dir}/pages/p006.html#http2.main@6`);
  assert.equal((await frame.textContent('body')).trim(), 'stand-in pages/p006.html');
  assert.equal(await page.textContent('#viewerInfo'), 'HTTP2 POST /nausf-auth/v1/ue-authentications pages/p006.html');
  assert.equal(await page.getAttribute('#viewerOpen', 'href'), 'pages/p006.html#http2.main@6');
  assert.deepEqual((await options(page, 'rows'))[1], '* 2|08:06:42|+0 s|POST /nausf-auth/v1/ue-authentications|ok|\u2194 3');
  // Beside: the frame is to the right of the ladder, level with it, and
  // both are in the window whole enough to read.
  const ladder = await page.locator('#rows').boundingBox();
  const shown = await page.locator('#viewer').boundingBox();
  assert.ok(shown.x >= ladder.x + ladder.width, `frame at x=${shown.x}, ladder ends at ${ladder.x + ladder.width}`);
  assert.ok(shown.y < ladder.y + ladder.height && ladder.y < shown.y + shown.height, 'level with the ladder');
  assert.ok(shown.width >= 300 && shown.height >= 300 && shown.x + shown.width <= 1400 && shown.y + shown.height <= 900, JSON.stringify(shown));
  // Another row replaces it.
  await page.locator('#rows [role=option]').nth(3).click();
  await frameShows(page, 'pages/p008.html');
  assert.equal(await frameSrc(page, dir), 'pages/p008.html#ngap.main@8');
}));

test('a failure leads to its row in its ladder, and shows its page', () => suite.withIndex(small(), async (page, dir) => {
  await page.locator('#failures [role=option]').nth(2).click();
  assert.equal(await page.textContent('#ladderHead'), 'Ladder: imsi-001010000000001 PDU session 1');
  assert.equal((await options(page, 'groups'))[2].slice(0, 2), '* ');
  assert.deepEqual(await options(page, 'rows'), [
    '1|08:06:43|Session Establishment Request|ok|\u2194 2',
    '2|08:06:43|+0 s|Session Establishment Response|ok|\u2194 1',
    '3|08:07:44|+61 s|Session Modification Request|ok|\u2194 4',
    '* 4|08:07:44|+0 s|Session Modification ResponseSession context not found (65)|failed|\u2194 3',
  ]);
  await frameShows(page, 'pages/p012.html');
  assert.equal(await frameSrc(page, dir), 'pages/p012.html#pfcp.main@12');
}));

test('a request shows its response: its row number, the partner marked, a click away', () => suite.withIndex(small(), async (page) => {
  await page.locator('#groups [role=option]').nth(1).click();
  const rows = await options(page, 'rows');
  assert.deepEqual(rows.slice(1, 3), ['2|08:06:41|+0 s|POST /nausf-auth/v1/ue-authentications|ok|\u2194 3', '3|08:06:41|+0 s|201 /nausf-auth/v1/ue-authentications|ok|\u2194 2']);
  await page.locator('#rows [role=option]').nth(1).click();
  const marked = () => page.evaluate(() => [...document.querySelectorAll('#rows .mate')].map((e) => e.dataset.i));
  assert.deepEqual(await marked(), ['2'], 'the response is marked while the request is chosen');
  await page.locator('#rows [role=option]').nth(1).locator('.pr').click();
  assert.equal((await options(page, 'rows'))[2].slice(0, 4), '* 3|');
  assert.deepEqual(await marked(), ['1'], 'and the request while the response is');
  // The heartbeat request has no response in the directory.
  await page.locator('#groups [role=option]').nth(3).click();
  assert.equal((await options(page, 'rows'))[2], '3|08:07:50|+70 s|Heartbeat Request|ok|no reply');
}));

test('search by identifier filters groups, failures and, when asked, rows', () => suite.withIndex(small(), async (page) => {
  const search = async (q) => {
    await page.fill('#search', q);
    await page.press('#search', 'Enter');
  };
  const labels = () => page.locator('#groups [role=option] .gl').allTextContents();
  // A TEID of the PFCP response names only the first UE's session.
  await search('0x000186A0');
  assert.deepEqual(await labels(), ['imsi-001010000000001', 'imsi-001010000000001 PDU session 1']);
  assert.equal(await page.textContent('#searchNote'), '2 groups match');
  assert.equal((await options(page, 'failures')).length, 1);
  assert.equal(await page.textContent('#ladderNote'), '7 rows, 2024-12-15 UTC');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#rows .hit')].map((e) => e.dataset.i)), ['4']);
  await page.check('#onlyMatching');
  assert.deepEqual(await options(page, 'rows'), ['1|08:06:43|Session Establishment Response|ok|\u2194 elsewhere']);
  assert.equal(await page.textContent('#ladderNote'), '1 row of 7 match the search, 2024-12-15 UTC');
  await page.uncheck('#onlyMatching');
  // A SUPI; a SUCI; an AMF-side path; nothing.
  await search('imsi-001010000000002');
  assert.deepEqual(await labels(), ['imsi-001010000000002']);
  await search('suci-0-001-01-0000-0-0-0000000001');
  assert.deepEqual(await labels(), ['imsi-001010000000001']);
  await search('nausf-auth');
  assert.deepEqual(await labels(), ['imsi-001010000000002', 'imsi-001010000000001']);
  await search('no-such-identifier');
  assert.deepEqual(await labels(), []);
  assert.equal(await page.textContent('#ladderNote'), 'No group matches the search.');
  await search('');
  assert.equal((await labels()).length, 4);
}));

test('skipped files are counted and listed with their reasons', () => suite.withIndex(small(), async (page) => {
  assert.equal(await page.textContent('#skippedHead'), '2 files skipped: not pages this index can read');
  await page.click('#skippedHead');
  assert.deepEqual(await page.locator('#skipped li').allTextContents(), [
    'notes.html: not-a-page (no pkt2html metadata in the first 64 KiB)',
    'empty.html: empty (the file has no bytes)',
  ]);
}));

test('data of another format is refused with a message, not shown', () => {
  const dir = path.join(suite.tmp, 'other-format');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'index.html'), indexHtml(JSON.stringify({ ...smallIndex(), format: 'pkt2html-index/2' })));
  return suite.withIndex(path.join(dir, 'index.html'), async (page) => {
    assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), 'error');
    assert.equal(await page.textContent('#summary'), 'The index data is of format "pkt2html-index/2", not pkt2html-index/1.');
    assert.equal(await page.locator('#rows [role=option]').count(), 0);
  });
});

// Served by a web server, the index's policy (frame-src 'self') still lets
// the pages into the frame, and nothing else loads.
test('served over HTTP, the chosen page loads in the frame under the policy', async () => {
  const dir = path.dirname(small());
  const server = http.createServer((req, res) => {
    const name = path.join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!name.startsWith(dir + path.sep) || !fs.existsSync(name)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(fs.readFileSync(name));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = suite.browser.context;
  const allow = (route) => route.continue();
  await context.route((url) => url.href.startsWith(base), allow);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(`${base}/index.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1', null, { timeout: 10000 });
    await page.locator('#rows [role=option]').nth(1).click();
    const frame = await frameShows(page, 'pages/p006.html');
    assert.equal(frame.url(), `${base}/pages/p006.html#http2.main@6`);
    assert.equal((await frame.textContent('body')).trim(), 'stand-in pages/p006.html');
    assert.deepEqual(await page.evaluate(() => window.__csp), []);
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await context.unroute((url) => url.href.startsWith(base), allow);
    server.close();
  }
});
