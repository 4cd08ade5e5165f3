// The build step that makes the installed stylesheet (stylesheet/assemble.cmake):
// page.css and the page script (the modules under stylesheet/page/, bundled
// into one classic script) inlined, their CSP hashes written in, and
// anything that would break the page refused.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import * as dom from '../../stylesheet/page/dom.js';
import { assembleSources } from './lib/assemble.mjs';
import { rules as outcomeRules } from '../../stylesheet/page/outcome_rules.js';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const sources = path.join(repo, 'stylesheet');
const sha = (t) => `sha256-${crypto.createHash('sha256').update(t).digest('base64')}`;

// Copies the stylesheet sources, lets `edit` change them, assembles.
function assemble(edit = () => {}, args = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-assemble-'));
  try {
    fs.cpSync(sources, dir, { recursive: true });
    const read = (f) => fs.readFileSync(path.join(dir, f), 'latin1');
    const write = (f, t) => fs.writeFileSync(path.join(dir, f), t, 'latin1');
    edit(read, write, (f) => fs.rmSync(path.join(dir, f)));
    const out = path.join(dir, 'out.xsl');
    const r = assembleSources(dir, out, args);
    const xsl = fs.existsSync(out) ? fs.readFileSync(out, 'latin1') : null;
    return { status: r.status, stderr: r.stderr, xsl, css: read('page.css'), script: xsl && script(xsl) };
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
const script = (xsl) => unescape(between(xsl, '<xsl:template name="script">\n<script>', '</script>'));

// Runs a bundled script as the page would, on a page that has nothing the
// script looks for: it must get as far as marking the page ready.
function runOnEmptyPage(js) {
  const root = emptyRoot();
  vm.runInNewContext(js, { document: { documentElement: root, getElementById: () => null }, performance: { now: () => 1 } });
  return root;
}
function emptyRoot() {
  const attrs = {};
  return { classList: { add() {} }, dataset: {}, attrs, setAttribute: (name, value) => { attrs[name] = value; } };
}

// The modules bundled as they are: all but those that read a JSON file in
// node, whose data the page gets in their place.
const modules = fs.readdirSync(path.join(sources, 'page')).filter((f) => f.endsWith('.js') && f !== 'dom.js' && f !== 'outcome_rules.js');

test('inlines the style and the bundled modules, and pins both by hash', () => {
  const { status, stderr, xsl, css, script: js } = assemble();
  assert.equal(status, 0, stderr);
  assert.equal(unescape(between(xsl, '<xsl:template name="style">\n<style>', '</style>')), css);
  assert.equal(between(xsl, '<xsl:variable name="script-hash">', '<'), sha(js));
  assert.equal(between(xsl, '<xsl:variable name="style-hash">', '<'), sha(css));
  // One classic script: no module syntax left, every module's own text in
  // it once, with its import lines and export keywords gone.
  assert.match(js, /^"use strict";\n\(function \(\) \{\n/);
  assert.doesNotMatch(js, /^(import|export)\b/m);
  for (const f of modules) {
    const pieces = fs.readFileSync(path.join(sources, 'page', f), 'latin1')
      .replace(/^export (function|const) /gm, '$1 ').split(/^import .*\n/m);
    let from = 0;
    for (const piece of pieces.filter((p) => p.length > 0)) {
      const at = js.indexOf(piece, from);
      assert.ok(at > from, `${f} is in the script, in its order: ${piece.slice(0, 60)}`);
      from = at + piece.length;
    }
  }
  assert.equal(runOnEmptyPage(js).attrs['data-ready'], '1.0', 'the script runs to its end');
  // The DOM contract: the same maps as node reads from dom.json.
  const contract = /^var module_dom = (.*);$/m.exec(js);
  assert.ok(contract, 'the contract is in the script');
  assert.deepEqual(JSON.parse(contract[1]), { ...dom });
  // The outcome rules: the same object as node reads from outcomes.json.
  const rules = /^var module_outcome_rules = \{ rules: (.*) \};$/m.exec(js);
  assert.ok(rules, 'the outcome rules are in the script');
  const { about, ...rulesWithoutAbout } = outcomeRules;
  assert.ok(about, 'the rules say what they are');
  assert.deepEqual(JSON.parse(rules[1]), rulesWithoutAbout);
  assert.doesNotMatch(xsl, /@[A-Z_]+@/, 'no placeholder left');
  // The source's named texts are written out in place, without a DTD.
  assert.doesNotMatch(xsl, /<!DOCTYPE|<!ENTITY/);
  assert.doesNotMatch(xsl, /&(?!(amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);)[A-Za-z][\w.-]*;/, 'no entity reference left');
});

// The source's comments are left out of the installed stylesheet, but only
// where that changes no text node: a comment beside text keeps the text
// and the white space around it as they were.
test('leaves out the comments that lie between markup, and no text', () => {
  const planted = [
    '<xsl:template name="comments-planted">',
    '  <!-- one -->',
    '  <!-- two, right after it -->',
    '  <b>x<!-- beside text -->  </b><i>  <!-- after white space -->y</i>',
    '  <u>\n    <!-- only white space around -->\n  </u>',
    '</xsl:template>',
  ].join('\n');
  const { status, stderr, xsl } = assemble((read, write) => write('pdml2html.xsl', read('pdml2html.xsl').replace('</xsl:stylesheet>', `${planted}\n</xsl:stylesheet>`)));
  assert.equal(status, 0, stderr);
  const own = between(xsl, '<xsl:template name="comments-planted">', '</xsl:template>');
  assert.equal(own, '\n  \n  \n  <b>x<!-- beside text -->  </b><i>  <!-- after white space -->y</i>\n  <u>\n    \n  </u>\n');
  assert.doesNotMatch(xsl, /pdml2html\.xsl: turns the PDML/, 'the file header comment is gone');
});

test('a module gets what it imports, under the names it imports, and nothing else', () => {
  // Two modules of their own in front of main: one exports a function and
  // a constant, the other imports them and marks the page with both.
  const r = assemble((read, write) => {
    // Semicolons and square brackets on the lines the bundler rewrites
    // stay as they are.
    write('page/aaa.js', 'var hidden = 1;\nexport const SEEN = ["se;", "[en]"].join("");\nexport function twice(x) { return x + x; } // [x];\n');
    write('page/bbb.js', 'import { twice, SEEN } from "./aaa.js";\nexport function mark(root) { root.dataset.mark = twice(SEEN) + typeof hidden; }\n');
    write('page/main.js', read('page/main.js').replace('import {', 'import { mark } from "./bbb.js";\nimport {')
      .replace('root.classList.add("js");', 'root.classList.add("js");\n  mark(root);'));
    write('assemble.cmake', read('assemble.cmake').replace('  dom ', '  dom aaa bbb '));
  });
  assert.equal(r.status, 0, r.stderr);
  assert.equal(runOnEmptyPage(r.script).dataset.mark, 'se;[en]se;[en]undefined');
});

// The placeholders are filled in one pass over the stylesheet's own text:
// a block that spells one gets to the page as written.
test('a placeholder spelled in the script reaches the page as written', () => {
  const line = 'var spelled = "@SCRIPT_HASH@ @PAGE_SCRIPT@ @OUTCOMES@ @length:valuePrefix@";';
  const r = assemble((read, write) => write('page/main.js', read('page/main.js').replace('\n', `\n${line}\n`)));
  assert.equal(r.status, 0, r.stderr);
  assert.ok(r.script.includes(`\n${line}\n`), 'the line is in the script as written');
  assert.equal(between(r.xsl, '<xsl:variable name="script-hash">', '<'), sha(r.script));
});

describe('refuses what would break the page', () => {
  const plant = (file, text) => (read, write) => write(file, read(file).replace('\n', `\n${text}\n`));
  const order = (list) => (read, write) => write('assemble.cmake', read('assemble.cmake').replace(/set\(page_modules[^)]*\)[^\n]*\n/, `set(page_modules ${list})\n`));
  // The bundle's own module order, comments left out.
  const all = fs.readFileSync(path.join(sources, 'assemble.cmake'), 'utf8').match(/set\(page_modules([^)]*)\)/)[1]
    .replace(/#.*$/gm, '').trim().split(/\s+/).join(' ');
  const cases = [
    ['a non-ASCII byte in a module', plant('page/bytes.js', '// caf\u00e9'), /page\/bytes\.js: byte \d+ \(0xe9\) is not printable ASCII/],
    ['a carriage return in the style', plant('page.css', '/* a */\r'), /page\.css: byte \d+ \(0x0d\) is not printable ASCII/],
    ['a NUL byte in a module', plant('page/tree.js', '//\0'), /page\/tree\.js: byte \d+ \(0x00\) is not printable ASCII/],
    ['"</script" in any case in a module', plant('page/panel.js', 'var s = "</ScRiPt>";'), /page\/panel\.js: byte \d+ starts "<\/script"/],
    ['"</style" in the style', plant('page.css', '/* </STYLE> */'), /page\.css: byte \d+ starts "<\/style"/],
    ['"<!--" in a module', plant('page/main.js', 'var c = "<!--";'), /page\/main\.js: byte \d+ starts "<!--"/],
    ['a module the bundle does not list', (read, write) => write('page/extra.js', 'export const x = 1;\n'), /page\/extra\.js: not bundled/],
    ['a listed module that is not there', (read, write, remove) => remove('page/search.js'), /page\/search\.js: no such module/],
    ['an import of a module that comes later', order(all.replace('model rebuilt_frame', 'rebuilt_frame model')), /page\/rebuilt_frame\.js: imports model\.js, which does not come before it/],
    ['an import of a name the module does not export', plant('page/tree.js', 'import { nothing } from "./model.js";'), /page\/tree\.js: imports nothing from model\.js, which does not export it/],
    ['a default export', plant('page/bytes.js', 'export default 1;'), /page\/bytes\.js: "export default 1;": the bundle takes only/],
    ['an exported variable', plant('page/bytes.js', 'export let n = 1;'), /page\/bytes\.js: "export let n = 1;": the bundle takes only/],
    ['an import of everything', plant('page/tree.js', 'import * as m from "./model.js";'), /page\/tree\.js: "import \* as m from "\.\/model\.js";": the bundle takes only/],
    // The DOM contract (page/dom.json) and the stylesheet's markup.
    ['an id the contract does not name', (read, write) => write('xsl/page.xsl', read('xsl/page.xsl').replace('id="tree"', 'id="t"')), /id "t" is not the name of an id the stylesheet writes/],
    ['an id the contract gives the script', (read, write) => write('xsl/page.xsl', read('xsl/page.xsl').replace('id="panel"', 'id="expertList"')), /id "expertList" is not the name of an id the stylesheet writes/],
    ['a contract id the stylesheet does not write', (read, write) => write('xsl/page.xsl', read('xsl/page.xsl').replace(' id="copyLink"', '')), /no element with id "copyLink"/],
    ['an attribute the contract does not give the stylesheet', (read, write) => write('xsl/page.xsl', read('xsl/page.xsl').replace('data-len=', 'data-base=')), /attribute data-base is not one .*dom\.json gives the stylesheet/],
    ['a contract attribute the stylesheet never writes', (read, write) => write('page/dom.json', read('page/dom.json').replace('"ready": { "name": "data-ready", "by": "script"', '"ready": { "name": "data-ready"')), /never writes data-ready/],
    ['a class the script reads that the stylesheet never writes', (read, write) => write('page/dom.json', read('page/dom.json').replace('"class": "x"', '"class": "y"')), /never writes class "y" \(hiddenHex in/],
    ['an id that is not plain letters', (read, write) => write('page/dom.json', read('page/dom.json').replace('"id": "t"', '"id": "t\\" onclick=\\"x"')), /dom\.json: ids\.tree: wants a name in camelCase and a id of the form/],
    ['two names for one id', (read, write) => write('page/dom.json', read('page/dom.json').replace('"id": "cl"', '"id": "ct"')), /ids\.copySubtree: ct is another entry's too/],
    ['a length that is not a number', (read, write) => write('page/dom.json', read('page/dom.json').replace('"hexDigits": 16', '"hexDigits": "16 + 1"')), /lengths\.framedValuePrefix: wants/],
    ['a stylesheet without a length placeholder', (read, write) => write('xsl/frame.xsl', read('xsl/frame.xsl').replace('@length:valuePrefix@', '32')), /no @length:valuePrefix@ placeholder/],
    ['a named text the stylesheet never uses', (read, write) => write('xsl/texts.ent', `${read('xsl/texts.ent')}  <!ENTITY spare-text "x">\n`), /texts\.ent: entity spare-text is never used/],
    // The outcome rules.
    ['an outcome class the page has no style for', (read, write) => write('rules/outcomes.json', read('rules/outcomes.json').replace('"class": "c4xx"', '"class": "warn"')), /outcomes\.json: ranges\.httpStatus\[1\]: wants whole numbers from <= to and a class of the form/],
    ['a range that ends before it starts', (read, write) => write('rules/outcomes.json', read('rules/outcomes.json').replace('"to": 63', '"to": 0')), /outcomes\.json: ranges\.pfcpCause\[0\]: wants whole numbers from <= to/],
    ['title words with markup', (read, write) => write('rules/outcomes.json', read('rules/outcomes.json').replace('"Failed"', '"<b>Failed</b>"')), /outcomes\.json: failureTitle\.words\.fail: wants/],
    // The parts under xsl/ and the list of includes that is the top file.
    ['a text no part defines', (read, write) => write('xsl/tree.xsl', read('xsl/tree.xsl').replace('&common-test;', '&common-test; and &planted-text;')), /texts\.ent: the parts use &planted-text; which this file does not define/],
    ['a part that is not included', (read, write) => write('xsl/extra.xsl', read('xsl/outcomes.xsl')), /xsl\/extra\.xsl: not included; add <xsl:include href="xsl\/extra\.xsl"\/>/],
    ['an include of a part that is not there', (read, write, remove) => remove('xsl/outcomes.xsl'), /includes xsl\/outcomes\.xsl, which does not exist/],
    ['a part included twice', (read, write) => write('pdml2html.xsl', read('pdml2html.xsl').replace('  <xsl:include href="xsl/tree.xsl"/>\n', '$&$&')), /includes xsl\/tree\.xsl twice/],
    ['an include of another form', (read, write) => write('pdml2html.xsl', read('pdml2html.xsl').replace('<xsl:include href="xsl/tree.xsl"/>', '<xsl:import href="xsl/tree.xsl"/>')), /"<xsl:import href="xsl\/tree\.xsl"\/>": the build takes only <xsl:include/],
    ['a part that includes another', (read, write) => write('xsl/closed.xsl', read('xsl/closed.xsl').replace('</xsl:stylesheet>', '  <xsl:include href="outcomes.xsl"/>\n</xsl:stylesheet>')), /xsl\/closed\.xsl: includes another file/],
    ['a part whose prefixes are not the top file\'s', (read, write) => write('xsl/outcomes.xsl', read('xsl/outcomes.xsl').replace(' exclude-result-prefixes="ft id set exsl str"', ' exclude-result-prefixes="ft id"')), /xsl\/outcomes\.xsl: its <xsl:stylesheet> start tag is not the one of/],
    ['a placeholder the build does not fill', (read, write) => write('xsl/page.xsl', read('xsl/page.xsl').replace('</xsl:stylesheet>', '<xsl:variable name="planted">@PLANTED@</xsl:variable>\n</xsl:stylesheet>')), /@PLANTED@ is no placeholder the build fills/],
    ['a placeholder twice', (read, write) => write('xsl/frame.xsl', read('xsl/frame.xsl').replace('@STYLE_HASH@', '@STYLE_HASH@@STYLE_HASH@')), /@STYLE_HASH@ twice/],
    ['a stylesheet without a hash placeholder', (read, write) => write('xsl/frame.xsl', read('xsl/frame.xsl').replace('@SCRIPT_HASH@', '')), /no @SCRIPT_HASH@ placeholder/],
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
      write('page/main.js', read('page/main.js').replace('\n', `\n${line}\n`));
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
      const page = between(run.stdout, '<script>', '</script>');
      const style = between(run.stdout, '<style>', '</style>');
      assert.ok(page.includes(line) && style.includes(rule));
      assert.ok(run.stdout.includes(`'${sha(page)}'`) && run.stdout.includes(`'${sha(style)}'`), 'the policy pins the page\'s blocks');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

// The page script minified by Debian's terser, as the build does when it
// finds it (scripts/setup.sh installs it).
describe('the minified script', () => {
  const terser = spawnSync('sh', ['-c', 'command -v terser'], { encoding: 'utf8' }).stdout.trim();
  test('is under half the bundle, ASCII, pinned by its hash, and runs to its end', { skip: !terser && 'no terser on PATH' }, () => {
    const plain = assemble();
    const min = assemble(() => {}, [`-DJS_MINIFIER=${terser}`]);
    assert.equal(min.status, 0, min.stderr);
    assert.ok(min.script.length < plain.script.length / 2, `${min.script.length} bytes against ${plain.script.length}`);
    assert.match(min.script, /^[\t\n\x20-\x7e]*$/);
    assert.doesNotMatch(min.script, /<\/script|<!--/i);
    assert.equal(between(min.xsl, '<xsl:variable name="script-hash">', '<'), sha(min.script));
    assert.equal(runOnEmptyPage(min.script).attrs['data-ready'], '1.0', 'the script runs to its end');
  });
  test('a minifier that fails stops the build, naming it', () => {
    const r = assemble(() => {}, ['-DJS_MINIFIER=/bin/false']);
    assert.notEqual(r.status, 0);
    assert.match(r.stderr.replace(/\s+/g, ' '), /\/bin\/false on the page script: 1/);
    assert.equal(r.xsl, null, 'no stylesheet written');
  });
});
