// The page's metadata block (docs/page-metadata.md), checked with the real
// pkt2html, tshark and xsltproc: the exact entries of samples and procedure
// packets, hostile values that stay inside their attribute, the limits that
// keep the block within 64 KiB, and the end count on every saved fixture.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseHtml, elements, decodeEntities } from './lib/markup.mjs';
import { requireStylesheet, repoRoot, readRows, samplesFile, hostileFile, convert } from '../browser/lib/pipeline.mjs';
import { fixtures, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-metadata-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

const procedureRows = readRows(path.join(repoRoot, 'samples', 'procedures.tsv'));
const untabled = (name) => {
  const tsv = execFileSync('python3', [path.join(repoRoot, 'samples/make_samples.py'), '--tsv', name], { encoding: 'utf8' });
  fs.writeFileSync(path.join(work, `${name}.tsv`), tsv);
  return readRows(path.join(work, `${name}.tsv`))[0];
};
const rowNamed = (name) => [...readRows(samplesFile), ...readRows(hostileFile), ...procedureRows].find((r) => r.name === name)
  || untabled(name);

// The block as a reader that follows the contract finds it: from the
// version entry up to the end entry, in the first 64 KiB, each entry
// [key, decoded value]. Throws on anything else between them.
const ENTRY = /^<meta name="(pkt2html(?:\.[a-z_]+)?)" content=(?:"([^"]*)"|'([^']*)')>/;
function readBlock(html) {
  const head = html.slice(0, 65536);
  let at = head.indexOf('<meta name="pkt2html"');
  assert.ok(at >= 0, 'no version entry in the first 64 KiB');
  assert.ok(at < head.indexOf('<title>'), 'the block starts after <title>');
  const entries = [];
  for (;;) {
    const m = ENTRY.exec(head.slice(at));
    assert.ok(m, `not an entry at ${at}: ${head.slice(at, at + 60)}`);
    entries.push([m[1].replace(/^pkt2html\.?/, ''), decodeEntities(m[2] ?? m[3])]);
    at += m[0].length;
    if (m[1] === 'pkt2html.end') break;
  }
  assert.ok(head.slice(at).startsWith('<title>'), 'the block is not followed by <title>');
  return { entries, length: at };
}

// The page's entries less the version, end and time, as [key, value].
function page(row) {
  const { timestamp, pdml } = convert(row, work);
  const html = execFileSync('xsltproc', [xsl, pdml], { encoding: 'utf8', maxBuffer: 64 << 20 });
  const { entries } = readBlock(html);
  assert.deepEqual(entries[0], ['', '1']);
  assert.deepEqual(entries.at(-1), ['end', String(entries.length - 2)]);
  assert.deepEqual(entries[1], ['time', String(timestamp)]);
  return { html, entries: entries.slice(2, -1) };
}

const sctp = (src, dst, tsn) => [['src', src], ['dst', dst], ['transport', 'sctp'], ['sport', '38412'], ['dport', '38412'], ['sctp_tsn', tsn]];
const udp = (src, dst) => [['src', src], ['dst', dst], ['transport', 'udp'], ['sport', '8805'], ['dport', '8805']];
const tcp = (src, dst, sport, dport, seq) => [['src', src], ['dst', dst], ['transport', 'tcp'], ['sport', sport], ['dport', dport], ['tcp_seq', seq]];
const AMF = '198.51.100.10', GNB1 = '192.0.2.10', GNB2 = '192.0.2.20', SMF = '198.51.100.20', UPF = '198.51.100.30';

