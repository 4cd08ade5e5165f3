// What an engineer does with the page: fold the tree, search, select a
// field and see its bytes, click a byte and land on its field, copy a
// display filter, walk the tree from the keyboard, read a JSON body that
// tshark left as bytes, spot expert items, print, switch theme.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, frameOf } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open, bytePoint, byteView, waitUntil } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-ui-'));
const rows = Object.fromEntries(allRows().all.map((r) => [r.name, r]));
const files = {};
const captures = {};
let browser;

before(async () => {
  for (const name of ['ngap-ng-setup-request', 'pfcp-session-establishment-request', 'http2-post-json', 'http2-large-json', 'http2-data-only', 'ngap-malformed']) {
    ({ html: files[name], pcap: captures[name] } = renderRow(rows[name], tmp));
  }
  browser = await launch();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

async function withPage(name, fn, opts) {
  const { page, log } = await open(browser.context, files[name], opts);
  try {
    await fn(page);
    assert.deepEqual(log.errors, [], 'page errors');
  } finally {
    await page.close();
  }
}
const node = (page, f) => page.locator(css(`#tree [data-f="${f}"]`)).first();
const label = (page, f) => page.locator(css(`#tree [data-f="${f}"] > tree-label, #tree div[data-f="${f}"]`)).first();
const selected = (page) => page.evaluate(() => document.querySelector(css('#tree .sel'))?.getAttribute('data-f') ?? null);
const litBytes = async (page) => (await byteView(page)).hex;
const panel = (page) => page.evaluate(() => Object.fromEntries(
  [['label', 'selectedLabel'], ['name', 'selectedFilterName'], ['value', 'selectedValue'], ['filter', 'selectedFilter'], ['bytes', 'selectedBytes']]
    .map(([key, name]) => [key, document.getElementById(idOf(name)).textContent])));

describe('folding', () => {
  test('triangle and double click fold, a plain click selects; expand and collapse all', () => withPage('pfcp-session-establishment-request', async (page) => {
    const ip = node(page, 'ip');
    assert.equal(await ip.evaluate((e) => e.open), false, 'lower layers start closed');
    assert.equal(await node(page, 'pfcp').evaluate((e) => e.open), true, 'protocol of interest starts open');
    const sum = label(page, 'ip');
    await sum.click({ position: { x: 8, y: 8 } });
    assert.equal(await ip.evaluate((e) => e.open), true, 'triangle opens');
    await sum.click({ position: { x: 120, y: 8 } });
    assert.equal(await ip.evaluate((e) => e.open), true, 'label click does not fold');
    assert.equal(await selected(page), 'ip');
    await sum.dblclick({ position: { x: 120, y: 8 } });
    assert.equal(await ip.evaluate((e) => e.open), false, 'double click folds');
    await page.click(css('#expandAll'));
    assert.equal(await page.evaluate(() => [...document.querySelectorAll(css('#tree tree-node'))].every((d) => d.open)), true);
    await page.click(css('#collapseAll'));
    assert.equal(await page.evaluate(() => [...document.querySelectorAll(css('#tree tree-node'))].some((d) => d.open)), false);
  }));

  test('expand all leaves the rows where they end up: every row is prepared by the click itself', () => withPage('ngap-ng-setup-request', async (page) => {
    // Prepared rows gain marks (" · not in frame", " · full value in panel")
    // that can wrap and move the rows below them; done later, a click aimed
    // at a row just after "Expand all" could land on another.
    const unprepared = await page.evaluate(() => {
      document.getElementById(idOf('expandAll')).click();
      return [...document.querySelectorAll(css('#tree tree-label, #tree div[data-f]'))].filter((l) => l.getAttribute('role') !== 'treeitem').length;
    });
    assert.equal(unprepared, 0);
  }));

  test('after expand all, a row scrolled to stays where it was scrolled to', () => withPage('ngap-ng-setup-request', async (page) => {
    // Rows below the view are laid out only when they come near it, at an
    // estimated height: once everything is unfolded, scrolling far down
    // brought in rows whose real height then pushed the target on, and a
    // click aimed at it landed on a row above.
    await page.click(css('#expandAll'));
    const moved = await page.evaluate(async () => {
      const rows = document.querySelectorAll(css('#tree div[data-f]'));
      const row = rows[rows.length - 1];
      row.scrollIntoView({ block: 'end' });
      const top = row.getBoundingClientRect().top;
      for (let i = 0; i < 5; i++) await new Promise(requestAnimationFrame);
      return row.getBoundingClientRect().top - top;
    });
    assert.equal(moved, 0);
  }));

  test('selecting a folded field prepares the rows it reveals at once, as expand all does', () => withPage('pfcp-session-establishment-request', async (page) => {
    await page.click(css('#collapseAll'));
    // An identifier link selects a field deep in the folded tree; the rows
    // opened on the way must be prepared before the selection is scrolled
    // to, or their marks move it later (a permalink opened under load
    // ended up out of view this way).
    const unprepared = await page.evaluate(() => {
      document.querySelector('.ids .il[data-f="pfcp.pdr_id"]').click();
      const shown = (l) => {
        for (let d = (l.tagName === 'TREE-LABEL' ? l.parentElement : l).parentElement.closest('tree-node'); d; d = d.parentElement.closest('tree-node')) {
          if (!d.open) return false;
        }
        return true;
      };
      return [...document.querySelectorAll(css('#tree tree-label, #tree div[data-f]'))].filter((l) => shown(l) && l.getAttribute('role') !== 'treeitem').length;
    });
    assert.notEqual(await page.evaluate(() => document.querySelector(css('#tree .sel'))), null);
    assert.equal(unprepared, 0);
  }));
});

describe('search', () => {
  test('"/" focuses; hits counted, ancestors opened; Enter and Shift+Enter step', () => withPage('pfcp-session-establishment-request', async (page) => {
    await page.click(css('#collapseAll'));
    await page.locator('h1').click();
    await page.keyboard.press('/');
    assert.equal(await page.evaluate(() => document.activeElement.id), idOf('search'));
    // The whole query in one input event: typed a key at a time on a busy
    // machine, a pause could search a prefix first and this would read
    // that search's count.
    await page.locator(css('#search')).fill('IE Type');
    // Input searches by itself and selects the first hit.
    await waitUntil(page, 'the search stepping to the first of its hits ("1 of N")',
      () => /^1 of/.test(document.getElementById(idOf('searchCount')).textContent), { seen: () => document.getElementById(idOf('searchCount')).textContent });
    const total = Number((await page.locator(css('#searchCount')).textContent()).match(/^1 of (\d+)$/)[1]);
    assert.ok(total > 5, `${total} hits`);
    assert.equal(await page.locator(css('#tree .hit')).count(), total);
    assert.equal(await page.evaluate(() => [...document.querySelectorAll(css('#tree .hit'))].every((e) => e.checkVisibility())), true, 'every hit is shown');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator(css('#searchCount')).textContent(), `2 of ${total}`);
    assert.equal(await page.locator(css('#tree .cur')).count(), 1);
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.press('Shift+Enter');
    assert.equal(await page.locator(css('#searchCount')).textContent(), `${total} of ${total}`);
    assert.match((await panel(page)).label, /IE Type/);
  }));

  const cases = [
    ['filter name', 'pfcp.seqno', 'pfcp.seqno'],
    ['value', '198.51.100.20', null],
    ['nothing', 'no-such-text-anywhere', undefined],
  ];
  for (const [what, q, first] of cases) {
    test(`finds fields by ${what}`, () => withPage('pfcp-session-establishment-request', async (page) => {
      await page.fill(css('#search'), q);
      await waitUntil(page, 'the search saying what it found', () => document.getElementById(idOf('searchCount')).textContent !== '');
      const count = await page.locator(css('#searchCount')).textContent();
      if (first === undefined) { assert.equal(count, 'no match'); return; }
      assert.match(count, /^1 of \d+$/);
      if (first) assert.equal(await selected(page), first);
      const hits = await page.evaluate(() => [...document.querySelectorAll(css('#tree .hit'))].map((e) => e.getAttribute('data-f')));
      if (!first) assert.ok(hits.includes('pfcp.node_id_ipv4') && hits.includes('ip.src'), hits.join());
    }));
  }
});

describe('search for bytes', () => {
  // The DATA frame's bytes show as one hex run in its label.
  const hitsOf = async (page, q) => {
    await page.fill(css('#search'), '');
    await page.fill(css('#search'), q);
    await waitUntil(page, 'the search saying what it found', () => document.getElementById(idOf('searchCount')).textContent !== '');
    return page.evaluate(() => [...document.querySelectorAll(css('#tree .hit'))].map((e) => e.getAttribute('data-f') + ' ' + e.getAttribute('data-p')));
  };
  test('hex with spaces finds what the same hex without spaces finds', () => withPage('http2-data-only', async (page) => {
    const plain = await hitsOf(page, '7b22');
    assert.ok(plain.length >= 1, plain.join());
    for (const q of ['7b 22', '7B  22', ' 7b 22 ']) assert.deepEqual(await hitsOf(page, q), plain, q);
  }));
});

describe('selection', () => {
  test('field to bytes: its bytes light up, the panel names it', () => withPage('pfcp-session-establishment-request', async (page) => {
    await label(page, 'pfcp.seqno').click();
    const p = await panel(page);
    assert.equal(p.name, 'pfcp.seqno');
    assert.equal(p.value, '1');
    assert.equal(p.filter, 'pfcp.seqno == 1');
    assert.match(p.bytes, /^offset 40 \(0x0028\), 3 bytes$/, 'counted from the datagram, past the 16-byte cooked header');
    assert.equal(await litBytes(page), '000001');
    assert.equal((await byteView(page)).text, '...');
  }));

  test('byte to field: clicking a byte selects the deepest field on it and shows it', () => withPage('ngap-ng-setup-request', async (page) => {
    await page.click(css('#collapseAll'));
    for (const col of ['h', 'a']) {
      await label(page, 'ngap').click();
      const pt = await bytePoint(page, 95, col); // inside RANNodeName (offset 89, 19 bytes)
      await page.mouse.click(pt.x, pt.y);
      assert.equal(await selected(page), 'ngap.RANNodeName', `click in ${col} column`);
      const l = label(page, 'ngap.RANNodeName');
      assert.equal(await l.isVisible(), true, 'ancestors opened');
      const box = await l.boundingBox();
      assert.ok(box.y >= 0 && box.y + box.height <= 900, 'scrolled into view');
      assert.equal(await litBytes(page), Buffer.from('gNB-pkt2html-sample').toString('hex'));
      assert.equal(await page.locator(css('#byteView .m')).count() >= 1, true, 'clicked byte marked');
    }
  }));

  test('every byte selects the innermost field on it, never General information; the cooked header is apart', () => withPage('ngap-ng-setup-request', async (page) => {
    await page.click(css('#expandAll'));
    const len = Number(await page.locator(css('#tree')).getAttribute('data-len'));
    const owners = [];
    for (let i = 0; i < len; i++) {
      const pt = await bytePoint(page, i);
      await page.mouse.click(pt.x, pt.y);
      owners.push(await page.evaluate((i) => {
        const sel = document.querySelector(css('#tree .sel'));
        const covers = (e) => { const [p, n] = e.getAttribute('data-p').split(' ').map(Number); return n > 0 && p <= i && i < p + n; };
        const inGeninfo = !!sel.closest('[data-f="geninfo"]');
        const deeper = [...sel.querySelectorAll('[data-p]')].filter((e) => !e.classList.contains('nf') && covers(e)).map((e) => e.getAttribute('data-f'));
        return { f: sel.getAttribute('data-f'), covers: covers(sel), inGeninfo, deeper, where: document.getElementById(idOf('selectedBytes')).textContent };
      }, i));
    }
    assert.deepEqual(owners.filter((o) => o.inGeninfo).map((o) => o.f), [], 'General information never selected');
    assert.deepEqual(owners.filter((o) => !o.covers).map((o) => o.f), [], 'the selected field covers the byte');
    assert.deepEqual(owners.filter((o) => o.deeper.length).map((o) => `${o.f} > ${o.deeper}`), [], 'no visible field inside it covers the byte');
    assert.ok(owners.slice(0, 16).every((o) => o.f.startsWith('sll.')), owners.slice(0, 16).map((o) => o.f).join());
    assert.match(owners[14].where, /^cooked header bytes 14-15 \(offset -2\), added by pkt2html \(not part of the datagram\)$/);
    assert.match(owners[16].where, /^offset 0 \(0x0000\), /, 'the first datagram byte is offset 0');
  }));

  test('bit-aligned NGAP fields inside their IE light their bytes; bits copied out are not in frame', () => withPage('ngap-ng-setup-request', async (page) => {
    await page.click(css('#expandAll'));
    const frame = frameOf(captures['ngap-ng-setup-request']);
    for (const f of ['ngap.gNB_ID', 'ngap.sST', 'ngap.GlobalRANNodeID']) {
      assert.equal(await node(page, f).evaluate((e) => e.classList.contains('nf')), false, `${f} is in frame`);
      await label(page, f).click();
      const [pos, size] = (await node(page, f).getAttribute('data-p')).split(' ').map(Number);
      assert.equal(await litBytes(page), frame.subarray(pos, pos + size).toString('hex'), f);
      assert.equal((await panel(page)).bytes, `offset ${pos - 16} (0x${(pos - 16).toString(16).padStart(4, '0')}), ${size} byte${size === 1 ? '' : 's'}`);
    }
  }));

  test('a field whose value is not the frame bytes is marked, and lights nothing', () => withPage('http2-post-json', async (page) => {
    await page.click(css('#expandAll'));
    const name = label(page, 'http2.header.name');
    assert.equal(await node(page, 'http2.header.name').evaluate((e) => e.classList.contains('nf')), true);
    // Every field of a decompressed header, wherever its offset falls.
    const headerFields = await page.evaluate(() => [...document.querySelectorAll(css('#tree [data-f^="http2.header.name"], #tree [data-f^="http2.header.value"], #tree [data-f="http2.header.unescaped"], #tree [data-f^="http2.headers."]'))]
      .filter((e) => !e.classList.contains('nf')).map((e) => `${e.getAttribute('data-f')}@${e.getAttribute('data-p')}`));
    assert.deepEqual(headerFields, [], 'decompressed header fields marked not in frame');
    await name.click();
    assert.match((await panel(page)).bytes, /not in frame/);
    assert.equal(await litBytes(page), '');
    // The HPACK representation byte of the same header is in the frame.
    await label(page, 'http2.header.repr').click();
    assert.doesNotMatch((await panel(page)).bytes, /not in frame/);
    assert.equal((await litBytes(page)).length, 2);
  }));

  test('fields decoded from a reassembled body are not in frame, however their offsets fall', () => withPage('http2-large-json', async (page) => {
    // The JSON tree sits in the reassembled body, which ends past the frame;
    // its offsets count from the body's start.
    const value = page.locator(css('#tree div[data-f="json.value.string"]')).first();
    await value.evaluate((e) => { for (let d = e.parentElement; d.id !== 't'; d = d.parentElement) if (d.tagName === 'TREE-NODE') d.open = true; });
    assert.equal(await value.evaluate((e) => e.classList.contains('nf')), true);
    await value.click();
    assert.match((await panel(page)).bytes, /^offset 16 in the bytes it was decoded from, \d+ bytes .*not in frame/);
    assert.equal(await litBytes(page), '');
  }));

  test('a cut-short label gets its full value in the panel', () => withPage('http2-data-only', async (page) => {
    const data = node(page, 'http2.data.data');
    assert.equal(await data.evaluate((e) => e.classList.contains('tr')), true);
    await label(page, 'http2.data.data').click();
    const p = await panel(page);
    assert.match(p.label, /\u2026$/);
    const body = JSON.parse(Buffer.from(p.value.replace(/:/g, ''), 'hex').toString());
    assert.equal(body.servingNetworkName, '5G:mnc001.mcc001.3gppnetwork.org', 'the whole body, not the cut label');
    assert.match(p.bytes, /^offset \d+ \(0x[0-9a-f]{4}\), 219 bytes$/);
  }));
});

describe('copy', () => {
  const filters = [
    ['pfcp-session-establishment-request', 'pfcp.seid', 'pfcp.seid == 0x0000000000000000'],
    ['pfcp-session-establishment-request', 'ip.src', 'ip.src == 198.51.100.20'],
    ['pfcp-session-establishment-request', 'pfcp', 'pfcp'],
    ['ngap-ng-setup-request', 'ngap.RANNodeName', 'ngap.RANNodeName == "gNB-pkt2html-sample"'],
    ['http2-post-json', 'http2.headers.method', 'http2.headers.method == "POST"'],
    ['http2-post-json', 'json.value.string', 'json.value.string == "5G:mnc001.mcc001.3gppnetwork.org"'],
    ['http2-post-json', 'tcp.srcport', 'tcp.srcport == 41000'],
    // An absolute time's text depends on the version and the time zone.
    ['http2-post-json', 'frame.time', 'frame.time'],
    ['http2-post-json', 'http2.headers.content_length', 'http2.headers.content_length == 219'],
    // The tests' timestamps are large; pkt2html stores -t across the record's
    // seconds and microseconds, which tshark may read as a time before 1970.
    ['http2-post-json', 'timestamp', /^frame\.time_epoch == -?\d+\.\d{9}$/],
  ];
  for (const [name, field, want] of filters) {
    test(`${field} on ${name}: display filter and value go to the clipboard`, () => withPage(name, async (page) => {
      await page.click(css('#expandAll'));
      await label(page, field).click();
      await page.click(css('#copyFilter'));
      await waitUntil(page, 'the panel saying what was copied', () => /copied/.test(document.getElementById(idOf('copyStatus')).textContent), { seen: () => document.getElementById(idOf('copyStatus')).textContent });
      const clip = await page.evaluate(() => navigator.clipboard.readText());
      if (want instanceof RegExp) assert.match(clip, want); else assert.equal(clip, want);
      assert.equal(clip, (await panel(page)).filter);
      if ((await panel(page)).value === '') {
        assert.equal(await page.locator(css('#copyValue')).isDisabled(), true, 'nothing to copy');
        return;
      }
      await page.click(css('#copyValue'));
      await waitUntil(page, 'the panel saying "Value copied"', () => /Value copied/.test(document.getElementById(idOf('copyStatus')).textContent), { seen: () => document.getElementById(idOf('copyStatus')).textContent });
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), (await panel(page)).value);
    }));
  }
});

