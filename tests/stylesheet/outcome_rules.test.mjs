// The page script's outcome lookups (stylesheet/page/outcomes.js) over the
// rules the stylesheet reads too (stylesheet/rules/outcomes.json), at the
// edges of their ranges; outcomes.test.mjs checks the stylesheet's at the
// same edges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { outcomeClass, failureTitle, problemValue } from '../../stylesheet/page/outcomes.js';
import { statusClass } from '../../stylesheet/page/header.js';

test('HTTP status classes: 2xx ok, 4xx and 5xx their own, 1xx and 3xx and the rest none', () => {
  const cases = [
    [99, ''], [100, ''], [199, ''], [200, 'ok'], [299, 'ok'], [300, ''], [399, ''],
    [400, 'c4xx'], [499, 'c4xx'], [500, 'c5xx'], [599, 'c5xx'], [600, ''],
    ['404', 'c4xx'], [' 503 ', 'c5xx'], ['404.5', ''], [404.5, ''], ['', ''], [' ', ''], ['4e2', 'c4xx'], ['abc', ''], [null, ''],
  ];
  for (const [v, want] of cases) {
    assert.equal(outcomeClass('httpStatus', v), want, `httpStatus ${JSON.stringify(v)}`);
    assert.equal(statusClass(v), want, `statusClass ${JSON.stringify(v)}`);
  }
});

test('PFCP cause classes: 1 to 63 ok, 64 to 255 fail', () => {
  const cases = [[0, ''], [1, 'ok'], [63, 'ok'], [64, 'fail'], [255, 'fail'], [256, '']];
  for (const [v, want] of cases) assert.equal(outcomeClass('pfcpCause', v), want, `pfcpCause ${v}`);
  assert.equal(outcomeClass('noSuchKind', 200), '');
});

test('the failure that leads the title, worded as the stylesheet words it', () => {
  const cases = [
    ['c4xx', '404 Not Found USER_NOT_FOUND', 'Client error: 404 Not Found USER_NOT_FOUND \u2014 '],
    ['c5xx', '503', 'Server error: 503 \u2014 '],
    ['fail', 'Semantically incorrect message (95)', 'Failed: Semantically incorrect message (95) \u2014 '],
    ['ok', '200', ''], ['', '100', ''], ['toString', 'x', ''],
  ];
  for (const [cls, value, want] of cases) assert.equal(failureTitle(cls, value), want, `${cls} ${value}`);
});

test('the failing value of problem details: status, title and cause, those that are there, less bidi controls', () => {
  const cases = [
    [{ title: 'Not Found', status: 404, detail: 'No subscription', cause: 'USER_NOT_FOUND' }, '404 Not Found USER_NOT_FOUND'],
    [{ status: 503, cause: 'NF_CONGESTION' }, '503 NF_CONGESTION'],
    [{ status: 500, title: '' }, '500'],
    // An override that ends a member's text would reorder the rest of the title.
    [{ cause: 'USER_NOT_FOUND\u202e', title: 'Not Found\u202e', status: 404 }, '404 Not Found USER_NOT_FOUND'],
    [{ title: '\u2066\u2067\u2068\u2069\u200e\u200f\u202a\u202b\u202c\u202d', status: 400 }, '400'],
  ];
  for (const [members, want] of cases) assert.equal(problemValue(members), want, JSON.stringify(members));
});
