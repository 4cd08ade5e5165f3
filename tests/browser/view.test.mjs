// The 5G view of the page: header identifiers that select their field,
// the expert list, moving the selection from the keyboard, permalinks,
// copying bytes, subtrees and the hex dump, printing, narrow windows, and
// multipart bodies the page splits itself.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { launch, open, byteView, waitUntil } from './lib/browser.mjs';
import { pageSuite } from './lib/suite.mjs';
import { css, idOf } from './lib/dom.mjs';

const NAMES = ['ngap-uplink-nas-identity-response', 'pfcp-session-establishment-request', 'pfcp-session-establishment-response',
  'http2-problem-json', 'http2-problem-data-only', 'http2-multipart-data-only', 'ngap-malformed', 'http2-post-json',
  'ngap-downlink-nas-registration-reject'];
const suite = pageSuite('view', NAMES, { permissions: ['clipboard-read', 'clipboard-write'] });
const { files, withPage } = suite;

const label = (page, f) => page.locator(css(`#tree [data-f="${f}"] > tree-label, #tree div[data-f="${f}"]`)).first();
// The selected node: its filter name, "offset length" and label.
const selected = (page) => page.evaluate(() => {
  const el = document.querySelector(css('#tree .sel'));
  if (!el) return null;
  const lab = el.tagName === 'TREE-NODE' ? el.firstElementChild : el;
  return { f: el.getAttribute('data-f'), p: el.getAttribute('data-p'), label: lab.textContent, visible: lab.checkVisibility() };
});
const litBytes = async (page) => (await byteView(page)).hex;
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
async function copied(page, button, what) {
  await page.evaluate(() => { document.getElementById(idOf('copyStatus')).textContent = ''; });
  await page.click(button);
  await waitUntil(page, `the panel saying "${what} copied."`, (w) => document.getElementById(idOf('copyStatus')).textContent === `${w} copied.`,
    { arg: what, seen: () => document.getElementById(idOf('copyStatus')).textContent });
  return clipboard(page);
}

describe('header identifiers', () => {
  for (const name of ['ngap-uplink-nas-identity-response', 'pfcp-session-establishment-response', 'http2-problem-json']) {
    test(`${name}: each value selects and reveals its field`, () => withPage(name, async (page) => {
      await page.click(css('#collapseAll'));
      const links = await page.locator('.ids .il').evaluateAll((ls) => ls.map((l) => ({ f: l.getAttribute('data-f'), p: l.getAttribute('data-p'), text: l.textContent })));
      assert.ok(links.length >= 5, `${links.length} values`);
      for (let i = 0; i < links.length; i++) {
        await page.locator('.ids .il').nth(i).click();
        const s = await selected(page);
        assert.deepEqual({ f: s.f, p: s.p }, { f: links[i].f, p: links[i].p }, links[i].text);
        assert.ok(s.visible, `${links[i].text}: the field is shown`);
        assert.equal(await page.evaluate(() => document.getElementById(idOf('selectedFilterName')).textContent), links[i].f || '(text item, no filter name)');
      }
      // Keyboard: the values are in the tab order and Enter follows them.
      await page.locator('.ids .il').first().focus();
      await page.keyboard.press('Enter');
      assert.equal((await selected(page)).f, links[0].f);
    }));
  }

  test('problem details in a body the page decoded join the header, and select their members', () => withPage('http2-problem-data-only', async (page) => {
    const row = page.locator('.ids .pd');
    assert.equal(await row.locator('dt').textContent(), 'ProblemDetails');
    assert.equal(await row.locator('dd').textContent(), 'type https://example.org/problem/user-not-found, title Not Found, status 404, detail No subscription for imsi-001010000000001, cause USER_NOT_FOUND');
    await row.locator('.il', { hasText: 'USER_NOT_FOUND' }).click();
    assert.equal((await selected(page)).label, 'cause: "USER_NOT_FOUND"');
    assert.equal(Buffer.from(await litBytes(page), 'hex').toString(), '"cause":"USER_NOT_FOUND"');
  }));

  test('tshark\'s own problem details are not listed twice', () => withPage('http2-problem-json', async (page) => {
    assert.equal(await page.locator('.ids dt', { hasText: 'ProblemDetails' }).count(), 1);
  }));
});

