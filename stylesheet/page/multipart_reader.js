// A multipart body (RFC 2046) split into its parts, for the page's view of
// bodies it decodes itself. The bytes come from a packet: one pass, time
// linear in their length on any input, and every byte accounted for.

var CR = 13, LF = 10, DASH = 45, SP = 32, HTAB = 9;
var kMaxBoundary = 70;

// The parts of multipart body u (a Uint8Array), its boundary read from its
// first delimiter line, as a DATA frame alone carries no Content-Type.
//
// Null when u does not open with a delimiter line: CR and LF bytes, then
// "--", a boundary of 1 to 70 printable ASCII bytes, optional spaces and
// tabs, CR LF. Otherwise
//   { boundary, parts: [{ start, end, headers: [{ name, value, start,
//     end }], body: [start, end] }], closed, epilogue: [start, end] }
// with byte offsets into u. A part runs from the end of one delimiter line
// to the CR LF that opens the next delimiter. Its header lines run up to
// the first empty line; a part without an empty line is all body. A header
// is split at its first colon, name and value without surrounding spaces
// and tabs, one character per byte; a line without a colon is all name.
//
// A delimiter is CR LF "--" boundary followed by "--" (the last one) or by
// spaces and tabs and CR LF; the same bytes followed by anything else, or
// cut off by the end of u, are part of the body. Nothing is left out: the
// parts and the delimiter lines between them cover u from the first
// delimiter line to the last; after the closing delimiter's "--" the rest
// of u is the epilogue, and closed is true. When u ends before a closing
// delimiter, the last part ends at the end of u, closed is false and the
// epilogue is empty.
export function splitMultipart(u) {
  var n = u.length, i = 0;
  while (i < n && (u[i] === CR || u[i] === LF)) i++;
  if (i + 3 > n || u[i] !== DASH || u[i + 1] !== DASH) return null;
  var eol = i + 2;
  while (eol < n && u[eol] !== CR && u[eol] !== LF) eol++;
  if (eol + 1 >= n || u[eol] !== CR || u[eol + 1] !== LF) return null;
  var bend = eol;
  while (bend > i + 2 && (u[bend - 1] === SP || u[bend - 1] === HTAB)) bend--;
  var blen = bend - (i + 2);
  if (blen < 1 || blen > kMaxBoundary) return null;
  for (var k = i + 2; k < bend; k++) if (u[k] < 32 || u[k] > 126) return null;
  var delim = new Uint8Array(4 + blen);
  delim[0] = CR; delim[1] = LF; delim[2] = DASH; delim[3] = DASH;
  delim.set(u.subarray(i + 2, bend), 4);
  var boundary = text(u, i + 2, bend);

  var parts = [], at = eol + 2;
  for (;;) {
    var d = nextDelimiter(u, delim, at);
    var stop = d ? d.at : n;
    parts.push(part(u, at, stop));
    if (!d) return { boundary: boundary, parts: parts, closed: false, epilogue: [n, n] };
    if (d.close) return { boundary: boundary, parts: parts, closed: true, epilogue: [d.next, n] };
    at = d.next;
  }
}

// The first delimiter at or after from: { at: its CR, close, next: the
// offset after its "--" (close) or after its line's CR LF }, or null.
function nextDelimiter(u, delim, from) {
  var n = u.length, m = delim.length;
  for (var p = u.indexOf(CR, from); p >= 0 && p + m <= n; p = u.indexOf(CR, p + 1)) {
    var q = 1;
    while (q < m && u[p + q] === delim[q]) q++;
    if (q < m) continue;
    var a = p + m;
    if (a + 1 < n && u[a] === DASH && u[a + 1] === DASH) return { at: p, close: true, next: a + 2 };
    while (a < n && (u[a] === SP || u[a] === HTAB)) a++;
    if (a + 1 < n && u[a] === CR && u[a + 1] === LF) return { at: p, close: false, next: a + 2 };
  }
  return null;
}

// One part, u[at, stop): header lines up to the empty line, then body.
function part(u, at, stop) {
  var headers = [], p = at;
  for (;;) {
    var le = p;
    while (le + 1 < stop && !(u[le] === CR && u[le + 1] === LF)) le++;
    if (le + 1 >= stop) { headers = []; p = at; break; }
    if (le === p) { p += 2; break; }
    headers.push(header(u, p, le));
    p = le + 2;
  }
  return { start: at, end: stop, headers: headers, body: [p, stop] };
}

function header(u, start, end) {
  var c = start;
  while (c < end && u[c] !== 0x3a) c++;
  if (c === end) return { name: text(u, start, end), value: "", start: start, end: end };
  return { name: trimmed(u, start, c), value: trimmed(u, c + 1, end), start: start, end: end };
}

function trimmed(u, a, b) {
  while (a < b && (u[a] === SP || u[a] === HTAB)) a++;
  while (b > a && (u[b - 1] === SP || u[b - 1] === HTAB)) b--;
  return text(u, a, b);
}

// Bytes as characters U+0000 to U+00FF, in slices small enough to pass as
// arguments.
function text(u, a, b) {
  var out = "";
  for (var x = a; x < b; x += 8192) out += String.fromCharCode.apply(null, u.subarray(x, Math.min(b, x + 8192)));
  return out;
}