test('keyboard: arrows, Left/Right fold and move, Home/End, Enter selects', () => withPage('pfcp-session-establishment-request', async (page) => {
  const focused = () => page.evaluate(() => {
    const a = document.activeElement;
    const el = a.tagName === 'TREE-LABEL' ? a.parentElement : a;
    return el.getAttribute('data-f');
  });
  await label(page, 'geninfo').click();
  assert.equal(await focused(), 'geninfo');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'frame');
  await page.keyboard.press('ArrowRight');
  assert.equal(await node(page, 'frame').evaluate((e) => e.open), true, 'Right opens');
  // aria-expanded follows the toggle event, which fires after the open.
  await waitUntil(page, 'aria-expanded="true" on the frame row once it opens',
    () => document.querySelector(css('#tree tree-node[data-f="frame"] > tree-label')).getAttribute('aria-expanded') === 'true',
    { seen: () => document.querySelector(css('#tree tree-node[data-f="frame"] > tree-label')).getAttribute('aria-expanded') });
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), 'frame.encap_type', 'Right again enters');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'frame', 'Left goes to parent');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await node(page, 'frame').evaluate((e) => e.open), false, 'Left closes');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'sll', 'Down skips the closed subtree');
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(), 'frame');
  await page.keyboard.press('End');
  const last = await page.evaluate(() => {
    const all = [...document.querySelectorAll(css('#tree tree-label, #tree div'))].filter((e) => e.checkVisibility());
    const l = all[all.length - 1];
    return (l.tagName === 'TREE-LABEL' ? l.parentElement : l).getAttribute('data-f');
  });
  assert.equal(await focused(), last);
  await page.keyboard.press('Enter');
  assert.equal(await selected(page), last);
  await page.keyboard.press('Home');
  assert.equal(await focused(), 'geninfo');
  const tabStops = await page.evaluate(() => [...document.querySelectorAll(css('#tree [tabindex="0"]'))].length);
  assert.equal(tabStops, 1, 'one tab stop in the tree');
  assert.equal(await page.locator(css('#tree')).getAttribute('role'), 'tree');
  assert.equal(await label(page, 'geninfo').getAttribute('role'), 'treeitem');
}));

