// The compact tree, the page's default: PFCP's IE Type, IE Length and
// Spare rows hidden, each NGAP IE's Item / ProtocolIE-Field / id /
// criticality / value folded into the row of its value, which selects the
// same bytes and offers the same filter; the keyboard and the tree's
// levels follow what shows; a toolbar control, remembered for the tab's
// session, shows the full tree; a row only the full tree shows switches to
// it when selected; both views print as they show and pass axe in both
// themes. A spare bit that is set, and an IE tshark decoded no value for,
// stay in view.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { pageSuite } from './lib/suite.mjs';
import { css } from './lib/dom.mjs';
import { bytePoint } from './lib/browser.mjs';
import { axeViolations } from './lib/a11y.mjs';
import { allRows } from './lib/packets.mjs';

// The PFCP sample with one spare bit of its F-SEID's flags set (the
// flags byte after type 57 and length 13: 0x02 becomes 0x0a, bit 4 of
// six spare bits), which a peer should never send.
const establishment = allRows().all.find((r) => r.name === 'pfcp-session-establishment-request');
const spareSet = { ...establishment, name: 'pfcp-fseid-spare-bit-set', hex: establishment.hex.replace('0039000d02', '0039000d0a') };
// The NGAP sample with its first IE's id made one NGAP does not define
// (10, AMF-UE-NGAP-ID, becomes 4095): tshark decodes no value for it.
const identity = allRows().all.find((r) => r.name === 'ngap-uplink-nas-identity-response');
const unknownIe = { ...identity, name: 'ngap-unknown-ie-id', hex: identity.hex.replace('000a000320100100', '0fff000320100100') };
const suite = pageSuite('compact', ['ngap-downlink-nas-registration-reject', 'pfcp-session-establishment-request', spareSet.name, unknownIe.name],
  { rows: [...allRows().all, spareSet, unknownIe] });
const { withPage } = suite;

// The rows the tree shows, as [label, aria-level] (levels of rows the
// script prepared; the others read null).
const shown = (page) => page.evaluate(() => [...document.querySelectorAll(css('#tree tree-label, #tree div[data-f]'))]
  .filter((l) => l.checkVisibility()).map((l) => [l.textContent, l.getAttribute('aria-level')]));
const pressed = (page) => page.locator(css('#compactView')).getAttribute('aria-pressed');
const selected = (page) => page.evaluate(() => {
  const el = document.querySelector(css('#tree .sel'));
  return el && { f: el.getAttribute('data-f'), p: el.getAttribute('data-p'), filter: document.getElementById(idOf('selectedFilter')).textContent };
});

