// The page's fixed part, its inline script and style as they stand in a
// page xsltproc wrote with the built stylesheet: the same on every page,
// and at most 60,000 bytes when the build minified the script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { fixtures, versions, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();
const kBudget = 60000;

// The text of every script and style element of a page, in bytes.
function fixedPart(html) {
  const bytes = (re) => [...html.matchAll(re)].reduce((n, m) => n + Buffer.byteLength(m[1], 'utf8'), 0);
  return {
    script: bytes(/<script\b[^>]*>([\s\S]*?)<\/script>/g),
    style: bytes(/<style\b[^>]*>([\s\S]*?)<\/style>/g),
    bundled: /^\/\/ ---- page\//m.test(html),
  };
}

test('the fixed part is the same on a small and a large page, and within its budget', (t) => {
  const parts = ['pfcp-association-setup-request', 'http2-large-json'].map((name) => {
    const fx = fixtures().find((f) => f.name === name && f.version === versions[0]);
    const html = execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8', maxBuffer: 64 << 20 });
    return { name, ...fixedPart(html) };
  });
  for (const p of parts) t.diagnostic(`${p.name}: script ${p.script} + style ${p.style} = ${p.script + p.style} bytes`);
  assert.deepEqual(parts[1].script, parts[0].script);
  assert.deepEqual(parts[1].style, parts[0].style);
  assert.ok(parts[0].script > 0 && parts[0].style > 0, 'a page without its script or style');
  if (parts[0].bundled) {
    t.skip('the build did not minify the page script (no terser): the budget holds for the minified script');
    return;
  }
  assert.ok(parts[0].script + parts[0].style <= kBudget,
    `fixed part ${parts[0].script + parts[0].style} bytes, over ${kBudget}`);
});
