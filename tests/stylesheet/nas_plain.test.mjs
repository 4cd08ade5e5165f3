// The plain NAS message read from the bytes after a security protected
// header (stylesheet/page/nas_plain.js): which byte strings name a message,
// and that no input, cut or mutated, makes the reader fail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plainNas } from '../../stylesheet/page/nas_plain.js';

const bytes = (hex) => Array.from(Buffer.from(hex.replace(/ /g, ''), 'hex'));

test('bytes that start a plain 5GMM or 5GSM message name it, and the 5GSM message a NAS transport carries', () => {
  const cases = [
    ['7e 00 42 01 01 77 00 0b', ['Registration accept (0x42)']],
    ['7e 00 5d 02 01 02 80 20', ['Security mode command (0x5d)']],
    // DL NAS transport, N1 SM information, a 5-octet PDU session establishment reject.
    ['7e 00 68 01 00 05 2e 05 01 c3 1b 12 05', ['DL NAS transport (0x68)', 'PDU session establishment reject (0xc3)']],
    ['7e 00 67 01 00 04 2e 05 01 c1', ['UL NAS transport (0x67)', 'PDU session establishment request (0xc1)']],
    // Another payload container (SMS): the transport alone.
    ['7e 00 68 02 00 04 2e 05 01 c3', ['DL NAS transport (0x68)']],
    // The container's length reaches past the message: its 5GSM header is cut.
    ['7e 00 68 01 00 05 2e 05', ['DL NAS transport (0x68)']],
    ['2e 05 01 c2 11', ['PDU session establishment accept (0xc2)']],
    // Another security header in front, a spare half octet set, unknown types, ciphertext.
    ['7e 02 42 01', []], ['7e 10 42 01', []], ['7e 00 99 01', []], ['2e 05 01 99', []],
    ['31 ce 6b 08 a5 42 df 7c', []], ['7e 00', []], ['', []],
  ];
  for (const [hex, want] of cases) {
    const b = bytes(hex);
    assert.deepEqual(plainNas(b, 0, b.length), want, hex);
  }
});

test('the message is read where asked and only up to the end given', () => {
  const b = bytes('7e 02 73 4b 75 b0 02 7e 00 42 01 01');
  assert.deepEqual(plainNas(b, 7, b.length), ['Registration accept (0x42)']);
  assert.deepEqual(plainNas(b, 7, 9), [], 'two bytes are no message');
  assert.deepEqual(plainNas(b, 7, 99), ['Registration accept (0x42)'], 'an end past the bytes');
  assert.deepEqual(plainNas(b, -3, b.length), []);
  // Bytes the page does not know (-1) start nothing.
  assert.deepEqual(plainNas([0x7e, -1, 0x42], 0, 3), []);
  assert.deepEqual(plainNas([0x7e, 0, 0x68, 1, -1, 5, 0x2e, 5, 1, 0xc3], 0, 10), ['DL NAS transport (0x68)']);
});

test('generated and mutated inputs give a list of names, never an error', () => {
  let seed = 7;
  const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; };
  const base = bytes('7e 00 68 01 00 05 2e 05 01 c3 1b 12 05');
  for (let i = 0; i < 5000; i++) {
    const b = base.slice(0, rand() % (base.length + 1));
    for (let k = rand() % 4; k > 0; k--) b[rand() % (b.length || 1)] = (rand() % 257) - 1;
    const out = plainNas(b, rand() % 3, rand() % 20);
    assert.ok(Array.isArray(out) && out.length <= 2 && out.every((s) => typeof s === 'string'));
  }
});
