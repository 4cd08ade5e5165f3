// The header identifiers in Chromium, on pages of this tree's pkt2html and
// stylesheet: the values an engineer looks for in each kind of message,
// each link selecting and revealing its own field, and causes and statuses
// that look like what they say, in the light and the dark theme.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { pageSuite } from './lib/suite.mjs';
import { css, idOf } from './lib/dom.mjs';

const NAMES = ['ngap-ng-setup-request', 'ngap-ng-setup-response', 'ngap-initial-ue-message',
  'ngap-pdu-session-resource-setup-request', 'ngap-pdu-session-resource-setup-response',
  'pfcp-association-setup-request', 'pfcp-session-establishment-request', 'pfcp-session-report-request',
  'pfcp-session-establishment-rule-failure', 'pfcp-session-establishment-response', 'http2-problem-json',
  'http2-service-unavailable', 'http2-created', 'pfcp-session-establishment-request-two-uplinks',
  'ngap-pdu-session-resource-setup-request-slice', 'ngap-downlink-nas-security-mode-command', 'http2-long-path',
  'pfcp-session-deletion-response', 'http2-post-json', 'ngap-uplink-nas-pdu-session-establishment-request'];
const { withPage } = pageSuite('identifiers', NAMES);

// The selected node: its filter name, "offset length", and whether its
// label is on screen.
const selected = (page) => page.evaluate(() => {
  const el = document.querySelector(css('#tree .sel'));
  if (!el) return null;
  const lab = el.tagName === 'TREE-NODE' ? el.firstElementChild : el;
  const r = lab.getBoundingClientRect();
  return { f: el.getAttribute('data-f'), p: el.getAttribute('data-p'), shown: lab.checkVisibility() && r.bottom > 0 && r.top < innerHeight };
});