test('a DATA frame body left as bytes is shown as a JSON tree, searchable and selectable', () => withPage('http2-data-only', async (page) => {
  const jv = page.locator(css('#tree .jv'));
  assert.equal(await jv.count(), 1);
  assert.match(await jv.locator('tree-label').first().textContent(), /^JSON body, decoded by this page \(\d+ bytes\)$/);
  // Keys and values are each a <bdi> of their own inside the label.
  const labels = await jv.evaluate((e) => [...e.querySelectorAll('tree-label, div')].map((x) => x.textContent));
  assert.ok(labels.includes('servingNetworkName: "5G:mnc001.mcc001.3gppnetwork.org"'), labels.join('|'));
  assert.ok(labels.includes('resynchronizationInfo: {2}'));
  assert.ok(labels.includes('rand: "8f1e2d3c4b5a69788796a5b4c3d2e1f0"'));
  await page.fill(css('#search'), 'auts');
  await page.press(css('#search'), 'Enter');
  await waitUntil(page, 'the search saying what it found', () => document.getElementById(idOf('searchCount')).textContent !== '');
  assert.match(await page.locator(css('#searchCount')).textContent(), /^1 of 1$/);
  const p = await panel(page);
  assert.equal(p.label, 'auts: "5c4d3e2f1a0b9c8d7e6f5a4b3c2d"');
  // tshark has no json fields for a body it did not decode: the filter
  // looks for the member's text in the field that holds the body.
  assert.equal(p.filter, 'http2.data.data contains "\\"auts\\":\\"5c4d3e2f1a0b9c8d7e6f5a4b3c2d\\""');
  assert.equal(Buffer.from(await litBytes(page), 'hex').toString(), '"auts":"5c4d3e2f1a0b9c8d7e6f5a4b3c2d"');
}));

