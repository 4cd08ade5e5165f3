// Causes and statuses marked by what they say (success, failure or reject,
// HTTP 4xx, HTTP 5xx) in the header identifiers and in the tree, and a
// failure leading the page title: xsltproc on the saved PDML of each
// tshark version.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseHtml, elements, textOf, byId } from './lib/markup.mjs';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { fixtures, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const xsl = requireStylesheet();
const all = fixtures();
const page = (fx) => parseHtml(execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8', maxBuffer: 64 << 20 }));
const fixturesNamed = (name) => {
  const found = all.filter((f) => f.name === name);
  if (!found.length) throw new Error(`no fixture ${name}`);
  return found;
};
const OUTCOMES = ['ok', 'fail', 'c4xx', 'c5xx'];
const outcome = (el) => (el.attrs.class || '').split(' ').filter((c) => OUTCOMES.includes(c)).join(' ');

// { label: "class of each value, '-' for none" } of the header.
function headerClasses(doc) {
  const dl = [...elements(doc)].find((e) => e.tag === 'dl' && (e.attrs.class || '').split(' ').includes('ids'));
  const out = {};
  for (const div of dl ? dl.children.filter((c) => c.tag === 'div') : []) {
    const [dt, dd] = div.children.filter((c) => c.tag);
    out[textOf(dt)] = [...elements(dd)].filter((e) => e.tag === 'span').map((e) => outcome(e) || '-').join(' ');
  }
  return out;
}
// The outcome class of the tree row with filter name f (any, when null)
// whose label starts with `label`.
function rowClass(doc, f, label) {
  const row = [...elements(byId(doc, 't'))].find((e) => (f === null || e.attrs['data-f'] === f)
    && textOf(e.tag === 'tree-node' ? e.children.find((c) => c.tag === 'tree-label') : e).startsWith(label));
  assert.ok(row, `a row ${f} "${label}"`);
  return outcome(row);
}
const title = (doc) => textOf([...elements(doc)].find((e) => e.tag === 'title'));

describe('causes and statuses by their class', () => {
  // fixture; header {label: classes}; tree rows [filter name (null: any,
  // for NAS, which tshark 4.0 names nas_5gs.*; "" a PFCP IE), label
  // start, class]; title start.
  const cases = [
    ['pfcp-session-establishment-response', { Cause: 'ok', 'PDR ID': '-' },
      [['pfcp.cause', 'Cause: Request accepted', 'ok'], ['', 'Cause : Request accepted', 'ok']], 'PFCP '],
    ['pfcp-session-establishment-rule-failure', { Cause: 'fail', 'Failed Rule ID': '-' },
      [['pfcp.cause', 'Cause: Rule creation', 'fail'], ['', 'Cause : Rule creation', 'fail']],
      'Failed: Rule creation / modification Failure (73) \u2014 PFCP Session Establishment Response'],
    ['ngap-downlink-nas-registration-reject', { 'NAS message': 'fail', '5GMM cause': 'fail', Message: '-' },
      [[null, 'Message type: Registration reject', 'fail'], [null, '5GMM cause: Semantically incorrect message', 'fail']],
      'Failed: Semantically incorrect message (95) \u2014 NGAP DownlinkNASTransport'],
    ['ngap-downlink-nas-pdu-session-reject', { 'NAS message': '- fail', '5GSM cause': 'fail' },
      [[null, 'Message type: DL NAS transport', ''], [null, 'Message type: PDU session establishment reject', 'fail']],
      'Failed: Missing or unknown DNN (27) \u2014 NGAP '],
    ['ngap-ng-setup-failure', { Procedure: '-', Message: 'fail', Cause: 'fail' },
      [['ngap.NGAP_PDU', 'NGAP-PDU: unsuccessfulOutcome', 'fail'], ['ngap.misc', 'misc: unknown-PLMN', 'fail']],
      'Failed: misc: unknown-PLMN-or-SNPN (4) \u2014 NGAP NGSetupFailure'],
    ['ngap-ng-setup-response', { Message: 'ok', 'AMF name': '-' },
      [['ngap.NGAP_PDU', 'NGAP-PDU: successfulOutcome', 'ok']], 'NGAP NGSetupResponse'],
    // A release's cause is why, not a failure.
    ['ngap-ue-context-release-request', { Cause: '-' },
      [['ngap.NGAP_PDU', 'NGAP-PDU: initiatingMessage', ''], ['ngap.radioNetwork', 'radioNetwork: user-inactivity', '']], 'NGAP '],
    ['http2-created', { Status: 'ok' }, [['http2.header', 'Header: :status: 201', 'ok']], 'HTTP/2 '],
    // Problem details: title, status, detail and cause as the body has
    // them; the failure leads the title with the values of status, title
    // and cause, as the page script words it for a body it decodes.
    ['http2-problem-json', { Status: 'c4xx', ProblemDetails: '- c4xx - -' },
      [['http2.header', 'Header: :status: 404', 'c4xx'], ['http2.header', 'Header: content-type', '']],
      'Client error: 404 Not Found USER_NOT_FOUND \u2014 HTTP/2 '],
    ['http2-service-unavailable', { Status: 'c5xx', ProblemDetails: '- c5xx -' },
      [['http2.header', 'Header: :status: 503', 'c5xx']], 'Server error: 503 Service Unavailable NF_CONGESTION_RISK \u2014 HTTP/2 '],
    ['http2-post-json', { Request: '- -' }, [['http2.header', 'Header: :method: POST', '']], 'HTTP/2 '],
  ];
  for (const [name, header, tree, titleStart] of cases) {
    for (const fx of fixturesNamed(name)) {
      test(`${fx.id}: header ${JSON.stringify(header)}, tree and title`, () => {
        const doc = page(fx);
        const got = headerClasses(doc);
        for (const [label, classes] of Object.entries(header)) assert.equal(got[label], classes, label);
        for (const [f, label, cls] of tree) assert.equal(rowClass(doc, f, label), cls, `${label}: class`);
        assert.ok(title(doc).startsWith(titleStart), `title "${title(doc)}" starts "${titleStart}"`);
        if (!titleStart.includes('\u2014')) assert.doesNotMatch(title(doc), /^(Failed|Client error|Server error):/);
      });
    }
  }

  test('no other row of any page is marked, and only causes and statuses are', () => {
    const allowed = /^(pfcp\.cause|nas[-_]5gs\.(mm\.5gmm_cause|sm\.5gsm_cause|mm\.message_type|sm\.message_type)|ngap\.NGAP_PDU|ngap\.(radioNetwork|transport|nas|protocol|misc)|http2\.header|)$/;
    for (const fx of all) {
      const tree = byId(page(fx), 't');
      if (!tree) continue;
      for (const el of elements(tree)) {
        if (outcome(el)) assert.match(el.attrs['data-f'], allowed, `${fx.id}: ${el.attrs['data-f']} marked ${outcome(el)}`);
      }
    }
  });
});

// The outcome rules (stylesheet/rules/outcomes.json) at the edges of their
// ranges, on a packet of our own: every tree row in the mode that writes
// open nodes (open-levels 5) and in the closed mode (1), each header value,
// and the title's failure.
describe('outcome rules at their boundaries', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-outcomes-'));
  // One packet of `proto` whose fields are made by `field` from each value,
  // at 4 bytes each from offset 10.
  function render(proto, values, field, openLevels) {
    const fields = values.map((v, i) => field(v, 10 + 4 * i)).join('\n');
    const file = path.join(dir, `${proto}.pdml`);
    fs.writeFileSync(file, `<?xml version="1.0"?>
<pdml version="0" creator="wireshark/4.0.17" capture_file="">
<packet>
<proto name="geninfo" pos="0" showname="General information" size="100"></proto>
<proto name="${proto}" showname="${proto}" size="90" pos="10">
<field name="${proto}.stream" showname="Group" size="90" pos="10" show="" value="">
${fields}
</field>
</proto>
</packet>
</pdml>`);
    return execFileSync('xsltproc', ['--param', 'open-levels', String(openLevels), xsl, file], { encoding: 'utf8' });
  }
  // "offset:class" of every element named `f` that has a class.
  const classes = (html, tag, f) => [...html.matchAll(new RegExp(`<${tag} [^>]*data-f="${f.replace('.', '\\.')}" data-p="(\\d+) 4"[^>]*>`, 'g'))]
    .map((m) => `${m[1]}:${(/ class="([^"]*)"/.exec(m[0]) || [, ''])[1].replace(/^il ?/, '')}`).join(' ');
  const titleOf = (html) => /<title>([^<]*)/.exec(html)[1];

  const statuses = [100, 199, 200, 299, 300, 399, 400, 499, 500, 599, 600];
  const statusLine = (s, at) => `<field name="http2.header" showname="Header: :status: ${s}" size="4" pos="${at}" show="" value="">
<field name="http2.headers.status" showname=":status: ${s}" size="4" pos="${at}" show="${s}" value="00000000"/></field>`;
  // 1xx and 3xx are neither success nor failure.
  const statusClasses = '10: 14: 18:ok 22:ok 26: 30: 34:c4xx 38:c4xx 42:c5xx 46:c5xx 50:';
  for (const openLevels of [5, 1]) {
    test(`HTTP status 100 to 600, open-levels ${openLevels}: tree rows, header values, title`, () => {
      const html = render('http2', statuses, statusLine, openLevels);
      assert.equal(classes(html, '(?:div|tree-node)', 'http2.header'), statusClasses);
      assert.equal(classes(html, 'span', 'http2.headers.status'), statusClasses);
      assert.match(titleOf(html), /^Server error: 599 &#8212; HTTP\/2 /);
    });
  }

  const causes = [0, 1, 63, 64, 255];
  const causeField = (c, at) => `<field name="pfcp.cause" showname="Cause: Some cause (${c})" size="4" pos="${at}" show="${c}" value="000000${c.toString(16).padStart(2, '0')}"/>`;
  for (const openLevels of [5, 1]) {
    test(`PFCP cause 0 to 255, open-levels ${openLevels}: tree rows, header values, title`, () => {
      const html = render('pfcp', causes, causeField, openLevels);
      assert.equal(classes(html, 'div', 'pfcp.cause'), '10: 14:ok 18:ok 22:fail 26:fail');
      assert.equal(classes(html, 'span', 'pfcp.cause'), '10: 14:ok 18:ok 22:fail 26:fail');
      assert.match(titleOf(html), /^Failed: Some cause \(255\) &#8212; /);
    });
  }
  test('a PFCP cause of 63 alone leads no failure into the title', () => {
    assert.doesNotMatch(titleOf(render('pfcp', [63], causeField, 5)), /Failed/);
  });
});
