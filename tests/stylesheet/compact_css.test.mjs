// The build step that makes page.css as the page gets it
// (stylesheet/compact_css.cmake): comments and line ends out, custom
// properties renamed --a, --b, ... in the order of first use.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function compact(css) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-css-'));
  try {
    fs.writeFileSync(path.join(dir, 'in.css'), css);
    const r = spawnSync(process.env.PKT2HTML_CMAKE || 'cmake', [`-DCSS_IN=${path.join(dir, 'in.css')}`, `-DCSS_OUT=${path.join(dir, 'out.css')}`,
      '-P', path.join(repo, 'stylesheet', 'compact_css.cmake')], { encoding: 'utf8' });
    return { status: r.status, stderr: r.stderr, css: r.status === 0 ? fs.readFileSync(path.join(dir, 'out.css'), 'utf8') : null };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('comments and line ends go, and names are shortened whole, a longer one never through a shorter', () => {
  const cases = [
    [':root{--text:#000;--muted-text:#111}\n/* a comment\n   over lines */\na{color:var(--muted-text);background:var(--text)}\n',
      ':root{--a:#000;--b:#111}a{color:var(--b);background:var(--a)}'],
    ['/* first */\n:root{--error-bg:#f00;--error:#e00}\nb{color:var(--error)}\ni{background:var(--error-bg)}\n',
      ':root{--a:#f00;--b:#e00}b{color:var(--b)}i{background:var(--a)}'],
    ['a{content:"\\25B8"/""}\n/**/\n/* ** */\nb{color:red}\n', 'a{content:"\\25B8"/""}b{color:red}'],
  ];
  for (const [source, page] of cases) {
    const r = compact(source);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.css, page, JSON.stringify(source));
  }
  assert.notEqual(compact('a{color:red}\n/* never closed\n').status, 0, 'a comment that does not close');
});

test('page.css: every custom property the page uses is one it defines', () => {
  const r = compact(fs.readFileSync(path.join(repo, 'stylesheet', 'page.css'), 'utf8'));
  assert.equal(r.status, 0, r.stderr);
  assert.doesNotMatch(r.css, /\/\*|\*\/|\n/);
  const defined = new Set([...r.css.matchAll(/(--[a-z]+):/g)].map((m) => m[1]));
  const used = new Set([...r.css.matchAll(/var\((--[a-z]+)\)/g)].map((m) => m[1]));
  assert.deepEqual([...used].filter((n) => !defined.has(n)), []);
  assert.deepEqual([...defined].filter((n) => !used.has(n)), [], 'no token defined and never used');
});
