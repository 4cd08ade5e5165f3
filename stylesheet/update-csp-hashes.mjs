#!/usr/bin/env node
// Recomputes the Content-Security-Policy hashes of the page's inline
// <script> and <style> and writes them into pdml2html.xsl.
//
// libxslt cannot hash, so the stylesheet carries the hashes as constants.
// This renders an empty PDML with xsltproc (the inline blocks do not depend
// on the packet), hashes the blocks exactly as emitted, and rewrites the
// two xsl:variable lines. Run after editing the CSS or the page script:
//   node stylesheet/update-csp-hashes.mjs [path/to/pdml2html.xsl]
// With --check it only reports whether the hashes are current (exit 1 if not).
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
const check = args.includes('--check');
const xsl = args.find((a) => !a.startsWith('--')) ||
  path.join(path.dirname(fileURLToPath(import.meta.url)), 'pdml2html.xsl');

export function inlineBlocks(html) {
  const script = /<script>([\s\S]*?)<\/script>/.exec(html);
  const style = /<style>([\s\S]*?)<\/style>/.exec(html);
  if (!script || !style) throw new Error('page has no inline <script> or <style>');
  return { script: script[1], style: style[1] };
}

export function sha256(text) {
  return 'sha256-' + crypto.createHash('sha256').update(text, 'utf8').digest('base64');
}

function render(file) {
  return execFileSync('xsltproc', [file, '-'], {
    input: '<?xml version="1.0"?><pdml version="0" creator="update-csp-hashes"></pdml>',
    encoding: 'utf8',
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const blocks = inlineBlocks(render(xsl));
  const want = { script: sha256(blocks.script), style: sha256(blocks.style) };
  const src = fs.readFileSync(xsl, 'utf8');
  let out = src;
  for (const kind of ['script', 'style']) {
    const re = new RegExp(`(<xsl:variable name="${kind}-hash">)[^<]*(</xsl:variable>)`);
    if (!re.test(out)) throw new Error(`${xsl}: no ${kind}-hash variable`);
    out = out.replace(re, `$1${want[kind]}$2`);
  }
  if (check) {
    if (out !== src) { console.error(`${xsl}: CSP hashes are stale; run node stylesheet/update-csp-hashes.mjs`); process.exit(1); }
    console.log('CSP hashes are current');
  } else if (out !== src) {
    fs.writeFileSync(xsl, out);
    console.log(`updated ${xsl}: script ${want.script}, style ${want.style}`);
  } else {
    console.log('CSP hashes already current');
  }
}
