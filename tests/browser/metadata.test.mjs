// The metadata block is invisible, and its anchor entry is the page's own
// permalink: a page opened at it selects its protocol of interest, as the
// index's viewer opens it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { readRows, repoRoot } from './lib/pipeline.mjs';
import { pageSuite } from './lib/suite.mjs';

const rows = readRows(path.join(repoRoot, 'samples', 'procedures.tsv'));
const cases = [
  ['ue1-01-initial-ue-message', 'ngap@48', 'ngap'],
  ['ue1-21-pfcp-session-establishment-request', 'pfcp@28', 'pfcp'],
  ['ue1-20-smf-sm-context-created', 'http2@40', 'http2'],
];
const suite = pageSuite('metadata', cases.map(([name]) => name), { rows });

for (const [name, anchor, field] of cases) {
  test(`${name}: opened at its anchor ${anchor}, the page selects ${field}`, async () => {
    const html = fs.readFileSync(suite.files[name], 'utf8');
    assert.deepEqual([...html.matchAll(/<meta name="pkt2html\.anchor" content="([^"]*)">/g)].map((m) => m[1]), [anchor]);
    await suite.withPage(name, async (page) => {
      const selected = await page.evaluate(() => [...document.querySelectorAll('[aria-selected="true"]')]
        .map((e) => e.closest('[data-f]')?.getAttribute('data-f')));
      assert.deepEqual(selected, [field]);
      // Nothing of the block shows: the page's text names none of its keys.
      const text = await page.evaluate(() => document.body.innerText);
      assert.ok(!text.includes('pkt2html.'), 'a key shows on the page');
    }, { hash: `#${anchor}` });
  });
}