describe('expert information', () => {
  test('the badge opens a list of every item; an item and the banner select theirs', () => withPage('ngap-malformed', async (page) => {
    const list = page.locator(css('#expertList'));
    assert.equal(await list.isVisible(), false);
    await page.locator('.ex span', { hasText: /errors?$/ }).click();
    assert.equal(await list.isVisible(), true);
    const items = await list.locator('li').evaluateAll((ls) => ls.map((l) => [...l.firstElementChild.children].map((c) => c.textContent)));
    assert.equal(items.length, 3);
    assert.deepEqual(items[2], ['Error', 'Malformed', 'Malformed Packet (Exception occurred)']);
    for (const it of items.slice(0, 2)) assert.deepEqual(it.slice(0, 2), ['Error', 'Protocol']);
    await page.click(css('#collapseAll'));
    await list.locator('li').nth(0).click();
    let s = await selected(page);
    assert.equal(s.f, '_ws.expert');
    assert.ok(s.visible, 'the item is shown');
    assert.equal(s.label, `Expert Info (Error/Protocol): ${items[0][2]}`);
    await page.click(css('#collapseAll'));
    await page.locator('.bn').click();
    s = await selected(page);
    assert.equal(s.label, 'Expert Info (Error/Malformed): Malformed Packet (Exception occurred)');
    assert.ok(s.visible);
    await page.locator('.ex span').first().press('Enter');
    assert.equal(await list.isVisible(), false, 'the badge folds the list again');
  }));
});

describe('copy filter', () => {
  // Names registered with several types (class n in tshark 4.0's table)
  // match every PFCP packet by name alone; the filter compares the value
  // where tshark 4.0 takes it: up to 255, as pfcp.length's first
  // registration is one byte wide.
  test('a field every message of its protocol has gets name == value', () => withPage('pfcp-session-establishment-request', async (page) => {
    await label(page, 'pfcp.length').click();
    assert.equal(await copied(page, css('#copyFilter'), 'Filter'), 'pfcp.length', '263 is past what tshark 4.0 takes');
    await page.fill(css('#search'), 'pfcp.precedence');
    await page.press(css('#search'), 'Enter');
    assert.equal((await selected(page)).f, 'pfcp.precedence');
    assert.equal(await copied(page, css('#copyFilter'), 'Filter'), 'pfcp.precedence == 255');
  }));
});

describe('keyboard and folding', () => {
  test('arrows move the selection and the panel and bytes follow; Shift+Right/Left unfold and fold a subtree', () => withPage('pfcp-session-establishment-request', async (page) => {
    await label(page, 'pfcp.msg_type').click();
    assert.equal(await litBytes(page), '32');
    await page.keyboard.press('ArrowDown');
    assert.equal((await selected(page)).f, 'pfcp.length');
    assert.equal(await page.evaluate(() => document.getElementById(idOf('selectedFilterName')).textContent), 'pfcp.length');
    assert.equal(await litBytes(page), await label(page, 'pfcp.length').getAttribute('data-v'));
    await page.keyboard.press('ArrowUp');
    assert.equal((await selected(page)).f, 'pfcp.msg_type');
    const pfcp = page.locator(css('#tree tree-node[data-f="pfcp"]'));
    await label(page, 'pfcp').click();
    await page.keyboard.press('Shift+ArrowRight');
    assert.equal(await pfcp.evaluate((e) => [...e.querySelectorAll('tree-node')].every((d) => d.open)), true, 'all open below');
    await page.keyboard.press('Shift+ArrowLeft');
    assert.equal(await pfcp.evaluate((e) => e.open || [...e.querySelectorAll('tree-node')].some((d) => d.open)), false, 'all folded');
    await page.keyboard.press('ArrowRight');
    await page.click(css('#expandSubtree'));
    assert.equal(await pfcp.evaluate((e) => [...e.querySelectorAll('tree-node')].every((d) => d.open)), true, 'button unfolds too');
  }));

  test('PFCP opens grouped IEs, F-TEID, F-SEID and UE IP address, and keeps flags and other IEs folded', () => withPage('pfcp-session-establishment-request', async (page) => {
    const state = await page.evaluate(() => [...document.querySelectorAll(css('#tree tree-node[data-f="pfcp"] tree-node'))].map((d) => [d.firstElementChild.firstChild.textContent, d.open]));
    const open = (re) => state.filter(([l]) => re.test(l)).map(([, o]) => o);
    for (const re of [/^Create PDR /, /^PDI /, /^Create FAR /, /^Forwarding Parameters /, /^F-TEID /, /^F-SEID /, /^UE IP Address /]) {
      assert.ok(open(re).length && open(re).every(Boolean), `${re} open`);
    }
    for (const re of [/^Flags/, /^Apply Action /, /^Node ID /, /^FAR ID /, /^PDR ID /]) {
      assert.ok(open(re).length && !open(re).some(Boolean), `${re} folded`);
    }
  }));
});

