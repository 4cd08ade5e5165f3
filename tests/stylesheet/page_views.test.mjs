// The pure functions behind the page's views, imported from their modules
// (stylesheet/page/) and tested in node: the byte view's rows and columns,
// the permalink's fragment (outside input: the URL's hash), the split's
// width, and what a search matches. (The HTTP status class is an outcome
// rule, tested with the others in outcome_rules.test.mjs.)
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { rowOf, columnByte } from '../../stylesheet/page/byte_view.js';
import { fragmentOf, nodeOfFragment } from '../../stylesheet/page/fragment.js';
import { clampWidth } from '../../stylesheet/page/split.js';
import { searchQuery, haystack, matches } from '../../stylesheet/page/search.js';

describe('byte view geometry', () => {
  test('the row of byte i: the cooked header on rows of its own, then 16 bytes a row', () => {
    // [base, i, row]
    const cases = [
      [16, 0, 0], [16, 15, 0], [16, 16, 1], [16, 31, 1], [16, 32, 2], [16, 1000, 62],
      [0, 0, 0], [0, 15, 0], [0, 16, 1],
      // A header that does not fill its last row: the datagram starts a row of its own.
      [20, 15, 0], [20, 16, 1], [20, 19, 1], [20, 20, 2], [20, 35, 2], [20, 36, 3],
    ];
    for (const [base, i, row] of cases) assert.equal(rowOf(base, i), row, `base ${base}, byte ${i}`);
  });

  test('the byte at a column of a row: 8 hex pairs, a gap, 8 more, two spaces, 16 characters', () => {
    //                 0         1         2         3         4         5         6
    //                 0123456789012345678901234567890123456789012345678901234567890123456
    const row = 'xx xx xx xx xx xx xx xx  xx xx xx xx xx xx xx xx  ................';
    // Spelled out where it matters: each pair's two digits, the spaces, the gaps.
    const spelled = [[0, 0], [1, 0], [2, -1], [3, 1], [22, 7], [23, -1], [24, -1], [25, 8], [26, 8], [27, -1],
      [46, 15], [47, 15], [48, -1], [49, -1], [50, 0], [51, 1], [65, 15]];
    for (const [at, byte] of spelled) assert.equal(columnByte(at), byte, `column ${at}`);
    // Every space of the row shows no byte, and every other column one.
    for (let at = 0; at < row.length; at++) assert.equal(columnByte(at) === -1, row[at] === ' ', `column ${at}`);
  });
});

describe('the permalink fragment', () => {
  // Nodes as the model keeps them; a JSON member's name is its filter name,
  // which spares a DOM here. base: 16 bytes of cooked header.
  const node = (name, pos) => ({ json: { name }, pos });
  const nodes = [
    node('sll.pkttype', 0),
    node('frame.number', -1),
    node('ngap.RAN_UE_NGAP_ID', 75),
    node('ngap.RAN_UE_NGAP_ID', 75),
    node('', 69),
    node('json/title', 112),
    node('a@b~1#%?', 20),
    node('名前 x', 30),
  ];
  const model = { base: 16, nodes };

  test('every node\'s fragment names it again', () => {
    const fragments = nodes.map((n) => fragmentOf(model, n));
    assert.deepEqual(fragments, [
      'sll.pkttype@-16', 'frame.number@', 'ngap.RAN_UE_NGAP_ID@59', 'ngap.RAN_UE_NGAP_ID@59~1', '@53',
      'json%2Ftitle@96', 'a%40b~1%23%25%3F@4', '%E5%90%8D%E5%89%8D%20x@14',
    ]);
    for (let i = 0; i < nodes.length; i++) assert.equal(nodeOfFragment(model, `#${fragments[i]}`), nodes[i], fragments[i]);
  });

  test('a hash from outside names a node or nothing, and never throws', () => {
    // [hash, index of the node it names, or null]
    const cases = [
      ['#ngap.RAN_UE_NGAP_ID@59', 2], ['#ngap.RAN_UE_NGAP_ID@59~0', 2], ['#ngap.RAN_UE_NGAP_ID@59~1', 3],
      ['#ngap.RAN_UE_NGAP_ID@59~2', null], ['#NGAP.RAN_UE_NGAP_ID@59', null], ['#ngap.RAN_UE_NGAP_ID@58', null],
      ['ngap.RAN_UE_NGAP_ID@59', null], ['#ngap.RAN_UE_NGAP_ID', null], ['#ngap.RAN_UE_NGAP_ID@ 59', null],
      ['#ngap.RAN_UE_NGAP_ID@59~', null], ['#ngap.RAN_UE_NGAP_ID@59~-1', null], ['#ngap.RAN_UE_NGAP_ID@5.9e1', null],
      ['#sll.pkttype@-16', 0], ['#sll.pkttype@-17', null], ['#frame.number@-17', null], ['#frame.number@', 1], ['#frame.number@-0', null],
      ['#@53', 4], ['#json/title@96', 5], ['#a@b~1#%?@4', null], ['#a%40b~1%23%25%3F@4', 6],
      ['#%E0%A4%A@5', null], ['#%@5', null], ['#%00@5', null], ['#__proto__@5', null], ['#constructor@', null],
      ['#ngap.RAN_UE_NGAP_ID@99999999999999999999', null], ['#ngap.RAN_UE_NGAP_ID@59~99999999999999999999', null],
      ['', null], ['#', null], ['#@', null], ['##@', null], [`#${'a'.repeat(100000)}@1`, null],
    ];
    for (const [hash, index] of cases) {
      const found = nodeOfFragment(model, hash);
      assert.equal(found, index === null ? null : nodes[index], hash.slice(0, 60));
    }
  });
});