describe('metadata entries', () => {
  const cases = [
    ['ue1-01-initial-ue-message', [
      ['iface', 'N2'], ['proto', 'ngap'], ['title', 'NGAP InitialUEMessage / NAS Registration request'], ['anchor', 'ngap@48'],
      ['msg', 'NGAP InitialUEMessage'], ['msg', 'NAS Registration request'], ['procedure', '15 InitialUEMessage initiatingMessage'],
      ...sctp(GNB1, AMF, '4097'),
      ['ran_ue_ngap_id', '1'], ['suci', 'suci-0-001-01-0000-0-0-0000000011'], ['supi', 'imsi-001010000000011']]],
    ['ue1-16-initial-context-setup-request', [
      ['iface', 'N2'], ['proto', 'ngap'], ['title', 'NGAP InitialContextSetupRequest / NAS Registration accept'], ['anchor', 'ngap@48'],
      ['msg', 'NGAP InitialContextSetupRequest'], ['msg', 'NAS Registration accept'], ['procedure', '14 InitialContextSetup initiatingMessage'],
      ...sctp(AMF, GNB1, '8195'),
      ['ran_ue_ngap_id', '1'], ['amf_ue_ngap_id', '1001'], ['guti', '001-01-ca-3fe-01-c0000011'], ['s_tmsi', '3fe-01-c0000011'],
      ['snssai', '1-010203']]],
    ['ue1-25-pdu-session-resource-setup-request', [
      ['iface', 'N2'], ['proto', 'ngap'],
      ['title', 'NGAP PDUSessionResourceSetupRequest / NAS DL NAS transport, PDU session establishment accept'], ['anchor', 'ngap@48'],
      ['msg', 'NGAP PDUSessionResourceSetupRequest'], ['msg', 'NAS DL NAS transport'], ['msg', 'NAS PDU session establishment accept'],
      ['procedure', '29 PDUSessionResourceSetup initiatingMessage'], ...sctp(AMF, GNB1, '8196'),
      ['ran_ue_ngap_id', '1'], ['amf_ue_ngap_id', '1001'], ['pdu_session_id', '1'], ['ul_teid', '0x00000111@198.51.100.31'],
      ['ue_ip', '203.0.113.11'], ['dnn', 'internet'], ['snssai', '1-010203']]],
    ['ue2-26-pdu-session-resource-setup-response', [
      ['iface', 'N2'], ['proto', 'ngap'], ['title', 'NGAP PDUSessionResourceSetupResponse'], ['anchor', 'ngap@48'],
      ['msg', 'NGAP PDUSessionResourceSetupResponse'], ['procedure', '29 PDUSessionResourceSetup successfulOutcome'],
      ...sctp(GNB2, AMF, '12294'), ['outcome', 'ok'],
      ['ran_ue_ngap_id', '1'], ['amf_ue_ngap_id', '1002'], ['pdu_session_id', '5'], ['dl_teid', '0x00000212@192.0.2.20']]],
    ['ue3-06-registration-reject', [
      ['iface', 'N2'], ['proto', 'ngap'], ['title', 'NGAP DownlinkNASTransport / NAS Registration reject'], ['anchor', 'ngap@48'],
      ['msg', 'NGAP DownlinkNASTransport'], ['msg', 'NAS Registration reject'], ['procedure', '4 DownlinkNASTransport initiatingMessage'],
      ...sctp(AMF, GNB1, '8197'), ['outcome', 'fail'], ['cause', 'Illegal UE (3)'],
      ['ran_ue_ngap_id', '2'], ['amf_ue_ngap_id', '1003']]],
    ['ue1-21-pfcp-session-establishment-request', [
      ['iface', 'N4'], ['proto', 'pfcp'], ['title', 'PFCP Session Establishment Request (SEID 0x0000000000000000)'], ['anchor', 'pfcp@28'],
      ['msg', 'PFCP Session Establishment Request'], ...udp(SMF, UPF),
      ['seid', '0x0000000000000000'], ['pfcp_seq', '2'], ['fseid', '0x0000000000000011@198.51.100.20'],
      ['f_teid', '0x00000111@198.51.100.31'], ['ue_ip', '203.0.113.11']]],
    ['ue1-22-pfcp-session-establishment-response', [
      ['iface', 'N4'], ['proto', 'pfcp'], ['title', 'PFCP Session Establishment Response (SEID 0x0000000000000011)'], ['anchor', 'pfcp@28'],
      ['msg', 'PFCP Session Establishment Response'], ...udp(UPF, SMF), ['outcome', 'ok'],
      ['seid', '0x0000000000000011'], ['pfcp_seq', '2'], ['fseid', '0x0000000000001011@198.51.100.30'],
      ['f_teid', '0x00000111@198.51.100.31']]],
    ['ue1-28-pfcp-session-modification-request', [
      ['iface', 'N4'], ['proto', 'pfcp'], ['title', 'PFCP Session Modification Request (SEID 0x0000000000001011)'], ['anchor', 'pfcp@28'],
      ['msg', 'PFCP Session Modification Request'], ...udp(SMF, UPF),
      ['seid', '0x0000000000001011'], ['pfcp_seq', '3'], ['ohc_teid', '0x00000211@192.0.2.10']]],
    ['ue1-03-udm-generate-auth-data', [
      ['iface', 'SBI'], ['proto', 'http2'],
      ['title', 'HTTP/2 HEADERS[1] POST /nudm-ueau/v1/suci-0-001-01-0000-0-0-0000000011/security-information/generate-auth-data, DATA[1]'], ['anchor', 'http2@40'],
      ['msg', 'HTTP/2 HEADERS'], ['msg', 'HTTP/2 DATA'], ...tcp('198.51.100.60', '198.51.100.40', '42002', '29503', '268435457'),
      ['stream', '1'], ['method', '1 POST'], ['authority', '1 198.51.100.40:29503'],
      ['path', '1 /nudm-ueau/v1/suci-0-001-01-0000-0-0-0000000011/security-information/generate-auth-data'],
      ['content_type', '1 application/json'], ['suci', 'suci-0-001-01-0000-0-0-0000000011']]],
    ['ue1-04-udm-auth-data', [
      ['iface', 'SBI'], ['proto', 'http2'], ['title', 'HTTP/2 HEADERS[1] 200 OK, DATA[1]'], ['anchor', 'http2@40'],
      ['msg', 'HTTP/2 HEADERS'], ['msg', 'HTTP/2 DATA'], ...tcp('198.51.100.40', '198.51.100.60', '29503', '42002', '536870913'),
      ['outcome', 'ok'], ['stream', '1'], ['status', '1 200'], ['content_type', '1 application/json'],
      ['supi', 'imsi-001010000000011']]],
    ['ue1-05-ausf-authentication-created', [
      ['iface', 'SBI'], ['proto', 'http2'], ['title', 'HTTP/2 HEADERS[1] 201 Created, DATA[1]'], ['anchor', 'http2@40'],
      ['msg', 'HTTP/2 HEADERS'], ['msg', 'HTTP/2 DATA'], ...tcp('198.51.100.60', AMF, '29509', '42001', '536870913'),
      ['outcome', 'ok'], ['stream', '1'], ['status', '1 201'], ['content_type', '1 application/json'],
      ['location', '1 http://198.51.100.60:29509/nausf-auth/v1/ue-authentications/5a0b6c1d-0000-4e2f-8a3b-000000000011'],
      ['auth_ctx_id', '5a0b6c1d-0000-4e2f-8a3b-000000000011']]],
    ['ue2-19-smf-create-sm-context', [
      ['iface', 'SBI'], ['proto', 'http2'], ['title', 'HTTP/2 HEADERS[5] POST /nsmf-pdusession/v1/sm-contexts, DATA[5]'], ['anchor', 'http2@40'],
      ['msg', 'HTTP/2 HEADERS'], ['msg', 'HTTP/2 DATA'], ...tcp(AMF, SMF, '42005', '29502', '268436165'),
      ['stream', '5'], ['method', '5 POST'], ['authority', '5 198.51.100.20:29502'], ['path', '5 /nsmf-pdusession/v1/sm-contexts'],
      ['content_type', '5 application/json'], ['pdu_session_id', '5'], ['dnn', 'internet'], ['snssai', '1-010203'],
      ['supi', 'imsi-001010000000012']]],
    ['ue3-04-udm-user-not-found', [
      ['iface', 'SBI'], ['proto', 'http2'], ['title', 'HTTP/2 HEADERS[5] 404 Not Found, DATA[5]'], ['anchor', 'http2@40'],
      ['msg', 'HTTP/2 HEADERS'], ['msg', 'HTTP/2 DATA'], ...tcp('198.51.100.40', '198.51.100.60', '29503', '42002', '536871613'),
      ['outcome', 'c4xx'], ['cause', '404'], ['stream', '5'], ['status', '5 404'], ['content_type', '5 application/problem+json']]],
    ['http2-sm-context-data-only', [
      ['iface', 'SBI'], ['proto', 'http2'], ['title', 'HTTP/2 DATA[1]'], ['anchor', 'http2@40'], ['msg', 'HTTP/2 DATA'],
      ...tcp(AMF, SMF, '41006', '29502', '268435457'), ['stream', '1']]],
    ['http2-no-match', [['iface', 'SBI'], ['title', 'No packet matched']]],
  ];
  for (const [name, expected] of cases) {
    test(name, () => {
      assert.deepEqual(page(rowNamed(name)).entries, expected);
    });
  }
});