describe('identifiers where they are', () => {
  // sample, label, then each link of the row: [filter name, text].
  const cases = [
    ['ngap-ng-setup-request', 'gNB ID', [['ngap.gNB_ID', '1 (22 bits)']]],
    ['ngap-ng-setup-request', 'RAN node name', [['ngap.RANNodeName', 'gNB-pkt2html-sample']]],
    ['ngap-ng-setup-request', 'TAC', [['ngap.tAC', '1 (0x000001)']]],
    ['ngap-ng-setup-response', 'AMF name', [['ngap.AMFName', 'amf-pkt2html-sample']]],
    // SST in decimal, as configuration files, NAS and the SBI's JSON write it.
    ['ngap-ng-setup-response', 'S-NSSAI', [['ngap.sST', '1'], ['ngap.sD', '010203'], ['ngap.sST', '2']]],
    ['ngap-pdu-session-resource-setup-request-slice', 'S-NSSAI', [['ngap.sST', '222'], ['ngap.sD', '010203']]],
    ['ngap-initial-ue-message', 'TAI', [['ngap.pLMNIdentity', 'MCC 001 MNC 01'], ['ngap.tAC', '1 (0x000001)']]],
    ['ngap-initial-ue-message', 'RRC establishment cause', [['ngap.RRCEstablishmentCause', 'mo-Signalling (3)']]],
    // TEIDs as PFCP writes them, so that a copied one finds its peer.
    ['ngap-pdu-session-resource-setup-request', 'UL GTP-U TEID', [['ngap.gTP_TEID', '0x00000101'], ['ngap.TransportLayerAddressIPv4', '198.51.100.31']]],
    ['ngap-pdu-session-resource-setup-request-slice', 'UL GTP-U TEID', [['ngap.gTP_TEID', '0x000186a0'], ['ngap.TransportLayerAddressIPv4', '198.51.100.31']]],
    ['ngap-pdu-session-resource-setup-response', 'DL GTP-U TEID', [['ngap.gTP_TEID', '0x00000201'], ['ngap.TransportLayerAddressIPv4', '192.0.2.10']]],
    ['ngap-downlink-nas-security-mode-command', 'NAS security algorithms', [['nas_5gs.mm.nas_sec_algo_enc', '5G-EA0 (null ciphering algorithm) (0)'], ['nas_5gs.mm.nas_sec_algo_ip', '128-5G-IA2 (2)']]],
    ['pfcp-association-setup-request', 'Recovery Time Stamp', [['pfcp.recovery_time_stamp', 'Oct 14, 2023 05:26:40.000000000 UTC']]],
    ['pfcp-session-report-request', 'Sequence number', [['pfcp.seqno', '4']]],
    ['pfcp-session-report-request', 'Report Type', [['pfcp.report_type.dldr', 'DLDR (Downlink Data Report)']]],
    // A PFCP IE's parts select its named fields (the IE itself has no
    // filter name), then the F-TEID's PDR.
    ['pfcp-session-establishment-request', 'F-TEID', [['pfcp.f_teid.teid', '0x00000101'], ['pfcp.f_teid.ipv4_addr', '198.51.100.31'], ['pfcp.pdr_id', '1']]],
    ['pfcp-session-establishment-request', 'F-SEID', [['pfcp.seid', '0x0000000000000001'], ['pfcp.f_seid.ipv4', '198.51.100.20']]],
    ['pfcp-session-establishment-request', 'Node ID', [['pfcp.node_id_ipv4', 'IPv4 address: 198.51.100.20']]],
    // The UE's address as the source of two PDRs' packets, once.
    ['pfcp-session-establishment-request-two-uplinks', 'UE IP address', [['pfcp.ue_ip_addr_ipv4', '203.0.113.7'], ['pfcp.ue_ip_addr_ipv4', '203.0.113.7']]],
    ['pfcp-session-establishment-rule-failure', 'Failed Rule ID', [['pfcp.pdr_id', 'PDR: 1']]],
    // What a session's FARs do, and a final usage report.
    ['pfcp-session-establishment-request', 'Outer Header Creation', [['pfcp.outer_hdr_creation.teid', '0x00000201'], ['pfcp.outer_hdr_creation.ipv4', '192.0.2.10'], ['pfcp.far_id', '2']]],
    ['pfcp-session-establishment-request', 'Apply Action', [['pfcp.apply_action.forw', 'FORW (Forward)'], ['pfcp.far_id', '1'], ['pfcp.apply_action.forw', 'FORW (Forward)'], ['pfcp.far_id', '2']]],
    ['pfcp-session-establishment-request', 'Network Instance', [['pfcp.network_instance', 'internet']]],
    ['pfcp-session-deletion-response', 'URR ID', [['pfcp.urr_id', '1']]],
    ['pfcp-session-deletion-response', 'Volume', [['pfcp.volume_measurement.tovol', 'Total Volume: 1500000'], ['pfcp.volume_measurement.ulvol', 'Uplink Volume: 500000'], ['pfcp.volume_measurement.dlvol', 'Downlink Volume: 1000000']]],
    ['ngap-pdu-session-resource-setup-request', 'QoS flow', [['ngap.qosFlowIdentifier', '1'], ['ngap.fiveQI', '9']]],
    ['ngap-pdu-session-resource-setup-request', 'PDU session type', [['ngap.PDUSessionType', 'ipv4 (0)']]],
    ['ngap-ng-setup-response', 'GUAMI', [['ngap.pLMNIdentity', 'MCC 001 MNC 01'], ['ngap.aMFRegionID', '1'], ['ngap.aMFSetID', '1'], ['ngap.aMFPointer', '1']]],
    ['ngap-ng-setup-response', 'Relative AMF capacity', [['ngap.RelativeAMFCapacity', '255']]],
    ['ngap-initial-ue-message', 'SUPI', [['nas_5gs.mm.suci.msin', 'imsi-001010000000001']]],
    ['ngap-initial-ue-message', 'Registration type', [['nas_5gs.mm.5gs_reg_type', 'initial registration (1)']]],
    // What a UE asks for when it establishes a PDU session.
    ['ngap-uplink-nas-pdu-session-establishment-request', 'DNN', [['nas_5gs.cmn.dnn', 'internet']]],
    ['ngap-uplink-nas-pdu-session-establishment-request', 'Request type', [['nas_5gs.mm.req_type', 'Initial request (1)']]],
    ['ngap-uplink-nas-pdu-session-establishment-request', 'NAS S-NSSAI', [['nas_5gs.mm.sst', '1'], ['nas_5gs.mm.mm_sd', '010203']]],
    ['http2-post-json', 'Authority', [['http2.headers.authority', '198.51.100.40:29503']]],
    ['http2-post-json', 'Service', [['http2.headers.path', 'UDM (nudm-ueau)']]],
    ['http2-post-json', 'User-Agent', [['http2.headers.user_agent', 'AUSF']]],
    ['http2-created', 'Location', [['http2.headers.location', 'http://198.51.100.40:29503/nudm-uecm/v1/imsi-001010000000001/registrations/amf-3gpp-access']]],
    ['pfcp-session-establishment-rule-failure', 'Error message', [['pfcp.travelping.error_message_str', 'PDR ID 1, unknown Network Instance']]],
  ];
  for (const [name, label, want] of cases) {
    test(`${name}: ${label} reads ${want.map((w) => w[1]).join(' / ')}, and each value selects its field`, () => withPage(name, async (page) => {
      await page.click(css('#collapseAll'));
      const row = page.locator('.ids > div').filter({ has: page.locator('dt', { hasText: new RegExp(`^${label}$`) }) });
      assert.equal(await row.count(), 1, `one ${label} row`);
      const links = row.locator('.il');
      assert.deepEqual(await links.evaluateAll((ls) => ls.map((l) => [l.getAttribute('data-f'), l.textContent])), want);
      for (let i = 0; i < want.length; i++) {
        await page.click(css('#collapseAll'));
        await links.nth(i).click();
        const s = await selected(page);
        assert.equal(s.f, want[i][0], want[i][1]);
        assert.equal(s.p, await links.nth(i).getAttribute('data-p'));
        assert.ok(s.shown, `${want[i][1]}: its row is shown`);
      }
    }));
  }

  test('a value two IEs repeat shows once: the UE address, as the source of both uplink PDRs and as the destination', () => withPage('pfcp-session-establishment-request-two-uplinks', async (page) => {
    const row = page.locator('.ids > div').filter({ has: page.locator('dt', { hasText: /^UE IP address$/ }) });
    assert.equal(await row.locator('dd').textContent(), '203.0.113.7 (Source IP address), 203.0.113.7 (Destination IP address)');
  }));

  // tshark keeps 239 characters of the stream's label, the heading's
  // source, and marks no cut.
  test('a path longer than tshark\'s labels: the heading and the title end with an ellipsis, the Request line has it whole', () => withPage('http2-long-path', async (page) => {
    const h1 = await page.locator('h1').textContent();
    // The label "Stream: HEADERS, Stream ID: 1, Length 548, GET ..." cut at
    // 239 characters leaves 196 of the request line.
    assert.equal(h1, 'HTTP/2 HEADERS[1] GET /nnrf-disc/v1/nf-instances?target-nf-type=SMF&requester-nf-type=AMF&service-names=nsmf-pdusession' +
      '&snssais=%7B%22sst%22%3A1%2C%22sd%22%3A%22010203%22%7D%2C%7B%22sst%22%3A2%2C%22sd%22%3A%2201020\u2026');
    assert.ok((await page.title()).startsWith(`${h1} \u2014 `));
    const request = await page.locator('.ids > div', { has: page.locator('dt', { hasText: /^Request$/ }) }).locator('dd').textContent();
    assert.ok(request.startsWith('GET /nnrf-disc/v1/nf-instances?target-nf-type=SMF&'), request);
    assert.ok(request.endsWith('&requester-nf-instance-id=2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f'), request);
    assert.equal(request.length, 'GET '.length + 469);
  }));

  test('a PDR ID inside a Failed Rule ID is the failed rule, not a PDR ID', () => withPage('pfcp-session-establishment-rule-failure', async (page) => {
    assert.deepEqual(await page.locator('.ids dt').allTextContents(),
      ['Message', 'SEID', 'Sequence number', 'Node ID', 'Cause', 'Failed Rule ID', 'Error message']);
  }));
});

