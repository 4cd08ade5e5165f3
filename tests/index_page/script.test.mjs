// The index page's pure modules in node: how it writes times, intervals
// and page addresses, its reading of the data (total on every input,
// tried with generated mutations of a real index), the order of its
// groups and failures, a ladder's rows, and search.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { clock, since, day, pageUrl } from '../../index/page/format.js';
import { readIndex } from '../../index/page/data.js';
import { groupEntries, failureList, entryOfPage, ladderLanes, ladderRows } from '../../index/page/groups.js';
import { createSearch, matchPages, entryMatches } from '../../index/page/search.js';
import { smallIndex } from '../browser/lib/index_fixture.mjs';

const read = (d) => readIndex(JSON.stringify(d)).index;

describe('format', () => {
  test('the time since the row before', () => {
    const cases = [[null, ''], [0, '+0 s'], [1, '+1 s'], [119, '+119 s'], [120, '+2 min'], [7199, '+119 min'], [7200, '+2 h'],
      [172799, '+47 h'], [172800, '+2 d'], [-5, '-5 s'], [Infinity, '']];
    for (const [dt, want] of cases) assert.equal(since(dt), want, String(dt));
  });
  test('capture times in UTC', () => {
    const cases = [[1734250000, '08:06:40', '2024-12-15'], [0, '00:00:00', '1970-01-01'], [-1, '23:59:59', '1969-12-31'], [null, '--:--:--', ''], [1e20, '--:--:--', '']];
    for (const [t, c, d] of cases) assert.deepEqual([clock(t), day(t)], [c, d], String(t));
  });
  test('a page address: each segment encoded, nothing outside the directory', () => {
    const cases = [
      ['n2/p1.html', 'ngap.procedureCode@41', 'n2/p1.html#ngap.procedureCode@41'],
      ['p.html', '#json%2Ftitle@96', 'p.html#json%2Ftitle@96'],
      ['p.html', null, 'p.html'],
      ['a#b?c%d e.html', '', 'a%23b%3Fc%25d%20e.html'],
      ['javascript:alert(1)', null, 'javascript%3Aalert(1)'],
      ['p.html', 'x y\u00e9', 'p.html#x%20y%C3%A9'],
      ['p.html', 'x\ud800', 'p.html#x'],
      ['/etc/passwd', null, null], ['../p.html', null, null], ['a/../../p.html', null, null], ['a//p.html', null, null],
      ['./p.html', null, null], ['a\\p.html', null, null], ['', null, null], ['\ud800.html', null, null],
    ];
    for (const [file, anchor, want] of cases) assert.equal(pageUrl(file, anchor), want, JSON.stringify([file, anchor]));
  });
});

describe('reading the data', () => {
  test('refused: not JSON, not an object, another format', () => {
    const cases = [['{', 'The index data is not JSON.'], ['[]', 'The index data is not an object.'], ['null', 'The index data is not an object.'],
      ['{"format":"pkt2html-index/2"}', 'The index data is of format "pkt2html-index/2", not pkt2html-index/1.'],
      ['{}', 'The index data is of format "", not pkt2html-index/1.']];
    for (const [json, error] of cases) assert.deepEqual(readIndex(json), { error }, json);
  });
  test('a page takes its group from itself; indices out of range are dropped', () => {
    const d = smallIndex();
    d.ues[0].pages = [0, 1];
    d.pages[0].pair = 99;
    d.pages[1].pair = -1;
    d.pages[2].pair = 1.5;
    const index = read(d);
    assert.deepEqual(index.ues.map((u) => [u.id, u.pages]), [['ue2', [5, 6, 7, 8]], ['ue1', [2, 3, 4, 9, 10, 11, 12]]]);
    assert.deepEqual(index.pages.slice(0, 3).map((p) => p.pair), [null, null, null]);
  });
  // Generated mutations of a real index: any member replaced by a value of
  // another kind. Reading and every model function stay total.
  test('total on mutated data', () => {
    const values = [null, 0, -1, 1e300, 'x', '', [], [null], {}, { a: 1 }, true, 3.5, '<img>'];
    let seed = 1;
    const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
    const paths = [];
    const walk = (v, p) => {
      paths.push(p);
      if (v && typeof v === 'object') for (const k of Object.keys(v)) walk(v[k], [...p, k]);
    };
    walk(smallIndex(), []);
    for (let n = 0; n < 1500; n++) {
      const d = smallIndex();
      for (let m = 0; m < 3; m++) {
        const p = paths[1 + random(paths.length - 1)];
        let o = d;
        for (const k of p.slice(0, -1)) o = o?.[k];
        if (o && typeof o === 'object') o[p.at(-1)] = structuredClone(values[random(values.length)]);
      }
      const r = readIndex(JSON.stringify(d));
      if (r.error) continue;
      const index = r.index;
      const entries = groupEntries(index);
      failureList(index).forEach((i) => entryOfPage(entries, index, i));
      for (const e of entries) { ladderLanes(index, e.pages); ladderRows(index, e.pages); }
      const hit = matchPages(createSearch(index), 'imsi');
      entries.forEach((e) => entryMatches(hit, e));
    }
  });
});

