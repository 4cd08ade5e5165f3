// The identifiers the stylesheet lifts into the page header (NGAP and
// NAS-5GS, PFCP, HTTP/2 SBI), checked on saved PDML with the real xsltproc:
// which labels and values show, that every value names a field of the
// tree, and that hidden fields, other packets and hostile text stay out.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { assembleSources } from './lib/assemble.mjs';
import { parseHtml, elements, textOf, byId } from './lib/markup.mjs';
import { requireStylesheet, repoRoot } from '../browser/lib/pipeline.mjs';
import { fixtures, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();

// Saved PDML: the hand-written fixtures once, the others as each tshark
// version wrote them.
const all = fixtures();
const cache = new Map();
function page(fx) {
  if (!cache.has(fx.id)) {
    const html = execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8', maxBuffer: 64 << 20 });
    cache.set(fx.id, parseHtml(html));
  }
  return cache.get(fx.id);
}
const fixturesNamed = (name) => {
  const found = all.filter((f) => f.name === name);
  if (!found.length) throw new Error(`no fixture ${name}`);
  return found;
};

const idList = (doc) => [...elements(doc)].find((e) => e.tag === 'dl' && (e.attrs.class || '').split(' ').includes('ids'));
// The header identifiers as { label: "value text" }.
function identifiers(doc) {
  const dl = idList(doc);
  if (!dl) return {};
  const out = {};
  for (const div of dl.children.filter((c) => c.tag === 'div')) {
    const [dt, dd] = div.children.filter((c) => c.tag);
    out[textOf(dt)] = textOf(dd);
  }
  return out;
}
const links = (doc) => [...elements(idList(doc) || { children: [] })].filter((e) => (e.attrs?.class || '').split(' ').includes('il'));

describe('header identifiers', () => {
  const cases = [
    ['identifiers', {
      'Procedure': 'id-UplinkNASTransport (46)',
      'Message': 'UplinkNASTransport (initiatingMessage)',
      'AMF UE NGAP ID': '7',
      'RAN UE NGAP ID': '9',
      'PDU Session ID': '5, 6',
      'Cause': 'radioNetwork: user-inactivity (20)',
      'NAS message': 'Registration request (0x41)',
      'SUCI': 'MCC 001 MNC 010, NULL scheme (0), MSIN <b>123</b>"x',
      '5GMM cause': 'Illegal UE (3)',
    }],
    ['pfcp-session-establishment-request', {
      'Message': 'PFCP Session Establishment Request (50)',
      'SEID': '0x0000000000000000',
      'Sequence number': '1',
      'Node ID': 'IPv4 address: 198.51.100.20',
      'F-SEID': 'SEID: 0x0000000000000001, IPv4 198.51.100.20',
      'F-TEID': 'TEID: 0x00000101, IPv4 198.51.100.31 (PDR ID 1)',
      'UE IP address': '203.0.113.7 (Source IP address), 203.0.113.7 (Destination IP address)',
      'Source Interface': 'Access (0), Core (1)',
      'Network Instance': 'internet',
      'Outer Header Creation': 'TEID: 0x00000201, IPv4 192.0.2.10 (FAR ID 2)',
      'Apply Action': 'FORW (Forward) (FAR ID 1), FORW (Forward) (FAR ID 2)',
      'PDR ID': '1, 2',
      'FAR ID': '1, 2',
    }],
    ['ngap-uplink-nas-identity-response', {
      'Procedure': 'id-UplinkNASTransport (46)',
      'Message': 'UplinkNASTransport (initiatingMessage)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'NAS message': 'Identity response (0x5c)',
      'SUCI': 'MCC 001 MNC 01, NULL scheme (0), MSIN 0000000001',
      // The SUPI a null-scheme SUCI holds in clear.
      'SUPI': 'imsi-001010000000001',
    }],
    ['ngap-downlink-nas-registration-accept', {
      'Procedure': 'id-DownlinkNASTransport (4)',
      'Message': 'DownlinkNASTransport (initiatingMessage)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'NAS message': 'Registration accept (0x42)',
      '5G-GUTI': 'MCC 001 MNC 01, AMF Region ID 1, AMF Set ID 1, AMF Pointer 1',
      '5G-TMSI': '3237998081 (0xc0ffee01)',
    }],
    ['ngap-downlink-nas-pdu-session-reject', {
      'Procedure': 'id-DownlinkNASTransport (4)',
      'Message': 'DownlinkNASTransport (initiatingMessage)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'PDU Session ID': '5',
      'NAS message': 'DL NAS transport (0x68), PDU session establishment reject (0xc3)',
      '5GSM cause': 'Missing or unknown DNN (27)',
    }],
    ['ngap-ue-context-release-request', {
      'Procedure': 'id-UEContextReleaseRequest (42)',
      'Message': 'UEContextReleaseRequest (initiatingMessage)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'PDU Session ID': '5',
      'Cause': 'radioNetwork: user-inactivity (20)',
    }],
    ['pfcp-session-establishment-response', {
      'Message': 'PFCP Session Establishment Response (51)',
      'SEID': '0x0000000000000001',
      'Sequence number': '1',
      'Node ID': 'IPv4 address: 198.51.100.30',
      'Cause': 'Request accepted(success) (1)',
      'F-SEID': 'SEID: 0x0000000000001001, IPv4 198.51.100.30',
      'F-TEID': 'TEID: 0x00000101, IPv4 198.51.100.31 (PDR ID 1)',
      'PDR ID': '1',
    }],
    // The failed rule is labelled as such, not as a PDR ID, with the UP
    // function's own words for why.
    ['pfcp-session-establishment-rule-failure', {
      'Message': 'PFCP Session Establishment Response (51)',
      'SEID': '0x0000000000000001',
      'Sequence number': '3',
      'Node ID': 'IPv4 address: 198.51.100.30',
      'Cause': 'Rule creation / modification Failure (73)',
      'Failed Rule ID': 'PDR: 1',
      'Error message': 'PDR ID 1, unknown Network Instance',
    }],
    ['pfcp-association-setup-request', {
      'Message': 'PFCP Association Setup Request (5)',
      'Sequence number': '2',
      'Node ID': 'IPv4 address: 198.51.100.20',
      'Recovery Time Stamp': 'Oct 14, 2023 05:26:40.000000000 UTC',
    }],
    ['pfcp-session-report-request', {
      'Message': 'PFCP Session Report Request (56)',
      'SEID': '0x0000000000000001',
      'Sequence number': '4',
      'Report Type': 'DLDR (Downlink Data Report)',
      'PDR ID': '2',
    }],
    ['http2-problem-json', {
      'Status': '404',
      'Content-Type': 'application/problem+json',
      'ProblemDetails': 'title Not Found, status 404, detail No subscription for imsi-001010000000001, cause USER_NOT_FOUND',
    }],
    ['ngap-ng-setup-request', {
      'Procedure': 'id-NGSetup (21)',
      'Message': 'NGSetupRequest (initiatingMessage)',
      'gNB ID': '1 (22 bits)',
      'RAN node name': 'gNB-pkt2html-sample',
      'PLMN': 'MCC 001 MNC 01',
      'TAC': '1 (0x000001)',
      'S-NSSAI': 'SST 1 SD 010203',
    }],
    ['ngap-ng-setup-response', {
      'Procedure': 'id-NGSetup (21)',
      'Message': 'NGSetupResponse (successfulOutcome)',
      'AMF name': 'amf-pkt2html-sample',
      'PLMN': 'MCC 001 MNC 01',
      'GUAMI': 'MCC 001 MNC 01, AMF Region ID 1, AMF Set ID 1, AMF Pointer 1',
      'Relative AMF capacity': '255',
      'S-NSSAI': 'SST 1 SD 010203, SST 2',
    }],
    // Location: the TAC once, in the TAI (the TAC row is NG Setup's);
    // the 36-bit cell identity in nine hex digits, as tshark 4.4 labels it
    // and 4.0 does not.
    ['ngap-initial-ue-message', {
      'Procedure': 'id-InitialUEMessage (15)',
      'Message': 'InitialUEMessage (initiatingMessage)',
      'RAN UE NGAP ID': '23',
      'TAI': 'MCC 001 MNC 01, TAC 1 (0x000001)',
      'NR-CGI': 'MCC 001 MNC 01, NCI 0x000000010',
      'RRC establishment cause': 'mo-Signalling (3)',
      'NAS message': 'Registration request (0x41)',
      'Registration type': 'initial registration (1)',
      'SUCI': 'MCC 001 MNC 01, NULL scheme (0), MSIN 0000000001',
      'SUPI': 'imsi-001010000000001',
    }],
    // Each tunnel end under its direction, TEID at transport address.
    ['ngap-pdu-session-resource-setup-request', {
      'Procedure': 'id-PDUSessionResourceSetup (29)',
      'Message': 'PDUSessionResourceSetupRequest (initiatingMessage)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'PDU Session ID': '5',
      'S-NSSAI': 'SST 1 SD 010203',
      'PDU session type': 'ipv4 (0)',
      'QoS flow': 'QFI 1, 5QI 9',
      'UL GTP-U TEID': '0x00000101 at 198.51.100.31',
    }],
    ['ngap-pdu-session-resource-setup-response', {
      'Procedure': 'id-PDUSessionResourceSetup (29)',
      'Message': 'PDUSessionResourceSetupResponse (successfulOutcome)',
      'AMF UE NGAP ID': '4097',
      'RAN UE NGAP ID': '23',
      'PDU Session ID': '5',
      'DL GTP-U TEID': '0x00000201 at 192.0.2.10',
    }],
    ['http2-post-json', {
      'Request': 'POST /nudm-ueau/v1/suci-0-001-01-0000-0-0-0000000001/security-information/generate-auth-data',
      // The NF called, the service the path names, the caller's NF type.
      'Authority': '198.51.100.40:29503',
      'Service': 'UDM (nudm-ueau)',
      'User-Agent': 'AUSF',
      'Content-Type': 'application/json',
      // A member of the body tshark decoded, by its key.
      'Serving network name': '5G:mnc001.mcc001.3gppnetwork.org',
    }],
    ['http2-hostile-headers', {
      'Request': 'PUT /nudm-uecm/v1/imsi-001010000000001/registrations/amf-3gpp-access?x=</script><script>alert(1)</script>&y=<img src=x onerror=alert(1)>',
      'Authority': '198.51.100.40:29503',
      'Service': 'UDM (nudm-uecm)',
      'User-Agent': 'AMF',
      'Content-Type': 'application/json',
    }],
    ['synthetic', {}],
    ['http2-no-match', {}],
  ];
  for (const [name, want] of cases) {
    for (const fx of fixturesNamed(name)) {
      test(`${fx.id}: labels and values as tshark shows them, repeats listed once`, () => {
        assert.deepEqual(identifiers(page(fx)), want);
      });
    }
  }

  test('every value names a visible field of the tree by filter name and position', () => {
    let count = 0;
    for (const fx of all) {
      const name = fx.id;
      const doc = page(fx);
      const tree = byId(doc, 't');
      if (!tree) continue;
      const inTree = new Set([...elements(tree)].filter((e) => 'data-p' in e.attrs).map((e) => `${e.attrs['data-f']}@${e.attrs['data-p']}`));
      for (const l of links(doc)) {
        assert.ok(inTree.has(`${l.attrs['data-f']}@${l.attrs['data-p']}`), `${name}: ${l.attrs['data-f']}@${l.attrs['data-p']} is in the tree`);
        count++;
      }
    }
    assert.ok(count > 20, `${count} links checked`);
  });

  // A link to tshark's text item (no filter name) could offer no filter;
  // the PFCP IEs' values select their named child fields instead.
  test('PFCP header values select named fields: SEID, TEID, addresses, the node and the failed rule', () => {
    const want = {
      'pfcp-session-establishment-request': ['pfcp.msg_type', 'pfcp.seid', 'pfcp.seqno', 'pfcp.node_id_ipv4', 'pfcp.seid', 'pfcp.f_seid.ipv4',
        'pfcp.f_teid.teid', 'pfcp.f_teid.ipv4_addr', 'pfcp.pdr_id', 'pfcp.ue_ip_addr_ipv4', 'pfcp.ue_ip_addr_ipv4',
        'pfcp.source_interface', 'pfcp.source_interface', 'pfcp.network_instance',
        'pfcp.outer_hdr_creation.teid', 'pfcp.outer_hdr_creation.ipv4', 'pfcp.far_id',
        'pfcp.apply_action.forw', 'pfcp.far_id', 'pfcp.apply_action.forw', 'pfcp.far_id',
        'pfcp.pdr_id', 'pfcp.pdr_id', 'pfcp.far_id', 'pfcp.far_id'],
      'pfcp-session-establishment-rule-failure': ['pfcp.msg_type', 'pfcp.seid', 'pfcp.seqno', 'pfcp.node_id_ipv4', 'pfcp.cause', 'pfcp.pdr_id',
        'pfcp.travelping.error_message_str'],
    };
    for (const [name, names] of Object.entries(want)) {
      for (const fx of fixturesNamed(name)) assert.deepEqual(links(page(fx)).map((l) => l.attrs['data-f']), names, fx.id);
    }
  });

  // A Network Instance IE of no octets shows nothing: no empty value.
  test('a field that shows nothing is no value of its row', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-empty-'));
    try {
      const file = path.join(dir, 'p.pdml');
      fs.writeFileSync(file, `<?xml version="1.0"?>
<pdml version="0" creator="wireshark/4.0.17" time="(test)" capture_file="p.pcap">
<packet>
<proto name="ip" showname="IPv4" size="20" pos="0"><field name="ip.src" showname="Source Address: 10.0.0.1" size="4" pos="12" show="10.0.0.1" value="0a000001"/></proto>
<proto name="udp" showname="UDP" size="8" pos="20"><field name="udp.srcport" showname="Source Port: 8805" size="2" pos="20" show="8805" value="2265"/></proto>
<proto name="pfcp" showname="PFCP" size="14" pos="28">
<field name="pfcp.network_instance" showname="Network Instance: " size="1" pos="30" show="" value="00"/>
<field name="pfcp.network_instance" showname="Network Instance: internet" size="9" pos="32" show="internet" value="08696e7465726e6574"/>
</proto>
</packet>
</pdml>
`);
      const doc = parseHtml(execFileSync('xsltproc', [xsl, file], { encoding: 'utf8' }));
      assert.equal(identifiers(doc)['Network Instance'], 'internet');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('hidden fields and later packets are not listed; packet text stays text', () => {
    const doc = page(fixturesNamed('identifiers')[0]);
    const text = links(doc).map(textOf).join('\n');
    assert.doesNotMatch(text, /999|1234/);
    const dl = idList(doc);
    assert.deepEqual([...elements(dl)].map((e) => e.tag).filter((t) => !['dl', 'div', 'dt', 'dd', 'span'].includes(t)), []);
  });
});

// The table the identifiers come from (stylesheet/identifiers.xml): what
// the stylesheet reads of it, and that one line there is all a new
// identifier takes.
describe('identifier table', () => {
  const sources = path.join(repoRoot, 'stylesheet');
  const tableText = fs.readFileSync(path.join(sources, 'identifiers.xml'), 'utf8');
  const source = fs.readdirSync(path.join(sources, 'xsl')).filter((f) => f.endsWith('.xsl'))
    .map((f) => fs.readFileSync(path.join(sources, 'xsl', f), 'utf8')).join('\n');
  const tags = (name) => [...tableText.replace(/<!--[\s\S]*?-->/g, '').matchAll(new RegExp(`<${name}\\b([^>]*?)/?>`, 'g'))]
    .map((m) => Object.fromEntries([...m[1].matchAll(/([\w-]+)="([^"]*)"/g)].map((a) => [a[1], a[2]])));

  test('rows use only attributes and values the stylesheet reads, and each composite row has its templates', () => {
    const builds = new Set([...source.matchAll(/match="id:row\[@build = '([^']+)'\]"/g)].map((m) => m[1]));
    const names = /^[\w.=-]+( [\w.=-]+)*$/;
    const value = /^(show|showname|bits|plmn|hex|decimal|0x|bit-value)$/;
    const allowed = {
      row: {
        label: /^\S.*$/, names, depth: /^\d+$/, take: /^choice$/, value, all: /^yes$/, under: /^[\w.-]+$/,
        within: names, outside: names, when: /^[\w.-]+$/, is: /^\S+( \S+)*$/,
        ie: /^\d+$/, of: /^[\w.-]+$/, 'of-label': /^\S.*$/, key: /^\w+$/, build: { test: (b) => builds.has(b) },
      },
      part: { names, before: /^[^<>]*$/, value, digits: /^\d+$/ },
    };
    const rows = tags('row');
    assert.ok(rows.length > 10);
    for (const [tag, attrs] of Object.entries(allowed)) {
      for (const el of tags(tag)) {
        assert.ok(el.names, `${tag} ${JSON.stringify(el)}: names`);
        if (tag === 'row') assert.ok(el.label, `${JSON.stringify(el)}: a label`);
        for (const [k, v] of Object.entries(el)) {
          assert.ok(k in attrs, `${el.label || el.names}: the stylesheet reads no ${tag} attribute ${k}`);
          assert.ok(attrs[k].test(v), `${el.label || el.names}: ${k}="${v}"`);
        }
      }
    }
    // A "parts" row writes its parts and nothing else.
    for (const m of tableText.replace(/<!--[\s\S]*?-->/g, '').matchAll(/<row\b[^>]*build="parts"[^>]*?(\/?)>([\s\S]*?<\/row>)?/g)) {
      assert.ok(!m[1] && /<part\b/.test(m[2] || ''), `${m[0].slice(0, 60)}: has parts`);
    }
    for (const group of tags('group')) assert.ok(group.focus || group.proto, JSON.stringify(group));
  });

  // Assembles the stylesheet with `row` added at the end of the table's
  // group `group`.
  function withRow(group, row) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-table-'));
    fs.cpSync(sources, dir, { recursive: true });
    const at = tableText.indexOf('</group>', tableText.indexOf(`<group ${group}`));
    fs.writeFileSync(path.join(dir, 'identifiers.xml'), `${tableText.slice(0, at)}${row}\n  ${tableText.slice(at)}`);
    const out = path.join(dir, 'out.xsl');
    const r = assembleSources(dir, out);
    assert.equal(r.status, 0, r.stderr);
    return { xsl: out, done: () => fs.rmSync(dir, { recursive: true, force: true }) };
  }

  const planted = [
    // tshark 4.0 spells NAS fields nas_5gs.*, later versions nas-5gs.*.
    ['focus="ngap"', '<row label="Planted" names="nas-5gs.mm.message_type" value="show"/>', 'ngap-uplink-nas-identity-response', '0x5c'],
    // tshark 4.6 split ngap.value_element into names that end so.
    ['focus="ngap"', '<row label="Planted" names="ngap.value_element" depth="2" value="showname"/>', 'ngap-ng-setup-request', 'value'],
    ['proto="http2"', '<row label="Planted" names="http2.headers.authority" value="show"/>', 'http2-post-json', '198.51.100.40:29503'],
  ];
  for (const [group, row, name, want] of planted) {
    test(`one table line adds a header row in every tshark version: ${row}`, () => {
      const { xsl: planted, done } = withRow(group, row);
      try {
        for (const fx of fixturesNamed(name)) {
          const doc = parseHtml(execFileSync('xsltproc', xsltprocArgs(planted, fx), { encoding: 'utf8', maxBuffer: 64 << 20 }));
          assert.equal(identifiers(doc).Planted, want, fx.id);
          const labels = Object.keys(identifiers(doc));
          assert.equal(labels[labels.length - 1], 'Planted', `${fx.id}: in table order`);
        }
      } finally {
        done();
      }
    });
  }
});