describe('compact tree', () => {
  test('NGAP: each IE is one row at the level of its Item, selecting the bytes and the filter of the full tree\'s value row', () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
    assert.equal(await pressed(page), 'true', 'compact by default');
    const rows = await shown(page);
    const at = (t) => rows.find((r) => r[0] === t);
    assert.deepEqual(at('protocolIEs: 3 items'), ['protocolIEs: 3 items', '6']);
    assert.deepEqual(at('AMF-UE-NGAP-ID: 4097'), ['AMF-UE-NGAP-ID: 4097', '7']);
    assert.deepEqual(at('RAN-UE-NGAP-ID: 23'), ['RAN-UE-NGAP-ID: 23', '7']);
    // The IEs' wrappers, ids and criticalities are gone; the PDU's own
    // criticality and value stay.
    assert.equal(rows.filter((r) => /^(Item \d|ProtocolIE-Field|id: id-|criticality: reject)/.test(r[0])).length, 0, rows.join(' | '));
    assert.deepEqual(rows.filter((r) => /^(value|criticality: .*)$/.test(r[0])).map((r) => r[0]), ['criticality: ignore (1)', 'value']);
    await page.locator(css('#tree div[data-f="ngap.AMF_UE_NGAP_ID"]')).click();
    const compact = await selected(page);
    await page.click(css('#compactView'));
    assert.equal(await pressed(page), 'false');
    // The full tree: the same row selected, under its three wrappers.
    assert.deepEqual(await selected(page), compact);
    assert.deepEqual(compact, { f: 'ngap.AMF_UE_NGAP_ID', p: compact.p, filter: 'ngap.AMF_UE_NGAP_ID == 4097' });
    const full = await shown(page);
    assert.deepEqual(full.find((r) => r[0] === 'AMF-UE-NGAP-ID: 4097'), ['AMF-UE-NGAP-ID: 4097', '10']);
    assert.ok(full.some((r) => r[0] === 'Item 0: id-AMF-UE-NGAP-ID') && full.some((r) => r[0] === 'criticality: reject (0)'));
  }));

  test('PFCP: no IE Type, IE Length or Spare rows; the full tree has them', () => withPage('pfcp-session-establishment-request', async (page) => {
    const scaffold = (rows) => rows.filter((r) => /^(IE Type: |IE Length: |([.01 ]+= )?Spare)/.test(r[0])).length;
    await page.click(css('#expandAll'));
    const compact = await shown(page);
    assert.equal(scaffold(compact), 0, compact.map((r) => r[0]).join(' | '));
    assert.ok(compact.some((r) => r[0] === 'TEID: 0x00000101'), 'the values stay');
    await page.click(css('#compactView'));
    const full = await shown(page);
    assert.ok(scaffold(full) >= 40, `${scaffold(full)} scaffolding rows in the full tree`);
    assert.ok(full.length - compact.length === scaffold(full), `${full.length} rows against ${compact.length}`);
  }));

  test('PFCP: a spare bit that is set stays in the compact tree; the zero ones go', () => withPage(spareSet.name, async (page) => {
    const fseid = () => page.evaluate(() => {
      const n = [...document.querySelectorAll(css('#tree tree-node'))].find((e) => e.firstElementChild.textContent.startsWith('F-SEID : '));
      return [...n.children].filter((c) => c.tagName !== 'TREE-LABEL' && c.checkVisibility()).map((c) => c.textContent);
    });
    assert.deepEqual(await fseid(), ['.... 1... = Spare: 1', '.... ..1. = V4 (IPv4): Present', '.... ...0 = V6 (IPv6): Not Present',
      'SEID: 0x0000000000000001', 'IPv4 address: 198.51.100.20']);
  }));

  test('NGAP: an IE with no decoded value keeps its rows, for its id is all there is to read', () => withPage(unknownIe.name, async (page) => {
    const rows = (await shown(page)).map((r) => r[0]);
    const from = rows.indexOf('protocolIEs: 3 items');
    assert.deepEqual(rows.slice(from + 1, from + 7), ['Item 0: unknown (4095)', 'ProtocolIE-Field', 'id: Unknown (4095)', 'criticality: reject (0)', 'value',
      'RAN-UE-NGAP-ID: 23']);
    // The arrows step through them, in the compact tree still.
    await page.locator(css('#tree tree-label'), { hasText: /^protocolIEs: 3 items$/ }).click();
    for (const label of ['Item 0: unknown (4095)', 'ProtocolIE-Field', 'id: Unknown (4095)', 'criticality: reject (0)', 'value', 'RAN-UE-NGAP-ID: 23']) {
      await page.keyboard.press('ArrowDown');
      assert.equal(await page.evaluate(() => document.activeElement.firstChild.textContent), label);
    }
    assert.equal(await pressed(page), 'true', 'still the compact tree');
  }));

  test('the keyboard moves through the rows that show: down from protocolIEs to the first IE, left back up', () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
    await page.locator(css('#tree tree-label'), { hasText: /^protocolIEs: 3 items$/ }).click();
    await page.keyboard.press('ArrowDown');
    assert.equal((await selected(page)).f, 'ngap.AMF_UE_NGAP_ID');
    await page.keyboard.press('ArrowDown');
    assert.equal((await selected(page)).f, 'ngap.RAN_UE_NGAP_ID');
    await page.keyboard.press('ArrowUp');
    assert.equal((await selected(page)).f, 'ngap.AMF_UE_NGAP_ID');
    await page.keyboard.press('ArrowLeft');
    assert.equal((await selected(page)).f, 'ngap.protocolIEs');
  }));

  test('the choice is kept for the session; a byte only the full tree shows a row for brings the full tree', () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
    await page.click(css('#compactView'));
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 15000 });
    assert.equal(await pressed(page), 'false', 'the full tree after a reload');
    await page.click(css('#compactView'));
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 15000 });
    assert.equal(await pressed(page), 'true', 'the compact tree again');
    // The first IE's id: its two bytes follow the PDU's value length.
    const id = await page.locator(css('#tree div[data-f="ngap.id"]')).first().getAttribute('data-p');
    const at = Number(id.split(" ")[0]);
    const p = await bytePoint(page, at);
    await page.mouse.click(p.x, p.y);
    assert.deepEqual([(await selected(page)).f, await pressed(page)], ['ngap.id', 'false']);
    assert.ok(await page.locator(css('#tree .sel')).evaluate((e) => e.checkVisibility()));
  }));

  test('PFCP: the arrows step from an IE past its hidden rows, and back', () => withPage('pfcp-session-establishment-request', async (page) => {
    const focused = () => page.evaluate(() => document.activeElement.firstChild.textContent);
    await page.locator(css('#tree tree-label'), { hasText: /^F-SEID : / }).click();
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), '.... ..1. = V4 (IPv4): Present', 'past IE Type, IE Length and six zero spare bits');
    await page.keyboard.press('ArrowUp');
    assert.match(await focused(), /^F-SEID : /);
  }));

  // The page's own audit (a11y.test.mjs) sees the default, compact view.
  for (const colorScheme of ['light', 'dark']) {
    test(`axe: both views, ${colorScheme}`, () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
      assert.deepEqual(await axeViolations(page), [], 'compact');
      await page.click(css('#compactView'));
      assert.deepEqual(await axeViolations(page), [], 'full');
    }, { colorScheme }));
  }

  test('both views print as they show', () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
    await page.emulateMedia({ media: 'print' });
    const compact = await shown(page);
    assert.ok(compact.some((r) => r[0] === 'AMF-UE-NGAP-ID: 4097') && !compact.some((r) => r[0] === 'ProtocolIE-Field'));
    await page.emulateMedia({ media: 'screen' });
    await page.click(css('#compactView'));
    await page.emulateMedia({ media: 'print' });
    const full = await shown(page);
    assert.ok(full.some((r) => r[0] === 'ProtocolIE-Field') && full.some((r) => r[0] === 'AMF-UE-NGAP-ID: 4097'));
  }));
});