describe('groups, failures and ladders', () => {
  const index = read(smallIndex());
  test('UEs with a failure first, each with its sessions; the pages of no UE after them when they fail, else last', () => {
    const order = (d) => groupEntries(read(d)).map((e) => `${e.kind}:${e.id}`);
    assert.deepEqual(order(smallIndex()), ['ue:ue2', 'ue:ue1', 'session:s1', 'none:']);
    const quiet = smallIndex();
    quiet.ues.reverse();
    for (const p of quiet.pages) if (p.ue === 'ue2') { p.outcome = 'ok'; p.failure = false; }
    assert.deepEqual(order(quiet), ['ue:ue1', 'session:s1', 'ue:ue2', 'none:']);
    const setup = smallIndex();
    setup.pages[1] = { ...setup.pages[1], outcome: 'fail', failure: true };
    assert.deepEqual(order(setup), ['ue:ue2', 'ue:ue1', 'session:s1', 'none:']);
    for (const p of setup.pages) if (p.ue === 'ue1') { p.outcome = 'ok'; p.failure = false; }
    assert.deepEqual(order(setup), ['ue:ue2', 'none:', 'ue:ue1', 'session:s1']);
  });
  test('every failing page: a reject, an unsuccessful outcome, a cause of 64 or more, 4xx, 5xx', () => {
    assert.deepEqual(failureList(index), [7, 8, 12]);
    const marked = smallIndex();
    marked.pages[0].outcome = 'c5xx';
    marked.pages[0].failure = false;
    assert.deepEqual(failureList(read(marked)), [0, 7, 8, 12], 'an outcome class is a failure whatever "failure" says');
  });
  test('a failing page is shown in its session, else its UE, else among the pages of no UE', () => {
    const entries = groupEntries(index);
    assert.deepEqual([12, 8, 0].map((i) => entries[entryOfPage(entries, index, i)].id), ['s1', 'ue2', '']);
  });
  test('a ladder: its lanes in lane order, the seconds between rows, each partner\'s row', () => {
    const pages = [2, 3, 4, 9, 10, 11, 12];
    assert.deepEqual(ladderLanes(index, pages).lanes.map((l) => l.name), ['gNB', 'AMF', 'AUSF', 'SMF', 'UPF']);
    assert.deepEqual(ladderRows(index, pages).map((r) => [r.page, r.dt, r.mate]),
      [[2, null, null], [3, 0, 2], [4, 0, 1], [9, 2, 4], [10, 0, 3], [11, 61, 6], [12, 0, 5]]);
    assert.deepEqual(ladderRows(index, [3, 9]).map((r) => r.mate), [-1, -1], 'a partner outside the ladder');
  });
  test('search: any identifier, ignoring case; a group matches by any of its pages', () => {
    const s = createSearch(index);
    const hits = (q) => { const h = matchPages(s, q); return h && [...h.keys()].filter((i) => h[i]); };
    assert.equal(hits('  '), null);
    assert.deepEqual(hits('0X000186A0'), [10]);
    assert.deepEqual(hits('imsi-001010000000001'), [3]);
    assert.deepEqual(hits('10.60.0.1'), [9]);
    assert.deepEqual(hits('pages/p013'), [13]);
    assert.deepEqual(hits('illegal ue'), [8]);
    const entries = groupEntries(index);
    const h = matchPages(s, 'ctx-1');
    assert.deepEqual(entries.filter((e) => entryMatches(h, e)).map((e) => e.id), ['ue1']);
  });
});
