// The page tests' packets go through the built pkt2html, so they get the
// program's own routing, capture and dissection: an interface name the
// program does not route to NGAP or PFCP (lower case, a trailing space)
// is HTTP/2 for the tests too.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { convert, commandLines, readRows, samplesFile } from './lib/pipeline.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-pipeline-'));
after(() => fs.rmSync(tmp, { recursive: true, force: true }));
const ngap = readRows(samplesFile).find((r) => r.name === 'ngap-ng-setup-request');

const protos = (pdml) => [...fs.readFileSync(pdml, 'utf8').matchAll(/<proto name="([^"]+)"/g)].map((m) => m[1]);

for (const [iface, decoded] of [['N2', true], ['N1', true], ['n2', false], ['N2 ', false], ['SBI', false]]) {
  test(`NGAP datagram given as -i ${JSON.stringify(iface)}: ${decoded ? 'decoded as NGAP' : 'no HTTP/2 packet, nothing shown'}`, () => {
    const { pdml } = convert(ngap, tmp, `route-${iface.trim()}-${iface.length}`, { iface });
    const found = protos(pdml);
    if (decoded) assert.ok(found.includes('ngap'), `protos ${found}`);
    else assert.deepEqual(found, [], 'the http2 filter lets nothing through');
  });
}

test('the lines pkt2html runs are recorded as it gives them to sh', () => {
  const { pcap, pdml, page, dissection, rendering } = commandLines(ngap, tmp, 'lines');
  assert.ok(dissection.startsWith(`tshark -r ${pcap} `) && dissection.endsWith(` > ${pdml}`), dissection);
  assert.ok(rendering.startsWith('xsltproc ') && rendering.endsWith(` ${pdml} > '${page}'`), rendering);
  assert.ok(fs.statSync(page).size > 0, 'the recorded lines still ran');
});
