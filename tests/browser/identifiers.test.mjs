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
  'http2-service-unavailable', 'http2-created'];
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
    ['ngap-ng-setup-response', 'S-NSSAI', [['ngap.sST', '01'], ['ngap.sD', '010203'], ['ngap.sST', '02']]],
    ['ngap-initial-ue-message', 'TAI', [['ngap.pLMNIdentity', 'MCC 001 MNC 01'], ['ngap.tAC', '1 (0x000001)']]],
    ['ngap-initial-ue-message', 'RRC establishment cause', [['ngap.RRCEstablishmentCause', 'mo-Signalling (3)']]],
    ['ngap-pdu-session-resource-setup-request', 'UL GTP-U TEID', [['ngap.gTP_TEID', '00000101'], ['ngap.TransportLayerAddressIPv4', '198.51.100.31']]],
    ['ngap-pdu-session-resource-setup-response', 'DL GTP-U TEID', [['ngap.gTP_TEID', '00000201'], ['ngap.TransportLayerAddressIPv4', '192.0.2.10']]],
    ['pfcp-association-setup-request', 'Recovery Time Stamp', [['pfcp.recovery_time_stamp', 'Oct 14, 2023 05:26:40.000000000 UTC']]],
    ['pfcp-session-report-request', 'Sequence number', [['pfcp.seqno', '4']]],
    ['pfcp-session-report-request', 'Report Type', [['pfcp.report_type.dldr', 'DLDR (Downlink Data Report)']]],
    // The F-TEID IE itself (a PFCP IE has no filter name), then its PDR.
    ['pfcp-session-establishment-request', 'F-TEID', [['', 'TEID: 0x00000101, IPv4 198.51.100.31'], ['pfcp.pdr_id', '1']]],
    ['pfcp-session-establishment-rule-failure', 'Failed Rule ID', [['', 'PDR: 1']]],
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
