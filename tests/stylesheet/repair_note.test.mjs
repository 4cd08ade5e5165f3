// The note a page carries when pkt2html repaired invalid UTF-8 in the PDML
// (<?pkt2html-utf8-repair replaced="N"?> after the root element), and its
// absence otherwise: xsltproc on saved PDML with and without the mark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { parseHtml, elements, textOf } from './lib/markup.mjs';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { fixtureDir } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();

// The notes of the page xsltproc makes of `pdml` with `mark` appended.
function notes(name, mark) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'repair-note-'));
  try {
    const file = path.join(dir, 'cap.pdml');
    fs.writeFileSync(file, Buffer.concat([fs.readFileSync(path.join(fixtureDir, 'tshark-4.0', name)), Buffer.from(mark)]));
    const doc = parseHtml(execFileSync('xsltproc', [xsl, file], { encoding: 'utf8', maxBuffer: 64 << 20 }));
    return [...elements(doc)].filter((e) => e.tag === 'p' && e.attrs.role === 'note').map(textOf);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('a repaired decode says how many bytes were replaced', () => {
  const cases = [
    ['ngap-ng-setup-request.pdml', '<?pkt2html-utf8-repair replaced="1"?>\n',
      ['The decode held 1 byte that is not UTF-8, shown as \uFFFD; the bytes pane shows the packet\u2019s own bytes.']],
    ['ngap-ng-setup-request.pdml', '<?pkt2html-utf8-repair replaced="3"?>\n',
      ['The decode held 3 bytes that are not UTF-8, shown as \uFFFD; the bytes pane shows the packet\u2019s own bytes.']],
    // No packet matched: the note is on that page too.
    ['http2-no-match.pdml', '<?pkt2html-utf8-repair replaced="2"?>\n',
      ['The decode held 2 bytes that are not UTF-8, shown as \uFFFD; the bytes pane shows the packet\u2019s own bytes.']],
  ];
  for (const [name, mark, expected] of cases) assert.deepEqual(notes(name, mark), expected, `${name} ${mark}`);
});

test('a decode that needed no repair, or another instruction, has no note', () => {
  assert.deepEqual(notes('ngap-ng-setup-request.pdml', ''), []);
  assert.deepEqual(notes('ngap-ng-setup-request.pdml', '<?pkt2html-other replaced="1"?>\n'), []);
});
