// A multipart body (RFC 2046) in bytes u, its boundary read from its
// first delimiter line (a DATA frame alone carries no Content-Type):
// { parts: [{ start, end, headers: [{ name, value, start, end }],
// body: [start, end] }], closed } with byte offsets into u, or null when
// u does not open with a delimiter. A part the frame cuts short ends at
// the end of u, and closed is false.
export function splitMultipart(u) {
  var i = 0, n = u.length;
  while (i < n && (u[i] === 13 || u[i] === 10)) i++;
  if (i + 3 > n || u[i] !== 45 || u[i + 1] !== 45) return null;
  var eol = i + 2;
  while (eol < n && u[eol] !== 13 && u[eol] !== 10) eol++;
  var bnd = [];
  for (var k = i + 2; k < eol; k++) bnd.push(u[k]);
  if (!bnd.length || bnd.length > 70 || eol + 1 >= n || u[eol] !== 13 || u[eol + 1] !== 10) return null;
  for (k = 0; k < bnd.length; k++) if (bnd[k] < 32 || bnd[k] > 126) return null;
  var delim = [13, 10, 45, 45].concat(bnd);
  function find(from) {
    outer: for (var p = from; p + delim.length <= n; p++) {
      for (var q = 0; q < delim.length; q++) if (u[p + q] !== delim[q]) continue outer;
      return p;
    }
    return -1;
  }
  function text(a, b) { var t = ""; for (var x = a; x < b; x++) t += String.fromCharCode(u[x]); return t; }
  var parts = [], at = eol + 2, closed = false;
  while (at <= n) {
    var end = find(at), stop = end < 0 ? n : end, headers = [], p = at;
    // Header lines up to the empty line; a part without one is all body.
    for (;;) {
      var le = p;
      while (le + 1 < stop && !(u[le] === 13 && u[le + 1] === 10)) le++;
      if (le + 1 >= stop) { headers = []; p = at; break; }
      if (le === p) { p += 2; break; }
      var line = text(p, le), c = line.indexOf(":");
      headers.push({ name: c >= 0 ? line.slice(0, c).trim() : line, value: c >= 0 ? line.slice(c + 1).trim() : "", start: p, end: le });
      p = le + 2;
    }
    parts.push({ start: at, end: stop, headers: headers, body: [p, stop] });
    if (end < 0) break;
    var after = end + delim.length;
    if (u[after] === 45 && u[after + 1] === 45) { closed = true; break; }
    while (after < n && (u[after] === 32 || u[after] === 9)) after++;
    if (u[after] !== 13 || u[after + 1] !== 10) break;
    at = after + 2;
  }
  return { parts: parts, closed: closed };
}
