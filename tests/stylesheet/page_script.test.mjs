// The page script's pure helpers, imported from its modules
// (stylesheet/page/): hex, display filters, the JSON reader's positions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hexVal, hexBytes, colonHex, utf8Offsets } from '../../stylesheet/page/bytes.js';
import { filterText, exactText, containsFilter, repairedLiteral } from '../../stylesheet/page/filters.js';
import { parseJson } from '../../stylesheet/page/json_reader.js';
import { nasName, partReferences, partName } from '../../stylesheet/page/part_names.js';
import { memberLabel } from '../../stylesheet/page/json_members.js';

test('hex digits in either case; anything else is -1', () => {
  assert.deepEqual(['00', 'ff', 'Ab', '7F', 'g0', '0x', ''].map((h) => hexVal(h, 0)), [0, 255, 171, 127, -1, -1, -1]);
  assert.deepEqual([...hexBytes('00ff10')], [0, 255, 16]);
  assert.equal(hexBytes('0g'), null);
  assert.equal(colonHex('0a1b2c'), '0a:1b:2c');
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
    // A name of several types: a whole number is still compared, since
    // the bare name matches every packet of the protocol.
    ['pfcp.length', 'n', '28', 'pfcp.length == 28'],
    // tshark 4.0 takes pfcp.length as one byte wide and refuses more.
    ['pfcp.length', 'n', '263', 'pfcp.length'],
    ['pfcp.precedence', 'n', '255', 'pfcp.precedence == 255'],
    ['x', 'n', '-3', 'x'],
    ['x', 'n', '1.5', 'x'],
    ['x', 'n', '0x1f', 'x'],
    ['frame.time', 'n', 'Nov 14, 2023 22:13:20.000000000 UTC', 'frame.time'],
    ['ngap.x', '', '', 'ngap.x'],
    ['x', 's', 'y'.repeat(5000), 'x'],
  ];
  for (const [name, type, value, want] of cases) assert.equal(filterText(name, type, value), want, `${type} ${value.slice(0, 40)}`);
});

test('a string whose tabs and line ends the PDML lost is taken whole from its bytes', () => {
  const hex = (t) => Buffer.from(t).toString('hex');
  const magic = 'PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n';
  assert.equal(exactText('PRI * HTTP/2.0  SM  ', hex(magic)), magic);
  assert.equal(filterText('http2.magic', 's', exactText('PRI * HTTP/2.0  SM  ', hex(magic))),
    'http2.magic == "PRI * HTTP/2.0\\x0d\\x0a\\x0d\\x0aSM\\x0d\\x0a\\x0d\\x0a"');
  assert.equal(exactText('a\tb', hex('a\tb')), 'a\tb');
  // Bytes that are not this text (another encoding, a terminator) leave
  // the show value as it is.
  assert.equal(exactText('a b', hex('a\tc')), 'a b');
  assert.equal(exactText('ab', hex('ab\0')), 'ab');
  assert.equal(exactText('ab', 'ff'), 'ab');
  assert.equal(exactText('ab', null), 'ab');
});

test('a string pkt2html repaired is matched by its own bytes, each bad one as \\xhh', () => {
  const r = '\uFFFD';
  // [show, the field's bytes as hex, the literal or null]
  const cases = [
    [`gNB${r}pkt2`, '674e42ff706b7432', '"gNB\\xffpkt2"'],
    [`a${r}${r}b`, '61e28262', '"a\\xe2\\x82b"'],           // a cut sequence: each byte on its own
    [`${r}${r}`, 'c080', '"\\xc0\\x80"'],                    // an overlong NUL
    [`${r}${r}${r}`, 'eda080', '"\\xed\\xa0\\x80"'],       // a surrogate
    [`q"${r}\\`, '7122ff5c', '"q\\"\\xff\\\\"'],       // quotes and backslashes escaped as quote() does
    [`\u00e9${r}`, 'c3a9fe', '"\u00e9\\xfe"'],
    // tshark's own replacement of valid UTF-8 (an ASCII field holding
    // U+202E): the bytes do not give the show value, so no literal.
    [`${r}${r}${r}`, 'e280ae', null],
    [`x${r}`, '78ff00', null],
    [`x${r}`, '', null],
    [`x${r}`, 'zz', null],
  ];
  for (const [show, hex, want] of cases) assert.equal(repairedLiteral(show, hex), want, `${show} ${hex}`);
});

test('JSON members the page decoded: the body field contains their text, else nothing', () => {
  assert.equal(containsFilter('http2.data.data', 'b', '"a": "\\"x\\""'), 'http2.data.data contains "\\"a\\": \\"\\\\\\"x\\\\\\"\\""');
  assert.equal(containsFilter('data.data', 'b', '"k":\n{'), 'data.data contains "\\"k\\":\\x0a{"');
  assert.equal(containsFilter('json.x', '', '"a":1'), '', 'an integer field cannot contain text');
  assert.equal(containsFilter('', 'b', '"a":1'), '');
  assert.equal(containsFilter('data.data', 'b', '"' + 'y'.repeat(5000) + '"'), '');
});