describe('permalink', () => {
  test('selecting names the field in the URL; opening that URL selects and reveals it', async () => {
    let url;
    await withPage('pfcp-session-establishment-request', async (page) => {
      await page.click(css('#expandAll'));
      // The second of two fields with the same filter name and offset kind:
      // the downlink PDR's FAR ID.
      const far = page.locator(css('#tree div[data-f="pfcp.far_id"]')).nth(1);
      await far.click();
      url = page.url();
      assert.match(new URL(url).hash, /^#pfcp\.far_id@\d+$/);
      await page.click(css('#copyLink'));
      await waitUntil(page, 'the panel saying "Link copied"', () => /Link copied/.test(document.getElementById(idOf('copyStatus')).textContent), { seen: () => document.getElementById(idOf('copyStatus')).textContent });
      assert.equal(await clipboard(page), url);
    });
    await withPage('pfcp-session-establishment-request', async (page) => {
      const s = await selected(page);
      assert.equal(s.f, 'pfcp.far_id');
      assert.ok(s.visible, 'ancestors opened');
      assert.equal(await litBytes(page), '00000002');
      // Scrolled into view once the page has loaded (the browser's own
      // scroll to the fragment comes with the load).
      await page.waitForLoadState('load');
      await page.waitForFunction(() => {
        const r = document.querySelector(css('#tree .sel')).getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight;
      }, null, { timeout: 5000 });
    }, { hash: new URL(url).hash });
  });

  // One numbering in the URL and the panel: from the datagram's first
  // byte, the cooked header in front of it negative.
  test('the fragment counts offsets as the panel does, from the datagram; cooked header fields get negative ones', async () => {
    const CASES = [
      ['ip.src', '#ip.src@12', /^offset 12 \(0x000c\), 4 bytes$/],
      ['udp.dstport', '#udp.dstport@22', /^offset 22 \(0x0016\), 2 bytes$/],
      ['sll.pkttype', '#sll.pkttype@-16', /^cooked header bytes 0-1 \(offset -16\), added by pkt2html/],
      ['sll.halen', '#sll.halen@-12', /^cooked header bytes 4-5 \(offset -12\), added by pkt2html/],
    ];
    await withPage('pfcp-session-establishment-request', async (page) => {
      await page.click(css('#expandAll'));
      for (const [f, hash, where] of CASES) {
        await label(page, f).click();
        assert.equal(await page.evaluate(() => location.hash), hash);
        assert.match(await page.locator(css('#selectedBytes')).textContent(), where, f);
      }
    });
    // Each fragment opened afresh selects its field again.
    for (const [f, hash] of CASES) {
      await withPage('pfcp-session-establishment-request', async (page) => {
        assert.equal((await selected(page))?.f, f, hash);
      }, { hash });
    }
  });

  test('fields sharing a name and an offset are told apart by rank; a fragment naming nothing is ignored', async () => {
    await withPage('ngap-malformed', async (page) => {
      await page.evaluate(() => { location.hash = '#_ws.expert.severity@-16~2'; });
      await waitUntil(page, 'a node selected', () => document.querySelector(css('#tree .sel')));
      // Every expert item's severity sits at the frame's first byte, the
      // cooked header's, datagram offset -16; the third is the
      // Malformed one's.
      assert.equal((await selected(page)).f, '_ws.expert.severity');
      assert.equal(await page.evaluate(() => !!document.querySelector(css('#tree .sel')).closest('[data-f="_ws.malformed"]')), true);
    });
    await withPage('pfcp-session-establishment-request', async (page) => {
      assert.equal(await selected(page), null);
    }, { hash: '#no.such.field@1' });
  });
});

describe('copy', () => {
  test('a field\'s bytes as hex, a subtree as indented text, the packet as a hex dump', () => withPage('pfcp-session-establishment-response', async (page) => {
    assert.equal(await page.locator(css('#copyBytes')).isDisabled(), true, 'nothing selected yet');
    // The F-TEID IE's row (its header value selects the TEID field in it).
    await page.locator(css('#tree tree-label'), { hasText: /^F-TEID : TEID: 0x00000101/ }).click();
    assert.equal(await copied(page, css('#copyBytes'), 'Bytes'), '00150009010000010' + '1c633641f');
    const text = await copied(page, css('#copySubtree'), 'Subtree');
    const lines = text.trimEnd().split('\n');
    assert.equal(lines[0], 'F-TEID : TEID: 0x00000101, IPv4 198.51.100.31');
    assert.ok(lines.includes('  IE Type: F-TEID (21)'), text);
    assert.ok(lines.includes('  TEID: 0x00000101'), text);
    const dump = await copied(page, css('#copyHexDump'), 'Hex dump');
    const view = await byteView(page);
    // The datagram as passed, numbered from its first byte as the byte
    // view's rows below the cooked header are.
    const rowsIn = dump.trimEnd().split('\n');
    const datagram = view.rows.slice(view.head), texts = view.texts.slice(view.head);
    assert.equal(rowsIn.length, datagram.length);
    assert.match(rowsIn[0], /^0000  45 00 /);
    rowsIn.forEach((r, i) => {
      assert.equal(r.slice(0, 4), (i * 16).toString(16).padStart(4, '0'));
      assert.deepEqual(r.slice(6, 54).trim().split(/\s+/), datagram[i], `row ${i}`);
      assert.equal(r.slice(56), texts[i].trimEnd(), `row ${i} text`);
    });
  }));

  test('the hex dump can be selected as text', () => withPage('pfcp-session-establishment-response', async (page) => {
    const row = page.locator(css('#byteView .r')).nth(2);
    const box = await row.boundingBox();
    await page.mouse.move(box.x + 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    const sel = await page.evaluate(() => getSelection().toString());
    assert.ok(sel.length > 40, JSON.stringify(sel));
    assert.ok((await row.textContent()).startsWith(sel.slice(0, 20)), 'the row\'s own text');
  }));
});

describe('print and narrow windows', () => {
  test('print: no search box, panel or buttons; the byte view; the folding as on screen', () => withPage('pfcp-session-establishment-request', async (page) => {
    await page.click(css('#collapseAll'));
    await label(page, 'pfcp').click({ position: { x: 8, y: 8 } });
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator(css('#search')).isVisible(), false);
    assert.equal(await page.locator(css('#panel')).isVisible(), false);
    assert.equal(await page.locator('button:visible').count(), 0);
    assert.equal(await page.locator(css('#byteView .r')).first().isVisible(), true, 'byte view printed');
    assert.equal(await label(page, 'pfcp.msg_type').isVisible(), true, 'open stays open');
    assert.equal(await label(page, 'ip.src').isVisible(), false, 'folded stays folded');
    await page.emulateMedia({ media: 'screen' });
  }));

  test('at 800 px wide a clicked row stays in view', () => withPage('http2-multipart-data-only', async (page) => {
    await page.click(css('#expandAll'));
    const target = page.locator(css('#tree [data-f="tcp.seq"]')).first();
    await target.scrollIntoViewIfNeeded();
    const before = await target.boundingBox();
    await target.click();
    assert.equal((await selected(page)).f, 'tcp.seq');
    const after = await target.boundingBox();
    assert.ok(after.y >= 0 && after.y + after.height <= 900, `row at ${after.y}`);
    assert.ok(Math.abs(after.y - before.y) < 40, `moved from ${before.y} to ${after.y}`);
  }, { viewport: { width: 800, height: 900 } }));
});

describe('values without hunting', () => {
  test('an NGAP page shows every IE\'s value, and the NAS message with its cause, without a click', () => withPage('ngap-downlink-nas-registration-reject', async (page) => {
    const rowsOf = () => page.locator(css('#tree > tree-node[data-f="ngap"]')).evaluate((e) => [...e.querySelectorAll('tree-label, div')]
      .map((l) => [l.textContent, l.checkVisibility()]));
    // The compact tree leaves out only each IE's wrappers, id and
    // criticality; the full tree, a click away, none.
    const ie = (n, name, id) => [`Item ${n}: id-${name}`, 'ProtocolIE-Field', `id: id-${name} (${id})`, 'criticality: reject (0)', 'value'];
    let rows = await rowsOf();
    assert.deepEqual(rows.filter(([, v]) => !v).map(([t]) => t),
      [...ie(0, 'AMF-UE-NGAP-ID', 10), ...ie(1, 'RAN-UE-NGAP-ID', 85), ...ie(2, 'NAS-PDU', 38)], 'the compact tree');
    await page.click(css('#compactView'));
    rows = await rowsOf();
    assert.deepEqual(rows.filter(([, v]) => !v).map(([t]) => t), [], 'no row folded away in the full tree');
    const text = rows.map(([t]) => t).join('\n');
    assert.match(text, /^AMF-UE-NGAP-ID: \d+$/m);
    assert.match(text, /^Message type: Registration reject \(0x44\)$/m);
    assert.match(text, /^5GMM cause: Semantically incorrect message \(95\)$/m);
  }));
});

describe('JSON tshark decoded', () => {
  test('members read key: value without a click; the panel still filters on the key', () => withPage('http2-post-json', async (page) => {
    // Open the body and its top object, as a reader would with two clicks on their triangles.
    for (const f of ['json', 'json.object']) {
      const node = page.locator(css(`#tree tree-node[data-f="${f}"]`)).first();
      if (!await node.evaluate((e) => e.open)) await node.locator('> tree-label').click({ position: { x: 8, y: 8 } });
    }
    const rows = await page.locator(css('#tree [data-f="json"] tree-node[data-f="json.member"] > tree-label')).evaluateAll((ls) => ls.filter((l) => l.checkVisibility()).map((l) => l.textContent));
    assert.ok(rows.length >= 2, rows.join(' | '));
    for (const r of rows) assert.match(r, /^[A-Za-z]+: ("[^"]*"|-?\d+|true|false|null|\{\d+\}|\[\d+\])$/);
    const member = page.locator(css('#tree tree-node[data-f="json.member"] > tree-label')).first();
    assert.match(await member.textContent(), /^servingNetworkName: "5G:mnc001\.mcc001\.3gppnetwork\.org"$/);
    await member.click();
    assert.equal(await page.evaluate(() => document.getElementById(idOf('selectedValue')).textContent), 'servingNetworkName');
    assert.equal(await page.evaluate(() => document.getElementById(idOf('selectedFilter')).textContent), 'json.member == "servingNetworkName"');
  }));
});

describe('multipart bodies', () => {
  test('a multipart/related DATA frame is split into parts with headers, a JSON tree and binary parts on their bytes', () => withPage('http2-multipart-data-only', async (page) => {
    const mp = page.locator(css('#tree tree-node.jv')).first();
    assert.equal(await mp.locator('> tree-label').textContent(), 'Multipart body, decoded by this page (3 parts)');
    const parts = await mp.locator('> tree-node > tree-label').allTextContents();
    // Binary parts are named: NAS by its first bytes, NGAP by the member
    // that refers to it.
    assert.deepEqual(parts, ['Part 1: application/json (262 bytes)',
      'Part 2: application/vnd.3gpp.5gnas (48 bytes): 5GSM PDU session establishment accept, PDU session 5, PTI 1 (n1MessageContainer.n1MessageContent)',
      'Part 3: application/vnd.3gpp.ngap (48 bytes): NGAP PDU_RES_SETUP_REQ (n2InfoContainer.smInfo.n2InfoContent.ngapData)']);
    const json = mp.locator('> tree-node').nth(0);
    assert.equal(await json.locator('> div').first().textContent(), 'Content-Type: application/json');
    await json.locator('div', { hasText: /^pduSessionId: 5$/ }).first().click();
    assert.equal(Buffer.from(await litBytes(page), 'hex').toString(), '"pduSessionId":5');
    const nas = mp.locator('> tree-node').nth(1);
    await nas.locator('> div', { hasText: /^Content-Id: n1msg$/ }).click();
    assert.equal(Buffer.from(await litBytes(page), 'hex').toString(), 'Content-Id: n1msg');
    await nas.locator('> div', { hasText: /^application\/vnd\.3gpp\.5gnas, 48 bytes: 5GSM PDU session establishment accept/ }).click();
    assert.match(await litBytes(page), /^2e0501c211/);
    assert.equal((await litBytes(page)).length, 96);
    // Only elements the page makes itself, text set as text (each packet
    // text in a <bdi>).
    const tags = await mp.evaluate((e) => [...new Set([...e.querySelectorAll('*')].map((x) => x.tagName))].sort());
    assert.deepEqual(tags, ['BDI', 'DIV', 'TREE-LABEL', 'TREE-NODE']);
    await page.fill(css('#search'), 'n2msg');
    await page.press(css('#search'), 'Enter');
    await waitUntil(page, 'the search saying what it found', () => document.getElementById(idOf('searchCount')).textContent !== '');
    assert.match(await page.locator(css('#searchCount')).textContent(), /^\d of 2$/, 'the JSON reference and the part header are both found');
  }));
});

test('without JavaScript the header identifiers still read', async () => {
  const nojs = await launch({ javaScriptEnabled: false });
  try {
    const { page } = await open(nojs.context, files['ngap-uplink-nas-identity-response'], { waitReady: false });
    const text = await page.locator('.ids').innerText();
    assert.match(text, /AMF UE NGAP ID\s+4097/);
    assert.match(text, /RAN UE NGAP ID\s+23/);
    assert.match(text, /MSIN 0000000001/);
  } finally {
    await nojs.close();
  }
});
