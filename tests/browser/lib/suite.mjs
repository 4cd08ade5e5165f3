// The set-up most page test files share: the pages of some packet rows,
// made once before the file's tests, one Chromium for the file, and a
// page per test that must log no script error and break no rule of the
// page's Content-Security-Policy.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow } from './pipeline.mjs';
import { allRows } from './packets.mjs';
import { launch, open } from './browser.mjs';

// tag names the file's temporary directory; names are the rows whose pages
// the tests open (by default from the samples and the tests' own packets).
// launchOptions go to launch(); permissions are granted to the context.
export function pageSuite(tag, names, { rows = allRows().all, launchOptions = {}, permissions = [] } = {}) {
  const byName = Object.fromEntries(rows.map((r) => [r.name, r]));
  const suite = { tmp: fs.mkdtempSync(path.join(os.tmpdir(), `pkt2html-${tag}-`)), files: {}, browser: null };
  before(async () => {
    for (const name of names) {
      if (!byName[name]) throw new Error(`no packet row named ${name}`);
      suite.files[name] = renderRow(byName[name], suite.tmp).html;
    }
    suite.browser = await launch(launchOptions);
    if (permissions.length) await suite.browser.context.grantPermissions(permissions);
  });
  after(async () => {
    await suite.browser?.close();
    fs.rmSync(suite.tmp, { recursive: true, force: true });
  });
  // Opens the page of row `name` (with a URL fragment `hash`, in a window
  // of `viewport`, in the `colorScheme` given), runs fn(page), then checks
  // what the page logged.
  suite.withPage = async (name, fn, { hash = '', viewport, colorScheme } = {}) => {
    const { page, log } = await open(suite.browser.context, suite.files[name] + hash);
    try {
      if (viewport) await page.setViewportSize(viewport);
      if (colorScheme) await page.emulateMedia({ colorScheme });
      await fn(page);
      assert.deepEqual(log.errors, [], 'page errors');
      assert.deepEqual(await log.csp(), [], 'CSP violations');
    } finally {
      await page.close();
    }
  };
  return suite;
}
