// The page checks the frame file against the decode at load: a frame file
// that holds another packet's bytes (here: the decoded packet's cooked
// and IPv4 headers, which the stylesheet checks, followed by another
// packet's bytes) gets a banner naming the first field that disagrees;
// the pages of every test packet, with or without their frame file, get
// none.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, transform } from './lib/pipeline.mjs';
import { allRows } from './lib/packets.mjs';
import { launch, open } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-framecheck-'));
const { all } = allRows();
const byName = Object.fromEntries(all.map((r) => [r.name, r]));
let browser;

before(async () => { browser = await launch(); });
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

const banner = (page) => page.evaluate(() => {
  const b = document.querySelector('.hd .bn.fm');
  return b ? b.textContent : null;
});

// [decoded packet, packet whose bytes follow its IPv4 header, the field
// the banner names first and its datagram offset]
const MIXED = [
  ['pfcp-session-establishment-request', 'pfcp-session-establishment-response', 'pfcp.msg_type', 29],
  ['ngap-ng-setup-request', 'ngap-ue-context-release-request', 'sctp.checksum', 28],
  ['http2-post-json', 'http2-problem-json', 'http2.length', 40],
];
for (const [a, b, field, offset] of MIXED) {
  test(`${a} decoded over ${b}'s bytes: a banner that selects the first field that disagrees`, async () => {
    const pa = renderRow(byName[a], tmp, `${a}-mixed`);
    const pb = renderRow(byName[b], tmp, `${b}-other`);
    const fa = fs.readFileSync(`${pa.pcap}.frame.xml`, 'utf8');
    const ha = />([0-9a-f]+)</.exec(fa)[1];
    const hb = />([0-9a-f]+)</.exec(fs.readFileSync(`${pb.pcap}.frame.xml`, 'utf8'))[1];
    // 16-byte cooked header and 20-byte IPv4 header: 72 hex digits.
    const mixed = (ha.slice(0, 72) + hb.slice(72) + ha.slice(hb.length)).slice(0, ha.length);
    assert.equal(mixed.length, ha.length);
    fs.writeFileSync(`${pa.pcap}.frame.xml`, fa.replace(ha, mixed));
    const html = path.join(tmp, `${a}-mixed.html`);
    transform(pa.pdml, html);
    const { page, log } = await open(browser.context, html);
    try {
      assert.equal(await page.evaluate(() => document.getElementById(idOf('frameHex')).textContent.length), ha.length, 'the stylesheet took the frame file');
      const text = await banner(page);
      assert.match(text ?? '', new RegExp(`^Bytes and decode disagree\\. The frame file holds other bytes than the decode at \\d+ fields? \\(the first: ${field.replace('.', '\\.')}, offset ${offset}\\); it may belong to another packet\\.`));
      // Directly under the message line, before the identifiers.
      assert.equal(await page.evaluate(() => document.querySelector('.bn.fm').previousElementSibling.tagName), 'H1');
      await page.click('.bn.fm');
      assert.equal(await page.evaluate(() => document.querySelector(css('#tree .sel'))?.getAttribute('data-f')), field);
      assert.deepEqual(log.errors, []);
    } finally {
      await page.close();
    }
  });
}

test('every test packet\'s own page, with its frame file or rebuilding the frame, has no such banner', async () => {
  for (const row of all) {
    for (const frame of [true, false]) {
      const { html } = renderRow(row, tmp, `${row.name}-${frame}`, undefined, { frame });
      const { page, log } = await open(browser.context, html);
      try {
        assert.equal(await banner(page), null, `${row.name}${frame ? '' : ' without its frame file'}`);
        assert.deepEqual(log.errors, [], row.name);
      } finally {
        await page.close();
      }
    }
  }
});
