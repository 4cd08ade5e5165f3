// The page script's pure helpers, loaded from stylesheet/page.js itself
// through its test hook (the build cuts the hook out of the page).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const page = createRequire(import.meta.url)('../../stylesheet/page.js');

test('hex digits in either case; anything else is -1', () => {
  assert.deepEqual(['00', 'ff', 'Ab', '7F', 'g0', '0x', ''].map((h) => page.hexVal(h, 0)), [0, 255, 171, 127, -1, -1, -1]);
  assert.deepEqual([...page.hexBytes('00ff10')], [0, 255, 16]);
  assert.equal(page.hexBytes('0g'), null);
  assert.equal(page.colonHex('0a1b2c'), '0a:1b:2c');
});

test('display filter values: numbers, addresses and byte strings bare, text quoted with escapes', () => {
  const cases = [
    ['pfcp.seqno', '1', false, 'pfcp.seqno == 1'],
    ['ip.src', '198.51.100.20', false, 'ip.src == 198.51.100.20'],
    ['ipv6.src', '2001:db8::1', false, 'ipv6.src == 2001:db8::1'],
    ['pfcp.seid', '0x0000000000000001', false, 'pfcp.seid == 0x0000000000000001'],
    ['data.data', '0a:1b:2c', false, 'data.data == 0a:1b:2c'],
    ['http2.headers.method', 'POST', false, 'http2.headers.method == "POST"'],
    ['ngap.RANNodeName', '12', true, 'ngap.RANNodeName == "12"'],
    ['x', 'a"b\\c', false, 'x == "a\\"b\\\\c"'],
    ['x', 'tab\there\u007f', false, 'x == "tab\\x09here\\x7f"'],
  ];
  for (const [name, value, isText, want] of cases) assert.equal(page.filterText(name, value, isText), want, value);
});

test('JSON structure with the byte span of every member, counted in UTF-8', () => {
  const text = '{"a": [1, "\u00e9x"], "\u20ac": {"b": null}, "c": true}';
  const bytes = Buffer.from(text);
  const off = page.utf8Offsets(text);
  const span = (n) => bytes.subarray(off[n.kst], off[n.en]).toString();
  const j = page.parseJson(text);
  assert.equal(j.t, 'o');
  assert.deepEqual(j.kids.map((k) => [k.key, k.t, span(k)]), [
    ['a', 'a', '"a": [1, "\u00e9x"]'],
    ['\u20ac', 'o', '"\u20ac": {"b": null}'],
    ['c', 'b', '"c": true'],
  ]);
  assert.deepEqual(j.kids[0].kids.map((k) => [k.t, k.v, span(k)]), [['d', '1', '1'], ['s', '\u00e9x', '"\u00e9x"']]);
  assert.equal(off[text.length], bytes.length);
  // A surrogate pair is four bytes.
  assert.deepEqual([...page.utf8Offsets('a\u{1f600}b')], [0, 1, 3, 5, 6]);
  assert.throws(() => page.parseJson('['.repeat(300) + ']'.repeat(300)), /nesting too deep/);
});
