// Every bundled sample, hostile packet and the DATA-only body, converted by
// pkt2html and the real tshark, made into a page by xsltproc with this tree's
// stylesheet, and opened in Chromium from file://: the page loads clean (no
// console error, no network request, no CSP violation), its byte view is the
// captured frame, and its header names the message. Also the scene of the
// README's picture (tests/browser/screenshot.mjs remakes the picture).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, frameOf } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open, byteView } from './lib/browser.mjs';
import { css } from './lib/dom.mjs';
import { scene, stage } from './screenshot.mjs';

const rows = allRows().all;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-pages-'));
let browser;
const pages = {};

before(async () => {
  for (const row of rows) pages[row.name] = renderRow(row, tmp);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

const summaries = {
  'ngap-ng-setup-request': /^NGAP NGSetupRequest$/,
  'pfcp-session-establishment-request': /^PFCP Session Establishment Request/,
  'http2-post-json': /^HTTP\/2 HEADERS\[1\] POST \/nudm-ueau\/.*, DATA\[1\]$/,
  'http2-large-json': /^HTTP\/2 HEADERS\[1\] PUT \/nnrf-nfm\//,
  'http2-hostile-headers': /^HTTP\/2 HEADERS\[1\] PUT \/nudm-uecm\/.*<\/script><script>alert\(1\)<\/script>/,
  'pfcp-hostile-network-instance': /^PFCP Session Establishment Request/,
  'http2-no-match': /^No packet matched$/,
  'ngap-malformed': /^NGAP /,
  'ngap-invalid-utf8': /^NGAP NGSetupRequest$/,
  'http2-data-only': /^HTTP\/2 DATA\[1\]$/,
  'ngap-uplink-nas-identity-response': /^NGAP UplinkNASTransport \/ NAS Identity response$/,
  'ngap-downlink-nas-registration-accept': /^NGAP DownlinkNASTransport \/ NAS Registration accept$/,
  'ngap-downlink-nas-pdu-session-reject': /^NGAP DownlinkNASTransport \/ NAS DL NAS transport, PDU session establishment reject$/,
  'ngap-ue-context-release-request': /^NGAP UEContextReleaseRequest$/,
  'pfcp-session-establishment-response': /^PFCP Session Establishment Response \(SEID 0x0000000000000001\)$/,
  'http2-problem-json': /^HTTP\/2 HEADERS\[1\] 404 Not Found, DATA\[1\]$/,
  'http2-multipart-data-only': /^HTTP\/2 DATA\[3\]$/,
  'http2-problem-data-only': /^HTTP\/2 DATA\[1\]$/,
  'ngap-ng-setup-response': /^NGAP NGSetupResponse$/,
  'ngap-initial-ue-message': /^NGAP InitialUEMessage \/ NAS Registration request$/,
  'ngap-pdu-session-resource-setup-request': /^NGAP PDUSessionResourceSetupRequest$/,
  'ngap-pdu-session-resource-setup-response': /^NGAP PDUSessionResourceSetupResponse$/,
  'pfcp-association-setup-request': /^PFCP Association Setup Request$/,
  'pfcp-session-report-request': /^PFCP Session Report Request \(SEID 0x0000000000000001\)$/,
  'pfcp-session-establishment-rule-failure': /^PFCP Session Establishment Response \(SEID 0x0000000000000001\)$/,
  'ngap-ng-setup-failure': /^NGAP NGSetupFailure$/,
  'ngap-downlink-nas-registration-reject': /^NGAP DownlinkNASTransport \/ NAS Registration reject$/,
  'http2-created': /^HTTP\/2 HEADERS\[1\] 201 Created, DATA\[1\]$/,
  'http2-service-unavailable': /^HTTP\/2 HEADERS\[1\] 503 Service Unavailable, DATA\[1\]$/,
  'http2-long-number-array': /^HTTP\/2 DATA\[1\]$/,
  'http2-long-number-multipart': /^HTTP\/2 DATA\[1\]$/,
  'http2-long-number-problem': /^HTTP\/2 DATA\[1\]$/,
  'http2-duplicate-keys': /^HTTP\/2 DATA\[1\]$/,
  'pfcp-brace-network-instance': /^PFCP Session Establishment Request \(SEID 0x0000000000000000\)$/,
  'http2-rlo-identifiers': /^HTTP\/2 HEADERS\[1\] 404 Not Found, DATA\[1\]$/,
  'pfcp-session-establishment-request-two-uplinks': /^PFCP Session Establishment Request \(SEID 0x0000000000000000\)$/,
  'pfcp-session-deletion-response': /^PFCP Session Deletion Response \(SEID 0x0000000000000001\)$/,
  'http2-long-path': /^HTTP\/2 HEADERS\[1\] GET \/nnrf-disc\/v1\/nf-instances\?.*\u2026$/,
  // tshark leaves a null-ciphered message as encrypted data; the header names it.
  'ngap-downlink-nas-null-ciphered-registration-accept': /^NGAP DownlinkNASTransport$/,
  'ngap-downlink-nas-null-ciphered-pdu-session-reject': /^NGAP DownlinkNASTransport$/,
  'ngap-downlink-nas-security-mode-command': /^NGAP DownlinkNASTransport \/ NAS Security mode command$/,
  'ngap-two-messages': /^NGAP DownlinkNASTransport, DownlinkNASTransport$/,
  'ngap-pdu-session-resource-setup-request-slice': /^NGAP PDUSessionResourceSetupRequest$/,
  'ngap-uplink-nas-pdu-session-establishment-request': /^NGAP UplinkNASTransport \/ NAS UL NAS transport, PDU session establishment request$/,
};

for (const row of rows) {
  test(`${row.name}: loads offline without errors, byte view is the frame`, async () => {
    const { page, log } = await open(browser.context, pages[row.name].html);
    try {
      assert.deepEqual(log.errors, [], 'page errors');
      assert.deepEqual(log.console.filter((m) => /^(error|warning)/.test(m)), [], 'console errors');
      assert.deepEqual(log.requests, [], 'network requests');
      assert.deepEqual(await log.csp(), [], 'CSP violations');
      assert.deepEqual(log.dialogs, []);
      assert.match(await page.locator('h1').textContent(), summaries[row.name]);
      const ready = Number(await page.evaluate(() => document.documentElement.dataset.ready));
      assert.ok(ready > 0);
      if (row.name === 'ngap-invalid-utf8') {
        assert.equal(await page.locator('p[role=note]').textContent(),
          'The decode held 1 byte that is not UTF-8, shown as \uFFFD; the bytes pane shows the packet\u2019s own bytes.');
      }
      if (row.name === 'http2-no-match') {
        assert.equal(await page.locator(css('#tree')).count(), 0);
        assert.match(await page.locator('.nm').textContent(), /matched nothing/);
        return;
      }
      // The byte view is the frame tshark read, every byte known: the
      // cooked header the tool adds on a row of its own, then the datagram
      // as passed, its rows numbered from its first byte.
      const frame = frameOf(pages[row.name].pcap);
      const view = await byteView(page);
      const shown = view.rows.flat();
      assert.equal(shown.length, frame.length, 'one cell per frame byte');
      assert.equal(shown.filter((h) => h === '??').length, 0, 'unknown bytes');
      assert.equal(shown.join(''), frame.toString('hex'));
      assert.equal(view.head, 1, 'the cooked header has its own row');
      assert.deepEqual(view.rows[0], [...frame.subarray(0, 16)].map((b) => b.toString(16).padStart(2, '0')));
      const datagram = view.rows.slice(view.head);
      assert.equal(datagram.flat().join(''), row.hex.toLowerCase());
      assert.ok(datagram.slice(0, -1).every((r) => r.length === 16), '16 bytes a row');
      assert.deepEqual(view.offsets, datagram.map((_, i) => (16 * i).toString(16).padStart(4, '0')), 'offsets from the datagram');
      const printable = [...frame].map((b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : '.'));
      assert.equal(view.texts.join(''), printable.join(''), 'text column');
    } finally {
      await page.close();
    }
  });
}

test('without the frame file the page rebuilds the frame from the fields, numbered the same way', async () => {
  const row = rows.find((r) => r.name === 'pfcp-session-establishment-request');
  const { html, pcap } = renderRow(row, tmp, 'no-frame-file', undefined, { frame: false });
  const { page, log } = await open(browser.context, html);
  try {
    assert.equal(await page.locator(css('#frameHex')).count(), 0, 'no frame on the page');
    const frame = frameOf(pcap);
    const view = await byteView(page);
    const shown = view.rows.flat();
    assert.equal(shown.length, frame.length);
    const wrong = shown.map((h, i) => (h === '??' || parseInt(h, 16) === frame[i] ? null : i)).filter((i) => i !== null);
    assert.deepEqual(wrong, [], 'bytes that differ from the frame');
    assert.equal(view.head, 1);
    assert.equal(view.offsets[0], '0000');
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
  }
});

test('no packet: the page names the route tried and shows the packet\'s bytes', async () => {
  // A PFCP datagram sent on N2 is decoded as NGAP, which finds nothing.
  const row = { ...rows.find((r) => r.name === 'pfcp-session-establishment-request'), iface: 'N2' };
  const { html } = renderRow(row, tmp, `ng${process.pid}`);
  const { page, log } = await open(browser.context, html);
  try {
    assert.equal(await page.locator('h1').textContent(), 'No packet matched');
    assert.equal(await page.locator(css('#routeTried')).textContent(), 'NGAP, display filter ngap (interfaces N1 and N2)');
    const view = await byteView(page);
    assert.equal(view.head, 1, 'cooked header apart');
    assert.equal(view.rows.slice(view.head).flat().join(''), row.hex.toLowerCase(), 'the datagram as passed');
    assert.equal(view.offsets[0], '0000');
    assert.deepEqual(log.errors, []);
    assert.deepEqual(await log.csp(), []);
  } finally {
    await page.close();
  }
});

test('README picture: the selected field, its bytes and the panel are all in view', async () => {
  const { page, log } = await open(browser.context, pages[scene.packet].html);
  try {
    await stage(page);
    const viewport = page.viewportSize();
    const inView = (box) => box && box.y >= 0 && box.x >= 0 && box.y + box.height <= viewport.height && box.x + box.width <= viewport.width;
    assert.match(await page.locator('h1').textContent(), summaries[scene.packet]);
    assert.ok(inView(await page.locator('h1').boundingBox()), 'header in view');
    const selected = page.locator(css('#tree .sel'));
    assert.equal(await selected.getAttribute('data-f'), scene.field);
    assert.ok(inView(await selected.boundingBox()), 'selected field in view');
    assert.equal(await page.locator(css('#selectedValue')).textContent(), scene.value);
    assert.ok(inView(await page.locator(css('#selectedValue')).boundingBox()), 'its value in the panel, in view');
    const [offset, length] = (await selected.getAttribute('data-p')).split(' ').map(Number);
    const frame = fs.readFileSync(pages[scene.packet].pcap).subarray(40);
    assert.equal((await byteView(page)).hex, frame.subarray(offset, offset + length).toString('hex'), 'its bytes lit');
    const lit = await page.locator(css('#byteView .k')).evaluateAll((els) => els.map((e) => e.getBoundingClientRect().toJSON()));
    assert.ok(lit.length > 0 && lit.every(inView), 'lit bytes in view');
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
  }
});
