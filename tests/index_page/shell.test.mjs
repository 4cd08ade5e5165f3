// The build step that makes the index page's shell (index/page/shell.cmake):
// the modules bundled and inlined with the style, both pinned by their
// hashes, the shell cut at its data marker into the C++ halves; and every
// source that would break the page once inlined refused, naming the file.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const cmake = process.env.PKT2HTML_CMAKE || 'cmake';
const sha = (t) => `sha256-${crypto.createHash('sha256').update(t).digest('base64')}`;

// Copies index/page, lets `edit` change it, and runs the build step;
// `args` are further -D definitions.
function build(edit = () => {}, args = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-index-shell-'));
  try {
    fs.cpSync(path.join(repo, 'index', 'page'), dir, { recursive: true });
    const file = (f) => path.join(dir, f);
    edit((f) => fs.readFileSync(file(f), 'latin1'), (f, t) => fs.writeFileSync(file(f), t, 'latin1'));
    const html = file('out/index.html');
    const cc = file('out/index_shell.cc');
    const r = spawnSync(cmake, [`-DSRC_DIR=${dir}`, `-DOUT_HTML=${html}`, `-DOUT_CC=${cc}`,
      `-DINLINE_DIR=${path.join(repo, 'inline')}`, ...args, '-P', file('shell.cmake')], { encoding: 'utf8' });
    return {
      status: r.status, stderr: r.stderr.replaceAll(dir, 'DIR').replace(/\s+/g, ' '),
      html: fs.existsSync(html) ? fs.readFileSync(html, 'latin1') : null,
      cc: fs.existsSync(cc) ? fs.readFileSync(cc, 'latin1') : null,
      written: fs.existsSync(file('out')) ? fs.readdirSync(file('out')).sort() : [],
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
const between = (s, a, b) => { const i = s.indexOf(a) + a.length; return s.slice(i, s.indexOf(b, i)); };
// The bytes of a C++ byte array named `name` in the generated source.
const bytesOf = (cc, name) => Buffer.from(between(cc, `${name}[] = {`, '};').match(/0x[0-9a-f]{2}/g).map((h) => Number(h))).toString('latin1');

describe('the shell as built', () => {
  const out = build();
  test('builds', () => assert.equal(out.status, 0, out.stderr));
  test('a refused byte is named by its offset', () => {
    let at;
    const bad = build((r, w) => { at = r('data.js').length + 2; w('data.js', r('data.js') + '//\x7f\n'); });
    assert.match(bad.stderr, new RegExp(`data\\.js: byte ${at} \\(0x7f\\) is not printable ASCII`));
  });
  test('pins exactly its one script and its one style by hash, and frames only its own pages', () => {
    const csp = between(out.html, 'http-equiv="Content-Security-Policy" content="', '"');
    const js = between(out.html, '<script>', '</script>');
    const css = between(out.html, '<style>', '</style>');
    assert.equal(csp, `default-src 'none'; script-src '${sha(js)}'; style-src '${sha(css)}'; frame-src 'self'; base-uri 'none'; form-action 'none'`);
    assert.equal(out.html.split('<script').length, 2, 'one script');
    assert.equal(out.html.split('<style').length, 2, 'one style');
  });
  test('the C++ halves are the shell cut at the marker, which is there once', () => {
    const head = bytesOf(out.cc, 'kHead');
    const tail = bytesOf(out.cc, 'kTail');
    assert.equal(head + '<!--index-data-->' + tail, out.html);
    assert.ok(head.endsWith('<template id="index-data">'), head.slice(-40));
    assert.ok(tail.startsWith('</template>\n<script>'), tail.slice(0, 40));
  });
});

describe('refused, naming the file', () => {
  const cases = [
    ['a byte outside printable ASCII', (r, w) => w('format.js', r('format.js') + '// caf\xe9\n'), /format\.js: byte \d+ \(0xe9\) is not printable ASCII/],
    ['</script in the script', (r, w) => w('format.js', r('format.js') + 'var s = "</SCRIPT>";\n'), /format\.js: byte \d+ starts "<\/script"/],
    ['<!-- in the script', (r, w) => w('format.js', r('format.js') + 'var s = "<!--";\n'), /format\.js: byte \d+ starts "<!--"/],
    ['</style in the style', (r, w) => w('index.css', r('index.css') + '/* </style> */\n'), /index\.css: byte \d+ starts "<\/style"/],
    ['a placeholder in the script', (r, w) => w('format.js', r('format.js') + '// @STYLE@\n'), /format\.js: byte \d+ starts "@style"/],
    ['a placeholder in the style', (r, w) => w('index.css', r('index.css') + '/* @SCRIPT_HASH@ */\n'), /index\.css: byte \d+ starts "@script"/],
    ['an import of a module bundled later', (r, w) => w('format.js', 'import { showPage } from "./viewer.js";\n' + r('format.js')), /format\.js: imports viewer\.js, which does not come before it in the bundle \(modules in shell\.cmake\)/],
    ['an import of a name not exported', (r, w) => w('groups.js', r('groups.js').replace('import { isFailure } from', 'import { isFailure, nothing } from')), /groups\.js: imports nothing from data\.js, which does not export it/],
    ['another form of import', (r, w) => w('format.js', 'import * as x from "./ids.js";\n' + r('format.js')), /format\.js: "import \* as x from "\.\/ids\.js";"/],
    ['export default', (r, w) => w('format.js', r('format.js') + 'export default 1;\n'), /format\.js: "export default 1;"/],
    ['a module not in the bundle', (r, w) => w('extra.js', 'var x = 1;\n'), /extra\.js: not bundled; add it to modules in shell\.cmake/],
    ['an id ids.js names and the markup lacks', (r, w) => w('index.html', r('index.html').replace(' id="searchNote"', '')), /index\.html: no element with id "searchNote" \(ids\.js names it\)/],
    ['an id in the markup ids.js lacks', (r, w) => w('index.html', r('index.html').replace('<main class="cols">', '<main id="stray" class="cols">')), /index\.html: id "stray" is not in ids\.js/],
    ['the marker twice', (r, w) => w('index.html', r('index.html').replace('</body>', '<!--index-data-->\n</body>')), /index\.html: wants the marker <!--index-data--> exactly once/],
    ['no marker', (r, w) => w('index.html', r('index.html').replace('<!--index-data-->', '')), /index\.html: wants the marker <!--index-data--> exactly once/],
  ];
  for (const [name, edit, message] of cases) {
    test(name, () => {
      const out = build(edit);
      assert.notEqual(out.status, 0);
      assert.match(out.stderr, message);
      assert.equal(out.cc, null, 'nothing written');
    });
  }
});

// The script minified by Debian's terser, as the build does when it finds
// it, by the same step as the packet page's.
describe('the minified script', () => {
  const terser = spawnSync('sh', ['-c', 'command -v terser'], { encoding: 'utf8' }).stdout.trim();
  test('is under two thirds of the bundle, ASCII, pinned by its hash, and the halves hold it', { skip: !terser && 'no terser on PATH' }, () => {
    const plain = between(build().html, '<script>', '</script>');
    const out = build(() => {}, [`-DJS_MINIFIER=${terser}`]);
    assert.equal(out.status, 0, out.stderr);
    const js = between(out.html, '<script>', '</script>');
    assert.ok(js.length < plain.length * 2 / 3, `${js.length} bytes against ${plain.length}`);
    assert.match(js, /^[\t\n\x20-\x7e]*$/);
    assert.doesNotMatch(js, /<\/script|<!--|@script|@style/i);
    assert.ok(out.html.includes(`script-src '${sha(js)}'`), 'the policy pins the minified script');
    assert.equal(bytesOf(out.cc, 'kHead') + '<!--index-data-->' + bytesOf(out.cc, 'kTail'), out.html);
    assert.deepEqual(out.written, ['index.html', 'index_shell.cc'], 'the minifier\'s files are gone');
  });
  test('a minifier that fails stops the build, naming it', () => {
    const out = build(() => {}, ['-DJS_MINIFIER=/bin/false']);
    assert.notEqual(out.status, 0);
    assert.match(out.stderr, /\/bin\/false on the page script: 1/);
    assert.equal(out.cc, null, 'nothing written');
    assert.equal(out.html, null, 'nothing written');
  });
});
