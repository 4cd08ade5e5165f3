// The header identifiers in Chromium, on pages of this tree's pkt2html and
// stylesheet: the values an engineer looks for in each kind of message,
// each link selecting and revealing its own field.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open } from './lib/browser.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-identifiers-'));
const rows = Object.fromEntries(allRows().all.map((r) => [r.name, r]));
const files = {};
let browser;

const NAMES = ['ngap-ng-setup-request', 'ngap-ng-setup-response', 'ngap-initial-ue-message',
  'ngap-pdu-session-resource-setup-request', 'ngap-pdu-session-resource-setup-response',
  'pfcp-association-setup-request', 'pfcp-session-establishment-request', 'pfcp-session-report-request',
  'pfcp-session-establishment-rule-failure'];
before(async () => {
  for (const name of NAMES) files[name] = renderRow(rows[name], tmp).html;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

async function withPage(name, fn) {
  const { page, log } = await open(browser.context, files[name]);
  try {
    await fn(page);
    assert.deepEqual(log.errors, [], 'page errors');
    assert.deepEqual(await log.csp(), [], 'CSP violations');
  } finally {
    await page.close();
  }
}

// The selected node: its filter name, "offset length", and whether its
// label is on screen.
const selected = (page) => page.evaluate(() => {
  const el = document.querySelector('#t .sel');
  if (!el) return null;
  const lab = el.tagName === 'DETAILS' ? el.firstElementChild : el;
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
      await page.click('#ca');
      const row = page.locator('.ids > div').filter({ has: page.locator('dt', { hasText: new RegExp(`^${label}$`) }) });
      assert.equal(await row.count(), 1, `one ${label} row`);
      const links = row.locator('.il');
      assert.deepEqual(await links.evaluateAll((ls) => ls.map((l) => [l.getAttribute('data-f'), l.textContent])), want);
      for (let i = 0; i < want.length; i++) {
        await page.click('#ca');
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
