// Which frame file the stylesheet reads when it is run by hand on PDML from
// anywhere: the name comes from the PDML's capture_file, so the stylesheet
// reads CAP.frame.xml only as a local absolute path with no scheme,
// authority, fragment, query or escape; anything else falls back to the page
// without a frame file. Run with the real xsltproc on the stylesheet the build
// assembled (or the one PKT2HTML_XSL names).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { fixtureDir } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();
const pdml = fs.readFileSync(path.join(fixtureDir, 'tshark-4.6', 'ngap-ng-setup-request.pdml'), 'utf8');
const frame = fs.readFileSync(path.join(fixtureDir, 'tshark-4.6', 'ngap-ng-setup-request.frame.xml'), 'utf8');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'frame-file-'));
process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));

// The packet's own frame, both at the name the stylesheet builds and in a
// file of another name, which a fragment, a query or a NUL in capture_file
// would make document() open instead.
fs.writeFileSync(path.join(dir, 'cap.pcap.frame.xml'), frame);
fs.writeFileSync(path.join(dir, 'secret'), frame);
fs.writeFileSync(path.join(dir, 'secret#.frame.xml'), frame);
execFileSync('mkfifo', [path.join(dir, 'fifo')]);

// Runs the stylesheet on the packet's PDML with `captureFile` as its
// capture_file (an attribute value, so XML-escaped), and `args` before the
// stylesheet, with a time bound: a FIFO opened for reading blocks until a
// writer comes.
function render(captureFile, args = []) {
  const escaped = captureFile.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  const input = path.join(dir, 'in.pdml');
  fs.writeFileSync(input, pdml.replace(/capture_file="[^"]*"/, `capture_file="${escaped}"`));
  const r = spawnSync('xsltproc', [...args, xsl, input], { encoding: 'utf8', timeout: 20000, maxBuffer: 64 << 20 });
  assert.equal(r.error, undefined, `xsltproc did not finish: ${r.error}`);
  assert.equal(r.status, 0, r.stderr);
  return r;
}
// The bytes pane holds the frame file's hex only when the file was read.
const framed = (html) => html.includes('id="fx"');

test('the frame file beside a local absolute capture path is read', () => {
  const r = render(path.join(dir, 'cap.pcap'));
  assert.ok(framed(r.stdout));
  assert.equal(r.stderr, '');
});

for (const [captureFile, what] of [
  [`${dir}/secret#`, 'a fragment, with which document() opened "secret"'],
  [`${dir}/secret%00`, 'an escaped NUL, which cut the name to "secret"'],
  [`${dir}/secret%23`, 'an escaped "#": the name read is not the one built'],
  [`${dir}/secret?`, 'a query'],
  [`${dir}/fifo#`, 'a FIFO behind a fragment, which hung xsltproc'],
  [`file://${dir}/cap.pcap`, 'a scheme'],
  [`//localhost${dir}/cap.pcap`, 'an authority'],
  ['cap.pcap', 'a relative path'],
]) {
  test(`a capture_file with ${what} falls back to the page without a frame file`, () => {
    const r = render(captureFile);
    assert.ok(!framed(r.stdout), `${captureFile}: a frame file was read`);
    assert.equal(r.stderr, '', `${captureFile}: xsltproc said something`);
    assert.match(r.stdout, /NGSetupRequest/, `${captureFile}: no page`);
  });
}