// The text and background colour an element is drawn in: its own
// background, else the nearest ancestor's that is not transparent.
const colours = (locator) => locator.evaluate((el) => {
  const rgb = (c) => c.match(/[\d.]+/g).map(Number);
  let bg = null;
  for (let e = el; e && !bg; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c.length < 4 || c[3] > 0) bg = c.slice(0, 3);
  }
  return { fg: rgb(getComputedStyle(el).color).slice(0, 3), bg: bg || [255, 255, 255] };
});
// WCAG contrast ratio of two sRGB colours.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 8);

describe('failures look like failures', () => {
  // What each class is drawn on: a header value, a tree row, on one page.
  const marked = [
    ['ok', 'pfcp-session-establishment-response', 'Cause', css('#tree div[data-f="pfcp.cause"]')],
    ['fail', 'pfcp-session-establishment-rule-failure', 'Cause', css('#tree div[data-f="pfcp.cause"]')],
    ['c4xx', 'http2-problem-json', 'Status', css('#tree tree-node[data-f="http2.header"] > tree-label')],
    ['c5xx', 'http2-service-unavailable', 'Status', css('#tree tree-node[data-f="http2.header"] > tree-label')],
  ];
  for (const colorScheme of ['light', 'dark']) {
    test(`${colorScheme} theme: success, failure, 4xx and 5xx each look their own, unlike plain values and rows, and read well`, async () => {
      const seen = {};
      for (const [cls, name, label, row] of marked) {
        await withPage(name, async (page) => {
          await page.click(css('#expandAll'));
          const value = page.locator('.ids > div').filter({ has: page.locator('dt', { hasText: new RegExp(`^${label}$`) }) }).locator('.il').first();
          const plainValue = page.locator('.ids .il:not(.ok, .fail, .c4xx, .c5xx)').first();
          const plainRow = page.locator(css('#tree div[data-f="frame.len"]'));
          seen[cls] = { value: await colours(value), row: await colours(page.locator(row).first()) };
          const plain = { value: await colours(plainValue), row: await colours(plainRow) };
          for (const where of ['value', 'row']) {
            const c = seen[cls][where];
            assert.ok(!(same(c.fg, plain[where].fg) && same(c.bg, plain[where].bg)), `${cls} ${where} looks like a plain one`);
            assert.ok(contrast(c.fg, c.bg) >= 4.5, `${cls} ${where}: contrast ${contrast(c.fg, c.bg).toFixed(2)}`);
          }
        }, { colorScheme });
      }
      for (const where of ['value', 'row']) {
        for (let i = 0; i < marked.length; i++) {
          for (let j = i + 1; j < marked.length; j++) {
            const [a, b] = [seen[marked[i][0]][where], seen[marked[j][0]][where]];
            assert.ok(!(same(a.fg, b.fg) && same(a.bg, b.bg)), `${marked[i][0]} and ${marked[j][0]} ${where}s look alike`);
          }
        }
      }
    });
  }

  test('a failure leads the title, a success does not', async () => {
    const titles = {};
    for (const name of ['pfcp-session-establishment-rule-failure', 'http2-service-unavailable', 'pfcp-session-establishment-response', 'http2-created']) {
      await withPage(name, async (page) => { titles[name] = await page.title(); });
    }
    assert.match(titles['pfcp-session-establishment-rule-failure'], /^Failed: Rule creation \/ modification Failure \(73\) \u2014 PFCP /);
    assert.match(titles['http2-service-unavailable'], /^Server error: 503 Service Unavailable NF_CONGESTION_RISK \u2014 HTTP\/2 /);
    assert.match(titles['pfcp-session-establishment-response'], /^PFCP Session Establishment Response/);
    assert.match(titles['http2-created'], /^HTTP\/2 HEADERS\[1\] 201 Created/);
  });
});
