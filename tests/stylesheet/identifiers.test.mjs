// The identifiers the stylesheet lifts into the page header (NGAP and
// NAS-5GS, PFCP, HTTP/2 SBI), checked on saved PDML with the real xsltproc:
// which labels and values show, that every value names a field of the
// tree, and that hidden fields, other packets and hostile text stay out.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { parseHtml, elements, textOf, byId } from './lib/markup.mjs';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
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
const links = (doc) => [...elements(idList(doc) || { children: [] })].filter((e) => e.attrs?.class === 'il');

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
      'F-SEID': 'SEID: 0x0000000000000001, IPv4 198.51.100.20',
      'F-TEID': 'TEID: 0x00000101, IPv4 198.51.100.31',
      'UE IP address': '203.0.113.7 (Source IP address), 203.0.113.7 (Destination IP address)',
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
      'Cause': 'Request accepted(success) (1)',
      'F-SEID': 'SEID: 0x0000000000001001, IPv4 198.51.100.30',
      'F-TEID': 'TEID: 0x00000101, IPv4 198.51.100.31',
      'PDR ID': '1',
    }],
    ['http2-problem-json', {
      'Status': '404',
      'Content-Type': 'application/problem+json',
      'ProblemDetails': 'title Not Found, status 404, cause USER_NOT_FOUND',
    }],
    ['ngap-ng-setup-request', {
      'Procedure': 'id-NGSetup (21)',
      'Message': 'NGSetupRequest (initiatingMessage)',
    }],
    ['http2-post-json', {
      'Request': 'POST /nudm-ueau/v1/suci-0-001-01-0000-0-0-0000000001/security-information/generate-auth-data',
      'Content-Type': 'application/json',
    }],
    ['http2-hostile-headers', {
      'Request': 'PUT /nudm-uecm/v1/imsi-001010000000001/registrations/amf-3gpp-access?x=</script><script>alert(1)</script>&y=<img src=x onerror=alert(1)>',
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

  test('hidden fields and later packets are not listed; packet text stays text', () => {
    const doc = page(fixturesNamed('identifiers')[0]);
    const text = links(doc).map(textOf).join('\n');
    assert.doesNotMatch(text, /999|1234/);
    const dl = idList(doc);
    assert.deepEqual([...elements(dl)].map((e) => e.tag).filter((t) => !['dl', 'div', 'dt', 'dd', 'span'].includes(t)), []);
  });
});
