// The page without the frame file (stylesheet/page/rebuilt_frame.js): the
// frame rebuilt from the bytes the fields carry, and which fields then lie
// in it. Small trees of fields as the stylesheet writes them (data-p,
// data-v), read by the model's own addNode.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createModel, addNode } from '../../stylesheet/page/model.js';
import { rebuildFrame, rebuiltFrameHex, markNotInRebuiltFrame, useRebuiltFrame } from '../../stylesheet/page/rebuilt_frame.js';

// A page of `length` captured bytes without the frame file, and a tree
// node of it: [name, "offset length", hex of data-v or null, parent name].
function page(length, fields) {
  const tree = { getAttribute: (a) => ({ 'data-len': String(length) })[a] ?? null };
  const model = createModel({ getElementById: (id) => (id === 't' ? tree : null) });
  assert.equal(model.framed, false);
  const byName = {};
  for (const [name, place, hex, parent] of fields) {
    const attrs = { 'data-f': name, 'data-p': place, 'data-v': hex };
    const el = { tagName: 'DIV', lastElementChild: null, getAttribute: (a) => attrs[a] ?? null };
    byName[name] = addNode(model, el, parent ? byName[parent] : null);
  }
  return { model, byName };
}
const notInFrame = ({ model }) => model.nodes.filter((n) => n.nif).map((n) => n.el.getAttribute('data-f'));

test('the first field to claim a byte gives it; bytes no field carries stay unknown', () => {
  const p = page(10, [
    ['ip', '0 10', null],
    ['ip.a', '0 4', '45000014', 'ip'],
    ['ip.b', '2 2', 'ffff', 'ip'],                 // a later claim on bytes 2-3
    ['ip.c', '6 2', '0A0B', 'ip'],                 // upper-case hex
    ['body', '8 20', null],                        // ends past the frame
    ['body.x', '8 2', 'eeee', 'body'],             // decoded from that other buffer
    ['ip.d', '9 3', 'aabbcc'],                     // ends past the frame
  ]);
  rebuildFrame(p.model);
  assert.deepEqual([...p.model.bytes], [0x45, 0, 0, 0x14, -1, -1, 10, 11, -1, -1]);
  assert.equal(rebuiltFrameHex(p.model.bytes), '45000014????0a0b????');
});

test('values the stylesheet cut to a prefix give their first 16 bytes; other short values none', () => {
  const prefix = '00112233445566778899aabbccddeeff';
  for (const [what, hex, want] of [
    ['a 16-byte prefix', prefix, `${prefix}????????`],
    ['a value of another length', prefix.slice(0, 30), '?'.repeat(40)],
  ]) {
    const p = page(20, [['data', '0 20', hex]]);
    useRebuiltFrame(p.model);
    assert.equal(p.model.hex, want, what);
    assert.deepEqual(notInFrame(p), [], `${what}: the field is not marked`);
  }
});

test('not in frame: a value that differs from the rebuilt frame, a field past it, anything inside one past it', () => {
  const p = page(10, [
    ['ip', '0 10', null],
    ['ip.a', '0 4', '45000014', 'ip'],
    ['ip.b', '2 2', 'ffff', 'ip'],
    ['ip.same', '2 2', '0014', 'ip'],
    ['ip.c', '6 2', '0A0B', 'ip'],                 // upper-case hex, as the frame's bytes
    ['body', '8 20', null],
    ['body.x', '0 2', '4500', 'body'],             // offsets in the other buffer: matching the frame is chance
    ['generated', '0 0', null],
  ]);
  useRebuiltFrame(p.model);
  assert.deepEqual(notInFrame(p), ['ip.b', 'body', 'body.x']);
});

test('a container without a value is not in frame when its fields nearly all differ from the frame (fewer than 1 in 9 match)', () => {
  for (const [differing, want] of [[8, []], [9, ['proto']]]) {
    const fields = [['lower', '0 10', '45000014000000000000'], ['proto', '0 10', null], ['proto.ok', '0 1', '45', 'proto']];
    for (let i = 0; i < differing; i++) fields.push([`proto.f${i}`, `${1 + i % 9} 1`, 'ee', 'proto']);
    const p = page(10, fields);
    rebuildFrame(p.model);
    p.model.hex = rebuiltFrameHex(p.model.bytes);
    markNotInRebuiltFrame(p.model);
    assert.deepEqual(notInFrame(p).filter((n) => !n.startsWith('proto.f')), want, `1 matching field, ${differing} differing`);
  }
});
