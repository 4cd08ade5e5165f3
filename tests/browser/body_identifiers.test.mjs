// What the page adds to the header. JSON bodies it decodes itself (DATA
// frames without their HEADERS): their identifiers and problem details,
// each selecting its member; a failed status marked by class and named in
// the page title. A ciphered NAS message: that it cannot be read here.
// Bytes after the NGAP PDU: a row of their own and a note. An HPACK
// reference one packet cannot resolve: what it refers to.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { renderRow, readRows, repoRoot } from './lib/pipeline.mjs';
import { launch, open, byteView } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-bodyids-'));
const NAMES = ['http2-sm-context-data-only', 'http2-problem-data-only', 'http2-server-error-data-only', 'http2-data-only',
  'ngap-uplink-nas-ciphered', 'ngap-uplink-nas-identity-response', 'ngap-trailing-bytes', 'ngap-ng-setup-request',
  'http2-connection-second', 'http2-problem-json', 'ngap-downlink-nas-null-ciphered-registration-accept',
  'ngap-downlink-nas-null-ciphered-pdu-session-reject', 'http2-body-keys-data-only', 'ngap-two-messages',
  'http2-path-from-dynamic-table', 'http2-long-number-array'];
const files = {};
let browser;

before(async () => {
  // Catalogued packets, some in no table: the catalogue prints their rows.
  const tsv = path.join(tmp, 'rows.tsv');
  fs.writeFileSync(tsv, execFileSync('python3', [path.join(repoRoot, 'samples/make_samples.py'), '--tsv', ...NAMES], { encoding: 'utf8' }));
  for (const row of readRows(tsv)) files[row.name] = renderRow(row, tmp).html;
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
const header = (page) => page.locator('.ids > div').evaluateAll((ds) => ds.map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent]));
const litText = async (page) => Buffer.from((await byteView(page)).hex, 'hex').toString();

describe('identifiers of a body the page decoded', () => {
  test('each identifier is listed once, the shallowest of its key, and selects its member\'s bytes', () => withPage('http2-sm-context-data-only', async (page) => {
    assert.deepEqual(await header(page), [
      ['SUPI', 'imsi-001010000000001'],
      ['PEI', 'imeisv-4370816125816151'],
      ['GPSI', 'msisdn-15555550100'],
      ['DNN', 'internet'],
      ['S-NSSAI', 'sst 1, sd 010203'],
      ['PDU session ID', '10'],
      ['NF instance ID', '2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f'],
    ]);
    const cases = [
      ['imsi-001010000000001', '"supi":"imsi-001010000000001"'],
      ['sst 1, sd 010203', '"sNssai":{"sst":1,"sd":"010203"}'],
      ['10', '"pduSessionId":10'],
      ['2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f', '"nfInstanceId":"2d7b7e1a-6a0f-4c3e-9a51-0a1b2c3d4e5f"'],
    ];
    for (const [text, bytes] of cases) {
      await page.locator('.ids .il').filter({ hasText: new RegExp(`^${text}$`) }).click();
      assert.equal(await litText(page), bytes, text);
    }
    assert.doesNotMatch(await page.title(), /failure/i);
  }));

  test('keys in any case; a zero or empty placeholder is no value; values that differ are all listed, shallowest first', () => withPage('http2-body-keys-data-only', async (page) => {
    assert.deepEqual(await header(page), [
      ['SUPI', 'imsi-001010000000001'],
      ['DNN', 'internet, ims'],
      ['PDU session ID', 'imsi-001010000000001-5'],
    ]);
    await page.locator('.ids .il').filter({ hasText: /^ims$/ }).click();
    assert.equal(await litText(page), '"dnn":"ims"');
  }));

  test('an authentication request\'s serving network name, selecting its member', () => withPage('http2-data-only', async (page) => {
    assert.deepEqual(await header(page), [['Serving network name', '5G:mnc001.mcc001.3gppnetwork.org']]);
    await page.locator('.ids .il').click();
    assert.equal(await litText(page), '"servingNetworkName":"5G:mnc001.mcc001.3gppnetwork.org"');
  }));

  test('a body without identifiers adds nothing', () => withPage('http2-long-number-array', async (page) => {
    assert.equal(await page.locator('.ids').count(), 0);
  }));
});

