// The index page with real packet pages: pages pkt2html makes from the
// samples, shown in the index's frame opened at their main field through
// their own permalink (the packet page's script runs there, sandboxed,
// and selects it); and, once pkt2html-index is built, a directory of such
// pages and files that are not pages indexed by the real program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { renderRow, readRows, samplesFile, repoRoot } from './lib/pipeline.mjs';
import { smallIndex, writeIndexDir } from './lib/index_fixture.mjs';
import { indexSuite, frameShows } from './lib/index_suite.mjs';

const indexBin = process.env.PKT2HTML_INDEX_BIN || path.join(repoRoot, 'build', 'pkt2html-index');
const haveIndex = fs.existsSync(indexBin);
const suite = indexSuite('index-e2e');
const sample = (name) => readRows(samplesFile).find((r) => r.name === name);

// What the packet page in the frame has selected: the filter name of its
// selected row (a branch's row is its label, the name on the branch around
// it), and its own fragment.
const selected = (frame) => frame.evaluate(() => ({
  ready: !!document.documentElement.dataset.ready,
  hash: location.hash,
  field: [...document.querySelectorAll('[role=treeitem][aria-selected=true]')].map((e) => e.closest('[data-f]')?.dataset.f),
}));

test('a real page opens in the frame at its permalink, its field selected', async () => {
  const dir = path.join(suite.tmp, 'real');
  const index = smallIndex();
  // Rows 2 and 10 of the index are the real pages of an InitialUEMessage
  // and a PFCP Session Establishment Response.
  index.pages[2].anchor = 'ngap.procedureCode@49';
  index.pages[10].anchor = 'pfcp.cause@57';
  const file = writeIndexDir(dir, index);
  renderRow(sample('ngap-initial-ue-message'), path.join(dir, 'pages'), 'p002');
  renderRow(sample('pfcp-session-establishment-response'), path.join(dir, 'pages'), 'p010');
  await suite.withIndex(file, async (page) => {
    await page.locator('#groups [role=option]').nth(1).click();
    await page.locator('#rows [role=option]').nth(0).click();
    let frame = await frameShows(page, 'pages/p002.html');
    await frame.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 10000 });
    assert.deepEqual(await selected(frame), { ready: true, hash: '#ngap.procedureCode@49', field: ['ngap.procedureCode'] });
    await page.locator('#rows [role=option]').nth(4).click();
    frame = await frameShows(page, 'pages/p010.html');
    await frame.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 10000 });
    assert.deepEqual(await selected(frame), { ready: true, hash: '#pfcp.cause@57', field: ['pfcp.cause'] });
  });
});

test('a directory indexed by pkt2html-index: every page listed or skipped, each chosen page shown at its anchor',
  { skip: haveIndex ? false : `no pkt2html-index at ${indexBin} (build it, or set PKT2HTML_INDEX_BIN)` }, async () => {
    const dir = path.join(suite.tmp, 'trace');
    fs.mkdirSync(dir);
    const names = ['ngap-ng-setup-request', 'ngap-initial-ue-message', 'ngap-downlink-nas-registration-reject',
      'pfcp-session-establishment-request', 'pfcp-session-establishment-response', 'http2-post-json', 'http2-problem-json'];
    names.forEach((name) => renderRow(sample(name), dir, name));
    fs.writeFileSync(path.join(dir, 'notes.html'), '<!DOCTYPE html><title>notes</title><p>not a page</p>\n');
    fs.writeFileSync(path.join(dir, 'empty.html'), '');
    const run = spawnSync(indexBin, [dir], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const json = JSON.parse(fs.readFileSync(path.join(dir, 'index.json'), 'utf8'));
    assert.equal(json.format, 'pkt2html-index/1');
    const skipped = Object.fromEntries(json.skipped.map((s) => [s.file, s.reason]));
    assert.equal(skipped['notes.html'], 'not-a-page');
    assert.equal(skipped['empty.html'], 'empty');
    const files = fs.readdirSync(dir).filter((f) => f.endsWith('.html') && f !== 'index.html');
    assert.equal(files.length, 2 * names.length + 2, 'each sample gives its page and the product\'s own');
    assert.equal(json.pages.length + json.skipped.length, files.length, 'every file listed or skipped');
    await suite.withIndex(path.join(dir, 'index.html'), async (page) => {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), '1');
      const n = json.skipped.length;
      assert.equal(await page.textContent('#skippedHead'), `${n} files skipped: not pages this index can read`);
      assert.match(await page.textContent('#summary'), new RegExp(`^${json.pages.length} pages? .* ${n} files skipped$`));
      // Each row of each group opens its page at the page's own anchor.
      const groups = await page.locator('#groups [role=option]').count();
      const shown = new Set();
      for (let g = 0; g < groups; g++) {
        await page.locator('#groups [role=option]').nth(g).click();
        const rows = await page.locator('#rows [role=option]').count();
        for (let r = 0; r < rows; r++) {
          await page.locator('#rows [role=option]').nth(r).click();
          const i = Number(await page.evaluate(() => document.documentElement.dataset.chosen));
          const p = json.pages[i];
          const frame = await frameShows(page, p.file);
          await frame.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 10000 });
          const got = await selected(frame);
          if (p.anchor) {
            assert.equal(got.hash, `#${p.anchor}`, p.file);
            assert.deepEqual(got.field, [decodeURIComponent(p.anchor.replace(/@.*$/, ''))], `${p.file}: the anchor's field selected`);
          }
          shown.add(i);
        }
      }
      assert.equal(shown.size, json.pages.length, 'every page reachable from a group');
    });
  });