test('a packet tshark decoded as JSON gets no second JSON view', () => withPage('http2-post-json', async (page) => {
  assert.equal(await page.locator(css('#tree .jv')).count(), 0);
  assert.ok(await node(page, 'json').count());
}));

test('expert items: banner, coloured item, severity carried to every closed ancestor', () => withPage('ngap-malformed', async (page) => {
  assert.match(await page.locator('.bn').textContent(), /Malformed packet/);
  const marks = await page.evaluate(() => [...document.querySelectorAll(css('#tree [data-f="_ws.expert"]'))].map((x) => {
    const chain = [];
    for (let a = x.parentElement; a && a.id !== 't'; a = a.parentElement) if (a.tagName === 'TREE-NODE') chain.push(a.classList.contains('ae'));
    return { own: x.classList.contains('se'), chain };
  }));
  assert.equal(marks.length, 3);
  for (const m of marks) { assert.ok(m.own); assert.ok(m.chain.length && m.chain.every(Boolean)); }
  await page.click(css('#collapseAll'));
  const colour = await page.evaluate(() => getComputedStyle(document.querySelector(css('#tree tree-node.ae > tree-label'))).boxShadow);
  assert.notEqual(colour, 'none', 'closed ancestor shows the mark');
}));

test('print keeps the folding as on screen; dark scheme changes colours', () => withPage('pfcp-session-establishment-request', async (page) => {
  await page.click(css('#collapseAll'));
  const deep = label(page, 'pfcp.seqno');
  assert.equal(await deep.isVisible(), false);
  await page.emulateMedia({ media: 'print' });
  assert.equal(await deep.isVisible(), false, 'still folded in print');
  await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
  const light = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.emulateMedia({ media: 'screen', colorScheme: 'dark' });
  const dark = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(light, 'rgb(255, 255, 255)');
  assert.notEqual(dark, light);
}));