describe('problem details of a body the page decoded', () => {
  // The same problem in a body tshark decoded after its HEADERS (the
  // stylesheet writes the row) and in a DATA frame without them (the
  // script does): one wording of the failure, and the detail shown.
  test('one failure wording and the detail, whoever decoded the problem', async () => {
    for (const name of ['http2-problem-json', 'http2-problem-data-only']) {
      await withPage(name, async (page) => {
        assert.match(await page.title(), /^Client error: 404 Not Found USER_NOT_FOUND \u2014 HTTP\/2 /, name);
        const row = page.locator('.ids > div', { has: page.locator('dt', { hasText: /^ProblemDetails$/ }) });
        assert.match(await row.locator('dd').textContent(), /(^|, )detail No subscription for imsi-001010000000001(, |$)/, name);
      });
    }
  });
  const cases = [
    { name: 'http2-problem-data-only', cls: 'c4xx', status: '404',
      dd: 'type https://example.org/problem/user-not-found, title Not Found, status 404, detail No subscription for imsi-001010000000001, cause USER_NOT_FOUND',
      title: /^Client error: 404 Not Found USER_NOT_FOUND \u2014 HTTP\/2 DATA\[1\]/ },
    { name: 'http2-server-error-data-only', cls: 'c5xx', status: '503',
      dd: 'title Service Unavailable, status 503, detail SMF overloaded, retry later, cause NF_CONGESTION',
      title: /^Server error: 503 Service Unavailable NF_CONGESTION \u2014 HTTP\/2 DATA\[1\]/ },
  ];
  for (const c of cases) {
    test(`${c.name}: every member, the status class marked, the failure in the title`, () => withPage(c.name, async (page) => {
      const row = page.locator('.ids .pd');
      assert.equal(await row.locator('dd').textContent(), c.dd);
      assert.ok(await row.evaluate((d, cls) => d.classList.contains(cls), c.cls));
      const status = row.locator('.il', { hasText: new RegExp(`^${c.status}$`) });
      assert.ok(await status.evaluate((s, cls) => s.classList.contains(cls), c.cls));
      // The mark shows: a colour other than the links' own.
      const colours = await page.evaluate(() => [...document.querySelectorAll('.ids .pd .il')].map((s) => getComputedStyle(s).color));
      assert.notEqual(colours[colours.length - 1], colours[0]);
      assert.match(await page.title(), c.title);
      // "cause" is in the problem details row and not listed again.
      assert.equal(await page.locator('.ids dt', { hasText: /^Cause$/ }).count(), 0);
      await row.locator('.il', { hasText: /^(No subscription|SMF overloaded)/ }).click();
      assert.match(await litText(page), /^"detail":"/);
    }));
  }
});

describe('ciphered NAS', () => {
  test('the header says so, with the sequence number, each part selecting its field', () => withPage('ngap-uplink-nas-ciphered', async (page) => {
    const row = page.locator('.ids > div', { has: page.locator('dt', { hasText: /^NAS$/ }) });
    assert.equal(await row.locator('dd').textContent(), 'integrity protected and ciphered, SQN 7: content not readable here');
    const cases = [['integrity protected and ciphered', '02'], ['7', '07']];
    for (const [text, bytes] of cases) {
      await row.locator('.il').filter({ hasText: new RegExp(`^${text}$`) }).click();
      assert.equal((await byteView(page)).hex, bytes, text);
    }
  }));
  // Under the null cipher the plain message follows the 7-octet security
  // header: the page names it, says where it read it, and selects those bytes.
  const nullCiphered = [
    ['ngap-downlink-nas-null-ciphered-registration-accept', 'SQN 2: Registration accept (0x42)', '7e0042'],
    ['ngap-downlink-nas-null-ciphered-pdu-session-reject', 'SQN 3: DL NAS transport (0x68), PDU session establishment reject (0xc3)', '7e0068'],
  ];
  for (const [name, says, starts] of nullCiphered) {
    test(`${name}: the message read from the bytes after the security header`, () => withPage(name, async (page) => {
      const row = page.locator('.ids > div', { has: page.locator('dt', { hasText: /^NAS$/ }) });
      assert.equal(await row.locator('dd').textContent(),
        `integrity protected and ciphered, ${says}, read from the bytes after the security header, which are null-ciphered or ciphered`);
      await row.locator('.il').nth(2).click();
      assert.ok((await byteView(page)).hex.startsWith(starts), 'the link selects the bytes it was read from');
    }));
  }
  // SCTP bundles two NGAP messages: each message's values in a list of
  // its own, its NAS row with them, the second SQN too; the header's
  // protocols each once, after the capture's own layers.
  test('two NGAP messages in one packet: the identifiers of each apart, each NAS message in its own', () => withPage('ngap-two-messages', async (page) => {
    const lists = await page.locator('dl.ids').evaluateAll((ls) => ls.map((l) => [l.getAttribute('aria-label'),
      [...l.children].map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent])]));
    const read = ', read from the bytes after the security header, which are null-ciphered or ciphered';
    assert.deepEqual(lists, [
      ['Identifiers of NGAP message 1', [['Procedure', 'id-DownlinkNASTransport (4)'], ['Message', 'DownlinkNASTransport (initiatingMessage)'],
        ['AMF UE NGAP ID', '4097'], ['RAN UE NGAP ID', '23'], ['NAS', `integrity protected and ciphered, SQN 1: Registration accept (0x42)${read}`]]],
      ['Identifiers of NGAP message 2', [['Procedure', 'id-DownlinkNASTransport (4)'], ['Message', 'DownlinkNASTransport (initiatingMessage)'],
        ['AMF UE NGAP ID', '4098'], ['RAN UE NGAP ID', '24'],
        ['NAS', `integrity protected and ciphered, SQN 2: DL NAS transport (0x68), PDU session establishment reject (0xc3)${read}`]]],
    ]);
    const kv = await page.locator('dl.kv:not(.ids) > div').evaluateAll((ds) => Object.fromEntries(ds.map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent])));
    assert.equal(kv.Protocols, 'ip:sctp:ngap:nas-5gs');
    assert.equal(kv.Length, '164 bytes (180 with the cooked header)');
  }));
  test('a plain NAS message gets no such line', () => withPage('ngap-uplink-nas-identity-response', async (page) => {
    assert.equal(await page.locator('.ids dd', { hasText: 'not readable' }).count(), 0);
  }));
});