test('the side pane\'s width: at least 220 px, leaving the tree 260, whole pixels, NaN for no number', () => {
  // [width, room, result]
  const cases = [
    [500, 1000, 500], [100, 1000, 220], [220, 1000, 220], [740, 1000, 740], [900, 1000, 740],
    [500, 400, 220], [500.4, 1000, 500], [500.5, 1000, 501], [-50, 1000, 220],
    [NaN, 1000, NaN], [Infinity, 1000, NaN], [-Infinity, 1000, NaN], ['500', 1000, NaN], [null, 1000, NaN], [undefined, 1000, NaN],
  ];
  for (const [w, room, result] of cases) assert.equal(clampWidth(w, room), result, `${w} in ${room}`);
});

describe('search matching', () => {
  test('the query a typed text makes', () => {
    const cases = [
      ['', null], ['   ', null], ['\t\n', null],
      ['NGAP', { text: 'ngap', joined: null }], ['  AMF ue ', { text: 'amf ue', joined: null }],
      ['f8 39', { text: 'f8 39', joined: 'f839' }], ['F8  39\t0A', { text: 'f8  39\t0a', joined: 'f8390a' }],
      ['f839', { text: 'f839', joined: null }], ['f8 3', { text: 'f8 3', joined: null }],
      ['f8 39 g0', { text: 'f8 39 g0', joined: null }], ['0x f8', { text: '0x f8', joined: null }],
    ];
    for (const [typed, query] of cases) assert.deepEqual(searchQuery(typed), query, JSON.stringify(typed));
  });

  test('what a node offers: its label, its filter name, its shown value, in lower case', () => {
    assert.equal(haystack('RAN-UE-NGAP-ID: 5', 'ngap.RAN_UE_NGAP_ID', null), 'ran-ue-ngap-id: 5\nngap.ran_ue_ngap_id');
    assert.equal(haystack('Title', '', 'Not Found'), 'title\n\nnot found');
    assert.equal(haystack('Text item', null, ''), 'text item\n');
  });

  test('a node matches where its text holds the query, or the spaced hex joined', () => {
    const hay = haystack('Data: f839aa01', 'data.data', null);
    const cases = [
      ['data', true], ['DATA.DATA', true], ['f839', true], ['f8 39', true], ['39 aa 01', true],
      ['f8 3', false], ['aa 39', false], ['data: f8', true], ['data:f8', false], ['\ndata', true], ['x', false],
    ];
    for (const [typed, found] of cases) assert.equal(matches(hay, searchQuery(typed)), found, JSON.stringify(typed));
  });
});
