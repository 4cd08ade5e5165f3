// The page script's multipart splitter and hex dump writer, imported from
// their modules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { splitMultipart } from '../../stylesheet/page/multipart_reader.js';
import { hexDump } from '../../stylesheet/page/bytes.js';
const bytes = (s) => Uint8Array.from(Buffer.from(s, 'latin1'));
const slice = (s, [a, b]) => s.slice(a, b);

// What the splitter makes of a body: per part its headers and body text.
function split(s) {
  const mp = splitMultipart(bytes(s));
  if (!mp) return null;
  return {
    closed: mp.closed,
    parts: mp.parts.map((p) => ({
      headers: p.headers.map((h) => [h.name, h.value, s.slice(h.start, h.end)]),
      body: slice(s, p.body),
    })),
  };
}

test('multipart bodies: parts, header lines with their offsets, bodies byte for byte', () => {
  const cases = [
    ['two parts, closed',
      '--b1\r\nContent-Type: application/json\r\n\r\n{"a":1}\r\n--b1\r\nContent-Type: application/vnd.3gpp.5gnas\r\nContent-Id: n1\r\n\r\n\x2e\x00\r\n\xff\r\n--b1--\r\n',
      { closed: true, parts: [
        { headers: [['Content-Type', 'application/json', 'Content-Type: application/json']], body: '{"a":1}' },
        { headers: [['Content-Type', 'application/vnd.3gpp.5gnas', 'Content-Type: application/vnd.3gpp.5gnas'], ['Content-Id', 'n1', 'Content-Id: n1']],
          body: '\x2e\x00\r\n\xff' },
      ] }],
    ['empty lines before the first delimiter, no headers in a part, padding after a delimiter',
      '\r\n--x\r\n\r\nbody one\r\n--x  \r\nA:b\r\n\r\ntwo\r\n--x--',
      { closed: true, parts: [
        { headers: [], body: 'body one' },
        { headers: [['A', 'b', 'A:b']], body: 'two' },
      ] }],
    ['cut short by the end of the frame',
      '--x\r\nContent-Type: text/plain\r\n\r\nno end here',
      { closed: false, parts: [{ headers: [['Content-Type', 'text/plain', 'Content-Type: text/plain']], body: 'no end here' }] }],
    ['a part with no empty line is all body, even a line that looks like a header', '--x\r\nA: b\r\njust bytes\r\n--x--',
      { closed: true, parts: [{ headers: [], body: 'A: b\r\njust bytes' }] }],
  ];
  for (const [what, body, want] of cases) assert.deepEqual(split(body), want, what);
});

test('not multipart: no leading delimiter, a bad boundary line', () => {
  for (const body of ['{"a":1}', '-x\r\n', '--\r\nx', '--x', `--${'b'.repeat(71)}\r\n\r\nx`, '--a b\x01\r\n', '--x\nLF only\n--x--']) {
    assert.equal(splitMultipart(bytes(body)), null, JSON.stringify(body));
  }
});

test('hex dump: offset, two groups of eight, printable text; a short last row; unknown bytes', () => {
  const frame = [...Buffer.from('E\x00\x00\x1c\x01\x02@\x00abcdefgh0123456789', 'latin1')];
  frame[3] = -1;
  assert.equal(hexDump(frame),
    '0000  45 00 00 ?? 01 02 40 00  61 62 63 64 65 66 67 68  E..?..@.abcdefgh\n' +
    '0010  30 31 32 33 34 35 36 37  38 39                    0123456789\n');
  assert.equal(hexDump([]), '');
  const big = hexDump(new Array(0x10001).fill(0)).split('\n');
  assert.equal(big[0].slice(0, 8), '000000  ', 'six digits past 64 KiB');
  assert.equal(big[big.length - 2].slice(0, 8), '010000  ');
});