describe('bytes after the NGAP PDU', () => {
  test('get a row that selects exactly them, and count as a note', () => withPage('ngap-trailing-bytes', async (page) => {
    // 20 octets of IPv4, 12 of SCTP common header, 16 of DATA chunk header
    // and 69 of PDU: the 24 trailing octets are 117 to 140 of the datagram.
    const row = page.locator(css('#tree tree-node[data-f="ngap"] > div.ud'));
    assert.equal(await row.textContent(), 'Undecoded: 24 bytes (offsets 117\u2013140 of the datagram)');
    await row.click();
    const want = Array.from({ length: 24 }, (_, i) => (0xa0 + i).toString(16)).join('');
    assert.equal((await byteView(page)).hex, want);
    assert.equal(await page.locator('.ex').textContent(), '1 note');
    await page.locator('.ex span').click();
    assert.deepEqual(await page.locator(css('#expertList li')).first().evaluate((l) => [...l.firstElementChild.children].map((c) => c.textContent)),
      ['Note', 'Undecoded', 'Undecoded: 24 bytes (offsets 117\u2013140 of the datagram)']);
  }));
  test('a PDU that fills its protocol gets no such row', () => withPage('ngap-ng-setup-request', async (page) => {
    assert.equal(await page.locator(css('#tree .ud')).count(), 0);
    assert.equal(await page.locator('.ex').textContent(), 'none');
  }));
});

describe('HPACK references one packet cannot resolve', () => {
  test('a header from the dynamic table says an earlier packet set it; the others read as tshark names them', () => withPage('http2-connection-second', async (page) => {
    const headers = await page.locator(css('#tree tree-node[data-f="http2.header"] > tree-label')).allTextContents();
    assert.deepEqual(headers, [
      'Header: :method: GET',
      'Header: :scheme: http',
      'Header: :authority: 198.51.100.40:29503',
      'Header: :path: /nudm-sdm/v2/imsi-001010000000001/am-data',
      'Header: dynamic-table entry (index 62) was set by an earlier packet',
    ]);
    // The path is in this packet: the request line reads as usual.
    assert.deepEqual(await header(page).then((h) => h.find((r) => r[0] === 'Request')), ['Request', 'GET /nudm-sdm/v2/imsi-001010000000001/am-data']);
  }));
  test('a path from the dynamic table: the request line says so and links the header line', () => withPage('http2-path-from-dynamic-table', async (page) => {
    assert.deepEqual(await header(page).then((h) => h.find((r) => r[0] === 'Request')),
      ['Request', 'GET, path in the dynamic table: index 63, set by an earlier packet']);
    await page.locator('.ids .il', { hasText: /^63$/ }).click();
    assert.equal(await page.locator(css('#tree .sel > tree-label')).textContent(), 'Header: dynamic-table entry (index 63) was set by an earlier packet');
  }));
});
