// JSON text read into a tree of nodes that keep their place in the text,
// for the page's views of bodies it decodes itself. The text comes from a
// packet: one pass, no recursion, time linear in its length on any input.

// Containers nested deeper than this are not read: the page builds one
// element per level, and a path label per member grows with its depth.
export var kMaxJsonDepth = 256;

// A scalar's kids: shared, so that every node can be walked alike.
var kNoKids = Object.freeze([]);

// The tree of JSON text s, or null when s is not one JSON text as
// JSON.parse reads it (any syntax error, text after the value, a lone
// byte-order mark) or nests containers deeper than maxDepth (default
// kMaxJsonDepth). Never a partial tree.
//
// Every node is { t, v, kids, key, st, en, kst, shadowed }:
//   t    "o" object, "a" array, "s" string, "d" number, "b" true or
//        false, "n" null;
//   v    a string's decoded value; the text of a number as written (not
//        rounded: Number(v) is the value JSON.parse gives), "true",
//        "false" or "null"; null for objects and arrays;
//   kids members or elements in the order of the text, every one of
//        them; an empty array for scalars;
//   key  an object member's decoded key, else null;
//   st, en   the value's first character and the one after its last, as
//        offsets into s;
//   kst  an object member's opening key quote, else st;
//   shadowed true on an object member that a later member with the same
//        key replaces. The tree keeps both as the text has them; the
//        value of the key is the last one, as JSON.parse takes it.
export function parseJson(s, maxDepth) {
  if (typeof s !== "string") return null;
  var limit = maxDepth === undefined ? kMaxJsonDepth : maxDepth;
  var n = s.length, i = 0;
  // Open containers: their nodes, and for objects the last kid of each
  // key so far (a Map: keys such as "__proto__" are plain keys there).
  var open = [], lastOf = [];
  var root = null, key = null, kst = -1;

  function ws() {
    for (; i < n; i++) {
      var c = s.charCodeAt(i);
      if (c !== 32 && c !== 9 && c !== 10 && c !== 13) break;
    }
  }
  function hex4(at) {
    var v = 0;
    for (var k = at; k < at + 4; k++) {
      var c = s.charCodeAt(k), d = c >= 48 && c <= 57 ? c - 48 : (c | 32) >= 97 && (c | 32) <= 102 ? (c | 32) - 87 : -1;
      if (d < 0) return -1;       // also past the end, where c is NaN
      v = v * 16 + d;
    }
    return v;
  }
  // The string whose opening quote is at i, decoded; i moves past its
  // closing quote. Null when it is not a valid JSON string. Decoded text
  // is built by concatenation, which the engine keeps as a rope and
  // flattens once.
  function str() {
    var out = "", from = ++i;
    for (;;) {
      if (i >= n) return null;
      var c = s.charCodeAt(i);
      if (c === 34) break;
      if (c < 32) return null;
      if (c !== 92) { i++; continue; }
      var e = s.charCodeAt(i + 1), ch;
      switch (e) {
        case 34: ch = "\""; break;
        case 92: ch = "\\"; break;
        case 47: ch = "/"; break;
        case 98: ch = "\b"; break;
        case 102: ch = "\f"; break;
        case 110: ch = "\n"; break;
        case 114: ch = "\r"; break;
        case 116: ch = "\t"; break;
        case 117:
          var u = hex4(i + 2);
          if (u < 0) return null;
          ch = String.fromCharCode(u);
          break;
        default: return null;
      }
      out += s.slice(from, i) + ch;
      i += e === 117 ? 6 : 2;
      from = i;
    }
    out += s.slice(from, i);
    i++;
    return out;
  }
  function digits() {
    var at = i;
    while (i < n) { var c = s.charCodeAt(i); if (c < 48 || c > 57) break; i++; }
    return i > at;
  }
  // A number at i: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][-+]?[0-9]+)?
  function num() {
    if (s.charCodeAt(i) === 45) i++;
    var c = s.charCodeAt(i);
    if (c === 48) i++;
    else if (c >= 49 && c <= 57) digits();
    else return false;
    if (s.charCodeAt(i) === 46) { i++; if (!digits()) return false; }
    c = s.charCodeAt(i);
    if (c === 101 || c === 69) {
      i++;
      c = s.charCodeAt(i);
      if (c === 43 || c === 45) i++;
      if (!digits()) return false;
    }
    return true;
  }
  // An object member's key and colon, at i after whitespace.
  function memberKey() {
    ws();
    if (s.charCodeAt(i) !== 34) return false;
    kst = i;
    key = str();
    if (key === null) return false;
    ws();
    if (s.charCodeAt(i) !== 58) return false;
    i++;
    return true;
  }
  function node(t, v, kids, st) {
    return { t: t, v: v, kids: kids, key: null, st: st, en: st, kst: st, shadowed: false };
  }
  // Puts a new node in the open container, or makes it the root.
  function place(x) {
    var d = open.length;
    if (d === 0) { root = x; return; }
    var host = open[d - 1], seen = lastOf[d - 1];
    if (seen !== null) {
      x.key = key; x.kst = kst;
      var before = seen.get(key);
      if (before !== undefined) before.shadowed = true;
      seen.set(key, x);
    }
    host.kids.push(x);
  }

  for (;;) {
    // A value starts at i (after whitespace).
    ws();
    var st = i, c = s.charCodeAt(i), x;
    if (c === 123 || c === 91) {
      if (open.length >= limit) return null;
      var obj = c === 123;
      x = node(obj ? "o" : "a", null, [], st);
      place(x);
      i++;
      ws();
      if (s.charCodeAt(i) === (obj ? 125 : 93)) {
        i++;
        x.en = i;
      } else {
        open.push(x);
        lastOf.push(obj ? new Map() : null);
        if (obj && !memberKey()) return null;
        continue;
      }
    } else {
      if (c === 34) {
        var v = str();
        if (v === null) return null;
        x = node("s", v, kNoKids, st);
      } else if (c === 116 && s.startsWith("true", i)) { i += 4; x = node("b", "true", kNoKids, st); }
      else if (c === 102 && s.startsWith("false", i)) { i += 5; x = node("b", "false", kNoKids, st); }
      else if (c === 110 && s.startsWith("null", i)) { i += 4; x = node("n", "null", kNoKids, st); }
      else if (num()) x = node("d", s.slice(st, i), kNoKids, st);
      else return null;
      x.en = i;
      place(x);
    }
    // The value is complete: close containers, or go on to the next
    // member or element.
    for (;;) {
      ws();
      var d = open.length;
      if (d === 0) return i === n ? root : null;
      var top = open[d - 1], e = s.charCodeAt(i);
      if (e === 44) {
        i++;
        if (top.t === "o" && !memberKey()) return null;
        break;
      }
      if (e !== (top.t === "o" ? 125 : 93)) return null;
      i++;
      top.en = i;
      open.pop();
      lastOf.pop();
    }
  }
}