test('JSON structure with the byte span of every member, counted in UTF-8', () => {
  const text = '{"a": [1, "\u00e9x"], "\u20ac": {"b": null}, "c": true}';
  const bytes = Buffer.from(text);
  const off = utf8Offsets(text);
  const span = (n) => bytes.subarray(off[n.kst], off[n.en]).toString();
  const j = parseJson(text);
  assert.equal(j.t, 'o');
  assert.deepEqual(j.kids.map((k) => [k.key, k.t, span(k)]), [
    ['a', 'a', '"a": [1, "\u00e9x"]'],
    ['\u20ac', 'o', '"\u20ac": {"b": null}'],
    ['c', 'b', '"c": true'],
  ]);
  assert.deepEqual(j.kids[0].kids.map((k) => [k.t, k.v, span(k)]), [['d', '1', '1'], ['s', '\u00e9x', '"\u00e9x"']]);
  assert.equal(off[text.length], bytes.length);
  // A surrogate pair is four bytes.
  assert.deepEqual([...utf8Offsets('a\u{1f600}b')], [0, 1, 3, 5, 6]);
  assert.equal(parseJson('['.repeat(300) + ']'.repeat(300)), null, 'nested too deep');
});

test('a NAS message is named from its first bytes', () => {
  const cases = [
    ['2e0a00c1', '5GSM PDU session establishment request, PDU session 10'],
    ['2e0501c2', '5GSM PDU session establishment accept, PDU session 5, PTI 1'],
    ['2e0501ff', '5GSM message type 0xff, PDU session 5, PTI 1'],
    ['7e005c', '5GMM Identity response'],
    ['7e0044', '5GMM Registration reject'],
    // Ciphered: nothing past the sequence number can be read.
    ['7e02aabbccdd0741', '5GMM integrity protected and ciphered, SQN 7: content not readable here'],
    ['7e04aabbccdd00', '5GMM integrity protected and ciphered with new 5G NAS security context, SQN 0: content not readable here'],
    // Integrity protected only: the message inside is named.
    ['7e01aabbccdd037e0043', '5GMM integrity protected, SQN 3: 5GMM Registration complete'],
    ['7e01aabbccdd03', '5GMM integrity protected, SQN 3'],
    // Not NAS, or too short to say.
    ['7e05aabbccdd00', ''], ['7e02aabb', ''], ['2e05', ''], ['00112233', ''], ['', ''],
  ];
  for (const [hexText, want] of cases) assert.equal(nasName(Uint8Array.from(Buffer.from(hexText, 'hex'))), want, hexText);
});

test('parts are named by the JSON member that refers to their Content-Id', () => {
  const refs = partReferences(parseJson(JSON.stringify({
    n1MessageContainer: { n1MessageClass: 'SM', n1MessageContent: { contentId: 'n1msg' } },
    n2InfoContainer: { smInfo: { n2InfoContent: { ngapIeType: 'PDU_RES_SETUP_REQ', ngapData: { contentId: 'n2msg' } } } },
    list: [{ contentId: 'other' }],
  })));
  assert.deepEqual({ ...refs.n2msg }, { path: 'n2InfoContainer.smInfo.n2InfoContent.ngapData', ngapIeType: 'PDU_RES_SETUP_REQ', n1MessageClass: null });
  assert.equal(refs.other.path, 'list.0');
  assert.equal(partName('application/vnd.3gpp.ngap', new Uint8Array(4), refs.n2msg), 'NGAP PDU_RES_SETUP_REQ (n2InfoContainer.smInfo.n2InfoContent.ngapData)');
  // Bytes that are no NAS message: the class the reference gives.
  assert.equal(partName('application/vnd.3gpp.5gnas', new Uint8Array(2), refs.n1msg), 'N1 message, class SM (n1MessageContainer.n1MessageContent)');
  assert.equal(partName('application/vnd.3gpp.ngap', new Uint8Array(4), undefined), '');
  assert.equal(partName('application/octet-stream', new Uint8Array(4), refs.other), 'referred to (list.0)');
  assert.deepEqual({ ...partReferences(null) }, {});
});

test('tshark\'s JSON members read as key: value, whichever of their children holds the value', () => {
  const other = [{ name: 'json.path_with_value', show: '/supi:imsi-1', entries: 0 }, { name: 'json.key', show: 'supi', entries: 0 }];
  const cases = [
    ['supi', [...other, { name: 'json.value.string', show: 'imsi-001010000000001', entries: 0 }], 'supi: "imsi-001010000000001"'],
    ['t', [{ name: 'json.value.string', show: 'a "quoted" \\ word', entries: 0 }], 't: "a \\"quoted\\" \\\\ word"'],
    ['n', [{ name: 'json.value.number', show: '-1.5e3', entries: 0 }], 'n: -1.5e3'],
    ['ok', [{ name: 'json.value.true', show: '', entries: 0 }], 'ok: true'],
    ['no', [{ name: 'json.value.false', show: '', entries: 0 }], 'no: false'],
    ['nil', [{ name: 'json.value.null', show: '', entries: 0 }], 'nil: null'],
    ['plmnList', [{ name: 'json.array', show: '', entries: 2 }, ...other], 'plmnList: [2]'],
    ['sNssai', [{ name: 'json.object', show: '', entries: 3 }], 'sNssai: {3}'],
    ['long', [{ name: 'json.value.string', show: 'x'.repeat(300), entries: 0 }], `long: "${'x'.repeat(119)}\u2026`],
  ];
  for (const [key, kids, want] of cases) assert.equal(memberLabel(key, kids), want, key);
  assert.equal(memberLabel('k', other), null, 'no value among the children');
});
