// Bodies the page's own readers take apart, built to stall them or make
// them drop members: a 401-digit number in an array, in a multipart part
// and before problem details in an object; keys given twice; a PFCP
// Network Instance that is such JSON. Each page must become ready
// (open() waits for the script's ready mark) and show every member.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { renderRow, readRows, hostileFile } from './lib/pipeline.mjs';
import { launch, open } from './lib/browser.mjs';
import { css, idOf } from './lib/dom.mjs';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-long-'));
const rows = Object.fromEntries(readRows(hostileFile).map((r) => [r.name, r]));
const DIGITS = '1'.repeat(401);
const files = {};
let browser;

// What each page must show: the labels of the JSON members the page
// decoded (in tree order), and the header's problem details.
const CASES = [
  { name: 'http2-long-number-array', members: ['k: [2]', `[0]: ${DIGITS}`, '[1]: 1'], problem: null },
  { name: 'http2-long-number-multipart', members: ['k: [2]', `[0]: ${DIGITS}`, '[1]: 1'], problem: null,
    parts: ['Part 1: application/json (411 bytes)', 'Part 2: application/vnd.3gpp.5gnas (3 bytes): 5GMM Registration request'] },
  { name: 'http2-long-number-problem', members: [`a: ${DIGITS}`, 'b: "x"', 'status: 500', 'title: "T"'],
    problem: 'title T, status 500' },
  // The earlier title and status are shown, marked as replaced; the
  // header takes the later ones, as JSON.parse does.
  { name: 'http2-duplicate-keys', members: ['title: "First"', 'status: 404', 'cause: "C"', 'title: "T\u202e"', 'status: 500', 'k\u202e: "v"'],
    replaced: ['title: "First"', 'status: 404'], problem: 'title T\u202e, status 500, cause C' },
];

before(async () => {
  for (const c of [...CASES.map((c) => c.name), 'pfcp-brace-network-instance']) files[c] = renderRow(rows[c], tmp).html;
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

for (const c of CASES) {
  test(`${c.name}: ready, every member shown, problem details from the last of each key`, async () => {
    const { page, log } = await open(browser.context, files[c.name]);
    try {
      const shown = await page.evaluate(() => ({
        members: [...document.querySelectorAll(css('#tree .jn'))].filter((e) => !e.classList.contains('jv'))
          .map((e) => (e.tagName === 'TREE-NODE' ? e.firstElementChild : e).textContent),
        replaced: [...document.querySelectorAll(css('#tree .dk'))].map((e) => (e.tagName === 'TREE-NODE' ? e.firstElementChild : e).textContent),
        parts: [...document.querySelectorAll(css('#tree tree-node.jv > tree-label'))].map((e) => e.textContent).filter((t) => /^Part /.test(t)),
        problem: document.querySelector('.ids .pd dd')?.textContent ?? null,
      }));
      const members = shown.members.filter((m) => !/^Content-Type: /.test(m) && !/, \d+ bytes?(: .*)?$/.test(m));
      assert.deepEqual(members, c.members);
      assert.deepEqual(shown.replaced, c.replaced ?? []);
      assert.equal(shown.problem, c.problem);
      if (c.parts) assert.deepEqual(shown.parts, c.parts);
      assert.deepEqual(log.errors, []);
    } finally {
      await page.close();
    }
  });
}

test('a PFCP Network Instance that is JSON with a long number: each copy decoded whole', async () => {
  const { page, log } = await open(browser.context, files['pfcp-brace-network-instance']);
  try {
    const shown = await page.evaluate(() => ({
      ni: [...document.querySelectorAll(css('#tree div[data-f="pfcp.network_instance"]'))].map((e) => e.textContent.slice(0, 30)),
      members: [...document.querySelectorAll(css('#tree .jn'))].map((e) => (e.tagName === 'TREE-NODE' ? e.firstElementChild : e).textContent),
    }));
    // tshark cuts the label short; the field is there in each PDR, each
    // followed by its own tree.
    assert.ok(shown.ni.length >= 2, 'the uplink and downlink PDRs\' field');
    assert.deepEqual(shown.members, shown.ni.flatMap(() => ['k: [2]', `[0]: ${DIGITS}`, '[1]: 1']));
    assert.deepEqual(log.errors, []);
  } finally {
    await page.close();
  }
});
