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

test('display filters take the form of the field type, never a guess from the value', () => {
  // [name, data-t, shown value, filter]; data-t "" is an integer or boolean.
  const cases = [
    // A number is bare even when it would also read as text or bytes.
    ['nas_5gs.sm.nof_pkt_filters', '', '2', 'nas_5gs.sm.nof_pkt_filters == 2'],
    ['pfcp.seid', '', '0x0000000000000001', 'pfcp.seid == 0x0000000000000001'],
    ['tcp.window_size_scalefactor', '', '-1', 'tcp.window_size_scalefactor == -1'],
    ['frame.marked', '', 'False', 'frame.marked == 0'],
    ['http2.flags.end_stream', '', 'True', 'http2.flags.end_stream == 1'],
    ['ngap.x', '', '1 (0x01)', 'ngap.x'],
    // A string is quoted even when it spells a number or an address.
    ['http2.header.value', 's', '425', 'http2.header.value == "425"'],
    ['e212.mcc', 's', '001', 'e212.mcc == "001"'],
    ['x', 's', 'a"b\\c', 'x == "a\\"b\\\\c"'],
    ['x', 's', 'tab\there\u007f', 'x == "tab\\x09here\\x7f"'],
    ['x', 's', '\u00e9\u202e', 'x == "\u00e9\u202e"'],
    // Bytes as colon hex whatever the separator shown; one byte with a
    // leading colon, since "ff" alone names a protocol.
    ['ngap.gNB_ID', 'b', '00:00:04', 'ngap.gNB_ID == 00:00:04'],
    ['x', 'b', '0A-1B', 'x == 0a:1b'],
    ['ngap.sST', 'b', 'ff', 'ngap.sST == :ff'],
    ['x', 'b', 'abc', 'x'],
    ['ip.src', 'a', '198.51.100.20', 'ip.src == 198.51.100.20'],
    ['ipv6.src', 'a', '2001:db8::1', 'ipv6.src == 2001:db8::1'],
    ['frame.time_delta', 'a', '0.000000000', 'frame.time_delta == 0.000000000'],
    ['x', 'a', 'not an address', 'x'],
    ['frame.time', 'n', 'Nov 14, 2023 22:13:20.000000000 UTC', 'frame.time'],
    ['ngap.x', '', '', 'ngap.x'],
    ['x', 's', 'y'.repeat(5000), 'x'],
  ];
  for (const [name, type, value, want] of cases) assert.equal(page.filterText(name, type, value), want, `${type} ${value.slice(0, 40)}`);
});

test('JSON members the page decoded: the body field contains their text, else nothing', () => {
  assert.equal(page.containsFilter('http2.data.data', 'b', '"a": "\\"x\\""'), 'http2.data.data contains "\\"a\\": \\"\\\\\\"x\\\\\\"\\""');
  assert.equal(page.containsFilter('data.data', 'b', '"k":\n{'), 'data.data contains "\\"k\\":\\x0a{"');
  assert.equal(page.containsFilter('json.x', '', '"a":1'), '', 'an integer field cannot contain text');
  assert.equal(page.containsFilter('', 'b', '"a":1'), '');
  assert.equal(page.containsFilter('data.data', 'b', '"' + 'y'.repeat(5000) + '"'), '');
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