test('identifiers.pdml: hidden fields and a second packet give no entries', () => {
  // The hand-written fixture's hidden AMF-UE-NGAP-ID 999 and its second
  // packet's 1234 stay out, as they do from the header.
  const fx = fixtures().find((f) => f.name === 'identifiers' && !f.version);
  const { entries } = readBlock(execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8' }));
  assert.deepEqual(entries.filter(([k]) => k.endsWith('_ngap_id') || k === 'pdu_session_id'), [
    ['ran_ue_ngap_id', '9'], ['amf_ue_ngap_id', '7'], ['pdu_session_id', '5'], ['pdu_session_id', '6']]);
});

describe('hostile values stay inside their attribute', () => {
  const tail = '"></title><script>alert(1)</script>&amp;\u202e\u00e9\u4e2d';
  test('http2-hostile-metadata: location and body identifiers', () => {
    const { html, entries } = page(rowNamed('http2-hostile-metadata'));
    const get = (k) => entries.filter(([key]) => key === k).map(([, v]) => v);
    assert.deepEqual(get('supi'), [`imsi-001010000000001${tail}`]);
    assert.deepEqual(get('sm_context_ref'), [`ref${tail}`]);
    // tshark shows a header's octets outside ASCII as U+FFFD.
    assert.deepEqual(get('location'), [`1 http://198.51.100.40:29503/nudm-uecm/v1/x"></title><script>alert(1)</script>&amp;${'\ufffd'.repeat(8)}`]);
    // An HTML parser sees the same entries as the reader, one <title>,
    // and no element the packet's text would have opened.
    const doc = parseHtml(html);
    const all = [...elements(doc)];
    const metas = all.filter((e) => e.tag === 'meta' && (e.attrs.name || '').startsWith('pkt2html'));
    assert.deepEqual(metas.map((e) => [e.attrs.name.replace(/^pkt2html\.?/, ''), e.attrs.content]).slice(2, -1), entries);
    assert.equal(all.filter((e) => e.tag === 'title').length, 1);
    assert.equal(all.filter((e) => e.tag === 'script').length, 1);
  });
  for (const name of ['http2-hostile-headers', 'pfcp-hostile-network-instance', 'http2-duplicate-keys', 'http2-rlo-identifiers']) {
    test(`${name}: every entry reads the same to an HTML parser`, () => {
      const { html, entries } = page(rowNamed(name));
      const metas = [...elements(parseHtml(html))].filter((e) => e.tag === 'meta' && (e.attrs.name || '').startsWith('pkt2html'));
      assert.deepEqual(metas.map((e) => [e.attrs.name.replace(/^pkt2html\.?/, ''), e.attrs.content]).slice(2, -1), entries);
      assert.ok(entries.every(([, v]) => !/[\t\r\n]/.test(v)));
    });
  }
  test('http2-hostile-headers: the :path with its markup, as tshark shows it', () => {
    const { entries } = page(rowNamed('http2-hostile-headers'));
    assert.deepEqual(entries.filter(([k]) => k === 'path'), [['path',
      '1 /nudm-uecm/v1/imsi-001010000000001/registrations/amf-3gpp-access?x=</script><script>alert(1)</script>&y=<img src=x onerror=alert(1)>']]);
  });
});

// A PDML of an HTTP/2 packet with `streams` streams (101, 103, ...), each a
// HEADERS frame whose :path is `pathText`, before the saved fixture's own
// stream 1: its :method, :authority, :path, content type and the SUCI
// of its path come after them.
function manyStreams(streams, pathText) {
  const base = fixtures().find((f) => f.name === 'http2-post-json' && f.version === '4.0');
  const pdml = fs.readFileSync(base.pdml, 'utf8');
  const stream = (id) => `<field name="http2.stream" showname="Stream: HEADERS, Stream ID: ${id}" size="9" pos="0" show="" value="">
<field name="http2.type" showname="Type: HEADERS (1)" size="1" pos="0" show="1" value="01"/>
<field name="http2.streamid" showname="Stream Identifier: ${id}" size="4" pos="0" show="${id}" value="00000001"/>
<field name="http2.headers.path" showname=":path: x" size="1" pos="0" show="${pathText}" value="00"/></field>`;
  const at = pdml.indexOf('<field name="http2.stream"');
  const out = pdml.slice(0, at) + Array.from({ length: streams }, (_, i) => stream(2 * i + 101)).join('\n') + pdml.slice(at);
  const file = path.join(work, `streams-${streams}-${pathText.length}.pdml`);
  fs.writeFileSync(file, out);
  return readBlock(execFileSync('xsltproc', [xsl, file], { encoding: 'utf8', maxBuffer: 64 << 20 }));
}

test('a path segment that is a SUCI and an auth context ID gives both', () => {
  // free5GC names the authentication context by the SUCI.
  const { entries } = manyStreams(1, '/nausf-auth/v1/ue-authentications/suci-0-208-93-0-0-0-00007487/5g-aka-confirmation');
  assert.deepEqual(entries.filter(([k]) => ['suci', 'auth_ctx_id'].includes(k)), [
    ['suci', 'suci-0-208-93-0-0-0-00007487'], ['auth_ctx_id', 'suci-0-208-93-0-0-0-00007487'],
    ['suci', 'suci-0-001-01-0000-0-0-0000000001']]);
});

describe('the block stays within 64 KiB', () => {
  test('a value over 256 characters is cut to 255 and an ellipsis', () => {
    const { entries } = manyStreams(1, 'p'.repeat(300));
    assert.deepEqual(entries.filter(([k, v]) => k === 'path' && v.startsWith('101 ')), [['path', `101 ${'p'.repeat(251)}\u2026`]]);
  });
  test('a key has its first 32 entries only', () => {
    const { entries } = manyStreams(40, '/x');
    const streams = entries.filter(([k]) => k === 'stream').map(([, v]) => v);
    assert.deepEqual(streams, Array.from({ length: 32 }, (_, i) => String(2 * i + 101)));
    assert.equal(entries.filter(([k]) => k === 'omitted').length, 0);
  });
  test('entries past 60,000 bytes are left out and counted', () => {
    // 32 paths of 254 CJK characters, each written as &#20013; (8 bytes).
    const { entries, length } = manyStreams(32, '&#20013;'.repeat(254));
    assert.ok(length < 65536, `block ends at byte ${length}`);
    const paths = entries.filter(([k]) => k === 'path').length;
    assert.ok(paths > 20 && paths < 32, `${paths} paths`);
    // The paths that did not fit, and the fixture's :method, :authority,
    // content type and SUCI after them; its :path is the key's 33rd.
    assert.deepEqual(entries.filter(([k]) => k === 'omitted'), [['omitted', String(32 - paths + 4)]]);
    assert.deepEqual(entries.filter(([k]) => ['method', 'authority', 'content_type', 'suci'].includes(k)), []);
    assert.deepEqual(entries.at(-1), ['end', String(entries.length - 2)]);
  });
});

describe('every saved fixture has one whole block', () => {
  for (const fx of fixtures()) {
    test(fx.id, () => {
      const html = execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8', maxBuffer: 64 << 20 });
      const { entries } = readBlock(html);
      assert.deepEqual(entries[0], ['', '1']);
      assert.deepEqual(entries.at(-1), ['end', String(entries.length - 2)]);
      // A page cut anywhere before its end entry has no end entry: a
      // reader sees it as truncated, never as a shorter block.
      assert.equal(html.split('<meta name="pkt2html.end"').length, 2);
      assert.equal(entries.filter(([k]) => k === 'end').length, 1);
    });
  }
});
