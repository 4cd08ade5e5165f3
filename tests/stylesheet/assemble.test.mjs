// The build step that makes the installed stylesheet (stylesheet/assemble.cmake):
// page.css and page.js inlined, their CSP hashes written in, the script's
// test hook cut out, and anything that would break the page refused.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const sources = path.join(repo, 'stylesheet');
const cmake = process.env.PKT2HTML_CMAKE || 'cmake';
const sha = (t) => `sha256-${crypto.createHash('sha256').update(t).digest('base64')}`;

// Copies the stylesheet sources, lets `edit` change them, assembles.
function assemble(edit = () => {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-assemble-'));
  try {
    for (const f of ['pdml2html.xsl', 'page.css', 'page.js', 'assemble.cmake', 'field_types.xml', 'identifiers.xml']) fs.copyFileSync(path.join(sources, f), path.join(dir, f));
    const read = (f) => fs.readFileSync(path.join(dir, f), 'latin1');
    const write = (f, t) => fs.writeFileSync(path.join(dir, f), t, 'latin1');
    edit(read, write);
    const out = path.join(dir, 'out.xsl');
    const r = spawnSync(cmake, [`-DSRC_DIR=${dir}`, `-DOUT=${out}`, '-P', path.join(dir, 'assemble.cmake')], { encoding: 'utf8' });
    return { status: r.status, stderr: r.stderr, xsl: fs.existsSync(out) ? fs.readFileSync(out, 'latin1') : null,
      css: read('page.css'), js: read('page.js') };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const between = (s, a, b) => { const i = s.indexOf(a) + a.length; return s.slice(i, s.indexOf(b, i)); };
// The blocks are inlined as escaped text; these are the only references in them.
const unescape = (t) => {
  assert.doesNotMatch(t.replace(/&(amp|lt|gt);/g, ''), /[&<>]/, 'only &amp; &lt; &gt; and no markup in a block');
  return t.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
};

test('inlines the style and the script without its test hook, and pins both by hash', () => {
  const { status, xsl, css, js } = assemble();
  assert.equal(status, 0);
  const hook = /\n {2}\/\/ ---- test hook:[\s\S]*?\n {2}\/\/ ---- end of test hook[^\n]*\n/;
  assert.match(js, hook);
  const shipped = js.replace(hook, '');
  assert.equal(unescape(between(xsl, '<xsl:template name="style">\n<style>', '</style>')), css);
  assert.equal(unescape(between(xsl, '<xsl:template name="script">\n<script>', '</script>')), shipped);
  assert.doesNotMatch(shipped, /module\.exports|test hook/);
  assert.equal(between(xsl, '<xsl:variable name="script-hash">', '<'), sha(shipped));
  assert.equal(between(xsl, '<xsl:variable name="style-hash">', '<'), sha(css));
  assert.doesNotMatch(xsl, /@[A-Z_]+@/, 'no placeholder left');
  // The source's named texts are written out in place, without a DTD.
  assert.doesNotMatch(xsl, /<!DOCTYPE|<!ENTITY/);
  assert.doesNotMatch(xsl, /&(?!(amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);)[A-Za-z][\w.-]*;/, 'no entity reference left');
});

describe('refuses what would break the page', () => {
  const plant = (file, text) => (read, write) => write(file, read(file).replace('\n', `\n${text}\n`));
  const cases = [
    ['a non-ASCII byte in the script', plant('page.js', '// caf\u00e9'), /page\.js: byte \d+ \(0xe9\) is not printable ASCII/],
    ['a carriage return in the style', plant('page.css', '/* a */\r'), /page\.css: byte \d+ \(0x0d\) is not printable ASCII/],
    ['a NUL byte in the script', plant('page.js', '//\0'), /page\.js: byte \d+ \(0x00\) is not printable ASCII/],
    ['"</script" in any case in the script', plant('page.js', 'var s = "</ScRiPt>";'), /page\.js: byte \d+ starts "<\/script"/],
    ['"</style" in the style', plant('page.css', '/* </STYLE> */'), /page\.css: byte \d+ starts "<\/style"/],
    ['"<!--" in the script', plant('page.js', 'var c = "<!--";'), /page\.js: byte \d+ starts "<!--"/],
    ['a script without its test hook', (read, write) => write('page.js', read('page.js').replace('// ---- test hook:', '// test hook:')), /page\.js: no test hook block/],
    ['a named text the stylesheet never uses', (read, write) => write('pdml2html.xsl', read('pdml2html.xsl').replace('<!DOCTYPE xsl:stylesheet [\n', '<!DOCTYPE xsl:stylesheet [\n  <!ENTITY spare-text "x">\n')), /entity spare-text is never used/],
    ['a stylesheet without a hash placeholder', (read, write) => write('pdml2html.xsl', read('pdml2html.xsl').replace('@SCRIPT_HASH@', '')), /no @SCRIPT_HASH@ placeholder/],
  ];
  for (const [what, edit, message] of cases) {
    test(what, () => {
      const r = assemble(edit);
      assert.notEqual(r.status, 0, 'the build fails');
      assert.match(r.stderr.replace(/\s+/g, ' '), message);
      assert.equal(r.xsl, null, 'no stylesheet written');
    });
  }

  test('markup characters and "]]>" in the blocks reach the page as written, under their hashes', () => {
    const line = 'var q = a < b && c > d ? "]]>" : "&amp;";';
    const rule = '/* a > b & c ]]> */';
    const r = assemble((read, write) => {
      write('page.js', read('page.js').replace('\n', `\n${line}\n`));
      write('page.css', read('page.css').replace('\n', `\n${rule}\n`));
    });
    assert.equal(r.status, 0, r.stderr);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-assemble-'));
    try {
      const xsl = path.join(dir, 'out.xsl');
      fs.writeFileSync(xsl, r.xsl, 'latin1');
      const pdml = path.join(repo, 'tests/fixtures/pdml/synthetic.pdml');
      const run = spawnSync('xsltproc', [xsl, pdml], { encoding: 'latin1', maxBuffer: 64 << 20 });
      assert.equal(run.status, 0, run.stderr);
      const script = between(run.stdout, '<script>', '</script>');
      const style = between(run.stdout, '<style>', '</style>');
      assert.ok(script.includes(line) && style.includes(rule));
      assert.ok(run.stdout.includes(`'${sha(script)}'`) && run.stdout.includes(`'${sha(style)}'`), 'the policy pins the page\'s blocks');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('"</script" in the test hook is cut out with it, so it is allowed', () => {
    const r = assemble((read, write) => write('page.js', read('page.js').replace('  // ---- end of test hook', '  // "</script>"\n  // ---- end of test hook')));
    assert.equal(r.status, 0, r.stderr);
  });
});
